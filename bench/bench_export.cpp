// Export-like streaming of every note with its totals: the data layer in
// keyed pages of 1000 (fetchAfter from the last row of each page), the bare
// side as one forward-only read to the end (QSqlQuery on SQLite, libpq in
// single-row mode on PostgreSQL), and the floor of the engine: on SQLite the
// same statement stepped through the SQLite C interface on the same
// connection, each column read in its stored type (texts as UTF-8, not made
// into strings); on PostgreSQL the table sent by the server itself as CSV
// (COPY … TO STDOUT, what psql's \copy does), bytes counted and dropped.

#include "barequery.h"
#include "benchdata.h"

#include "componentcatalog.h"
#include "database.h"
#include "rowscan.h"
#include "tablecomponent.h"
#include "tableexporter.h"

#include <QIODevice>
#include <QSqlDriver>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <optional>

using namespace molvar;

namespace {

QString keyOrder()
{
    return BareQuery::orderBy(BenchData::instance().database(),
                              {BareQuery::field(QStringLiteral("cabalb"), QStringLiteral("Serie")),
                               BareQuery::field(QStringLiteral("cabalb"), QStringLiteral("Albaran"))});
}

QString exportSql()
{
    return QStringLiteral("SELECT %1 FROM %2 t ORDER BY %3")
        .arg(BareQuery::columnsOf(*ComponentCatalog::instance().component(QStringLiteral("alb"))),
             BareQuery::table(QStringLiteral("cabalb")), keyOrder());
}

void ExportNotes_DataLayer(benchmark::State &state)
{
    TableComponent t(BenchData::instance().database(), *ComponentCatalog::instance().component(QStringLiteral("alb")));
    qint64 rows = 0;
    for (auto _ : state) {
        std::optional<TableComponent::Bookmark> after;
        for (;;) {
            const QList<Record> page = t.fetchAfter(after ? &*after : nullptr, 1000);
            if (page.isEmpty())
                break;
            double sum = 0;
            for (const Record &r : page)
                sum += r.asFloat(QStringLiteral("total"));
            benchmark::DoNotOptimize(sum);
            rows += page.size();
            after = t.bookmarkOf(page.last());
        }
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

// The export of molvar-admin: every note with its totals and its lookup,
// streamed through the engine's client interface and written as CSV to a
// device that drops the bytes.
class NullDevice : public QIODevice
{
public:
    NullDevice() { open(QIODevice::WriteOnly); }
    qint64 bytes = 0;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 len) override
    {
        bytes += len;
        return len;
    }
};

void ExportNotes_Exporter(benchmark::State &state)
{
    TableExporter exporter(BenchData::instance().database());
    qint64 rows = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        NullDevice out;
        rows += exporter.exportTable(QStringLiteral("cabalb"), TableExporter::Format::Csv, out);
        bytes = out.bytes;
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
    state.counters["csv_bytes"] = double(bytes);
}

// The scan alone: every field of every note, totals computed, no text.
void ExportNotes_Scan(benchmark::State &state)
{
    TableComponent t(BenchData::instance().database(), *ComponentCatalog::instance().component(QStringLiteral("alb")));
    t.setPrimaryOrder();
    const int total = t.layout()->indexOf(QStringLiteral("total"));
    qint64 rows = 0;
    for (auto _ : state) {
        const std::unique_ptr<RowScan> scan = t.scan();
        double sum = 0;
        while (scan->next()) {
            sum += scan->amount(total).value_or(0.0);
            ++rows;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

void ExportNotes_Bare(benchmark::State &state)
{
    BareQuery bare(BenchData::instance().database(), exportSql(), true);
    qint64 rows = 0;
    for (auto _ : state)
        rows += bare.run();
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

void ExportNotes_SqliteApi(benchmark::State &state)
{
    if (BenchData::instance().postgres()) {
        state.SkipWithError("SQLite only");
        return;
    }
    const QVariant handle = BenchData::instance().database().connection().driver()->handle();
    sqlite3 *db = *static_cast<sqlite3 *const *>(handle.constData());
    sqlite3_stmt *stmt = nullptr;
    const QByteArray sql = exportSql().toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db));
        return;
    }
    const int columns = sqlite3_column_count(stmt);
    qint64 rows = 0;
    for (auto _ : state) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_INTEGER:
                    benchmark::DoNotOptimize(sqlite3_column_int64(stmt, c));
                    break;
                case SQLITE_FLOAT:
                    benchmark::DoNotOptimize(sqlite3_column_double(stmt, c));
                    break;
                case SQLITE_TEXT:
                    benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
                    benchmark::DoNotOptimize(sqlite3_column_bytes(stmt, c));
                    break;
                default:
                    break;
                }
            }
            ++rows;
        }
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

// psql's `\copy cabalb TO STDOUT CSV`: the stored columns of every note as
// the server writes them, no totals and no lookups, in the table's physical
// order; `ordered`: the same in key order, as the export writes them.
void copyCsv(benchmark::State &state, bool ordered)
{
    if (!BenchData::instance().postgres()) {
        state.SkipWithError("PostgreSQL only");
        return;
    }
    const QVariant handle = BenchData::instance().database().connection().driver()->handle();
    PGconn *conn = *static_cast<PGconn *const *>(handle.constData());
    const QString table = BareQuery::table(QStringLiteral("cabalb"));
    const QByteArray sql = (ordered ? QStringLiteral("COPY (SELECT * FROM %1 t ORDER BY %2) TO STDOUT (FORMAT csv)")
                                          .arg(table, keyOrder())
                                    : QStringLiteral("COPY %1 TO STDOUT (FORMAT csv)").arg(table))
                               .toUtf8();
    qint64 rows = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        while (PGresult *left = PQgetResult(conn))
            PQclear(left);
        PGresult *r = PQexec(conn, sql.constData());
        if (PQresultStatus(r) != PGRES_COPY_OUT) {
            state.SkipWithError(PQresultErrorMessage(r));
            PQclear(r);
            return;
        }
        PQclear(r);
        bytes = 0;
        char *buffer = nullptr;
        int n;
        while ((n = PQgetCopyData(conn, &buffer, 0)) > 0) {
            bytes += n;
            ++rows; // one row per buffer in text and CSV output
            PQfreemem(buffer);
        }
        while (PGresult *rest = PQgetResult(conn))
            PQclear(rest);
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
    state.counters["csv_bytes"] = double(bytes);
}

void ExportNotes_CopyCsv(benchmark::State &state) { copyCsv(state, false); }
void ExportNotes_CopyCsvKeyOrder(benchmark::State &state) { copyCsv(state, true); }

} // namespace

BENCHMARK(ExportNotes_DataLayer)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(ExportNotes_Exporter)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(ExportNotes_Scan)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(ExportNotes_Bare)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(ExportNotes_SqliteApi)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(ExportNotes_CopyCsv)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(ExportNotes_CopyCsvKeyOrder)->Unit(benchmark::kMillisecond)->MinTime(2.0);
