#pragma once

#include <QString>

namespace molvar {

// A lookup field: `resultField` of the record of `sourceTable` whose
// `sourceKey` equals `keyField` of the current record. Not stored.
struct LookupDef
{
    QString name;           // "cliiva"
    QString sourceComponent;// "dentistas"
    QString sourceTable;    // SQL name of the source table: "dentistas"
    QString resultField;    // "Iva"
    QString sourceKey;      // "Codigo"
    QString keyField;       // "Cliente"
};

} // namespace molvar
