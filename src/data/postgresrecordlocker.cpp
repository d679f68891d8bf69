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

void PostgresRecordLocker::lock(const QString &table, qint64 rowId)
{
    const qint64 k = key(table, rowId);
    if (m_held.contains(k))
        return;
    if (!m_db.scalar(QStringLiteral("SELECT pg_try_advisory_lock(?)"), {k}).toBool())
        throw DatabaseError(RecordLocked, QStringLiteral("Registro bloqueado por otro usuario."));
    m_held.insert(k);
}

void PostgresRecordLocker::unlock(const QString &table, qint64 rowId)
{
    const qint64 k = key(table, rowId);
    if (m_held.remove(k))
        m_db.exec(QStringLiteral("SELECT pg_advisory_unlock(?)"), {k});
}

bool PostgresRecordLocker::isLockedByOther(const QString &table, qint64 rowId)
{
    const qint64 k = key(table, rowId);
    if (m_held.contains(k))
        return false;
    if (!m_db.scalar(QStringLiteral("SELECT pg_try_advisory_lock(?)"), {k}).toBool())
        return true;
    m_db.exec(QStringLiteral("SELECT pg_advisory_unlock(?)"), {k});
    return false;
}

void PostgresRecordLocker::releaseAll()
{
    if (!m_held.isEmpty())
        m_db.exec(QStringLiteral("SELECT pg_advisory_unlock_all()"));
    m_held.clear();
}

} // namespace molvar
