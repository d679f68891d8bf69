#pragma once

#include <QString>
#include <QVariant>

namespace molvar {

class Database;
struct TableDef;

// Appends rows to one table: the bulk path of the import, the demo data and
// the deletion log. Values are given in declared field order (missing
// trailing ones are empty) and go through the same width and type rules as
// a record.
//
// Two ways in. insert() writes one row at once through a single prepared
// statement and returns its identity. append() hands rows over in bulk: on
// PostgreSQL they are gathered and sent as one COPY … FROM STDIN (text
// format) per flush(), or on their own whenever a few megabytes are
// waiting; on SQLite, where a prepared insert is as fast as the engine
// goes, append() is insert(). Appended rows reach the table only when they
// are flushed, so flush() before committing the transaction that should
// hold them; rows still waiting when the writer is destroyed are dropped.
class RowWriter
{
public:
    RowWriter(Database &db, const TableDef &table);
    ~RowWriter();
    RowWriter(const RowWriter &) = delete;
    RowWriter &operator=(const RowWriter &) = delete;

    // Throws DatabaseError; returns the new row's identity.
    qint64 insert(const QVariantList &values);

    // Throws DatabaseError (a flush that had to run, or on SQLite the
    // insert). No identity: the rows are written later.
    void append(const QVariantList &values);
    // Writes the appended rows. Throws DatabaseError with the engine's code
    // (a duplicate key is KeyViolation); after a failure the waiting rows
    // are dropped and the transaction is the caller's to roll back.
    void flush();
    // Rows appended and not yet written.
    qint64 waiting() const;

    const TableDef &table() const { return m_table; }

private:
    struct Private;
    QVariant engineValue(int field, const QVariantList &values) const;

    Database &m_db;
    const TableDef &m_table;
    Private *d;
};

} // namespace molvar
