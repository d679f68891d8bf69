#pragma once

#include "tabledef.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace molvar {

class Database;

// Checking and rebuilding the tables of one database (a company's or the
// global one), table by table, with the engine's own checks.
//
// Verifying reads the table's properties, compares its indexes with the
// declared ones, counts rows that repeat the key, and asks the engine what
// it finds wrong (SQLite's integrity check of the table and its indexes;
// PostgreSQL's invalid indexes). It writes nothing.
//
// Rebuilding makes a fresh table from its declaration and copies every row
// into it, in one transaction: the old table is kept as <table>_copia until
// the user removes it, and the rows that would repeat a key (the first by
// row identity stays) go to <table>_rechazadas, replaced at each rebuild.
// Refused while another session has the database open.
class TableRepair
{
public:
    enum class Status { NoErrors = 0, Complete = 1, NotPossible = 2 };
    // The four steps the progress bars follow.
    enum class Phase { Header, Indexes, Data, Creation };
    using Progress = std::function<void(Phase phase, int percent)>;

    struct Properties
    {
        int fields = 0;
        int recordLength = 0;  // the declared widths: texts their characters, numbers 8, dates 4
        int indexes = 0;       // on the engine
        int checks = 0;        // what the engine enforces on the rows: unique keys
        int references = 0;    // the schema declares none
        int version = 0;       // the engine's schema version
        int auxPasswords = 0;
        QString codePage;
        int blockSize = 0;
        qint64 rows = 0;
    };

    struct Verification
    {
        Status status = Status::NoErrors;
        QStringList problems;
    };

    struct Rebuild
    {
        qint64 copied = 0;
        qint64 rejected = 0;
        QString backupTable;
        QString rejectedTable;
    };

    explicit TableRepair(Database &db);

    // The declared tables of the database, by SQL name.
    QStringList tables() const;
    // Where the table is: the database file or schema, and its name.
    QString location(const QString &table) const;
    // Throws DatabaseError when the table cannot be read.
    Properties properties(const QString &table) const;
    // Throws DatabaseError when the check itself cannot run.
    Verification verify(const QString &table, const Progress &progress = {}) const;
    // Throws DatabaseError: another session has the database open, or the
    // engine failed (then the table is as it was).
    Rebuild rebuild(const QString &table, const Progress &progress = {});

    static QString backupName(const QString &table) { return table + QStringLiteral("_copia"); }
    static QString rejectedName(const QString &table) { return table + QStringLiteral("_rechazadas"); }
    // "Verificación Terminada. ..." for each status.
    static QString outcomeText(Status status);
    static QString rebuiltText() { return QStringLiteral("Creación Completada."); }
    static QString notRebuiltText() { return QStringLiteral("Creación no Completada."); }
    static QString inUseMessage() { return QStringLiteral("La empresa está en uso en otro puesto"); }

private:
    const TableDef &definition(const QString &table) const;
    QStringList textRows(const QString &sql, const QVariantList &params) const;
    bool othersHaveItOpen() const;

    Database &m_db;
};

} // namespace molvar
