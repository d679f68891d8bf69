#pragma once

#include <QString>

namespace molvar {

// One entry of the template catalogue (`plantillas`): its code, the name
// the dialogs list, the kind of document and the template file in REPORT/,
// kept as stored (case and whole length: a file name on this system is
// case-sensitive).
struct PrintTemplate
{
    double code = 0;
    QString name;
    QString kind;
    QString file;
};

} // namespace molvar
