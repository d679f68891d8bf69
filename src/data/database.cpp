#include "database.h"

#include "databaseerror.h"
#include "dialect.h"
#include "maintenancemode.h"
#include "postgresrecordlocker.h"
#include "sessionregistry.h"
#include "sqliterecordlocker.h"
#include "tablechanges.h"
#include "textfold.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <utility>

namespace molvar {

namespace {

// molvar_fold(text) for SQLite: the same folding as TextFold::fold().
void sqliteFold(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const int bytes = sqlite3_value_bytes(argv[0]);
    thread_local std::string folded;
    TextFold::foldUtf8(text, bytes, folded);
    sqlite3_result_text(ctx, folded.data(), int(folded.size()), SQLITE_TRANSIENT);
}

// molvar_sortkey(text) for SQLite: the same key as TextFold::sortKey().
void sqliteSortKey(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const int bytes = sqlite3_value_bytes(argv[0]);
    thread_local std::string key;
    TextFold::sortKeyUtf8(text, bytes, key);
    sqlite3_result_text(ctx, key.data(), int(key.size()), SQLITE_TRANSIENT);
}

QString newName()
{
    return QStringLiteral("molvar-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// How long a statement waits for another connection's write lock on SQLite.
constexpr int kBusyTimeoutMs = 15000;

const QString kBusyMessage = QStringLiteral(
    "La base de datos está ocupada: otro puesto está guardando cambios y no ha terminado a tiempo. "
    "Inténtelo de nuevo dentro de unos segundos.");
const QString kLostMessage = QStringLiteral(
    "Se ha perdido la conexión con el servidor de base de datos (la ha cerrado el servidor o un administrador). "
    "La operación no se ha hecho.");

} // namespace

Database::Database(const EngineConfig &config, DatabaseKind kind, const QString &location, Access access)
    : m_config(config)
    , m_kind(kind)
    , m_location(location)
    , m_access(access)
    , m_dialect(Dialect::create(config.engine))
{
    // Work tables are private to the user and always live in an SQLite file.
    if (kind == DatabaseKind::Work && m_config.engine != Engine::Sqlite) {
        m_config = EngineConfig();
        m_dialect = Dialect::create(Engine::Sqlite);
    }
}

Database::~Database()
{
    close();
}

QSqlDatabase Database::connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

bool Database::isOpen() const
{
    return !m_connectionName.isEmpty() && connection().isOpen();
}

void Database::open()
{
    if (isOpen())
        return;
    m_sessionId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    connect();
}

void Database::connect()
{
    m_connectionName = newName();
    m_lost = false;
    QSqlDatabase db = QSqlDatabase::addDatabase(m_dialect->driverName(), m_connectionName);
    if (m_config.engine == Engine::Sqlite) {
        if (!isReadOnly())
            QDir().mkpath(QFileInfo(m_location).absolutePath());
        db.setDatabaseName(m_location);
        QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs);
        if (isReadOnly())
            options += QStringLiteral(";QSQLITE_OPEN_READONLY");
        db.setConnectOptions(options);
    } else {
        db.setHostName(m_config.host);
        db.setPort(m_config.port);
        db.setDatabaseName(m_config.database);
        db.setUserName(m_config.user);
    }
    if (!db.open()) {
        const QSqlError err = db.lastError();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        m_connectionName.clear();
        throw DatabaseError(OtherError,
                            QStringLiteral("No se puede abrir la base de datos %1").arg(m_location),
                            err.text());
    }
    try {
        if (m_config.engine == Engine::Sqlite)
            configureSqlite();
        else
            configurePostgres();
        registerSession();
    } catch (...) {
        dropConnection();
        throw;
    }
}

void Database::registerSession()
{
    if (m_kind == DatabaseKind::Work)
        return;
    if (m_config.engine == Engine::Sqlite) {
        if (const QString refusal = MaintenanceMode::refusalFor(m_location); !refusal.isEmpty())
            throw DatabaseError(CompanyInUse, refusal);
        if (!m_session)
            m_session = std::make_unique<SessionRegistry>(SessionRegistry::folderFor(m_location), m_sessionId);
        return;
    }
    if (m_kind != DatabaseKind::Company)
        return;
    // Shared: any number of sessions; a deletion or maintenance takes it
    // exclusively.
    if (!scalar(QStringLiteral("SELECT pg_try_advisory_lock_shared(?, ?)"),
                {SessionRegistry::kSchemaInUse, SessionRegistry::schemaKey(m_location)}).toBool()) {
        if (MaintenanceMode::isMarked(*this, m_location))
            throw DatabaseError(CompanyInUse, MaintenanceMode::busyMessage(QString(), QString()));
        throw DatabaseError(CompanyInUse,
                            QStringLiteral("La empresa no está disponible: se está borrando en otro puesto"));
    }
}

sqlite3 *Database::sqliteHandle() const
{
    if (m_config.engine != Engine::Sqlite || m_connectionName.isEmpty())
        return nullptr;
    const QVariant handle = connection().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

bool Database::isConnectionLost() const
{
    if (m_config.engine != Engine::Postgresql || m_connectionName.isEmpty())
        return false;
    if (m_lost)
        return true;
    const QVariant handle = connection().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "PGconn*") != 0)
        return false;
    PGconn *conn = *static_cast<PGconn *const *>(handle.constData());
    return conn && PQstatus(conn) == CONNECTION_BAD;
}

void Database::reconnect()
{
    if (m_connectionName.isEmpty())
        throw DatabaseError(OtherError, QStringLiteral("Base de datos cerrada: %1").arg(m_location));
    // Inside a transaction its earlier statements are lost: going on on a
    // new connection would write only its later part.
    if (m_depth > 0)
        throw DatabaseError(ConnectionLost, kLostMessage);
    m_reader.reset();
    m_statements.clear();
    m_failed.clear();
    dropConnection();
    connect();
    if (m_locker)
        m_locker->reacquire();
}

void Database::dropConnection()
{
    {
        QSqlDatabase db = connection();
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_connectionName.clear();
}

void Database::installSqliteFunctions(sqlite3 *h)
{
    sqlite3_create_function(h, "molvar_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &sqliteFold,
                            nullptr, nullptr);
    sqlite3_create_function(h, "molvar_sortkey", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                            &sqliteSortKey, nullptr, nullptr);
}

void Database::configureSqlite()
{
    if (sqlite3 *h = sqliteHandle())
        installSqliteFunctions(h);
    if (!isReadOnly()) {
        // A committed change survives a crash or a power cut.
        exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        exec(QStringLiteral("PRAGMA synchronous=FULL"));
    }
    exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
}

void Database::configurePostgres()
{
    exec(QStringLiteral("SET client_min_messages TO warning"));
    exec(QStringLiteral("SET search_path TO %1, public").arg(Dialect::quote(m_location)));
    if (isReadOnly())
        exec(QStringLiteral("SET default_transaction_read_only TO on"));
}

void Database::close()
{
    if (m_connectionName.isEmpty())
        return;
    m_reader.reset();
    m_statements.clear();
    // From here on nothing waits for another workstation's write lock: a
    // step that would wait is skipped, and what it leaves (this session's
    // rows in the lock table, frames in the WAL) is cleared by the next
    // session or checkpoint, since this session's registration goes with it.
    if (sqlite3 *h = sqliteHandle())
        sqlite3_busy_timeout(h, 0);
    if (m_locker) {
        try {
            if (!isConnectionLost())
                m_locker->releaseAll();
        } catch (const DatabaseError &) {
            // The session's locks die with it anyway.
        }
        m_locker.reset();
    }
    if (m_depth > 0) {
        QSqlQuery q(connection());
        q.exec(QStringLiteral("ROLLBACK"));
        m_depth = 0;
        m_unreleased = 0;
    }
    m_changed.clear();
    m_failed.clear();
    {
        QSqlDatabase db = connection();
        if (db.isOpen() && m_config.engine == Engine::Sqlite && !isReadOnly()) {
            // PASSIVE never waits for readers or writers.
            QSqlQuery q(db);
            q.exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
        }
        if (db.isOpen() && m_config.engine == Engine::Postgresql && !isConnectionLost()) {
            // The server frees a session's locks only once its backend has
            // gone, a moment after the connection closes: freed here, the
            // company is free for a deletion or maintenance as soon as this
            // returns.
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT pg_advisory_unlock_all()"));
        }
    }
    dropConnection();
    m_session.reset();
}

void Database::fail(const QSqlQuery &query, const QString &sql)
{
    const QSqlError err = query.lastError();
    if (m_depth > 0)
        m_failed.append(query);
    int code = m_dialect->engineCode(err);
    const QString state = err.nativeErrorCode();
    bool ended = m_config.engine == Engine::Postgresql
        && (state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01")
            || state == QLatin1String("57P02") || state == QLatin1String("57P03"));
    if (!ended && state.isEmpty() && m_config.engine == Engine::Postgresql) {
        // No SQLSTATE: the client's own failure, as when the server ended
        // the connection. A statement that fails too tells.
        QSqlQuery probe(connection());
        ended = !probe.exec(QStringLiteral("SELECT 1")) && probe.lastError().nativeErrorCode().isEmpty();
    }
    if (code == OtherError && (ended || isConnectionLost())) {
        // Whatever was running is gone with the connection. The scopes of a
        // running transaction still unwind; then the next begin() or record
        // lock reconnects.
        code = ConnectionLost;
        m_lost = true;
    }
    QString message;
    switch (code) {
    case KeyViolation:
        message = QStringLiteral("Violación de clave.");
        break;
    case RecordLocked:
        message = QStringLiteral("Registro bloqueado por otro usuario.");
        break;
    case DatabaseBusy:
        message = kBusyMessage;
        break;
    case ConnectionLost:
        message = kLostMessage;
        break;
    default:
        message = err.databaseText().isEmpty() ? err.text() : err.databaseText();
        break;
    }
    throw DatabaseError(code, message, err.text() + QStringLiteral(" [") + sql + QLatin1Char(']'));
}

QSqlQuery Database::exec(const QString &sql, const QVariantList &params)
{
    if (params.isEmpty()) {
        if (!isOpen())
            throw DatabaseError(OtherError, QStringLiteral("Base de datos cerrada: %1").arg(m_location));
        // A change of the schema may change what a kept statement returns:
        // PostgreSQL then refuses to run it ("cached plan must not change
        // result type"), so the kept statements go before it runs.
        if (m_config.engine == Engine::Postgresql && changesSchema(sql))
            forgetStatements();
        QSqlQuery q(connection());
        q.setForwardOnly(true);
        if (!q.exec(sql))
            fail(q, sql);
        return q;
    }
    return stream(sql, params);
}

bool Database::changesSchema(const QString &sql)
{
    qsizetype i = 0;
    while (i < sql.size() && sql.at(i).isSpace())
        ++i;
    const QStringView head = QStringView(sql).mid(i);
    const auto startsWithWord = [&head](QLatin1StringView w) {
        return head.startsWith(w, Qt::CaseInsensitive)
            && (head.size() == w.size() || !head.at(w.size()).isLetterOrNumber());
    };
    // A new search path may name other tables; other settings leave the
    // statements as they are.
    if (startsWithWord(QLatin1StringView("SET")))
        return head.contains(QLatin1StringView("search_path"), Qt::CaseInsensitive);
    for (const char *word : {"CREATE", "ALTER", "DROP", "TRUNCATE", "RESET", "DISCARD"}) {
        if (startsWithWord(QLatin1StringView(word)))
            return true;
    }
    return false;
}

void Database::forgetStatements()
{
    if (m_statements.isEmpty())
        return;
    // Dropping a prepared statement is a statement of its own, refused by
    // PostgreSQL inside a failed transaction: inside a transaction they are
    // dropped once it has ended.
    if (m_depth > 0) {
        for (const QSqlQuery &q : std::as_const(m_statements))
            m_failed.append(q);
    }
    m_statements.clear();
}

bool Database::isStalePlan(const QSqlQuery &query) const
{
    // SQLSTATE 0A000 (feature not supported) is what PostgreSQL raises for
    // a prepared statement whose tables changed their columns under it
    // ("cached plan must not change result type", in the server's language).
    return m_config.engine == Engine::Postgresql && query.lastError().nativeErrorCode() == QLatin1String("0A000");
}

QSqlQuery &Database::execCached(const QString &sql, const QVariantList &params)
{
    if (!isOpen())
        throw DatabaseError(OtherError, QStringLiteral("Base de datos cerrada: %1").arg(m_location));
    for (int attempt = 0;; ++attempt) {
        auto it = m_statements.find(sql);
        if (it == m_statements.end()) {
            if (m_statements.size() >= 256)
                forgetStatements();
            QSqlQuery q(connection());
            q.setForwardOnly(true);
            if (!q.prepare(sql))
                fail(q, sql);
            it = m_statements.insert(sql, q);
        }
        QSqlQuery &q = *it;
        for (int i = 0; i < params.size(); ++i)
            q.bindValue(i, params.at(i));
        if (q.exec())
            return q;
        const QSqlQuery failed = q;
        m_statements.erase(it);
        if (isStalePlan(failed)) {
            // The schema changed on another connection (a restore, a repair,
            // an upgrade): every kept statement may be stale. Outside a
            // transaction nothing was done yet, so the statement is prepared
            // again once; inside one the transaction has failed already.
            forgetStatements();
            if (m_depth == 0 && attempt == 0)
                continue;
        }
        fail(failed, sql);
    }
}

bool Database::runPrepared(QSqlQuery &query, const QString &sql, const QVariantList &params)
{
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        return false;
    for (const QVariant &p : params)
        query.addBindValue(p);
    return query.exec();
}

QSqlQuery Database::stream(const QString &sql, const QVariantList &params)
{
    if (!isOpen())
        throw DatabaseError(OtherError, QStringLiteral("Base de datos cerrada: %1").arg(m_location));
    // PostgreSQL: Qt's driver prepares, runs and drops a statement for
    // every query it prepares, three round trips to the server; a statement
    // kept prepared for its text takes one. The query handed out shares the
    // kept one, so it must be read (to its end, as any forward-only query on
    // PostgreSQL) before the same text runs again.
    if (m_config.engine == Engine::Postgresql)
        return execCached(sql, params);
    // Always prepared: a prepared statement is a single statement on both
    // engines, whatever text it was given.
    QSqlQuery q(connection());
    if (!runPrepared(q, sql, params))
        fail(q, sql);
    return q;
}

QVariant Database::scalar(const QString &sql, const QVariantList &params)
{
    QSqlQuery q = exec(sql, params);
    QVariant value = q.next() ? q.value(0) : QVariant();
    // A kept statement (PostgreSQL) is read to its end, so that its result
    // does not stay pending on the connection.
    if (m_config.engine == Engine::Postgresql)
        while (q.next()) { }
    return value;
}

void Database::begin()
{
    if (isReadOnly())
        throw DatabaseError(OtherError, QStringLiteral("Conexión de sólo lectura"));
    if (m_depth == 0) {
        // A connection the server ended is replaced before a transaction
        // starts: nothing of this session was running on it.
        if (isConnectionLost())
            reconnect();
        try {
            exec(m_dialect->beginStatement());
        } catch (const DatabaseError &e) {
            if (e.code() != ConnectionLost)
                throw;
            reconnect();
            exec(m_dialect->beginStatement());
        }
    } else {
        exec(QStringLiteral("SAVEPOINT molvar_%1").arg(m_depth));
    }
    ++m_depth;
    m_unreleasedAtBegin.resize(m_depth);
    m_unreleasedAtBegin[m_depth - 1] = m_unreleased;
}

void Database::commit()
{
    if (m_depth == 0)
        throw DatabaseError(OtherError, QStringLiteral("No hay ninguna transacción en curso"));
    if (m_depth > 1) {
        // The scope ends even when the release fails: the enclosing scope
        // gets the error and rolls back.
        --m_depth;
        m_lockerDepth = qMin(m_lockerDepth, m_depth);
        // PostgreSQL: the release is a round trip of its own, and leaving
        // the savepoint in place changes nothing the transaction does: a
        // rollback of an enclosing scope goes back to that scope's own
        // savepoint (the newest of its name: a sibling scope left unreleased
        // is older), and the commit ends them all. Each one left nests the
        // next: once the enclosing scope holds a few, the scope is released
        // as before (with the ones left inside it).
        if (m_config.engine == Engine::Postgresql
            && m_unreleased - m_unreleasedAtBegin.at(m_depth - 1) < kUnreleasedSavepoints) {
            ++m_unreleased;
            return;
        }
        m_unreleased = m_unreleasedAtBegin.at(m_depth);
        exec(QStringLiteral("RELEASE SAVEPOINT molvar_%1").arg(m_depth));
        return;
    }
    m_unreleased = 0;
    try {
        exec(QStringLiteral("COMMIT"));
    } catch (const DatabaseError &) {
        QSqlQuery q(connection());
        q.exec(QStringLiteral("ROLLBACK"));
        m_depth = 0;
        m_unreleased = 0;
        m_failed.clear();
        dropLockerSetUpInUndoneScope();
        tellChanges();
        throw;
    }
    m_depth = 0;
    m_lockerDepth = 0;
    m_failed.clear();
    tellChanges();
}

void Database::rollback()
{
    if (m_depth == 0)
        return;
    QSqlQuery q(connection());
    if (m_depth > 1) {
        // Undo the inner scope only; the enclosing transaction goes on (on
        // PostgreSQL it can: the savepoint clears its failed state).
        const QString sp = QStringLiteral("molvar_%1").arg(m_depth - 1);
        q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + sp);
        q.exec(QStringLiteral("RELEASE SAVEPOINT ") + sp);
        m_unreleased = m_unreleasedAtBegin.at(m_depth - 1);
    } else {
        q.exec(QStringLiteral("ROLLBACK"));
        m_unreleased = 0;
    }
    --m_depth;
    m_failed.clear();
    dropLockerSetUpInUndoneScope();
    if (m_depth == 0)
        tellChanges();
}

void Database::dropLockerSetUpInUndoneScope()
{
    // A locker set up inside the scope just undone lost its tables and its
    // session with it: the next use sets it up again.
    if (m_locker && m_lockerDepth > m_depth) {
        m_locker.reset();
        m_lockerDepth = 0;
    }
}

TableChanges &Database::changes()
{
    if (!m_changes)
        m_changes = std::make_unique<TableChanges>();
    return *m_changes;
}

void Database::noteChanged(const QString &sqlName)
{
    m_changed.insert(sqlName);
    if (m_depth == 0)
        tellChanges();
}

void Database::tellChanges()
{
    if (m_changed.isEmpty())
        return;
    const QSet<QString> changed = std::exchange(m_changed, {});
    // Nobody listens until a view asks for the signal.
    if (!m_changes)
        return;
    for (const QString &table : changed)
        Q_EMIT m_changes->changed(table);
}

RecordLocker &Database::locker()
{
    if (!m_locker) {
        if (isReadOnly())
            throw DatabaseError(OtherError, QStringLiteral("Conexión de sólo lectura"));
        if (m_config.engine == Engine::Sqlite)
            m_locker = std::make_unique<SqliteRecordLocker>(*this);
        else
            m_locker = std::make_unique<PostgresRecordLocker>(*this);
        // On SQLite its tables and session row are written in the scope
        // open now: undoing that scope undoes them (rollback()).
        m_lockerDepth = m_depth;
    }
    return *m_locker;
}

Database &Database::reader()
{
    if (isReadOnly())
        return *this;
    if (!m_reader) {
        m_reader = std::make_unique<Database>(m_config, m_kind, m_location, Access::ReadOnly);
        m_reader->open();
    }
    return *m_reader;
}

bool Database::hasTable(const QString &sqlName)
{
    if (m_config.engine == Engine::Sqlite) {
        return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"),
                      {sqlName}).toInt() > 0;
    }
    return scalar(QStringLiteral("SELECT count(*) FROM information_schema.tables "
                                 "WHERE table_schema = ? AND table_name = ?"),
                  {m_location, sqlName}).toInt() > 0;
}

} // namespace molvar
