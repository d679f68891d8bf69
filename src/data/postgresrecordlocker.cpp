#include "postgresrecordlocker.h"

#include "database.h"
#include "databaseerror.h"

#include <QCryptographicHash>
#include <QtEndian>

namespace molvar {

PostgresRecordLocker::PostgresRecordLocker(Database &db)
    : m_db(db)
{
}

qint64 PostgresRecordLocker::key(const QString &table, qint64 rowId) const
{
    const QByteArray text = (m_db.location() + QLatin1Char('.') + table + QLatin1Char('#')
                             + QString::number(rowId)).toUtf8();
    const QByteArray digest = QCryptographicHash::hash(text, QCryptographicHash::Sha1);
    return qFromBigEndian<qint64>(digest.constData());
}

bool PostgresRecordLocker::tryLock(qint64 key)
{
    // A try-lock on a connection the server ended is safe to repeat on a
    // new one: whatever it held is gone.
    const QString sql = QStringLiteral("SELECT pg_try_advisory_lock(?)");
    try {
        return m_db.scalar(sql, {key}).toBool();
    } catch (const DatabaseError &e) {
        if (e.code() != ConnectionLost)
            throw;
    }
    m_db.reconnect();
    return m_db.scalar(sql, {key}).toBool();
}

void PostgresRecordLocker::lock(const QString &table, qint64 rowId)
{
    const qint64 k = key(table, rowId);
    if (m_held.contains(k) && !m_db.isConnectionLost())
        return;
    m_held.remove(k);
    if (!tryLock(k))
        throw DatabaseError(RecordLocked, QStringLiteral("Registro bloqueado por otro usuario."));
    m_held.insert(k);
}

void PostgresRecordLocker::unlock(const QString &table, qint64 rowId)
{
    const qint64 k = key(table, rowId);
    if (!m_held.remove(k) || m_db.isConnectionLost())
        return;
    try {
        m_db.exec(QStringLiteral("SELECT pg_advisory_unlock(?)"), {k});
    } catch (const DatabaseError &e) {
        if (e.code() != ConnectionLost)
            throw;
    }
}

bool PostgresRecordLocker::isLockedByOther(const QString &table, qint64 rowId)
{
    const qint64 k = key(table, rowId);
    if (m_held.contains(k) && !m_db.isConnectionLost())
        return false;
    // One round trip: the lock taken and given back at once when it is free
    // (CASE runs the unlock only after the lock was taken).
    const QString sql = QStringLiteral("SELECT CASE WHEN pg_try_advisory_lock(?) THEN pg_advisory_unlock(?) ELSE false END");
    try {
        return !m_db.scalar(sql, {k, k}).toBool();
    } catch (const DatabaseError &e) {
        if (e.code() != ConnectionLost)
            throw;
    }
    m_db.reconnect();
    if (m_held.contains(k))
        return false; // taken again after the reconnection: still ours
    return !m_db.scalar(sql, {k, k}).toBool();
}

void PostgresRecordLocker::confirm(const QString &table, qint64 rowId)
{
    const qint64 k = key(table, rowId);
    bool held = false;
    try {
        // Asks the server, not m_held: only a round trip tells whether the
        // connection that took the lock is still this one.
        held = m_db.scalar(QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' "
                                          "AND pid = pg_backend_pid() AND granted AND objsubid = 1 "
                                          "AND ((classid::bigint << 32) | objid::bigint) = ?"),
                           {k}).toInt() > 0;
    } catch (const DatabaseError &e) {
        if (e.code() != ConnectionLost)
            throw;
        m_db.reconnect(); // reacquire() takes again what is free
        held = m_held.contains(k);
    }
    if (held) {
        m_held.insert(k);
        return;
    }
    m_held.remove(k);
    lock(table, rowId);
}

void PostgresRecordLocker::reacquire()
{
    const QSet<qint64> before = std::exchange(m_held, {});
    for (qint64 k : before) {
        if (m_db.scalar(QStringLiteral("SELECT pg_try_advisory_lock(?)"), {k}).toBool())
            m_held.insert(k);
    }
}

void PostgresRecordLocker::releaseAll()
{
    if (!m_held.isEmpty() && !m_db.isConnectionLost())
        m_db.exec(QStringLiteral("SELECT pg_advisory_unlock_all()"));
    m_held.clear();
}

} // namespace molvar
