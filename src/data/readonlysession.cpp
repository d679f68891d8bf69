/*
 * Opens a Database of its own for statements from users and reports, and enforces the limits.
 * open() connects once. On PostgreSQL it signs in as the read-only login and sets session
 * timeouts. On SQLite it sets a length limit and binds an authorizer and progress handler to this
 * object. run() resets the stop reason, the refusal, the memory baseline and the clock before each
 * statement, and on PostgreSQL wraps it in BEGIN READ ONLY. checkFinished(), the next run() or the
 * destructor rolls that transaction back. fail() turns any failure into one Spanish DatabaseError,
 * testing what the callbacks recorded before the engine's codes.
 */
#include "readonlysession.h"

#include "database.h"
#include "databaseerror.h"

#include <QSet>
#include <QSqlError>

#include <sqlite3.h>

namespace molvar {

namespace {

// The functions a query may call on SQLite: the core scalar, aggregate,
// window, date, mathematical and JSON functions, the full-text ones and the
// system's own folding. Anything else (load_extension, fts3_tokenizer, a
// function an extension adds) is refused.
const QSet<QByteArray> &safeFunctions()
{
    // Built once, on first use. authorize() looks names up lowercased, so the entries are
    // lowercase; -> and ->> are listed because they reach the authorizer as functions of those
    // names.
    static const QSet<QByteArray> names = {
        "abs", "char", "coalesce", "concat", "concat_ws", "format", "glob", "hex", "ifnull", "iif", "instr",
        "length", "like", "likelihood", "likely", "lower", "ltrim", "max", "min", "nullif", "octet_length",
        "printf", "quote", "random", "randomblob", "replace", "round", "rtrim", "sign", "soundex", "substr",
        "substring", "trim", "typeof", "unhex", "unicode", "unlikely", "upper", "zeroblob",
        "avg", "count", "group_concat", "string_agg", "sum", "total",
        "row_number", "rank", "dense_rank", "percent_rank", "cume_dist", "ntile", "lag", "lead", "first_value",
        "last_value", "nth_value",
        "date", "time", "datetime", "julianday", "unixepoch", "strftime", "timediff",
        "acos", "acosh", "asin", "asinh", "atan", "atan2", "atanh", "ceil", "ceiling", "cos", "cosh", "degrees",
        "exp", "floor", "ln", "log", "log10", "log2", "mod", "pi", "pow", "power", "radians", "sin", "sinh",
        "sqrt", "tan", "tanh", "trunc",
        "json", "json_array", "json_array_length", "json_extract", "json_object", "json_quote", "json_type",
        "json_valid", "json_group_array", "json_group_object", "json_each", "json_tree", "->", "->>",
        "match", "bm25", "highlight", "snippet",
        "molvar_fold", "molvar_sortkey",
    };
    return names;
}

QString mb(qint64 bytes)
{
    // Whole mebibytes, rounded down: 64 << 20 gives 64, and 1.5 MiB gives 1.
    return QString::number(bytes >> 20);
}

const QString kOnlyReads = QStringLiteral("Sólo se admiten consultas de lectura: ");

} // namespace

ReadOnlySession::ReadOnlySession(const EngineConfig &config, DatabaseKind kind, const QString &location,
                                 const Limits &limits)
    : m_config(config)
    , m_kind(kind)
    , m_location(location)
    , m_limits(limits)
{
    // With zero seconds the PostgreSQL timeouts would be set to 0, which the server reads as no
    // limit. The SQLite progress check would also stop statements at once.
    if (m_limits.timeoutSeconds < 1)
        m_limits.timeoutSeconds = 1;
}

ReadOnlySession::~ReadOnlySession()
{
    // The body runs before members are destroyed, so the ROLLBACK still has m_db's connection.
    endTransaction();
}

void ReadOnlySession::endTransaction()
{
    if (!m_inTransaction || !m_db)
        return;
    // The flag is cleared before the ROLLBACK, so a failing rollback is not tried again; its
    // result is not checked.
    m_inTransaction = false;
    QSqlQuery q(m_db->connection());
    q.exec(QStringLiteral("ROLLBACK"));
}

QString ReadOnlySession::missingLoginMessage()
{
    return QStringLiteral(
        "Las consultas sobre PostgreSQL se ejecutan con un usuario que sólo puede leer, y molvar.ini no nombra "
        "ninguno. Ejecute «molvar-admin init» con un usuario de PostgreSQL que pueda crear roles (lo crea, le da "
        "permiso de lectura y lo anota en molvar.ini), o cree un rol con LOGIN y permiso SELECT sobre los "
        "esquemas de Molvar y escriba su nombre en la sección [Database] de molvar.ini: ReadOnlyUser=nombre. "
        "Su contraseña, si la tiene, va en ~/.pgpass, nunca en molvar.ini.");
}

void ReadOnlySession::open()
{
    if (m_db)
        return;
    // Copying leaves the application's own login in m_config untouched; only this connection signs
    // in as readOnlyUser.
    EngineConfig config = m_config;
    if (config.engine == Engine::Postgresql) {
        if (config.readOnlyUser.isEmpty())
            throw DatabaseError(OtherError, missingLoginMessage());
        config.user = config.readOnlyUser;
    }
    auto db = std::make_unique<Database>(config, m_kind, m_location, Database::Access::ReadOnly);
    try {
        db->open();
    } catch (const DatabaseError &e) {
        if (config.engine != Engine::Postgresql)
            throw;
        // The exception is rethrown with a message naming the login, keeping the original code and
        // detail.
        throw DatabaseError(e.code(),
                            QStringLiteral("No se puede entrar en PostgreSQL con el usuario de sólo lectura «%1»: "
                                           "compruebe que existe (molvar-admin init lo crea) y que su contraseña, "
                                           "si la tiene, está en ~/.pgpass")
                                .arg(config.user),
                            e.detail());
    }
    if (config.engine == Engine::Postgresql) {
        // Both timeouts are session-wide (the false argument) and in milliseconds: 30 s becomes
        // "30000". The idle one ends a session left inside a transaction, as when a caller stops
        // reading rows and never calls checkFinished().
        db->exec(QStringLiteral("SELECT set_config('statement_timeout', ?, false)"),
                 {QString::number(qint64(m_limits.timeoutSeconds) * 1000)});
        db->exec(QStringLiteral("SELECT set_config('idle_in_transaction_session_timeout', ?, false)"),
                 {QString::number(qint64(m_limits.timeoutSeconds) * 1000)});
    } else if (sqlite3 *h = db->sqliteHandle()) {
        // Sorts and temporary tables in memory, where the limit sees them,
        // rather than in files that could fill the disk.
        db->exec(QStringLiteral("PRAGMA temp_store = MEMORY"));
        // SQLite takes the limit as an int, and the cap keeps that conversion in range. The
        // default 64 MiB passes as 67108864.
        const qint64 maxValue = qMin<qint64>(m_limits.maxValueBytes, 1000000000);
        sqlite3_limit(h, SQLITE_LIMIT_LENGTH, int(maxValue));
        // Both callbacks get this as their first argument. They write m_refused and m_stop, which
        // fail() reads afterwards.
        sqlite3_set_authorizer(h, &ReadOnlySession::authorize, this);
        // SQLite calls progress() about every 1000 virtual-machine instructions; a non-zero return
        // interrupts the statement.
        sqlite3_progress_handler(h, 1000, &ReadOnlySession::progress, this);
    } else {
        // If the engine is not PostgreSQL and there is no SQLite handle, no limits can be set, so
        // the connection is not kept.
        throw DatabaseError(OtherError, QStringLiteral("No se puede preparar la conexión de sólo lectura"));
    }
    // m_db is stored only when fully set up, so any throw above leaves it empty and the next
    // open() starts over.
    m_db = std::move(db);
}

int ReadOnlySession::authorize(void *self, int action, const char *a, const char *b, const char *, const char *)
{
    auto *session = static_cast<ReadOnlySession *>(self);
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_FUNCTION:
        // b is the function name. Lowering it lets UPPER(x) pass as upper. A denied name is left
        // in m_refused for fail().
        if (b && safeFunctions().contains(QByteArray(b).toLower()))
            return SQLITE_OK;
        session->m_refused = QStringLiteral("la función %1").arg(QString::fromUtf8(b ? b : ""));
        return SQLITE_DENY;
    case SQLITE_UPDATE:
        // Declaring a virtual table (the text tables of the search
        // indexes) the first time a connection reads one is checked as an
        // update of the schema table; nothing is written. A statement that
        // does update it is refused by SQLite itself (the schema is not
        // writable, PRAGMA is refused below) and the file is open read-only.
        if (a && (qstrcmp(a, "sqlite_master") == 0 || qstrcmp(a, "sqlite_schema") == 0))
            return SQLITE_OK;
        [[fallthrough]];
    case SQLITE_INSERT:
    case SQLITE_DELETE:
        session->m_refused = QStringLiteral("escribir en la tabla %1").arg(QString::fromUtf8(a ? a : ""));
        return SQLITE_DENY;
    case SQLITE_PRAGMA:
        // The full-text tables ask whether the file changed since they
        // last read it.
        if (a && !b && qstrcmp(a, "data_version") == 0)
            return SQLITE_OK;
        session->m_refused = QStringLiteral("PRAGMA %1").arg(QString::fromUtf8(a ? a : ""));
        return SQLITE_DENY;
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
        session->m_refused = QStringLiteral("abrir otra base de datos");
        return SQLITE_DENY;
    // Everything not listed above is refused, including creating or dropping objects and
    // transaction control.
    default:
        session->m_refused = QStringLiteral("esta operación");
        return SQLITE_DENY;
    }
}

int ReadOnlySession::progress(void *self)
{
    auto *session = static_cast<ReadOnlySession *>(self);
    // The clock is valid only after run() starts it. With 30 s, the statement is interrupted on
    // the first check after 30000 ms.
    if (session->m_clock.isValid() && session->m_clock.elapsed() > qint64(session->m_limits.timeoutSeconds) * 1000) {
        session->m_stop = Stop::Time;
        return 1;
    }
    // sqlite3_memory_used() counts the whole process, so memory other SQLite connections take
    // meanwhile counts against this statement too.
    if (sqlite3_memory_used() - session->m_memoryBase > session->m_limits.maxMemoryBytes) {
        session->m_stop = Stop::Memory;
        return 1;
    }
    return 0;
}

QSqlQuery ReadOnlySession::run(const QString &sql, const QVariantList &params)
{
    open();
    endTransaction();
    // SQLite needs no transaction here, since its connection is opened read-only.
    if (m_config.engine == Engine::Postgresql) {
        m_db->exec(QStringLiteral("BEGIN READ ONLY"));
        m_inTransaction = true;
    }
    m_stop = Stop::None;
    m_refused.clear();
    m_memoryBase = sqlite3_memory_used();
    m_clock.start();
    QSqlQuery q(m_db->connection());
    // The error is taken before endTransaction() issues its ROLLBACK; fail() then throws.
    if (!Database::runPrepared(q, sql, params)) {
        const QSqlError error = q.lastError();
        endTransaction();
        fail(error);
    }
    // The PostgreSQL transaction stays open while the caller reads rows; checkFinished() ends it.
    return q;
}

void ReadOnlySession::checkFinished(const QSqlQuery &query)
{
    const QSqlError error = query.lastError();
    // The rollback happens whether or not the rows ended cleanly, so nothing the statement did is
    // kept.
    endTransaction();
    if (error.isValid())
        fail(error);
}

void ReadOnlySession::fail(const QSqlError &error)
{
    const QString detail = error.text();
    const QString native = error.nativeErrorCode();
    int sqliteCode = 0;
    if (m_config.engine == Engine::Sqlite) {
        sqlite3 *h = m_db ? m_db->sqliteHandle() : nullptr;
        // The primary code is the low byte of the extended one: SQLITE_IOERR_READ (266) & 0xff is
        // SQLITE_IOERR (10). Without a handle, the driver's native code is used instead.
        sqliteCode = h ? (sqlite3_extended_errcode(h) & 0xff) : (native.toInt() & 0xff);
    }
    const QString stopped = QStringLiteral("La consulta se ha detenido: ");
    // The callbacks' stop reason is tested first, because an interrupted statement reports only an
    // interruption. 57014 is PostgreSQL's query_canceled, which statement_timeout raises.
    if (m_stop == Stop::Time || native == QLatin1String("57014")) {
        throw DatabaseError(OtherError,
                            stopped + QStringLiteral("ha pasado del tiempo máximo de %1 s").arg(m_limits.timeoutSeconds),
                            detail);
    }
    // 53200 is PostgreSQL's out_of_memory.
    if (m_stop == Stop::Memory || sqliteCode == SQLITE_NOMEM || native == QLatin1String("53200")) {
        throw DatabaseError(OtherError,
                            stopped + QStringLiteral("necesita más memoria de la permitida (%1 MB)")
                                          .arg(mb(m_limits.maxMemoryBytes)),
                            detail);
    }
    // 54000 is PostgreSQL's program_limit_exceeded.
    if (sqliteCode == SQLITE_TOOBIG || native == QLatin1String("54000")) {
        throw DatabaseError(OtherError,
                            stopped + QStringLiteral("un valor del resultado pasa del tamaño máximo de %1 MB")
                                          .arg(mb(m_limits.maxValueBytes)),
                            detail);
    }
    // Either signal is enough: SQLite's authorization code, or a refusal authorize() recorded
    // during this run.
    if (sqliteCode == SQLITE_AUTH || !m_refused.isEmpty())
        throw DatabaseError(OtherError, kOnlyReads + QStringLiteral("no se permite ") + m_refused, detail);
    // 25006 is read_only_sql_transaction, raised by a write inside BEGIN READ ONLY.
    if (sqliteCode == SQLITE_READONLY || native == QLatin1String("25006"))
        throw DatabaseError(OtherError, kOnlyReads + QStringLiteral("la consulta intenta escribir"), detail);
    // 42501 is insufficient_privilege: the read-only login lacks a grant.
    if (native == QLatin1String("42501")) {
        throw DatabaseError(OtherError,
                            kOnlyReads + QStringLiteral("el usuario de sólo lectura no tiene permiso para lo que "
                                                        "pide la consulta"),
                            detail);
    }
    // Otherwise the engine's own text is used, falling back to the driver's when the engine gave
    // none.
    throw DatabaseError(OtherError, error.databaseText().isEmpty() ? error.text() : error.databaseText(), detail);
}

} // namespace molvar
