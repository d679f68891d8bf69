// The word search of the list windows: every blank-separated word must be
// found, accents and case aside, in the note's clinic or patient name; the
// first page of 50 notes in key order. Two searches: words found early in
// the order (the page fills at once) and the two words of one late patient
// (few hits, found near the end: the whole table is read while the search
// is a scan).
//
// Two bare queries: the scan (the folded names compared with LIKE, what the
// search costs without an index) and, when the company has the trigram
// index of these fields, the hand-written query through it (row identities
// from the index, then the page in key order). The data-layer figure is the
// one the goal applies to; it measures whatever access path the data layer
// takes.

#include "barequery.h"
#include "benchdata.h"

#include "componentcatalog.h"
#include "database.h"
#include "dialect.h"
#include "tablecomponent.h"
#include "textfold.h"

#include <benchmark/benchmark.h>

using namespace molvar;

namespace {

const QStringList &fields()
{
    static const QStringList f = {QStringLiteral("Nombre"), QStringLiteral("Nompaciente")};
    return f;
}

QString noteOrder()
{
    return BareQuery::orderBy(BenchData::instance().database(),
                              {BareQuery::field(QStringLiteral("cabalb"), QStringLiteral("Serie")),
                               BareQuery::field(QStringLiteral("cabalb"), QStringLiteral("Albaran"))});
}

void search_DataLayer(benchmark::State &state, const QString &words)
{
    TableComponent t(BenchData::instance().database(), *ComponentCatalog::instance().component(QStringLiteral("alb")));
    qint64 rows = 0;
    for (auto _ : state) {
        t.setWordFilter(fields(), words);
        const QList<Record> page = t.fetchAfter(nullptr, 50);
        rows += page.size();
        benchmark::DoNotOptimize(page);
    }
    state.counters["rows"] = double(rows) / double(state.iterations());
    state.SetLabel(words.toStdString());
}

// The note list's search: every word in the clinic's name, or every word in
// the patient's name.
void searchEither_DataLayer(benchmark::State &state, const QString &words)
{
    TableComponent t(BenchData::instance().database(), *ComponentCatalog::instance().component(QStringLiteral("alb")));
    qint64 rows = 0;
    for (auto _ : state) {
        t.setWordFilterAny({{QStringLiteral("Nombre")}, {QStringLiteral("Nompaciente")}}, words);
        const QList<Record> page = t.fetchAfter(nullptr, 50);
        rows += page.size();
        benchmark::DoNotOptimize(page);
    }
    state.counters["rows"] = double(rows) / double(state.iterations());
    state.SetLabel(words.toStdString());
}

void search_Bare(benchmark::State &state, const QString &words)
{
    const QString haystack = QStringLiteral("(coalesce(molvar_fold(%1), '') || ' ' || coalesce(molvar_fold(%2), ''))")
                                 .arg(BareQuery::field(QStringLiteral("cabalb"), QStringLiteral("Nombre")),
                                      BareQuery::field(QStringLiteral("cabalb"), QStringLiteral("Nompaciente")));
    QStringList where;
    QVariantList params;
    for (const QString &w : words.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        where.append(haystack + QStringLiteral(" LIKE ? ESCAPE '!'"));
        params.append(TextFold::likeContains(w));
    }
    BareQuery bare(BenchData::instance().database(),
                   QStringLiteral("SELECT %1 FROM %2 t WHERE %3 ORDER BY %4 LIMIT 50")
                       .arg(BareQuery::columnsOf(*ComponentCatalog::instance().component(QStringLiteral("alb"))),
                            BareQuery::table(QStringLiteral("cabalb")), where.join(QStringLiteral(" AND ")),
                            noteOrder()));
    qint64 rows = 0;
    for (auto _ : state)
        rows += bare.run(params);
    state.counters["rows"] = double(rows) / double(state.iterations());
    state.SetLabel(words.toStdString());
}

void search_BareIndexed(benchmark::State &state, const QString &words)
{
    Database &db = BenchData::instance().database();
    if (BenchData::instance().postgres()) {
        // The pg_trgm index serves the LIKE conditions of the bare scan
        // itself: the planner decides, there is no other query to write.
        state.SkipWithError("PostgreSQL: see _Bare (pg_trgm serves its LIKE)");
        return;
    }
    const QString index = QStringLiteral("cabalb__busca");
    if (!db.hasTable(index)) {
        state.SkipWithError("no trigram index in this company");
        return;
    }
    QStringList terms;
    for (const QString &w : words.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        terms.append(QLatin1Char('"') + TextFold::fold(w) + QLatin1Char('"'));
    // The index is a table of the data layer's own, outside the catalog.
    BareQuery bare(db, QStringLiteral("SELECT %1 FROM %2 t WHERE %3 IN (SELECT rowid FROM %4 WHERE %4 MATCH ?) "
                                      "ORDER BY %5 LIMIT 50")
                           .arg(BareQuery::columnsOf(*ComponentCatalog::instance().component(QStringLiteral("alb"))),
                                BareQuery::table(QStringLiteral("cabalb")),
                                BareQuery::field(QStringLiteral("cabalb"), rowIdColumn()), Dialect::quote(index),
                                noteOrder()));
    const QString match = terms.join(QLatin1Char(' '));
    qint64 rows = 0;
    for (auto _ : state)
        rows += bare.run({match});
    state.counters["rows"] = double(rows) / double(state.iterations());
    state.SetLabel(words.toStdString());
}

void WordSearchCommon_DataLayer(benchmark::State &state) { search_DataLayer(state, BenchData::instance().commonWords); }
void WordSearchCommon_Bare(benchmark::State &state) { search_Bare(state, BenchData::instance().commonWords); }
void WordSearchCommon_BareIndexed(benchmark::State &state) { search_BareIndexed(state, BenchData::instance().commonWords); }
void WordSearchRare_DataLayer(benchmark::State &state) { search_DataLayer(state, BenchData::instance().rareWords); }
void WordSearchRare_Bare(benchmark::State &state) { search_Bare(state, BenchData::instance().rareWords); }
void WordSearchRare_BareIndexed(benchmark::State &state) { search_BareIndexed(state, BenchData::instance().rareWords); }
void WordSearchEitherCommon_DataLayer(benchmark::State &state)
{
    searchEither_DataLayer(state, BenchData::instance().commonWords);
}
void WordSearchEitherRare_DataLayer(benchmark::State &state) { searchEither_DataLayer(state, BenchData::instance().rareWords); }

} // namespace

BENCHMARK(WordSearchCommon_DataLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(WordSearchCommon_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(WordSearchCommon_BareIndexed)->Unit(benchmark::kMillisecond);
BENCHMARK(WordSearchRare_DataLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(WordSearchEitherCommon_DataLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(WordSearchEitherRare_DataLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(WordSearchRare_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(WordSearchRare_BareIndexed)->Unit(benchmark::kMillisecond);
