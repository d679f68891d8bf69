// The grid model of the list windows over the delivery notes: what a list
// window costs to open (count and first screen), to jump to the far end and
// back, and to put a record found through the cursor on screen (its row in
// the order's index); and "Modo simple", which reads the whole view into
// memory once, with the heap it keeps per row.

#include "benchdata.h"

#include "componentcatalog.h"
#include "database.h"
#include "tablecomponent.h"
#include "tablemodel.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

using namespace molvar;

namespace {

size_t heapInUse()
{
    malloc_trim(0);
    const struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
}

QList<GridColumn> noteColumns()
{
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    return {
        {QStringLiteral("Serie"), QStringLiteral("Serie"), left, GridColumn::Format::Text},
        {QStringLiteral("Albaran"), QStringLiteral("Albarán"), right, GridColumn::Format::Text},
        {QStringLiteral("Fecha"), QStringLiteral("Fecha"), left, GridColumn::Format::Date},
        {QStringLiteral("Cliente"), QStringLiteral("Clínica"), right, GridColumn::Format::Text},
        {QStringLiteral("Nombre"), QStringLiteral("Nombre"), left, GridColumn::Format::Text},
        {QStringLiteral("Nompaciente"), QStringLiteral("Paciente"), left, GridColumn::Format::Text},
        {QStringLiteral("total"), QStringLiteral("Total"), right, GridColumn::Format::Money},
    };
}

// Reads the rows a screen shows, as the view would.
void readScreen(const TableModel &m, int first, int rows = 40)
{
    for (int r = first; r < first + rows && r < m.rowCount(); ++r)
        for (int c = 0; c < m.columnCount(); ++c)
            benchmark::DoNotOptimize(m.data(m.index(r, c)));
}

void GridOpen(benchmark::State &state)
{
    TableComponent t(BenchData::instance().database(), *ComponentCatalog::instance().component(QStringLiteral("alb")));
    t.open();
    for (auto _ : state) {
        TableModel m(t, noteColumns());
        readScreen(m, 0);
    }
}

void GridEndAndBack(benchmark::State &state)
{
    TableComponent t(BenchData::instance().database(), *ComponentCatalog::instance().component(QStringLiteral("alb")));
    t.open();
    for (auto _ : state) {
        TableModel m(t, noteColumns());
        readScreen(m, 0);
        readScreen(m, m.rowCount() - 40);
        readScreen(m, 0);
    }
}

// A record found through the cursor (the search box of a lookup list, the
// record an editor just saved) put on screen: its row counted in the index.
void GridLocateMiddle(benchmark::State &state)
{
    TableComponent t(BenchData::instance().database(), *ComponentCatalog::instance().component(QStringLiteral("alb")));
    t.open();
    TableModel m(t, noteColumns());
    t.last();
    t.moveBy(-int(m.rowCount() / 2));
    const TableComponent::Bookmark mark = t.bookmark();
    for (auto _ : state) {
        m.reload();
        const int row = m.locateRow(mark);
        readScreen(m, row);
        benchmark::DoNotOptimize(row);
    }
}

void GridSimpleMode(benchmark::State &state)
{
    TableComponent t(BenchData::instance().database(), *ComponentCatalog::instance().component(QStringLiteral("alb")));
    t.open();
    size_t bytes = 0;
    int rows = 0;
    qint64 loaded = 0;
    for (auto _ : state) {
        const size_t before = heapInUse();
        TableModel m(t, noteColumns());
        // As the list window loads it: with a progress callback.
        qint64 reports = 0;
        m.setProgress([&reports](qint64, qint64) {
            ++reports;
            return true;
        });
        m.setMode(TableModel::Mode::Simple);
        readScreen(m, m.rowCount() / 2);
        bytes = heapInUse() - before;
        rows = m.rowCount();
        loaded += rows;
        benchmark::DoNotOptimize(reports);
    }
    state.counters["rows"] = rows;
    state.counters["bytes_per_row"] = rows > 0 ? double(bytes) / rows : 0.0;
    state.counters["rows_per_s"] = benchmark::Counter(double(loaded), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(GridOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(GridEndAndBack)->Unit(benchmark::kMillisecond);
BENCHMARK(GridLocateMiddle)->Unit(benchmark::kMillisecond);
BENCHMARK(GridSimpleMode)->Unit(benchmark::kMillisecond)->Iterations(1);
