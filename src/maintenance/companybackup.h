#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace molvar {

class Workspace;

// Backups of a company while the program runs: a consistent copy of the
// company's tables and of the global tables, kept in one dated archive
// (BackupArchive) with a manifest naming the company, the engine and a
// SHA-256 of every file in it, and checked after it is written.
//
// SQLite: SQLite's online backup, reading one snapshot of each database
// (other workstations keep writing; the copy is what was committed when it
// began). PostgreSQL: pg_dump of the company schema and of the global
// schema, in the custom format, with the engine settings of molvar.ini
// (the password is left to libpq, as for every connection).
//
// Restoring puts the company's tables back as they were in the copy, in one
// step that either completes or leaves them untouched; refused while any
// session has the company open. A company missing here is created first
// (a new installation after a lost disk), with the name and year of the copy.
// The global tables of the copy are kept in it but not put back: they are
// shared by every company of the installation.
class CompanyBackup
{
public:
    // done of total; returning false stops the work (DatabaseError
    // "Copia cancelada", nothing left behind).
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    struct Contents
    {
        QString code;
        QString name;
        int year = 0;
        QString engine; // "sqlite" or "postgresql"
        QDateTime created;
        QStringList files;
    };

    explicit CompanyBackup(const Workspace &workspace);

    // The archive's file name for a copy of `code` taken at `when`:
    // molvar_<CODE>_<yyyyMMdd_HHmmss>.tar.gz.
    static QString fileName(const QString &code, const QDateTime &when);

    // Writes the copy into `folder` (created when missing) and verifies
    // it; returns the archive's path. Throws DatabaseError with the reason.
    QString backup(const QString &code, const QString &folder, const Progress &progress = {}) const;

    // Reads the archive, checks every file against the manifest and each
    // database inside it (SQLite's integrity check; pg_restore's listing).
    // Throws DatabaseError naming what is wrong.
    Contents verify(const QString &archive) const;

    // Verifies the archive, then replaces the company's tables with the
    // copy's. Throws DatabaseError: in use, another engine, another
    // company, a damaged copy, or the engine's failure (then the company
    // is as it was).
    Contents restore(const QString &code, const QString &archive, const Progress &progress = {}) const;

    static QString inUseMessage() { return QStringLiteral("La empresa está en uso en otro puesto"); }
    static QString cancelledMessage() { return QStringLiteral("Copia cancelada"); }

private:
    const Workspace &m_workspace;
};

} // namespace molvar
