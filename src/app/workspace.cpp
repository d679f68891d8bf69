/*
 * Turns the data folder and the engine settings into database locations, and opens them. The
 * engine decides every location: SQLite uses DataFolder's files, PostgreSQL the schemas named by
 * globalSchema() and companySchema(). initialize() builds the global tables, the work-table
 * template and, on SQLite only, the company template. The open methods return an opened Database
 * that the caller owns.
 */
#include "workspace.h"

#include "database.h"
#include "databaseerror.h"
#include "enginesettings.h"
#include "readonlylogin.h"
#include "schemabuilder.h"

#include <QFileInfo>

namespace molvar {

Workspace::Workspace(DataFolder folder, EngineConfig engine)
    : m_folder(std::move(folder))
    , m_engine(std::move(engine))
{
}

Workspace Workspace::fromEnvironment(const QString &homeOption)
{
    return Workspace(DataFolder::resolve(homeOption), EngineSettings::load());
}

void Workspace::initialize() const
{
    // Fails before any database is touched when the folder layout cannot be made.
    if (!m_folder.createLayout())
        throw DatabaseError(OtherError, QStringLiteral("No se puede crear la carpeta de datos %1").arg(m_folder.root()));
    {
        // Each block scopes its Database, so it is released before the next one is opened.
        auto global = openGlobal();
        SchemaBuilder::create(*global, DatabaseKind::Global);
        // The login of the user queries reads the tables there are now.
        if (m_engine.engine == Engine::Postgresql && !m_engine.readOnlyUser.isEmpty())
            ReadOnlyLogin::prepare(*global, m_engine.readOnlyUser);
    }
    {
        auto work = openWorkTemplate();
        SchemaBuilder::create(*work, DatabaseKind::Work);
    }
    // Only SQLite has a company template file; on PostgreSQL this step is skipped.
    if (m_engine.engine == Engine::Sqlite) {
        Database tpl(m_engine, DatabaseKind::Company, m_folder.companyTemplateFile());
        tpl.open();
        SchemaBuilder::create(tpl, DatabaseKind::Company);
    }
}

QString Workspace::globalLocation() const
{
    return m_engine.engine == Engine::Sqlite ? m_folder.globalDatabaseFile() : globalSchema();
}

QString Workspace::companyLocation(const QString &code) const
{
    return m_engine.engine == Engine::Sqlite ? m_folder.companyDatabaseFile(code) : companySchema(code);
}

std::unique_ptr<Database> Workspace::openGlobal() const
{
    auto db = std::make_unique<Database>(m_engine, DatabaseKind::Global, globalLocation());
    db->open();
    return db;
}

std::unique_ptr<Database> Workspace::openWorkTemplate() const
{
    // Uses a default EngineConfig rather than m_engine, so the work template does not follow the
    // configured engine.
    auto db = std::make_unique<Database>(EngineConfig(), DatabaseKind::Work, m_folder.workTemplateFile());
    db->open();
    return db;
}

bool Workspace::companyExists(const QString &code) const
{
    if (m_engine.engine == Engine::Sqlite)
        return QFileInfo::exists(m_folder.companyDatabaseFile(code));
    // Not a session of the company: asking must not count as using it.
    Database db(m_engine, DatabaseKind::Global, globalSchema());
    db.open();
    // The schema name is a bound parameter; code "07" asks for schema db07, and any count above
    // zero means that it exists.
    return db.scalar(QStringLiteral("SELECT count(*) FROM information_schema.schemata WHERE schema_name = ?"),
                     {companySchema(code)}).toInt() > 0;
}

std::unique_ptr<Database> Workspace::openCompany(const QString &code) const
{
    // Checked first, so a missing company is reported with its code and nothing is opened.
    if (!companyExists(code))
        throw DatabaseError(OtherError, QStringLiteral("La empresa %1 no tiene tablas").arg(code));
    auto db = std::make_unique<Database>(m_engine, DatabaseKind::Company, companyLocation(code));
    db->open();
    return db;
}

} // namespace molvar
