#pragma once

#include "engineconfig.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace molvar {

class Database;
class Tdm1;
class Tdm2;
class Workspace;

// A throw-away lab for one test: a temporary data folder and configuration
// folder, on the engine named by $MOLVAR_TEST_ENGINE ("sqlite", the
// default, or "postgresql"). On PostgreSQL it creates a database of its own
// on the server named by the usual PGHOST/PGPORT/PGUSER variables and drops
// it afterwards, so tests never see each other's data.
class TestEnvironment
{
public:
    TestEnvironment();
    ~TestEnvironment();

    static Engine engineUnderTest();
    static QString engineName();

    const EngineConfig &engine() const { return m_engine; }
    const Workspace &workspace() const { return *m_workspace; }
    QString home() const { return m_home.path(); }
    QString configFolder() const { return m_config.path(); }

    // Initialises the workspace and creates company `code` (global record
    // and tables).
    void createCompany(const QString &code = QStringLiteral("0001"),
                       const QString &name = QStringLiteral("Laboratorio de prueba"));
    std::unique_ptr<Database> openCompany(const QString &code = QStringLiteral("0001")) const;
    std::unique_ptr<Tdm1> companyModule(const QString &code = QStringLiteral("0001")) const;
    std::unique_ptr<Tdm2> globalModule() const;

private:
    QTemporaryDir m_home;
    QTemporaryDir m_config;
    EngineConfig m_engine;
    QString m_pgDatabase;
    std::unique_ptr<Workspace> m_workspace;
};

} // namespace molvar
