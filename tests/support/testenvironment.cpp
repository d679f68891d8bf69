/*
 * Gives each test an isolated environment. The constructor points MOLVAR_CONFIG_DIR and
 * MOLVAR_HOME at two temporary folders. On PostgreSQL it also creates a uniquely named database
 * through a short-lived maintenance connection and writes a molvar.ini describing it, and only
 * then builds the Workspace on those settings. The destructor releases the workspace first, then
 * drops the database and its read-only role, ignoring any error. The company and module helpers
 * all reach their databases through that one workspace.
 */
#include "testenvironment.h"

#include "companyservice.h"
#include "database.h"
#include "tdm1.h"
#include "tdm2.h"
#include "workspace.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <stdexcept>

namespace molvar {

namespace {

EngineConfig maintenanceConfig()
{
    EngineConfig c;
    c.engine = Engine::Postgresql;
    c.host = qEnvironmentVariable("PGHOST", QStringLiteral("127.0.0.1"));
    // qEnvironmentVariableIntValue gives 0 when PGPORT is unset or not a number, so either case
    // falls back to 5432.
    c.port = qEnvironmentVariableIntValue("PGPORT") ? qEnvironmentVariableIntValue("PGPORT") : 5432;
    c.user = qEnvironmentVariable("PGUSER", QStringLiteral("postgres"));
    c.database = QStringLiteral("postgres");
    return c;
}

void runMaintenance(const QString &sql)
{
    const EngineConfig c = maintenanceConfig();
    // A fresh name on each call keeps separate maintenance connections from colliding in Qt's
    // registry of named connections.
    const QString name = QStringLiteral("maint-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        // The inner block destroys db and q before removeDatabase runs; otherwise Qt would warn
        // that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(c.host);
        db.setPort(c.port);
        db.setUserName(c.user);
        db.setDatabaseName(c.database);
        if (!db.open())
            throw std::runtime_error(db.lastError().text().toStdString());
        QSqlQuery q(db);
        if (!q.exec(sql))
            throw std::runtime_error(q.lastError().text().toStdString());
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

Engine TestEnvironment::engineUnderTest()
{
    // Only a case-insensitive match on "postgresql" selects PostgreSQL; an unset or any other
    // value gives SQLite.
    return qEnvironmentVariable("MOLVAR_TEST_ENGINE").compare(QLatin1String("postgresql"), Qt::CaseInsensitive) == 0
        ? Engine::Postgresql
        : Engine::Sqlite;
}

QString TestEnvironment::engineName()
{
    return engineUnderTest() == Engine::Postgresql ? QStringLiteral("postgresql") : QStringLiteral("sqlite");
}

TestEnvironment::TestEnvironment()
{
    qputenv("MOLVAR_CONFIG_DIR", m_config.path().toLocal8Bit());
    qputenv("MOLVAR_HOME", m_home.path().toLocal8Bit());
    if (engineUnderTest() == Engine::Postgresql) {
        m_engine = maintenanceConfig();
        // QUuid::Id128 yields 32 hex digits with no braces or dashes. Keeping 16 of them gives
        // names such as molvar_t_ followed by 16 hex digits, distinct across tests run at the same
        // time.
        m_pgDatabase = QStringLiteral("molvar_t_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
        // The identifier is double-quoted, so the server keeps the name exactly as built.
        runMaintenance(QStringLiteral("CREATE DATABASE \"%1\"").arg(m_pgDatabase));
        m_engine.database = m_pgDatabase;
        // A read-only login of its own (roles are the server's, not the
        // database's), created by the workspace's initialisation.
        m_engine.readOnlyUser = m_pgDatabase + QStringLiteral("_lectura");
        // The same settings the program reads, so tools started by a test
        // find the same database.
        QFile ini(m_config.path() + QStringLiteral("/molvar.ini"));
        // If the file cannot be opened, it is simply not written; the workspace below still gets
        // m_engine directly.
        if (ini.open(QIODevice::WriteOnly)) {
            ini.write(QStringLiteral("[Database]\nEngine=postgresql\nHost=%1\nPort=%2\nDatabase=%3\nUser=%4\n"
                                     "ReadOnlyUser=%5\n")
                          .arg(m_engine.host).arg(m_engine.port).arg(m_engine.database, m_engine.user,
                                                                     m_engine.readOnlyUser)
                          .toUtf8());
        }
    }
    // On SQLite, m_engine stays default-constructed.
    m_workspace = std::make_unique<Workspace>(DataFolder(m_home.path()), m_engine);
}

TestEnvironment::~TestEnvironment()
{
    // Closes the workspace's connections before the drop; WITH (FORCE) additionally ends any
    // connection still left open.
    m_workspace.reset();
    // m_pgDatabase is empty on SQLite, where there is nothing on a server to remove.
    if (!m_pgDatabase.isEmpty()) {
        // A destructor must not throw, so errors are swallowed. If the database drop fails, the
        // role drop is skipped and the role stays.
        try {
            runMaintenance(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(m_pgDatabase));
            // Its privileges went with the database.
            runMaintenance(QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(m_engine.readOnlyUser));
        } catch (...) {
        }
    }
}

void TestEnvironment::createCompany(const QString &code, const QString &name)
{
    // initialize() runs on every call, including when a second company is created.
    m_workspace->initialize();
    Tdm2 globals(m_workspace->openGlobal());
    CompanyService(*m_workspace, globals).create(code, name, 2026);
}

std::unique_ptr<Database> TestEnvironment::openCompany(const QString &code) const
{
    return m_workspace->openCompany(code);
}

std::unique_ptr<Tdm1> TestEnvironment::companyModule(const QString &code) const
{
    // Each call opens a new connection to the company database and passes its ownership to the new
    // module.
    return std::make_unique<Tdm1>(m_workspace->openCompany(code), code);
}

std::unique_ptr<Tdm2> TestEnvironment::globalModule() const
{
    return std::make_unique<Tdm2>(m_workspace->openGlobal());
}

} // namespace molvar
