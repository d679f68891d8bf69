#pragma once

#include <QString>

namespace molvar {

enum class Engine { Sqlite, Postgresql };

// Which engine holds the data and how to reach it. The password is never
// kept here: libpq takes it from PGPASSWORD or ~/.pgpass.
struct EngineConfig
{
    Engine engine = Engine::Sqlite;
    QString host;      // PostgreSQL only
    int port = 5432;
    QString database;
    QString user;
    // PostgreSQL only: the login that user queries run as, which can only
    // read (ReadOnlySession). Empty: none is set up.
    QString readOnlyUser;
};

} // namespace molvar
