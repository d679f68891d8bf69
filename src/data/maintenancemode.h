#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace molvar {

class Database;

// A company (or, on SQLite, the global database) in maintenance: while an
// object of this class lives, no other workstation opens the database, and
// one that tries is told why (DatabaseError CompanyInUse with
// busyMessage()). It is refused when another session already has the
// database open: maintenance starts with every other workstation out.
//
// SQLite: a lock file "mantenimiento.mnt" in the database's sessions folder
// (SessionRegistry), with the reason in "mantenimiento.txt" beside it; only
// the connection it was started on goes on using the database. A mark left
// by a process that died counts for nothing.
//
// PostgreSQL (company schemas): the schema's in-use advisory lock taken
// exclusively for the session, which keeps every other session from taking
// it shared as it opens, and a second advisory lock of its own class that
// tells the opener it is maintenance and not a deletion.
class MaintenanceMode
{
public:
    static constexpr int kMaintenance = 0x4D4C5603;

    // Starts maintenance on the database of `db` for `reason` ("Reconstruir
    // tablas", "Restaurar copia"). Throws DatabaseError CompanyInUse with
    // inUseMessage() when another session has it open.
    MaintenanceMode(Database &db, const QString &reason);
    ~MaintenanceMode();
    MaintenanceMode(const MaintenanceMode &) = delete;
    MaintenanceMode &operator=(const MaintenanceMode &) = delete;

    // Ends it (also done by the destructor).
    void end();

    // SQLite: what a session opening the database in `databaseFile` checks.
    // Empty when the database is not in maintenance, else the message to
    // refuse with.
    static QString refusalFor(const QString &databaseFile);
    // PostgreSQL: whether the company schema is in maintenance, read by a
    // session whose shared in-use lock was refused.
    static bool isMarked(Database &db, const QString &schema);

    static QString inUseMessage() { return QStringLiteral("La empresa está en uso en otro puesto"); }
    static QString busyMessage(const QString &reason, const QString &host);

private:
    Database &m_db;
    std::unique_ptr<QLockFile> m_file;
    QString m_reasonFile;
    bool m_pgHeld = false;
};

} // namespace molvar
