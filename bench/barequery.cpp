/*
 * Prepares one SQL statement and runs it with bound values, reading every column of every row and
 * returning how many rows it read. On PostgreSQL the constructor takes the PGconn under the Qt
 * driver, rewrites ? marks to $n and prepares the statement under a process-wide numbered name.
 * run then goes through runLibpq, either in one result or in single-row mode, and the destructor
 * deallocates that name. On other engines a forward-only QSqlQuery is prepared and executed
 * instead. On the first run both paths look up the Base/Iva/Re/cliiva columns, cache their indexes
 * in the members and then compute a total for each row; the static helpers build quoted names,
 * select lists and ORDER BY lists from the schema catalog.
 */
#include "barequery.h"

#include "componentdef.h"
#include "database.h"
#include "databaseerror.h"
#include "dialect.h"
#include "schemacatalog.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace molvar {

namespace {

PGconn *pg(void *conn)
{
    return static_cast<PGconn *>(conn);
}

// Drops what a forward-only query of the Qt driver left unread, so that the
// connection is idle for libpq.
void drain(PGconn *conn)
{
    while (PGresult *left = PQgetResult(conn))
        PQclear(left);
}

// Doubles go through std::to_chars, the shortest text that reads back to the same value (0.1 gives
// "0.1"); anything else goes through QVariant::toString as UTF-8.
QByteArray pgText(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::Double) {
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, v.toDouble());
        return QByteArray(buf, r.ptr - buf);
    }
    return v.toString().toUtf8();
}

} // namespace

BareQuery::BareQuery(Database &db, const QString &sql, bool stream)
    : m_db(db)
    , m_stream(stream)
    , m_sql(sql)
{
    if (db.engine() == Engine::Postgresql) {
        const QVariant handle = db.connection().driver()->handle();
        // The handle variant stores a PGconn*, so constData points at that pointer and one
        // dereference yields the connection; this class never closes it.
        m_conn = *static_cast<PGconn *const *>(handle.constData());
        static int statements = 0;
        // The counter is shared by all instances, so each statement gets a name of its own on the
        // connection: the third BareQuery built is molvar_bare_3.
        m_name = QByteArray("molvar_bare_" + QByteArray::number(++statements));
        // ? marks become $n (the bare SQL has no ? inside its literals).
        QString numbered;
        int n = 0;
        // For example, "WHERE a = ? AND b > ?" becomes "WHERE a = $1 AND b > $2".
        for (const QChar c : sql) {
            if (c == QLatin1Char('?'))
                numbered += QLatin1Char('$') + QString::number(++n);
            else
                numbered += c;
        }
        // libpq refuses a new command while results of an earlier one are still pending.
        drain(pg(m_conn));
        PGresult *r = PQprepare(pg(m_conn), m_name.constData(), numbered.toUtf8().constData(), 0, nullptr);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        // The message is copied before PQclear because its text belongs to r.
        const QString message = QString::fromUtf8(PQresultErrorMessage(r));
        PQclear(r);
        if (!ok)
            throw DatabaseError(OtherError, message, sql);
        // A non-null m_conn is what run later tests to choose libpq, so the QSqlQuery stays
        // unprepared here.
        return;
    }
    m_query = QSqlQuery(db.connection());
    m_query.setForwardOnly(true);
    if (!m_query.prepare(sql))
        throw DatabaseError(OtherError, m_query.lastError().text(), sql);
}

BareQuery::~BareQuery()
{
    // m_conn is set only on PostgreSQL; the connection is drained first so that DEALLOCATE can be
    // sent.
    if (m_conn) {
        drain(pg(m_conn));
        PQclear(PQexec(pg(m_conn), QByteArray("DEALLOCATE " + m_name).constData()));
    }
}

int BareQuery::runLibpq(const QVariantList &params)
{
    PGconn *conn = pg(m_conn);
    // texts keeps each converted QByteArray alive until execution, because values holds raw
    // pointers into them; a null variant becomes nullptr, which libpq sends as SQL NULL.
    QList<QByteArray> texts;
    std::vector<const char *> values;
    texts.reserve(params.size());
    for (const QVariant &v : params) {
        texts.append(pgText(v));
        values.push_back(v.isNull() ? nullptr : texts.last().constData());
    }
    drain(conn);
    // Before throwing, this frees r and drains the rest of a streamed result, so the connection is
    // idle for the next statement.
    auto check = [this](PGresult *r) {
        const ExecStatusType st = PQresultStatus(r);
        if (st != PGRES_TUPLES_OK && st != PGRES_SINGLE_TUPLE && st != PGRES_COMMAND_OK) {
            const QString message = QString::fromUtf8(PQresultErrorMessage(r));
            PQclear(r);
            drain(pg(m_conn));
            throw DatabaseError(OtherError, message, m_sql);
        }
    };
    int rows = 0;
    // Every cell read; a note's totals by hand from its text values.
    auto readRows = [&](PGresult *r) {
        // Indexes are looked up once per instance, and only for results with a Base1 column; the
        // names are double-quoted because PQfnumber folds unquoted names to lower case.
        if (m_base0 < 0 && PQfnumber(r, "\"Base1\"") >= 0) {
            m_base0 = PQfnumber(r, "\"Base0\"");
            for (int i = 0; i < 3; ++i) {
                m_base[i] = PQfnumber(r, QByteArray("\"Base" + QByteArray::number(i + 1) + '"').constData());
                m_rate[i] = PQfnumber(r, QByteArray("\"Iva" + QByteArray::number(i + 1) + '"').constData());
                m_surcharge[i] = PQfnumber(r, QByteArray("\"Re" + QByteArray::number(i + 1) + '"').constData());
            }
            m_regime = PQfnumber(r, "cliiva");
        }
        const int columns = PQnfields(r);
        const int n = PQntuples(r);
        for (int row = 0; row < n; ++row) {
            for (int c = 0; c < columns; ++c) {
                benchmark::DoNotOptimize(PQgetvalue(r, row, c));
                benchmark::DoNotOptimize(PQgetlength(r, row, c));
            }
            // Worked case for one band: base 100, Iva 21 gives nearbyint(2100)/100 = 21.00; regime
            // 'R' with Re 5.2 adds nearbyint(520)/100 = 5.20. 'E' drops the VAT, and a missing
            // column reads as 0.
            if (m_base0 >= 0 && m_base[0] >= 0) {
                auto num = [&](int c) { return c < 0 ? 0.0 : std::strtod(PQgetvalue(r, row, c), nullptr); };
                const char *regime = m_regime >= 0 ? PQgetvalue(r, row, m_regime) : "";
                double total = num(m_base0);
                for (int i = 0; i < 3; ++i) {
                    const double base = num(m_base[i]);
                    const double vat = regime[0] == 'E' ? 0.0 : std::nearbyint(base * num(m_rate[i])) / 100.0;
                    const double re = regime[0] == 'R' ? std::nearbyint(base * num(m_surcharge[i])) / 100.0 : 0.0;
                    total += base + vat + re;
                }
                benchmark::DoNotOptimize(total);
            }
            ++rows;
        }
    };
    // Without streaming, the whole result arrives as a single PGresult.
    if (!m_stream) {
        PGresult *r = PQexecPrepared(conn, m_name.constData(), int(values.size()), values.data(), nullptr, nullptr, 0);
        check(r);
        readRows(r);
        PQclear(r);
        return rows;
    }
    if (!PQsendQueryPrepared(conn, m_name.constData(), int(values.size()), values.data(), nullptr, nullptr, 0))
        throw DatabaseError(OtherError, QString::fromUtf8(PQerrorMessage(conn)), m_sql);
    // In single-row mode each row comes as its own PGRES_SINGLE_TUPLE result, then a zero-row
    // PGRES_TUPLES_OK, then null, which ends the loop with the connection idle.
    PQsetSingleRowMode(conn);
    while (PGresult *r = PQgetResult(conn)) {
        check(r);
        readRows(r);
        PQclear(r);
    }
    return rows;
}

QString BareQuery::columnsOf(const ComponentDef &component)
{
    // The row id comes first, then the stored fields in catalog order, then each lookup as a
    // scalar subquery aliased to its name; LIMIT 1 keeps the subquery to one value even when the
    // source key repeats.
    const TableDef *table = SchemaCatalog::instance().table(component.table);
    QStringList cols{QStringLiteral("t.") + Dialect::quote(rowIdColumn())};
    for (const FieldDef &f : table->fields)
        cols.append(QStringLiteral("t.") + Dialect::quote(f.name));
    for (const LookupDef &l : component.lookups) {
        const TableDef *src = SchemaCatalog::instance().table(l.sourceTable);
        cols.append(QStringLiteral("(SELECT s.%1 FROM %2 s WHERE s.%3 = t.%4 LIMIT 1) AS %5")
                        .arg(Dialect::quote(src->field(l.resultField)->name), Dialect::quote(src->sqlName()),
                             Dialect::quote(src->field(l.sourceKey)->name),
                             Dialect::quote(table->field(l.keyField)->name), Dialect::quote(l.name)));
    }
    return cols.join(QStringLiteral(", "));
}

QString BareQuery::table(const QString &name)
{
    const TableDef *t = SchemaCatalog::instance().table(name);
    // Throwing here keeps undeclared names out of the benchmark SQL.
    if (!t)
        throw DatabaseError(OtherError, QStringLiteral("Tabla '%1' no encontrada").arg(name));
    return Dialect::quote(t->sqlName());
}

QString BareQuery::orderBy(Database &db, const QStringList &terms, bool descending)
{
    QStringList out;
    for (const QString &t : terms)
        out.append(db.dialect().orderTerm(t, descending));
    return out.join(QStringLiteral(", "));
}

QString BareQuery::field(const QString &tableName, const QString &name, const QString &alias)
{
    const TableDef *t = SchemaCatalog::instance().table(tableName);
    const FieldDef *f = t ? t->field(name) : nullptr;
    // The row identity column is accepted even when the catalog does not declare it, and is then
    // quoted as given.
    if (!f && name != rowIdColumn())
        throw DatabaseError(OtherError, QStringLiteral("Campo '%1' no encontrado en %2").arg(name, tableName));
    const QString quoted = Dialect::quote(f ? f->name : name);
    return alias.isEmpty() ? quoted : alias + QLatin1Char('.') + quoted;
}

int BareQuery::run(const QVariantList &params)
{
    if (m_conn)
        return runLibpq(params);
    // Values bind by position, in the order of the ? marks.
    for (int i = 0; i < params.size(); ++i)
        m_query.bindValue(i, params.at(i));
    if (!m_query.exec())
        throw DatabaseError(OtherError, m_query.lastError().text(), m_sql);
    const QSqlRecord rec = m_query.record();
    const int columns = rec.count();
    // The same column lookup as in runLibpq, by name through the record, done once because the
    // statement's columns do not change.
    if (m_base0 < 0 && rec.indexOf(QStringLiteral("Base1")) >= 0) {
        m_base0 = rec.indexOf(QStringLiteral("Base0"));
        for (int i = 0; i < 3; ++i) {
            m_base[i] = rec.indexOf(QStringLiteral("Base%1").arg(i + 1));
            m_rate[i] = rec.indexOf(QStringLiteral("Iva%1").arg(i + 1));
            m_surcharge[i] = rec.indexOf(QStringLiteral("Re%1").arg(i + 1));
        }
        m_regime = rec.indexOf(QStringLiteral("cliiva"));
    }
    int rows = 0;
    while (m_query.next()) {
        for (int c = 0; c < columns; ++c) {
            QVariant v = m_query.value(c);
            benchmark::DoNotOptimize(v);
        }
        // Unlike the libpq path, the regime here must equal "E" or "R" as a whole value, not just
        // start with it.
        if (m_base0 >= 0 && m_base[0] >= 0) {
            // The note's totals, by hand.
            const QString regime = m_regime >= 0 ? m_query.value(m_regime).toString() : QString();
            double total = m_query.value(m_base0).toDouble();
            for (int i = 0; i < 3; ++i) {
                const double base = m_query.value(m_base[i]).toDouble();
                const double vat = regime == QLatin1String("E") ? 0.0
                                                                : std::nearbyint(base * m_query.value(m_rate[i]).toDouble()) / 100.0;
                const double re = regime == QLatin1String("R")
                    ? std::nearbyint(base * m_query.value(m_surcharge[i]).toDouble()) / 100.0
                    : 0.0;
                total += base + vat + re;
            }
            benchmark::DoNotOptimize(total);
        }
        ++rows;
    }
    // finish releases the active result, so the forward-only query holds nothing open on the
    // connection between runs.
    m_query.finish();
    return rows;
}

} // namespace molvar
