#pragma once

#include <QString>

namespace molvar {

// Record locks across sessions and workstations: a record being edited is
// locked by the editing session; another session that edits or deletes it
// gets RecordLocked. Locks die with their session.
class RecordLocker
{
public:
    virtual ~RecordLocker() = default;
    // Throws DatabaseError(RecordLocked) when another live session holds it.
    // Taking a lock this session already holds succeeds.
    virtual void lock(const QString &table, qint64 rowId) = 0;
    virtual void unlock(const QString &table, qint64 rowId) = 0;
    // True when another live session holds the lock.
    virtual bool isLockedByOther(const QString &table, qint64 rowId) = 0;
    virtual void releaseAll() = 0;
};

} // namespace molvar
