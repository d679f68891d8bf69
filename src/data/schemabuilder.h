#pragma once

#include "tabledef.h"

#include <QList>
#include <QStringList>

namespace molvar {

class Database;
class Dialect;

// Generates and runs the DDL of the declared tables for one engine. The
// catalog is the only source: nothing here names a table or a field.
class SchemaBuilder
{
public:
    // An index the builder creates: the key, each named index, the natural
    // order of a keyless table and each order a component declares.
    struct PhysicalIndex
    {
        QString sqlName;
        QStringList fields;
        bool unique = false;
    };

    explicit SchemaBuilder(const Dialect &dialect);

    QString createTable(const TableDef &table) const;
    QStringList createIndexes(const TableDef &table) const;
    static QList<PhysicalIndex> physicalIndexes(const TableDef &table);

    // Creates every missing table of `kind` (and, on PostgreSQL, the schema
    // and the SQL helpers) in one transaction. Idempotent.
    static void create(Database &db, DatabaseKind kind);

private:
    const Dialect &m_dialect;
};

} // namespace molvar
