#pragma once

#include "rowwriter.h"

#include <QString>
#include <QVariant>

namespace molvar {

class Database;
struct TableDef;

// One table being filled row after row: the values of the row in the
// making, addressed by column numbers resolved once from the declared field
// names, written through a single prepared statement (RowWriter). The
// caller keeps the numbers, so no name is looked up per row.
class DemoTable
{
public:
    // Throws DatabaseError when the catalog declares no such table.
    DemoTable(Database &db, const QString &table);

    const TableDef &table() const { return m_table; }
    // The column of a declared field; throws DatabaseError when the table
    // has no such field (a mistake of the caller, found on the first run).
    int column(const QString &field) const;

    void set(int column, const QVariant &value) { m_values[column] = value; }
    // For the few rows of the master tables, where clarity beats speed.
    void set(const QString &field, const QVariant &value) { m_values[column(field)] = value; }

    // Writes the row and empties the values for the next one.
    void insert();
    qint64 written() const { return m_written; }

private:
    const TableDef &m_table;
    RowWriter m_writer;
    QVariantList m_values;
    qint64 m_written = 0;
};

} // namespace molvar
