#pragma once

#include "datafolder.h"
#include "engineconfig.h"

#include <QString>

#include <memory>

namespace molvar {

class Database;

// Where the lab's data is: the data folder and the engine. Knows where the
// global tables, the company template and each company live on the engine
// in use, and creates them.
//
// SQLite: db/molvar_ini.sqlite (global), db/molvar.sqlite (empty company
// template), db/tmpmolvar.sqlite (work-table template), db<CODE>/ (a copy
// of every file of db/). PostgreSQL: schema molvar_ini (global) and one
// schema db<CODE> per company, built from the same declarations.
class Workspace
{
public:
    Workspace(DataFolder folder, EngineConfig engine);
    // --home value (may be empty), $MOLVAR_HOME, molvar.ini.
    static Workspace fromEnvironment(const QString &homeOption = QString());

    const DataFolder &folder() const { return m_folder; }
    const EngineConfig &engine() const { return m_engine; }

    // Creates the folder layout, the global tables and the templates.
    // Idempotent. Throws DatabaseError.
    void initialize() const;

    static QString globalSchema() { return QStringLiteral("molvar_ini"); }
    static QString companySchema(const QString &code) { return QStringLiteral("db") + code; }

    // Where the tables are on the engine in use: a file on SQLite, a schema
    // on PostgreSQL.
    QString globalLocation() const;
    QString companyLocation(const QString &code) const;

    std::unique_ptr<Database> openGlobal() const;
    // Throws DatabaseError when the company has no tables.
    std::unique_ptr<Database> openCompany(const QString &code) const;
    std::unique_ptr<Database> openWorkTemplate() const;
    bool companyExists(const QString &code) const;

private:
    DataFolder m_folder;
    EngineConfig m_engine;
};

} // namespace molvar
