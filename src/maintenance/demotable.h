#pragma once

#include "rowwriter.h"

#include <QString>
#include <QVariant>

namespace molvar {

class Database;
struct TableDef;

// One table being filled row after row: the values of the row in the
// making, addressed by column numbers resolved once from the declared field
// names, written through one RowWriter. The caller keeps the numbers, so no
// name is looked up per row. A bulk table hands its rows to
// RowWriter::append (COPY on PostgreSQL): flush() it before the
// transaction that holds its rows commits.
class DemoTable
{
public:
    // Throws DatabaseError when the catalog declares no such table.
    enum class Mode { RowByRow, Bulk };
    DemoTable(Database &db, const QString &table, Mode mode = Mode::RowByRow);

    const TableDef &table() const { return m_table; }
    // The column of a declared field; throws DatabaseError when the table
    // has no such field (a mistake of the caller, found on the first run).
    int column(const QString &field) const;

    void set(int column, const QVariant &value) { m_values[column] = value; }
    // For the few rows of the master tables, where clarity beats speed.
    void set(const QString &field, const QVariant &value) { m_values[column(field)] = value; }

    // Writes the row and empties the values for the next one.
    void insert();
    // Writes the rows a bulk table still holds; nothing for the other kind.
    void flush() { m_writer.flush(); }
    qint64 written() const { return m_written; }

private:
    const TableDef &m_table;
    RowWriter m_writer;
    QVariantList m_values;
    Mode m_mode;
    qint64 m_written = 0;
};

} // namespace molvar
