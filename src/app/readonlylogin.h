#pragma once

#include "engineconfig.h"

#include <QString>

namespace molvar {

class Database;

// The PostgreSQL login that user queries run as (ReadOnlySession): a role
// of its own with LOGIN and nothing else, whose transactions are read-only,
// granted USAGE on the global schema and each company schema and SELECT on
// their tables (now and those created later). It cannot end other sessions,
// write, create large objects or change another role.
class ReadOnlyLogin
{
public:
    // <database>_lectura, one per lab database on a server.
    static QString defaultName(const EngineConfig &config);
    static bool isValidName(const QString &name);

    // Makes sure the login `name` exists, creating it when missing and the
    // connected role may create roles, and lets it read the global schema
    // and every company schema there is. False when it is missing and
    // cannot be created. Throws DatabaseError on any other failure.
    static bool prepare(Database &global, const QString &name);
    // Lets the login read `schema`; nothing when the login does not exist.
    static void grantSchema(Database &db, const QString &name, const QString &schema);
};

} // namespace molvar
