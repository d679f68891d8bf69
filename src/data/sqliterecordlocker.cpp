/*
 * Keeps record locks for SQLite in two tables of the database itself: one row per live session and
 * one row per locked table row, keyed by table and row. The constructor creates both tables if
 * needed, clears the entries of dead sessions and registers this one. lock takes a row by
 * inserting into the lock table and lets the primary key refuse a second holder. Whenever a holder
 * stands in the way and proves dead, its locks, session row and registry file are removed, and the
 * row counts as free.
 */
#include "sqliterecordlocker.h"

#include "database.h"
#include "databaseerror.h"
#include "sessionregistry.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QSqlQuery>

namespace molvar {

namespace {
const QString kLockedMessage = QStringLiteral("Registro bloqueado por otro usuario.");
}

SqliteRecordLocker::SqliteRecordLocker(Database &db)
    : m_db(db)
{
    // The registry folder is derived from the database location; isAlive and clearSession both
    // look for session files there.
    m_folder = SessionRegistry::folderFor(db.location());

    m_db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS molvar_sesiones ("
                             "sesion TEXT PRIMARY KEY, equipo TEXT, proceso INTEGER, inicio TEXT)"));
    m_db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS molvar_bloqueos ("
                             "tabla TEXT NOT NULL, fila INTEGER NOT NULL, sesion TEXT NOT NULL, "
                             "PRIMARY KEY (tabla, fila))"));
    // Runs before this session registers, so rows left by crashed sessions stop blocking at once.
    clearDeadSessions();
    m_db.exec(QStringLiteral("INSERT INTO molvar_sesiones (sesion, equipo, proceso, inicio) VALUES (?, ?, ?, ?)"),
              {db.sessionId(), QSysInfo::machineHostName(), QCoreApplication::applicationPid(),
               QDateTime::currentDateTime().toString(Qt::ISODate)});
}

bool SqliteRecordLocker::isAlive(const QString &session) const
{
    // This session's own id counts as alive without asking the registry.
    return session == m_db.sessionId() || SessionRegistry::isAlive(m_folder, session);
}

void SqliteRecordLocker::clearSession(const QString &session)
{
    // Both deletes commit together or roll back together and rethrow, and the file is removed only
    // after the commit.
    m_db.begin();
    try {
        m_db.exec(QStringLiteral("DELETE FROM molvar_bloqueos WHERE sesion = ?"), {session});
        m_db.exec(QStringLiteral("DELETE FROM molvar_sesiones WHERE sesion = ?"), {session});
        m_db.commit();
    } catch (...) {
        m_db.rollback();
        throw;
    }
    QFile::remove(SessionRegistry::fileFor(m_folder, session));
}

void SqliteRecordLocker::clearDeadSessions()
{
    QStringList sessions;
    {
        // The UNION also finds sessions that still hold locks but have lost their session row.
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT sesion FROM molvar_sesiones "
                                               "UNION SELECT sesion FROM molvar_bloqueos"));
        while (q.next())
            sessions.append(q.value(0).toString());
    }
    // The ids are gathered first, so that no delete runs while the reading query is open.
    for (const QString &s : std::as_const(sessions)) {
        if (!isAlive(s))
            clearSession(s);
    }
}

QString SqliteRecordLocker::holder(const QString &table, qint64 rowId)
{
    return m_db.scalar(QStringLiteral("SELECT sesion FROM molvar_bloqueos WHERE tabla = ? AND fila = ?"),
                       {table, rowId}).toString();
}

void SqliteRecordLocker::lock(const QString &table, qint64 rowId)
{
    // Two attempts: when the holder is dead, its entries are cleared and the second insert
    // retries. A second failure ends in RecordLocked.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            m_db.exec(QStringLiteral("INSERT INTO molvar_bloqueos (tabla, fila, sesion) VALUES (?, ?, ?)"),
                      {table, rowId, m_db.sessionId()});
            return;
        } catch (const DatabaseError &e) {
            // Only a key violation on (tabla, fila) means the row is already held; any other error
            // propagates.
            if (e.code() != KeyViolation)
                throw;
        }
        const QString owner = holder(table, rowId);
        // Locking a row this session already holds succeeds silently.
        if (owner == m_db.sessionId())
            return;
        if (!owner.isEmpty() && isAlive(owner))
            throw DatabaseError(RecordLocked, kLockedMessage);
        if (!owner.isEmpty())
            clearSession(owner);
    }
    throw DatabaseError(RecordLocked, kLockedMessage);
}

void SqliteRecordLocker::unlock(const QString &table, qint64 rowId)
{
    // The session condition keeps unlock from ever removing another session's lock.
    m_db.exec(QStringLiteral("DELETE FROM molvar_bloqueos WHERE tabla = ? AND fila = ? AND sesion = ?"),
              {table, rowId, m_db.sessionId()});
}

bool SqliteRecordLocker::isLockedByOther(const QString &table, qint64 rowId)
{
    const QString owner = holder(table, rowId);
    if (owner.isEmpty() || owner == m_db.sessionId())
        return false;
    if (isAlive(owner))
        return true;
    // A dead holder's entries are cleared here, so the row reads as free.
    clearSession(owner);
    return false;
}

void SqliteRecordLocker::confirm(const QString &table, qint64 rowId)
{
    // Re-takes the lock when it was lost; lock throws RecordLocked if a live session holds it now.
    if (holder(table, rowId) != m_db.sessionId())
        lock(table, rowId);
}

void SqliteRecordLocker::releaseAll()
{
    // Removes this session's locks and its session row.
    m_db.exec(QStringLiteral("DELETE FROM molvar_bloqueos WHERE sesion = ?"), {m_db.sessionId()});
    m_db.exec(QStringLiteral("DELETE FROM molvar_sesiones WHERE sesion = ?"), {m_db.sessionId()});
}

} // namespace molvar
