/*
 * Copies whole SQLite databases and checks their integrity on raw sqlite3 connections. Connection
 * owns one handle and closes it in its destructor, so every exception path releases the handles.
 * `open` and `exec` throw DatabaseError carrying the connection's own message. `copy` holds a read
 * transaction on the source and feeds SQLite's backup API 512 pages at a time, reporting progress
 * after each step, then finishes and commits. `integrityProblems` returns error text instead of
 * throwing.
 */
#include "sqlitecopy.h"

#include "database.h"
#include "databaseerror.h"

#include <QFile>
#include <QStringList>

#include <sqlite3.h>

namespace molvar {

namespace {

// At a 4096-byte page size, each step copies 2 MiB between two progress calls.
constexpr int kPagesPerStep = 512;
// Makes SQLite wait up to 10 seconds for a lock held by another connection before it reports
// SQLITE_BUSY.
constexpr int kBusyTimeoutMs = 10000;

struct Connection
{
    sqlite3 *handle = nullptr;
    // sqlite3_open_v2 can hand back a handle even when it fails, so the handle is closed here in
    // every case; closing a null handle does nothing.
    ~Connection() { sqlite3_close_v2(handle); }
};

QString lastError(sqlite3 *db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
}

void open(Connection &c, const QString &file, int flags, const QString &failure)
{
    const QByteArray name = QFile::encodeName(file);
    if (sqlite3_open_v2(name.constData(), &c.handle, flags, nullptr) != SQLITE_OK)
        throw DatabaseError(OtherError, failure, lastError(c.handle));
    sqlite3_busy_timeout(c.handle, kBusyTimeoutMs);
}

void exec(Connection &c, const char *sql, const QString &failure)
{
    if (sqlite3_exec(c.handle, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw DatabaseError(OtherError, failure, lastError(c.handle));
}

} // namespace

void SqliteCopy::copy(const QString &source, const QString &target, const Progress &progress)
{
    const QString readFailure = QStringLiteral("No se puede leer la base de datos %1").arg(source);
    const QString writeFailure = QStringLiteral("No se puede escribir la base de datos %1").arg(target);

    Connection from;
    open(from, source, SQLITE_OPEN_READONLY, readFailure);
    // One snapshot for the whole copy: in WAL mode the writers of other
    // connections go on and do not restart it.
    exec(from, "BEGIN", readFailure);
    // BEGIN alone is deferred; reading the schema starts the read transaction now, fixing the
    // snapshot before the target is opened.
    exec(from, "SELECT count(*) FROM sqlite_schema", readFailure);

    // Checked before `open`, because opening with SQLITE_OPEN_CREATE creates the file.
    const bool newFile = !QFile::exists(target);
    Connection to;
    open(to, target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, writeFailure);
    sqlite3_backup *backup = sqlite3_backup_init(to.handle, "main", from.handle, "main");
    if (!backup)
        throw DatabaseError(OtherError, writeFailure, lastError(to.handle));
    int rc = SQLITE_OK;
    bool cancelled = false;
    do {
        rc = sqlite3_backup_step(backup, kPagesPerStep);
        // Progress is reported only after steps that left pages to copy. For example, with 1500
        // pages the calls report 512 and then 1024 of 1500; the third step returns SQLITE_DONE,
        // and the final report comes after the finish.
        if (rc == SQLITE_OK && progress) {
            const int total = sqlite3_backup_pagecount(backup);
            if (!progress(total - sqlite3_backup_remaining(backup), total))
                cancelled = true;
        }
    } while (rc == SQLITE_OK && !cancelled);
    // The page count must be read before sqlite3_backup_finish, which frees the backup object.
    const int total = sqlite3_backup_pagecount(backup);
    // Finishing an unfinished backup rolls the target's transaction back.
    const int finish = sqlite3_backup_finish(backup);
    if (cancelled)
        throw DatabaseError(OtherError, QStringLiteral("Copia cancelada"));
    // A step that ended busy or locked also leaves the loop early, and it is reported here as a
    // write failure.
    if (rc != SQLITE_DONE || finish != SQLITE_OK)
        throw DatabaseError(OtherError, writeFailure, lastError(to.handle));
    // A new file stands alone: the copy of a WAL database would otherwise
    // need its -wal and -shm companions even to be read.
    if (newFile)
        exec(to, "PRAGMA journal_mode=DELETE", writeFailure);
    // The return value is ignored: by this point the copy is complete and cannot be cancelled.
    if (progress)
        progress(total, total);
    // Only reached on success; on every exception, closing the source connection ends its read
    // transaction instead.
    exec(from, "COMMIT", readFailure);
}

QString SqliteCopy::integrityProblems(const QString &file)
{
    Connection c;
    const QByteArray name = QFile::encodeName(file);
    // Errors are returned as text, so callers treat an unopenable file the same way as a damaged
    // one.
    if (sqlite3_open_v2(name.constData(), &c.handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return lastError(c.handle);
    // The application's SQL functions are registered on this bare connection before the check
    // runs.
    Database::installSqliteFunctions(c.handle);
    sqlite3_stmt *stmt = nullptr;
    // The argument 20 caps the report at 20 problem rows.
    if (sqlite3_prepare_v2(c.handle, "PRAGMA integrity_check(20)", -1, &stmt, nullptr) != SQLITE_OK)
        return lastError(c.handle);
    QStringList problems;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const QString line = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        // A sound file yields a single "ok" row, which leaves the list empty and the result an
        // empty string.
        if (line != QLatin1String("ok"))
            problems << line;
    }
    if (rc != SQLITE_DONE)
        problems << lastError(c.handle);
    // The statement is finalized before the Connection destructor closes the handle.
    sqlite3_finalize(stmt);
    return problems.join(QLatin1Char('\n'));
}

} // namespace molvar
