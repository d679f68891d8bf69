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
    // Before a change to a record this session locked is written: makes sure
    // the lock is still this session's (a PostgreSQL connection the server
    // ended took its locks along). Takes it again when it is free; throws
    // DatabaseError(RecordLocked) when another session holds it now.
    virtual void confirm(const QString &table, qint64 rowId) = 0;
    // The connection was replaced: take again the locks still free.
    virtual void reacquire() = 0;
    virtual void releaseAll() = 0;
};

} // namespace molvar
