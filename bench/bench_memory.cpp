// Memory of a grid model that holds the key of every note (row identity and
// key values) so it can page anywhere: the data layer's bookmarks, read in
// keyed pages of 1000, against the smallest hand-made key (identity, series
// letter and number in a plain struct). Heap in use is measured before and
// after the keys are loaded; the figure per row is projected to a million
// notes. Each runs once: it is a size, the time is a by-product.

#include "barequery.h"
#include "benchdata.h"

#include "componentcatalog.h"
#include "database.h"
#include "dialect.h"
#include "tablecomponent.h"

#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <optional>
#include <vector>

using namespace molvar;

namespace {

size_t heapInUse()
{
    malloc_trim(0);
    const struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
}

void report(benchmark::State &state, size_t bytes, qint64 rows)
{
    const double perRow = rows > 0 ? double(bytes) / double(rows) : 0.0;
    state.counters["rows"] = double(rows);
    state.counters["bytes_per_row"] = perRow;
    state.counters["MB_per_1M_rows"] = perRow * 1e6 / (1024.0 * 1024.0);
}

void NoteKeys_DataLayer(benchmark::State &state)
{
    TableComponent t(BenchData::instance().database(), *ComponentCatalog::instance().component(QStringLiteral("alb")));
    t.open();
    const qint64 count = t.recordCount();
    t.close();
    size_t bytes = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        const size_t before = heapInUse();
        QList<TableComponent::Bookmark> keys;
        keys.reserve(count);
        std::optional<TableComponent::Bookmark> after;
        for (;;) {
            const QList<Record> page = t.fetchAfter(after ? &*after : nullptr, 1000);
            if (page.isEmpty())
                break;
            for (const Record &r : page)
                keys.append(t.bookmarkOf(r));
            after = keys.last();
        }
        after.reset();
        bytes = heapInUse() - before;
        rows = keys.size();
        benchmark::DoNotOptimize(keys);
    }
    report(state, bytes, rows);
}

void NoteKeys_Bare(benchmark::State &state)
{
    struct Key
    {
        qint64 rowId;
        double number;
        char16_t serie;
    };
    size_t bytes = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        QSqlQuery q(BenchData::instance().database().connection());
        q.setForwardOnly(true);
        q.exec(QStringLiteral("SELECT count(*) FROM %1").arg(BareQuery::table(QStringLiteral("cabalb"))));
        q.next();
        const qint64 count = q.value(0).toLongLong();
        q.finish();
        const size_t before = heapInUse();
        std::vector<Key> keys;
        keys.reserve(size_t(count));
        const QString serie = BareQuery::field(QStringLiteral("cabalb"), QStringLiteral("Serie"), QString());
        const QString number = BareQuery::field(QStringLiteral("cabalb"), QStringLiteral("Albaran"), QString());
        q.exec(QStringLiteral("SELECT %1, %2, %3 FROM %4 ORDER BY %5")
                   .arg(BareQuery::field(QStringLiteral("cabalb"), rowIdColumn(), QString()), serie, number,
                        BareQuery::table(QStringLiteral("cabalb")),
                        BareQuery::orderBy(BenchData::instance().database(), {serie, number})));
        while (q.next()) {
            const QString letter = q.value(1).toString();
            keys.push_back({q.value(0).toLongLong(), q.value(2).toDouble(), letter.isEmpty() ? u'\0' : letter.at(0).unicode()});
        }
        q.finish();
        bytes = heapInUse() - before;
        rows = qint64(keys.size());
        benchmark::DoNotOptimize(keys);
    }
    report(state, bytes, rows);
}

} // namespace

BENCHMARK(NoteKeys_DataLayer)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(NoteKeys_Bare)->Unit(benchmark::kMillisecond)->Iterations(1);
