// Export-like streaming of every note with its totals: the data layer in
// keyed pages of 1000 (fetchAfter from the last row of each page), the bare
// side as one forward-only QSqlQuery read to the end, and the floor of the
// engine: the same statement stepped through the SQLite C interface on the
// same connection, each column read in its stored type (texts as UTF-8,
// not made into strings).

#include "barequery.h"
#include "benchdata.h"

#include "componentcatalog.h"
#include "database.h"
#include "tablecomponent.h"

#include <QSqlDriver>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <optional>

using namespace molvar;

namespace {

QString exportSql()
{
    return QStringLiteral("SELECT %1 FROM %2 t ORDER BY %3, %4")
        .arg(BareQuery::columnsOf(*ComponentCatalog::instance().component(QStringLiteral("alb"))),
             BareQuery::table(QStringLiteral("cabalb")), BareQuery::field(QStringLiteral("cabalb"), QStringLiteral("Serie")),
             BareQuery::field(QStringLiteral("cabalb"), QStringLiteral("Albaran")));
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

void ExportNotes_Bare(benchmark::State &state)
{
    BareQuery bare(BenchData::instance().database(),
                   exportSql());
    qint64 rows = 0;
    for (auto _ : state)
        rows += bare.run();
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

void ExportNotes_SqliteApi(benchmark::State &state)
{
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

} // namespace

BENCHMARK(ExportNotes_DataLayer)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(ExportNotes_Bare)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(ExportNotes_SqliteApi)->Unit(benchmark::kMillisecond)->MinTime(2.0);
