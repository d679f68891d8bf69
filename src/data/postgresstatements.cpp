/*
 * Keeps, for one libpq connection, the reads the data layer prepares itself. of() finds the set
 * among the QPSQL driver's direct children and replaces it when the driver's PGconn or server
 * process has changed. execute() prepares each distinct text once under a generated name,
 * rewriting '?' through numbered(). It then passes the values as paramText() gives them to
 * PQexecPrepared and turns any failure into a message and SQLSTATE. Once kMostStatements names are
 * held, the next new text first deallocates all of ours in one request.
 */
#include "postgresstatements.h"

#include "database.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QTime>

#include <libpq-fe.h>

#include <vector>

namespace molvar {

namespace {

// QSqlDriver::handle() wraps the native connection in a QVariant. Only a variant naming either
// spelling of libpq's connection pointer type is unwrapped; SQLite's handle or a missing driver
// gives null.
PGconn *libpqHandle(const QSqlDriver *driver)
{
    if (!driver)
        return nullptr;
    const QVariant handle = driver->handle();
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

// This caps m_names: with 256 texts prepared, a 257th new text first drops all 256.
constexpr int kMostStatements = 256;

} // namespace

PostgresStatements::PostgresStatements(PGconn *conn, int backend, QObject *driver)
    : QObject(driver)
    , m_conn(conn)
    , m_backend(backend)
{
}

PostgresStatements *PostgresStatements::of(Database &db)
{
    if (db.engine() != Engine::Postgresql || !db.isOpen())
        return nullptr;
    QSqlDriver *driver = db.connection().driver();
    PGconn *conn = libpqHandle(driver);
    if (!conn || PQstatus(conn) != CONNECTION_OK)
        return nullptr;
    const int backend = PQbackendPID(conn);
    // Parenting the set to the driver means it is deleted along with the driver. Searching direct
    // children only finds the one set this function attaches.
    auto *set = driver->findChild<PostgresStatements *>(QString(), Qt::FindDirectChildrenOnly);
    if (set && (set->m_conn != conn || set->m_backend != backend)) {
        // The driver was opened again: the server knows none of these.
        delete set;
        set = nullptr;
    }
    if (!set)
        set = new PostgresStatements(conn, backend, driver);
    return set;
}

pg_result *PostgresStatements::execute(const QString &sql, const QVariantList &params, QString &message, QString &state)
{
    // With a result, this reports the server's message and SQLSTATE. Without one, as when the
    // connection is gone, it reports libpq's connection message and an empty state. It clears r
    // and returns null, so callers can return its value directly.
    auto failure = [&](PGresult *r) -> PGresult * {
        message = QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(m_conn)).trimmed();
        const char *code = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        state = code ? QString::fromLatin1(code) : QString();
        PQclear(r);
        return nullptr;
    };
    auto it = m_names.constFind(sql);
    if (it == m_names.constEnd()) {
        if (m_names.size() >= kMostStatements) {
            // Ours only, in one round trip: Qt's driver keeps statements of
            // its own on this connection.
            QByteArray drop;
            for (const QByteArray &name : std::as_const(m_names))
                drop += QByteArrayLiteral("DEALLOCATE ") + name + ';';
            PQclear(PQexec(m_conn, drop.constData()));
            m_names.clear();
        }
        // m_next only grows, so names stay unique across the mass DEALLOCATE: after 256 texts, the
        // next one is molvar_read_257.
        const QByteArray name = QByteArrayLiteral("molvar_read_") + QByteArray::number(++m_next);
        PGresult *r = PQprepare(m_conn, name.constData(), numbered(sql).constData(), 0, nullptr);
        if (!r || PQresultStatus(r) != PGRES_COMMAND_OK)
            return failure(r);
        PQclear(r);
        it = m_names.insert(sql, name);
    }
    std::vector<QByteArray> texts;
    std::vector<const char *> values;
    texts.reserve(size_t(params.size()));
    values.reserve(size_t(params.size()));
    for (const QVariant &v : params) {
        // A null pointer in values is sent by libpq as SQL NULL. The empty entry in texts keeps
        // the two vectors index-aligned.
        if (!v.isValid() || v.isNull()) {
            texts.emplace_back();
            values.push_back(nullptr);
        } else {
            texts.push_back(paramText(v));
            values.push_back(texts.back().constData());
        }
    }
    // No types, lengths or formats are given: every value goes as text and the server infers each
    // parameter's type from the prepared statement.
    PGresult *r = PQexecPrepared(m_conn, it->constData(), int(values.size()), values.data(), nullptr, nullptr, 0);
    if (!r || PQresultStatus(r) != PGRES_TUPLES_OK) {
        if (r && PQresultErrorField(r, PG_DIAG_SQLSTATE)
            && qstrcmp(PQresultErrorField(r, PG_DIAG_SQLSTATE), "26000") == 0)
            m_names.remove(sql); // dropped behind our back: prepared again next time
        return failure(r);
    }
    return r;
}

QByteArray PostgresStatements::numbered(const QString &sql)
{
    QString out;
    out.reserve(sql.size() + 16);
    QChar quote;
    int n = 0;
    // For example, SELECT '?', ? FROM t WHERE a = ? becomes SELECT '?', $1 FROM t WHERE a = $2. A
    // doubled quote inside a literal closes the quote and reopens it, so the output is unchanged.
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            out.append(c);
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            out.append(c);
        } else if (c == QLatin1Char('?')) {
            out.append(QLatin1Char('$') + QString::number(++n));
        } else {
            out.append(c);
        }
    }
    return out.toUtf8();
}

QByteArray PostgresStatements::paramText(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Seventeen significant digits are enough for any double to read back as the same value.
        return QByteArray::number(v.toDouble(), 'g', 17);
    case QMetaType::Bool:
        return v.toBool() ? QByteArrayLiteral("t") : QByteArrayLiteral("f");
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate).toLatin1();
    case QMetaType::QTime:
        return v.toTime().toString(Qt::ISODateWithMs).toLatin1();
    case QMetaType::QDateTime:
        // The value is written as wall-clock text with milliseconds and no zone offset.
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
    case QMetaType::QByteArray:
        // \x followed by hex digits is PostgreSQL's hex input form for bytea.
        return QByteArrayLiteral("\\x") + v.toByteArray().toHex();
    default:
        return v.toString().toUtf8();
    }
}

} // namespace molvar
