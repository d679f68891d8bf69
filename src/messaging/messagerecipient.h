#pragma once

#include <QString>

namespace molvar {

// One row of the recipients of a mailing (the work table tmpenvio).
struct MessageRecipient
{
    double code = 0;
    QString name;
    QString surname; // Ncompleto, shown as "Apellidos"
    QString phone;
    QString mail;
};

} // namespace molvar
