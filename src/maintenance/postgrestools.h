#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace molvar {

struct EngineConfig;

// The PostgreSQL client programs a backup needs (pg_dump, pg_restore,
// psql), run without a shell: arguments go as a list, the server and the
// user from the engine settings go in the environment, and the password is
// left to libpq (PGPASSWORD, ~/.pgpass) as for every connection.
class PostgresTools
{
public:
    // Called while a program runs; false kills it.
    using Poll = std::function<bool()>;

    explicit PostgresTools(const EngineConfig &config);

    // Runs `program` with `arguments`; returns its standard output. Throws
    // DatabaseError(`failure`, the program's own message) when it cannot
    // start or ends with an error, or "Copia cancelada" when `poll` stops it.
    QByteArray run(const QString &program, const QStringList &arguments, const QString &failure,
                   const Poll &poll = {}) const;

    // The path of a client program: the one on PATH (Debian's wrapper
    // picks the newest installed), else the newest server's own.
    static QString locate(const QString &program);

private:
    const EngineConfig &m_config;
};

} // namespace molvar
