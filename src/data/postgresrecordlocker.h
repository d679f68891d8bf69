#pragma once

#include "recordlocker.h"

#include <QSet>

namespace molvar {

class Database;

// Record locks of PostgreSQL sessions: session-level advisory locks keyed by
// a stable hash of schema, table and row. The server drops them when the
// holding connection ends, so a session that dies frees its records. A
// session whose connection the server ended (pg_terminate_backend, a
// restart) learns it at its next lock operation or confirm(), reconnects
// and takes again only the locks nobody took meanwhile.
class PostgresRecordLocker final : public RecordLocker
{
public:
    explicit PostgresRecordLocker(Database &db);

    void lock(const QString &table, qint64 rowId) override;
    void unlock(const QString &table, qint64 rowId) override;
    bool isLockedByOther(const QString &table, qint64 rowId) override;
    void confirm(const QString &table, qint64 rowId) override;
    void reacquire() override;
    void releaseAll() override;

private:
    qint64 key(const QString &table, qint64 rowId) const;
    bool tryLock(qint64 key);

    Database &m_db;
    QSet<qint64> m_held;
};

} // namespace molvar
