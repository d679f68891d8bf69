#pragma once

#include <QString>
#include <QStringList>

namespace molvar {

// A named secondary index. Components order by it through its name.
struct IndexDef
{
    QString name;
    QStringList fields;
};

} // namespace molvar
