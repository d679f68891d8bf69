#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace molvar {

// Who has a database open, across processes and workstations: what a
// company's deletion asks before it removes anything, and what the SQLite
// record locks use to tell a live holder from a dead one.
//
// SQLite: every open session (read-write or read-only, not the user's work
// tables) holds a lock file sesiones/<session>.lck in the folder of the
// database file for as long as it is open; the lock of a process that died
// is stale and counts for nothing.
//
// PostgreSQL: every session of a company schema holds a shared advisory
// lock on the schema (key class kSchemaInUse); whoever removes the schema
// takes it exclusively, which succeeds only when nobody holds it.
class SessionRegistry
{
public:
    // The two-part advisory keys of PostgreSQL: the class tells them apart
    // from the record locks (single 64-bit keys) and from each other.
    static constexpr int kSchemaInUse = 0x4D4C5601;
    static constexpr int kCompanyWork = 0x4D4C5602; // a company being created or deleted
    static int schemaKey(const QString &schema);

    // SQLite: the folder of the lock files of the database in `databaseFile`.
    static QString folderFor(const QString &databaseFile);
    static QString fileFor(const QString &folder, const QString &session);

    // Holds the lock file of `session` in `folder` until destroyed or
    // released. A failure to create it leaves the session unregistered
    // (isHeld() false): the data is still usable.
    SessionRegistry(const QString &folder, const QString &session);
    ~SessionRegistry();
    SessionRegistry(const SessionRegistry &) = delete;
    SessionRegistry &operator=(const SessionRegistry &) = delete;

    bool isHeld() const;
    void release();

    // True while the lock file of `session` in `folder` is held by a live
    // process. A stale one is removed on the way.
    static bool isAlive(const QString &folder, const QString &session);
    // True when any session of `folder` but `except` is alive.
    static bool anyAlive(const QString &folder, const QString &except = QString());

private:
    std::unique_ptr<QLockFile> m_file;
};

} // namespace molvar
