#pragma once

#include "engineconfig.h"

#include <QString>

namespace molvar {

// The engine of the lab's data, from section [Database] of molvar.ini:
//   Engine=sqlite|postgresql, Host, Port, Database, User, ReadOnlyUser
// ReadOnlyUser is the PostgreSQL login that user queries run as (it can
// only read; `molvar-admin init` creates it and writes its name here). No
// password is ever read from an ini file: libpq takes it from PGPASSWORD or
// ~/.pgpass. molvar.ini lives in the platform's configuration
// folder (…/Molvar), or in $MOLVAR_CONFIG_DIR when set.
class EngineSettings
{
public:
    static QString configFolder();
    static QString iniFile();
    static EngineConfig load(const QString &iniFile = EngineSettings::iniFile());
    // Writes ReadOnlyUser, keeping every other key. False when the file
    // cannot be written.
    static bool saveReadOnlyUser(const QString &name, const QString &iniFile = EngineSettings::iniFile());
};

} // namespace molvar
