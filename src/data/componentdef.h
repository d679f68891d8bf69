#pragma once

#include "lookupdef.h"
#include "totalskind.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace molvar {

// A table component: one named view of a table with its own order, master
// link, calculated and lookup fields, and the deletion-log entry its deletes
// write. Several components may view the same table.
struct ComponentDef
{
    QString name;            // "alb"
    QString owner;           // "Tdm1", "Tdm2" or the window declaring it
    QString table;           // SQL name: "cabalb"
    QString indexName;       // named secondary index to order by, or empty
    QStringList orderFields; // explicit field order when no index is named
    QString master;          // master component, or empty
    QStringList masterFields;// fields of the master's current record ...
    QStringList detailFields;// ... matched by these leading order fields
    QStringList calculated;  // calculated float fields, in declared order
    TotalsKind totals = TotalsKind::None;
    QList<LookupDef> lookups;
    QString logLabel;        // Tabla of the deletion log, empty when not logged
    QStringList logFields;   // fields of the deletion description, in order
};

} // namespace molvar
