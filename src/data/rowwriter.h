#pragma once

#include <QString>
#include <QVariant>

namespace molvar {

class Database;
struct TableDef;

// Appends rows to one table through a single prepared statement: the bulk
// path of the import, the demo data and the deletion log. Values are given
// in declared field order (missing trailing ones are empty) and go through
// the same width and type rules as a record.
class RowWriter
{
public:
    RowWriter(Database &db, const TableDef &table);
    ~RowWriter();
    RowWriter(const RowWriter &) = delete;
    RowWriter &operator=(const RowWriter &) = delete;

    // Throws DatabaseError; returns the new row's identity.
    qint64 insert(const QVariantList &values);
    const TableDef &table() const { return m_table; }

private:
    struct Private;
    Database &m_db;
    const TableDef &m_table;
    Private *d;
};

} // namespace molvar
