#pragma once

#include "recordlocker.h"

#include <QString>

namespace molvar {

class Database;

// Record locks of SQLite sessions: a lock table in the database itself,
// keyed by table and row, naming the holding session. A session proves it
// is alive by the lock file its Database holds beside the database
// (SessionRegistry); the entries of a session whose lock file nobody holds
// any longer (it died) are cleared when this session starts and whenever
// they stand in the way.
class SqliteRecordLocker final : public RecordLocker
{
public:
    explicit SqliteRecordLocker(Database &db);

    void lock(const QString &table, qint64 rowId) override;
    void unlock(const QString &table, qint64 rowId) override;
    bool isLockedByOther(const QString &table, qint64 rowId) override;
    void confirm(const QString &table, qint64 rowId) override;
    void reacquire() override {}
    void releaseAll() override;

private:
    bool isAlive(const QString &session) const;
    void clearSession(const QString &session);
    void clearDeadSessions();
    QString holder(const QString &table, qint64 rowId);

    Database &m_db;
    QString m_folder;
};

} // namespace molvar
