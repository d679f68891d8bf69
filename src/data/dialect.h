#pragma once

#include "engineconfig.h"
#include "fielddef.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QSqlError;

namespace molvar {

// Everything that differs between the engines, and nothing else: column
// types, value conversion, NULL ordering, error recognition, the statement
// that opens a write transaction. Generated SQL goes through one code path
// that asks the dialect for these pieces.
class Dialect
{
public:
    virtual ~Dialect() = default;
    static std::unique_ptr<Dialect> create(Engine engine);

    virtual Engine engine() const = 0;
    virtual QString driverName() const = 0;

    // A quoted identifier; the declared spelling is kept, quotes doubled.
    static QString quote(const QString &identifier);

    // The name order's key of a text expression (molvar_sortkey, the same
    // function on both engines).
    static QString sortKey(const QString &expression);

    virtual QString columnType(const FieldDef &field) const = 0;
    // The hidden row identity every table carries (see RowIdColumn).
    virtual QString rowIdColumnDefinition() const = 0;
    // One column of an ORDER BY: empty values sort first going up and last
    // going down, the same on both engines.
    virtual QString orderTerm(const QString &quotedColumn, bool descending) const = 0;
    // One column of a CREATE INDEX, sorted as orderTerm() ascending.
    virtual QString indexTerm(const QString &quotedColumn) const = 0;
    // The statement that starts a write transaction.
    virtual QString beginStatement() const = 0;
    // Appended to a SELECT that reads rows the running transaction is about
    // to rewrite from what it read (a document's header before its bases are
    // recomputed): PostgreSQL locks them until the transaction ends; SQLite's
    // write transaction already excludes every other writer.
    virtual QString rowLockSuffix() const = 0;
    // A text expression compared as a number (codes that are floats in one
    // table and texts in another); text that is not a number matches none.
    virtual QString numberFromText(const QString &expression) const = 0;

    // Values as bound to and read from the engine. Empty values (and empty
    // texts and byte strings) are NULL.
    QVariant toEngine(FieldType type, const QVariant &value) const;
    QVariant fromEngine(FieldType type, const QVariant &value) const;

    // The engine's own catalogue, for checking and rebuilding a table. Each
    // query takes the table's name as its one bound parameter and reads one
    // text per row: its indexes that can be dropped by name (not the
    // primary key), its triggers, and what the engine finds wrong in it and
    // its indexes (no rows when sound).
    virtual QString indexesOfTableQuery() const = 0;
    virtual QString triggersOfTableQuery() const = 0;
    virtual QString tableProblemsQuery() const = 0;
    virtual QString dropTriggerStatement(const QString &trigger, const QString &table) const = 0;
    // INSERT INTO `table` (`columns`) `select`, where a row that would
    // repeat a unique key is left out instead of failing the statement.
    virtual QString insertKeepingFirst(const QString &table, const QString &columns, const QString &select) const = 0;
    // After rows were written with their own row identities: the statement
    // that makes the next automatic identity follow the highest (none
    // needed on SQLite).
    virtual QString identityResetStatement(const QString &table) const = 0;
    // The statements that make a table append-only: any UPDATE, DELETE (and
    // on PostgreSQL TRUNCATE) of its rows fails with appendOnlyMessage().
    // Idempotent; the triggers are named after the table ("<table>_inalterable").
    virtual QStringList appendOnlyGuard(const QString &table) const = 0;
    static QString appendOnlyTrigger(const QString &table) { return table + QStringLiteral("_inalterable"); }
    static QString appendOnlyMessage() { return QStringLiteral("Registro inalterable: no se modifica ni se borra"); }

    // KeyViolation, RecordLocked or OtherError for a driver error.
    virtual int engineCode(const QSqlError &error) const = 0;

protected:
    // The conversions that differ: booleans, dates, times and date-times.
    // Called with a value that is not empty.
    virtual QVariant temporalToEngine(FieldType type, const QVariant &value) const = 0;
    virtual QVariant temporalFromEngine(FieldType type, const QVariant &value) const = 0;
};

// Name of the hidden identity column of every table. It orders rows that
// share every declared order field and identifies a row for update, delete,
// bookmarks and record locks, on both engines alike.
inline QString rowIdColumn() { return QStringLiteral("_id"); }

} // namespace molvar
