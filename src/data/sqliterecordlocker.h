#pragma once

#include "recordlocker.h"

#include <QLockFile>
#include <QString>

#include <memory>

namespace molvar {

class Database;

// Record locks of SQLite sessions: a lock table in the database itself,
// keyed by table and row, naming the holding session. A session proves it
// is alive by holding its own lock file beside the database; the entries of
// a session whose lock file nobody holds any longer (it died) are cleared
// when this session starts and whenever they stand in the way.
class SqliteRecordLocker final : public RecordLocker
{
public:
    explicit SqliteRecordLocker(Database &db);
    ~SqliteRecordLocker() override;

    void lock(const QString &table, qint64 rowId) override;
    void unlock(const QString &table, qint64 rowId) override;
    bool isLockedByOther(const QString &table, qint64 rowId) override;
    void releaseAll() override;

private:
    QString sessionFile(const QString &session) const;
    bool isAlive(const QString &session) const;
    void clearSession(const QString &session);
    void clearDeadSessions();
    QString holder(const QString &table, qint64 rowId);

    Database &m_db;
    QString m_folder;
    std::unique_ptr<QLockFile> m_sessionLock;
};

} // namespace molvar
