/*
 * Sets up the PostgreSQL login that user queries run as. defaultName derives a role name from the
 * database name, and isValidName limits names to plain identifiers of at most 63 characters.
 * prepare creates the role when it is missing and the connected role may create roles. It then
 * grants read access on the global schema and on every schema whose name fits the company pattern,
 * through grantSchema.
 */
#include "readonlylogin.h"

#include "database.h"
#include "databaseerror.h"
#include "dialect.h"
#include "transaction.h"
#include "workspace.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace molvar {

namespace {

bool roleExists(Database &db, const QString &name)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = ?"), {name}).toInt() > 0;
}

} // namespace

QString ReadOnlyLogin::defaultName(const EngineConfig &config)
{
    // Any character outside a-z, 0-9 and _ after lowercasing becomes "_", non-ASCII letters
    // included. For example, "Lab Norte" gives "lab_norte_lectura" and "3D" gives "m3d_lectura".
    QString base = config.database.isEmpty() ? QStringLiteral("molvar") : config.database.toLower();
    base.replace(QRegularExpression(QStringLiteral("[^a-z0-9_]")), QStringLiteral("_"));
    if (base.isEmpty() || base.at(0).isDigit())
        base.prepend(QLatin1Char('m'));
    // Capping the base at 54 characters keeps base plus the 8-character "_lectura" at 62 at most,
    // within the 63 that isValidName accepts.
    return base.left(54) + QStringLiteral("_lectura");
}

bool ReadOnlyLogin::isValidName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return re.match(name).hasMatch();
}

bool ReadOnlyLogin::prepare(Database &global, const QString &name)
{
    // The name is pasted into the SQL text below, so only names the identifier pattern accepts go
    // further.
    if (!isValidName(name))
        throw DatabaseError(OtherError, QStringLiteral("Nombre no válido para el usuario de sólo lectura: %1").arg(name));
    const QString role = Dialect::quote(name);
    // The role creation and all grants are committed together only at the end. The early return
    // false skips the commit.
    Transaction tx(global);
    if (!roleExists(global, name)) {
        // Only a superuser or a role with CREATEROLE may create the login; otherwise the caller
        // gets false.
        const bool mayCreate = global.scalar(QStringLiteral("SELECT rolsuper OR rolcreaterole FROM pg_roles "
                                                            "WHERE rolname = current_user")).toBool();
        if (!mayCreate)
            return false;
        global.exec(QStringLiteral("CREATE ROLE %1 LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOINHERIT "
                                   "NOREPLICATION").arg(role));
        // Whatever client logs in with it: read-only, never endless.
        global.exec(QStringLiteral("ALTER ROLE %1 SET default_transaction_read_only = on").arg(role));
        global.exec(QStringLiteral("ALTER ROLE %1 SET statement_timeout = '5min'").arg(role));
    }
    grantSchema(global, name, Workspace::globalSchema());
    QStringList companies;
    {
        // Company schemas are "db" followed by 1 to 4 letters, digits, "_" or "-". The query sits
        // in its own block so it is finished before the grants run on the same connection.
        QSqlQuery q = global.exec(QStringLiteral("SELECT schema_name FROM information_schema.schemata "
                                                 "WHERE schema_name ~ '^db[A-Za-z0-9_-]{1,4}$'"));
        while (q.next())
            companies.append(q.value(0).toString());
    }
    for (const QString &schema : std::as_const(companies))
        grantSchema(global, name, schema);
    tx.commit();
    return true;
}

void ReadOnlyLogin::grantSchema(Database &db, const QString &name, const QString &schema)
{
    // Does nothing for an invalid or missing login, so callers may call it whether or not prepare
    // succeeded.
    if (!isValidName(name) || !roleExists(db, name))
        return;
    const QString role = Dialect::quote(name);
    const QString s = Dialect::quote(schema);
    db.exec(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(s, role));
    db.exec(QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA %1 TO %2").arg(s, role));
    // Without FOR ROLE, the default privilege covers tables that the role running this statement
    // creates later in the schema.
    db.exec(QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA %1 GRANT SELECT ON TABLES TO %2").arg(s, role));
}

} // namespace molvar
