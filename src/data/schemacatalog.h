#pragma once

#include "tabledef.h"

#include <QHash>
#include <QList>

namespace molvar {

// The one declaration of every table of the system. DDL for both engines,
// the schema checks and the import/export tools are derived from it.
class SchemaCatalog
{
public:
    static const SchemaCatalog &instance();

    const QList<TableDef> &tables() const { return m_tables; }
    QList<const TableDef *> tables(DatabaseKind kind) const;
    // By SQL name or file name, ignoring case ("cabalb", "CABALB.DB").
    const TableDef *table(const QString &name) const;

private:
    SchemaCatalog();
    static QList<TableDef> declareTables(); // schemacatalog_tables.cpp

    QList<TableDef> m_tables;
    QHash<QString, int> m_byName;
};

} // namespace molvar
