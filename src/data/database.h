#pragma once

#include "engineconfig.h"
#include "tabledef.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <memory>

#include <QSqlQuery>

struct sqlite3;

namespace molvar {

class Dialect;
class RecordLocker;
class SessionRegistry;
class TableChanges;

// One open database: the global tables, one company's tables or the work
// tables. SQLite: `location` is the database file. PostgreSQL: `location` is
// the schema, made the connection's search path, so generated SQL names its
// tables the same way on both engines.
//
// Every statement is prepared and bound; errors become DatabaseError with
// the engine code the hooks react to, and with a Spanish message of the
// system's own where the engine's text would be all the user gets (a busy
// SQLite database, a PostgreSQL connection the server ended).
//
// An open session is registered where others can see it (SessionRegistry):
// a lock file beside an SQLite database, a shared advisory lock on a
// PostgreSQL company schema. Closing never waits for another workstation:
// what cannot be done at once (clearing this session's record locks, a
// checkpoint) is left for the next session to clear.
class Database
{
public:
    enum class Access { ReadWrite, ReadOnly };

    Database(const EngineConfig &config, DatabaseKind kind, const QString &location,
             Access access = Access::ReadWrite);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    void open();
    void close();
    bool isOpen() const;

    const EngineConfig &config() const { return m_config; }
    Engine engine() const { return m_config.engine; }
    const Dialect &dialect() const { return *m_dialect; }
    DatabaseKind kind() const { return m_kind; }
    const QString &location() const { return m_location; }
    bool isReadOnly() const { return m_access == Access::ReadOnly; }
    const QString &sessionId() const { return m_sessionId; }
    QSqlDatabase connection() const;
    // The SQLite handle of the connection; null on PostgreSQL or closed.
    sqlite3 *sqliteHandle() const;

    // PostgreSQL: true when the server has ended this connection (it was
    // terminated, or the server restarted). Always false on SQLite.
    bool isConnectionLost() const;
    // Replaces a lost PostgreSQL connection by a new one with the same
    // settings; a running transaction is gone, and the record locker takes
    // again what it still can (RecordLocker::reacquire). Throws
    // DatabaseError when the server cannot be reached.
    void reconnect();

    // Runs one statement with positional parameters; throws DatabaseError.
    QSqlQuery exec(const QString &sql, const QVariantList &params = {});
    // First column of the first row, or an invalid QVariant.
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    // Runs a statement through a prepared query kept for its text, for the
    // statements a cursor repeats with new values. The result must be read
    // at once: the next call with the same text reuses the query.
    QSqlQuery &execCached(const QString &sql, const QVariantList &params);
    // Drops the statements kept prepared (execCached, and every statement
    // with parameters on PostgreSQL). Done before a change of the schema
    // through this connection; a change through another one (a restore, a
    // table rebuilt) shows as a stale statement, which drops them all and,
    // outside a transaction, runs the statement again once.
    void forgetStatements();
    // Runs a statement with parameters (forward only). PostgreSQL: through
    // a statement kept prepared for its text (execCached); the query
    // returned shares it, so it is read before the same text runs again.
    QSqlQuery stream(const QString &sql, const QVariantList &params = {});
    // Prepares `sql` on `query` (forward only), binds `params` in order and
    // runs it; false on failure, with the error left on the query. The
    // callers turn the failure into their own error.
    static bool runPrepared(QSqlQuery &query, const QString &sql, const QVariantList &params);
    // The SQL functions the schema's indexes are built over (molvar_fold,
    // molvar_sortkey), on a connection opened outside Qt's driver.
    static void installSqliteFunctions(sqlite3 *handle);

    // Write transactions. A nested begin() opens a savepoint in the running
    // transaction: its rollback() undoes only what was done since, and the
    // enclosing transaction goes on. Only the outermost commit() commits.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return m_depth > 0; }

    // Changes of tables through this connection, for the views over them.
    // Every write of the data layer (a cursor's post and delete, RowWriter)
    // notes its table; logic that writes a table with its own statement
    // notes it too. Outside a transaction the signal goes at once, inside
    // one when the outermost transaction commits or rolls back.
    TableChanges &changes();
    void noteChanged(const QString &sqlName);

    // Record locks of this session (not available read-only).
    RecordLocker &locker();

    // A read-only twin on the same data for queries, opened on first use.
    Database &reader();

    // True when the table exists in this database.
    bool hasTable(const QString &sqlName);

private:
    void connect();
    void configureSqlite();
    void configurePostgres();
    void registerSession();
    void dropConnection();
    [[noreturn]] void fail(const QSqlQuery &query, const QString &sql);
    static bool changesSchema(const QString &sql);
    bool isStalePlan(const QSqlQuery &query) const;
    void dropLockerSetUpInUndoneScope();
    void tellChanges();

    EngineConfig m_config;
    DatabaseKind m_kind;
    QString m_location;
    Access m_access;
    QString m_connectionName;
    QString m_sessionId;
    std::unique_ptr<Dialect> m_dialect;
    std::unique_ptr<RecordLocker> m_locker;
    std::unique_ptr<Database> m_reader;
    std::unique_ptr<SessionRegistry> m_session;
    bool m_lost = false;
    int m_depth = 0;
    // Savepoints of committed inner scopes not released yet (PostgreSQL),
    // and their number when each open scope began.
    static constexpr int kUnreleasedSavepoints = 16;
    int m_unreleased = 0;
    QList<int> m_unreleasedAtBegin;
    // The transaction depth the record locker was set up at.
    int m_lockerDepth = 0;
    std::unique_ptr<TableChanges> m_changes;
    QSet<QString> m_changed; // noted inside the running transaction
    QHash<QString, QSqlQuery> m_statements;
    // Queries that failed inside a transaction: PostgreSQL can only free
    // their prepared statements once the transaction has ended.
    QList<QSqlQuery> m_failed;
};

} // namespace molvar
