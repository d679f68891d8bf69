/*
 * Writes rows of one table in two ways that share engineValue() for width cutting and the
 * dialect's type conversion. insert() runs a parameterised INSERT … RETURNING and reads back the
 * identity: on PostgreSQL through the database's cached statements, elsewhere through a query
 * prepared in the constructor. On PostgreSQL, append() encodes each row into COPY's text format in
 * the Private buffer. flush() takes that buffer and streams it through libpq on the Qt
 * connection's own handle. A non-empty copySql is the only thing that routes append() to the
 * buffer instead of insert().
 */
#include "rowwriter.h"

#include "database.h"
#include "databaseerror.h"
#include "dialect.h"
#include "record.h"
#include "tabledef.h"

#include <QDate>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>

#include <libpq-fe.h>

#include <charconv>
#include <utility>
#include <cmath>

namespace molvar {

namespace {

// Rows waiting past this many bytes are sent at once: memory stays small
// and each COPY is still long enough for its round trips not to count.
constexpr qsizetype kFlushBytes = 4 * 1024 * 1024;

// NaN and the infinities are written as the words PostgreSQL's float input reads, because to_chars
// would spell them its own way.
void appendNumber(QByteArray &out, double v)
{
    if (std::isnan(v)) {
        out.append("NaN");
        return;
    }
    if (std::isinf(v)) {
        out.append(v > 0 ? "Infinity" : "-Infinity");
        return;
    }
    // 32 bytes hold the longest shortest-form double, for example "-1.7976931348623157e+308" at 24
    // characters, so to_chars cannot run out of room here.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v); // shortest text that reads back the same
    out.append(buf, r.ptr - buf);
}

void appendInteger(QByteArray &out, qint64 v)
{
    // 24 bytes hold the 20 characters of the lowest qint64, "-9223372036854775808".
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr - buf);
}

// Fills the buffer from the right with exactly `width` digits, so short values get leading zeros
// and digits above the width are dropped. For example, 7 with width 2 gives "07", and 987 with
// width 4 gives "0987". It is only fed non-negative parts of dates and times.
void appendDigits(QByteArray &out, int v, int width)
{
    char buf[12];
    for (int i = width - 1; i >= 0; --i) {
        buf[i] = char('0' + v % 10);
        v /= 10;
    }
    out.append(buf, width);
}

// A text as COPY's text format wants it: the four bytes that end a field or
// a row, or start an escape, written as escapes; everything else (UTF-8, the
// connection's encoding) as it is.
void appendText(QByteArray &out, const QByteArray &utf8)
{
    // Each byte is tested on its own; the bytes of multi-byte UTF-8 characters are all above 0x7F,
    // so they never match a case and pass through unchanged.
    for (const char c : utf8) {
        switch (c) {
        case '\\':
            out.append("\\\\", 2);
            break;
        case '\t':
            out.append("\\t", 2);
            break;
        case '\n':
            out.append("\\n", 2);
            break;
        case '\r':
            out.append("\\r", 2);
            break;
        default:
            out.append(c);
        }
    }
}

// One value as returned by PostgresDialect::toEngine, in COPY's text format.
void appendCopyValue(QByteArray &out, const QVariant &v)
{
    // Both an invalid and a null variant become \N, COPY's null marker, so a missing trailing
    // value and an explicit null are stored alike.
    if (!v.isValid() || v.isNull()) {
        out.append("\\N", 2);
        return;
    }
    // Int and LongLong share one path; any type not listed falls to the default and is written as
    // its toString() text.
    switch (v.metaType().id()) {
    case QMetaType::Double:
        appendNumber(out, v.toDouble());
        return;
    case QMetaType::Int:
    case QMetaType::LongLong:
        appendInteger(out, v.toLongLong());
        return;
    case QMetaType::Bool:
        // 't' and 'f' are the one-letter forms PostgreSQL's boolean input accepts.
        out.append(v.toBool() ? 't' : 'f');
        return;
    // Written as year-month-day with fixed widths, so that year 987, month 3 and day 5 give
    // "0987-03-05".
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        appendDigits(out, d.year(), 4);
        out.append('-');
        appendDigits(out, d.month(), 2);
        out.append('-');
        appendDigits(out, d.day(), 2);
        return;
    }
    // The milliseconds are always written, so 9 h 5 min 3 s 40 ms gives "09:05:03.040".
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        appendDigits(out, t.hour(), 2);
        out.append(':');
        appendDigits(out, t.minute(), 2);
        out.append(':');
        appendDigits(out, t.second(), 2);
        out.append('.');
        appendDigits(out, t.msec(), 3);
        return;
    }
    case QMetaType::QByteArray:
        // bytea's hex input, its backslash escaped for COPY.
        out.append("\\\\x", 3);
        // toHex writes two lower-case characters per byte, so the bytes 0x0A 0xFF give "\\x0aff"
        // in the COPY stream, which COPY reads back as \x0aff.
        out.append(v.toByteArray().toHex());
        return;
    default:
        // Strings and any other type go through toString() and then the escaping of appendText().
        appendText(out, v.toString().toUtf8());
        return;
    }
}

// The Qt PostgreSQL driver exposes its connection as a QVariant holding a PGconn pointer. Both
// spellings of the type name are accepted. Any other driver gives nullptr, which flush() turns
// into a DatabaseError.
PGconn *postgresConnection(Database &db)
{
    const QVariant handle = db.connection().driver()->handle();
    if (qstrcmp(handle.typeName(), "PGconn*") == 0 || qstrcmp(handle.typeName(), "pg_conn*") == 0)
        return *static_cast<PGconn *const *>(handle.constData());
    return nullptr;
}

} // namespace

// Per-writer state, kept out of the header so that it needs neither QSqlQuery nor libpq.
struct RowWriter::Private
{
    // Prepared only for engines other than PostgreSQL; on PostgreSQL it stays unprepared and
    // flush() only calls finish() on it.
    QSqlQuery query;
    QString sql;
    // PostgreSQL: the COPY statement and the rows waiting for it.
    QByteArray copySql;
    // COPY text-format lines, one per appended row, each ending in '\n'; waiting counts them.
    QByteArray rows;
    qint64 waiting = 0;
};

// The INSERT names every declared field in order with one "?" per field. Fields A and B give
// "INSERT INTO t (A, B) VALUES (?, ?) RETURNING" followed by the identity column. Positional
// binding in insert() relies on that order.
RowWriter::RowWriter(Database &db, const TableDef &table)
    : m_db(db)
    , m_table(table)
    , d(new Private)
{
    QStringList cols, marks;
    for (const FieldDef &f : table.fields) {
        cols.append(Dialect::quote(f.name));
        marks.append(QStringLiteral("?"));
    }
    d->sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                 .arg(Dialect::quote(table.sqlName()), cols.join(QStringLiteral(", ")),
                      marks.join(QStringLiteral(", ")), Dialect::quote(rowIdColumn()));
    // COPY lists the same columns in the same order, so append() must write the fields of each row
    // in declared order, separated by tabs.
    if (db.engine() == Engine::Postgresql) {
        d->copySql = QStringLiteral("COPY %1 (%2) FROM STDIN")
                         .arg(Dialect::quote(table.sqlName()), cols.join(QStringLiteral(", ")))
                         .toUtf8();
    }
    // PostgreSQL inserts through the statement the connection keeps for the
    // text (prepared once per connection, not once per writer).
    if (db.engine() != Engine::Postgresql) {
        d->query = QSqlQuery(db.connection());
        // A statement that fails to prepare throws here, at construction, rather than on the first
        // row.
        if (!d->query.prepare(d->sql))
            throw DatabaseError(OtherError, d->query.lastError().text(), d->sql);
    }
}

RowWriter::~RowWriter()
{
    delete d;
}

QVariant RowWriter::engineValue(int i, const QVariantList &values) const
{
    const FieldDef &f = m_table.fields.at(i);
    // A values list shorter than the fields leaves the trailing fields null, and extra values past
    // the last field are ignored.
    QVariant v = i < values.size() ? values.at(i) : QVariant();
    // Only non-null Text fields with a positive width are cut; the cut happens before the dialect
    // conversion.
    if (f.type == FieldType::Text && f.width > 0 && v.isValid() && !v.isNull())
        v = Record::cutToWidth(v.toString(), f.width);
    return m_db.dialect().toEngine(f.type, v);
}

qint64 RowWriter::insert(const QVariantList &values)
{
    const Dialect &dialect = m_db.dialect();
    if (m_db.engine() == Engine::Postgresql) {
        QVariantList params;
        params.reserve(m_table.fields.size());
        for (int i = 0; i < m_table.fields.size(); ++i)
            params.append(engineValue(i, values));
        // The statement is looked up by its text, so every writer for this table shares one
        // prepared statement on the connection.
        QSqlQuery &query = m_db.execCached(d->sql, params);
        // The identity is the first column of the RETURNING row, or 0 when no row comes back.
        const qint64 id = query.next() ? query.value(0).toLongLong() : 0;
        query.finish();
        m_db.noteChanged(m_table.sqlName());
        return id;
    }
    for (int i = 0; i < m_table.fields.size(); ++i)
        d->query.bindValue(i, engineValue(i, values));
    if (!d->query.exec()) {
        const QSqlError err = d->query.lastError();
        // The engine's error is mapped to a program code; a key violation gets the fixed message,
        // and anything else gets the database's own text.
        const int code = dialect.engineCode(err);
        throw DatabaseError(code, code == KeyViolation ? QStringLiteral("Violación de clave.") : err.databaseText(),
                            err.text());
    }
    const qint64 id = d->query.next() ? d->query.value(0).toLongLong() : 0;
    d->query.finish();
    m_db.noteChanged(m_table.sqlName());
    return id;
}

void RowWriter::append(const QVariantList &values)
{
    // copySql is set only on PostgreSQL, so elsewhere each appended row is inserted at once and
    // its identity is discarded.
    if (d->copySql.isEmpty()) {
        insert(values);
        return;
    }
    for (int i = 0; i < m_table.fields.size(); ++i) {
        if (i > 0)
            d->rows.append('\t');
        appendCopyValue(d->rows, engineValue(i, values));
    }
    d->rows.append('\n');
    ++d->waiting;
    // Once 4 MiB are waiting, the row that crossed the limit is sent with the rest, so the buffer
    // stays near that size.
    if (d->rows.size() >= kFlushBytes)
        flush();
}

qint64 RowWriter::waiting() const
{
    return d->waiting;
}

void RowWriter::flush()
{
    // Nothing is sent when no row is waiting, so calling flush() twice in a row costs nothing.
    if (d->waiting == 0)
        return;
    // The buffer and the count are cleared before sending, so after any exception below the rows
    // are gone and waiting() returns 0.
    const QByteArray rows = std::exchange(d->rows, QByteArray());
    d->waiting = 0;
    // Reserving the old capacity lets the next batch fill without growing the buffer step by step.
    d->rows.reserve(rows.capacity());
    PGconn *conn = postgresConnection(m_db);
    if (!conn)
        throw DatabaseError(OtherError, QStringLiteral("Conexión sin acceso a libpq"), QString::fromUtf8(d->copySql));
    // The Qt driver drops what a finished forward-only query left unread
    // only when it runs its next statement: drop it now.
    d->query.finish();
    // Reads and frees any results still pending on the connection, so that PQexec starts from an
    // idle connection.
    while (PGresult *left = PQgetResult(conn))
        PQclear(left);

    // Builds a QSqlError from the result's message, or from the connection's message when there is
    // no result. It takes SQLSTATE from the result. It drains whatever is left on the connection
    // so that later statements can run, then throws with the dialect's code.
    auto fail = [&](PGresult *r) {
        const QString message = QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(conn)).trimmed();
        const char *state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        const QSqlError err(message, message, QSqlError::StatementError, QString::fromLatin1(state ? state : ""));
        PQclear(r);
        while (PGresult *rest = PQgetResult(conn))
            PQclear(rest);
        const int code = m_db.dialect().engineCode(err);
        throw DatabaseError(code, code == KeyViolation ? QStringLiteral("Violación de clave.") : message,
                            QString::fromUtf8(d->copySql));
    };

    PGresult *start = PQexec(conn, d->copySql.constData());
    // Only PGRES_COPY_IN means the server now waits for data; any other status is an error from
    // the COPY statement itself.
    if (PQresultStatus(start) != PGRES_COPY_IN)
        fail(start);
    PQclear(start);
    // The whole batch goes in one call; a return of 1 means libpq took all of it.
    const bool sent = PQputCopyData(conn, rows.constData(), int(rows.size())) == 1;
    // When sending failed, the error text makes the server abort the COPY; a return other than 1
    // means even the end could not be sent.
    if (PQputCopyEnd(conn, sent ? nullptr : "envío interrumpido") != 1)
        fail(nullptr);
    // The final result tells whether the server stored the rows; a duplicate key in any row of the
    // batch fails the whole COPY here.
    PGresult *end = PQgetResult(conn);
    if (PQresultStatus(end) != PGRES_COMMAND_OK)
        fail(end);
    PQclear(end);
    while (PGresult *rest = PQgetResult(conn))
        PQclear(rest);
    // Change notice is given once per batch, not once per row.
    m_db.noteChanged(m_table.sqlName());
}

} // namespace molvar
