// Keyed operations of the list windows and editors, each through the data
// layer and as the bare query that answers it:
//   - the first, last and a middle page of 50 notes in key order, with totals;
//   - the highest note number of a series (the next number of a new note);
//   - the clinic's notes not yet invoiced (index ifactura, first 3 fields);
//   - the incremental search of the patients by name (find nearest);
//   - a note with its lines and the features of its first line.

#include "barequery.h"
#include "benchdata.h"

#include "componentcatalog.h"
#include "componentdef.h"
#include "database.h"
#include "tablecomponent.h"
#include "textfold.h"
#include "tdm1.h"

#include <benchmark/benchmark.h>

using namespace molvar;

namespace {

const ComponentDef &def(const char16_t *name)
{
    return *ComponentCatalog::instance().component(QString::fromUtf16(name));
}

Database &db()
{
    return BenchData::instance().database();
}

// The notes as the list window shows them: component alb, key order.
TableComponent &notes()
{
    static TableComponent t(db(), def(u"alb"));
    return t;
}

QString noteColumns()
{
    return BareQuery::columnsOf(def(u"alb"));
}

// Quoted names of the catalog for the bare SQL.
QString T(const char16_t *table)
{
    return BareQuery::table(QString::fromUtf16(table));
}

QString F(const char16_t *table, const char16_t *field)
{
    return BareQuery::field(QString::fromUtf16(table), QString::fromUtf16(field));
}

QString noteOrder(bool descending = false)
{
    return BareQuery::orderBy(db(), {F(u"cabalb", u"Serie"), F(u"cabalb", u"Albaran")}, descending);
}

void pageCounters(benchmark::State &state, qint64 rows)
{
    state.counters["rows"] = double(rows) / double(state.iterations());
}

// ------------------------------------------------------------ pages -------

void NotesFirstPage_DataLayer(benchmark::State &state)
{
    qint64 rows = 0;
    for (auto _ : state) {
        const QList<Record> page = notes().fetchAfter(nullptr, 50);
        rows += page.size();
        benchmark::DoNotOptimize(page);
    }
    pageCounters(state, rows);
}

void NotesFirstPage_Bare(benchmark::State &state)
{
    BareQuery bare(db(), QStringLiteral("SELECT %1 FROM %2 t ORDER BY %3 LIMIT 50")
                             .arg(noteColumns(), T(u"cabalb"), noteOrder()));
    qint64 rows = 0;
    for (auto _ : state)
        rows += bare.run();
    pageCounters(state, rows);
}

void NotesLastPage_DataLayer(benchmark::State &state)
{
    qint64 rows = 0;
    for (auto _ : state) {
        const QList<Record> page = notes().fetchBefore(nullptr, 50);
        rows += page.size();
        benchmark::DoNotOptimize(page);
    }
    pageCounters(state, rows);
}

void NotesLastPage_Bare(benchmark::State &state)
{
    BareQuery bare(db(), QStringLiteral("SELECT %1 FROM %2 t ORDER BY %3 LIMIT 50")
                             .arg(noteColumns(), T(u"cabalb"), noteOrder(true)));
    qint64 rows = 0;
    for (auto _ : state)
        rows += bare.run();
    pageCounters(state, rows);
}

// The page after a bookmark in the middle: scrolling a grid.
void NotesPageAfterKey_DataLayer(benchmark::State &state)
{
    const double middle = double(BenchData::instance().notes() / 2);
    const TableComponent::Bookmark mark{1, {QStringLiteral("A"), middle}};
    qint64 rows = 0;
    for (auto _ : state) {
        const QList<Record> page = notes().fetchAfter(&mark, 50);
        rows += page.size();
        benchmark::DoNotOptimize(page);
    }
    pageCounters(state, rows);
}

void NotesPageAfterKey_Bare(benchmark::State &state)
{
    const double middle = double(BenchData::instance().notes() / 2);
    BareQuery bare(db(), QStringLiteral("SELECT %1 FROM %2 t WHERE %3 = ? AND %4 > ? ORDER BY %5 LIMIT 50")
                             .arg(noteColumns(), T(u"cabalb"), F(u"cabalb", u"Serie"), F(u"cabalb", u"Albaran"),
                                  noteOrder()));
    qint64 rows = 0;
    for (auto _ : state)
        rows += bare.run({QStringLiteral("A"), middle});
    pageCounters(state, rows);
}

// ------------------------------------------------ next note number -------

// As the editors find it: the number of the last record of the series,
// through a range, read alone.
void MaxNoteNumber_DataLayer(benchmark::State &state)
{
    static TableComponent t(db(), def(u"alb"));
    if (!t.isOpen()) {
        t.setRange({QStringLiteral("A")}, {QStringLiteral("A")});
        t.open();
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(t.lastValue(QStringLiteral("Albaran")).toDouble() + 1);
}

void MaxNoteNumber_Bare(benchmark::State &state)
{
    BareQuery bare(db(), QStringLiteral("SELECT max(%1) FROM %2 t WHERE %3 = ?")
                             .arg(F(u"cabalb", u"Albaran"), T(u"cabalb"), F(u"cabalb", u"Serie")));
    for (auto _ : state)
        benchmark::DoNotOptimize(bare.run({QStringLiteral("A")}));
}

// ------------------------------------------- ifactura range of a clinic ---

// The selection of notes to invoice: range (empty series, number 0,
// clinic) on index ifactura, first page.
void ClinicNotInvoiced_DataLayer(benchmark::State &state)
{
    const double clinic = BenchData::instance().busiestClinic;
    TableComponent t(db(), def(u"alb"));
    t.setIndexName(QStringLiteral("ifactura"));
    t.setRange({QString(), 0.0, clinic}, {QString(), 0.0, clinic});
    qint64 rows = 0;
    for (auto _ : state) {
        const QList<Record> page = t.fetchAfter(nullptr, 50);
        rows += page.size();
        benchmark::DoNotOptimize(page);
    }
    pageCounters(state, rows);
}

void ClinicNotInvoiced_Bare(benchmark::State &state)
{
    BareQuery bare(db(), QStringLiteral("SELECT %1 FROM %2 t WHERE %3 IS NULL AND %4 = ? AND %5 = ? "
                                        "ORDER BY %6 LIMIT 50")
                             .arg(noteColumns(), T(u"cabalb"), F(u"cabalb", u"Serief"), F(u"cabalb", u"Factura"),
                                  F(u"cabalb", u"Cliente"),
                                  BareQuery::orderBy(db(), {F(u"cabalb", u"Serief"), F(u"cabalb", u"Factura"),
                                                            F(u"cabalb", u"Cliente"), F(u"cabalb", u"Marca"),
                                                            F(u"cabalb", u"_id")})));
    const double clinic = BenchData::instance().busiestClinic;
    qint64 rows = 0;
    for (auto _ : state)
        rows += bare.run({0.0, clinic});
    pageCounters(state, rows);
}

// ------------------------------------------------------- find nearest ---

const QStringList &prefixes()
{
    static const QStringList p = {QStringLiteral("Martínez"), QStringLiteral("Gar"), QStringLiteral("Núñez P"),
                                  QStringLiteral("Ibáñez"), QStringLiteral("Peña"), QStringLiteral("Sánchez Ló")};
    return p;
}

void FindNearestPatient_DataLayer(benchmark::State &state)
{
    static TableComponent t(db(), def(u"clientes"));
    if (!t.isOpen()) {
        t.setIndexName(QStringLiteral("NOM"));
        t.open();
    }
    int i = 0;
    for (auto _ : state) {
        t.findNearest({prefixes().at(i++ % prefixes().size())});
        benchmark::DoNotOptimize(t.asString(QStringLiteral("Nombre")));
    }
}

void FindNearestPatient_Bare(benchmark::State &state)
{
    // Names are ordered by their sort key, which the index is built over.
    const QString key = QStringLiteral("molvar_sortkey(%1)").arg(F(u"clientes", u"Nombre"));
    BareQuery bare(db(), QStringLiteral("SELECT %1 FROM %2 t WHERE %3 >= ? ORDER BY %4 LIMIT 50")
                             .arg(BareQuery::columnsOf(def(u"clientes")), T(u"clientes"), key,
                                  BareQuery::orderBy(db(), {key, F(u"clientes", u"_id")})));
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(bare.run({TextFold::sortKey(prefixes().at(i++ % prefixes().size()))}));
}

// ------------------------------------------------- a note and its lines ---

// The note editor's view: alb positioned by key; its lines (lalb) and the
// features of the current line (carac1) follow through the master links.
void NoteWithLines_DataLayer(benchmark::State &state)
{
    Tdm1 &module = BenchData::instance().module();
    TableComponent &alb = module.component(QStringLiteral("alb"));
    TableComponent &lalb = module.component(QStringLiteral("lalb"));
    module.component(QStringLiteral("carac1"));
    const qint64 n = BenchData::instance().notes();
    qint64 i = 0, lines = 0;
    for (auto _ : state) {
        const double number = double(1 + (i++ * 7919) % n);
        alb.findKey({QStringLiteral("A"), number});
        lines += lalb.isEmpty() ? 0 : 1;
    }
    state.counters["found"] = double(lines) / double(state.iterations());
}

void NoteWithLines_Bare(benchmark::State &state)
{
    BareQuery header(db(), QStringLiteral("SELECT %1 FROM %2 t WHERE %3 = ? AND %4 = ?")
                               .arg(noteColumns(), T(u"cabalb"), F(u"cabalb", u"Serie"), F(u"cabalb", u"Albaran")));
    BareQuery lines(db(), QStringLiteral("SELECT %1 FROM %2 t WHERE %3 = ? AND %4 = ? ORDER BY %5 LIMIT 50")
                              .arg(BareQuery::columnsOf(def(u"lalb")), T(u"linalb"), F(u"linalb", u"Serie"),
                                   F(u"linalb", u"Albaran"),
                                   BareQuery::orderBy(db(), {F(u"linalb", u"Serie"), F(u"linalb", u"Albaran"),
                                                             F(u"linalb", u"_id")})));
    BareQuery features(db(), QStringLiteral("SELECT %1 FROM %2 t WHERE %3 = ? AND %4 = ? AND %5 = ? ORDER BY %6 LIMIT 50")
                                 .arg(BareQuery::columnsOf(def(u"carac1")), T(u"caracprote1"),
                                      F(u"caracprote1", u"Serie"), F(u"caracprote1", u"Numfra"),
                                      F(u"caracprote1", u"nlinea"),
                                      BareQuery::orderBy(db(), {F(u"caracprote1", u"Serie"), F(u"caracprote1", u"Numfra"),
                                                                F(u"caracprote1", u"nlinea"), F(u"caracprote1", u"_id")})));
    const qint64 n = BenchData::instance().notes();
    qint64 i = 0;
    for (auto _ : state) {
        const double number = double(1 + (i++ * 7919) % n);
        header.run({QStringLiteral("A"), number});
        lines.run({QStringLiteral("A"), number});
        features.run({QStringLiteral("A"), number, 1.0});
    }
}

} // namespace

BENCHMARK(NotesFirstPage_DataLayer)->Unit(benchmark::kMicrosecond);
BENCHMARK(NotesFirstPage_Bare)->Unit(benchmark::kMicrosecond);
BENCHMARK(NotesLastPage_DataLayer)->Unit(benchmark::kMicrosecond);
BENCHMARK(NotesLastPage_Bare)->Unit(benchmark::kMicrosecond);
BENCHMARK(NotesPageAfterKey_DataLayer)->Unit(benchmark::kMicrosecond);
BENCHMARK(NotesPageAfterKey_Bare)->Unit(benchmark::kMicrosecond);
BENCHMARK(MaxNoteNumber_DataLayer)->Unit(benchmark::kMicrosecond);
BENCHMARK(MaxNoteNumber_Bare)->Unit(benchmark::kMicrosecond);
BENCHMARK(ClinicNotInvoiced_DataLayer)->Unit(benchmark::kMicrosecond);
BENCHMARK(ClinicNotInvoiced_Bare)->Unit(benchmark::kMicrosecond);
BENCHMARK(FindNearestPatient_DataLayer)->Unit(benchmark::kMicrosecond);
BENCHMARK(FindNearestPatient_Bare)->Unit(benchmark::kMicrosecond);
BENCHMARK(NoteWithLines_DataLayer)->Unit(benchmark::kMicrosecond);
BENCHMARK(NoteWithLines_Bare)->Unit(benchmark::kMicrosecond);
