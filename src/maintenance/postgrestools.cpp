/*
 * Finds the PostgreSQL client programs and runs them as child processes, passing connection
 * settings through the environment rather than the command line. `locate` looks on PATH first,
 * then in the versioned folders under /usr/lib/postgresql, newest first. `run` calls `locate`,
 * copies the system environment and adds the server, port, user and database taken from the
 * EngineConfig. It then starts the program and checks every 250 ms whether to let it go on. The
 * object keeps only a reference to the config, so the config must outlive it.
 */
#include "postgrestools.h"

#include "databaseerror.h"
#include "engineconfig.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <algorithm>

namespace molvar {

PostgresTools::PostgresTools(const EngineConfig &config)
    : m_config(config)
{
}

QString PostgresTools::locate(const QString &program)
{
    const QString onPath = QStandardPaths::findExecutable(program);
    if (!onPath.isEmpty())
        return onPath;
    // Numeric collation sorts the version folders by value, so "9.6", "13", "16" come out in that
    // order instead of "13", "16", "9.6"; walking them in reverse tries 16 first.
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(versions.begin(), versions.end(), numeric);
    for (auto it = versions.crbegin(); it != versions.crend(); ++it) {
        const QString candidate = QStringLiteral("/usr/lib/postgresql/%1/bin/%2").arg(*it, program);
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    // An empty path means the program was not found anywhere; `run` turns this into a
    // DatabaseError.
    return QString();
}

QByteArray PostgresTools::run(const QString &program, const QStringList &arguments, const QString &failure,
                              const Poll &poll) const
{
    const QString path = locate(program);
    if (path.isEmpty())
        throw DatabaseError(OtherError, failure, QStringLiteral("No se encuentra el programa %1 de PostgreSQL").arg(program));
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!m_config.host.isEmpty())
        env.insert(QStringLiteral("PGHOST"), m_config.host);
    // The port is always set, even when host, user or database are left empty and libpq falls back
    // to its own defaults for them.
    env.insert(QStringLiteral("PGPORT"), QString::number(m_config.port));
    if (!m_config.user.isEmpty())
        env.insert(QStringLiteral("PGUSER"), m_config.user);
    if (!m_config.database.isEmpty())
        env.insert(QStringLiteral("PGDATABASE"), m_config.database);
    env.insert(QStringLiteral("PGAPPNAME"), QStringLiteral("molvar-copia"));
    process.setProcessEnvironment(env);
    process.start(path, arguments);
    if (!process.waitForStarted())
        throw DatabaseError(OtherError, failure, process.errorString());
    // A timed-out wait returns false while the program runs; the state check ends the loop when
    // the wait returned false because the program had already ended, so it does not spin.
    while (!process.waitForFinished(250)) {
        if (process.state() == QProcess::NotRunning)
            break;
        // An empty Poll is never called, so without one the program runs to its end.
        if (poll && !poll()) {
            process.kill();
            // Waiting after the kill reaps the process before the exception unwinds and destroys
            // the QProcess.
            process.waitForFinished();
            throw DatabaseError(OtherError, QStringLiteral("Copia cancelada"));
        }
    }
    // Standard output is read only after the program ends, so the whole output stays buffered in
    // memory until then.
    const QByteArray output = process.readAllStandardOutput();
    // A crash counts as a failure just like a non-zero exit code; the trimmed standard error
    // becomes the detail of the error.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw DatabaseError(OtherError, failure, QString::fromLocal8Bit(process.readAllStandardError()).trimmed());
    return output;
}

} // namespace molvar
