// A delivery note with three lines saved through the documents' logic, at
// the company database's own synchronous=FULL, as the two ways a note comes
// in: the editor (the header stored when the lines grid is entered, then
// each line in a transaction of its own with its stock and the note's
// bases, four commits) and an order taken in from outside (the whole note
// in one transaction, one commit). Waiting for the disk is part of a save,
// so both are timed by the wall clock.
//
// Several workstations taking in notes at once (NoteSave_IntakeConcurrent):
// each a thread with a connection of its own, in a series of its own, so
// that what they share is the server and its disk, where a commit waiting
// for the WAL can carry the commits of others with it.
//
// And the note list opened over all the notes with every header field as
// a column, to compare with GridOpen (the list's few built-in columns).

#include "benchdata.h"

#include "componentcatalog.h"
#include "database.h"
#include "deliverynotes.h"
#include "documentheaders.h"
#include "documentintake.h"
#include "documentkind.h"
#include "documentlines.h"
#include "documentparameters.h"
#include "gridcolumn.h"
#include "record.h"
#include "tablecomponent.h"
#include "tabledef.h"
#include "tablemodel.h"
#include "tdm1.h"
#include "transaction.h"

#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <thread>
#include <vector>

using namespace molvar;

namespace {

const QString kArticles[] = {QStringLiteral("PR005"), QStringLiteral("PR001"), QStringLiteral("PR010")};
// The notes saved here go in a series of their own and are removed again
// (with their lines, giving the stock back), so that a kept data folder
// still holds the number of notes it was made with.
const QString kSeries = QStringLiteral("Z");

void removeSeries(Database &db, const QString &series = kSeries)
{
    QList<double> numbers;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT \"Albaran\" FROM cabalb WHERE \"Serie\" = ?"), {series});
        while (q.next())
            numbers << q.value(0).toDouble();
    }
    Transaction tx(db);
    for (double n : std::as_const(numbers))
        DeliveryNotes::remove(db, series, n);
    tx.commit();
}

QByteArray intakeJson(const QString &series)
{
    return QStringLiteral(R"({"Serie": "%5", "Cliente": %1, "lineas": [
        {"Ref": "%2", "Cantidad": 1}, {"Ref": "%3", "Cantidad": 2}, {"Ref": "%4", "Cantidad": 1, "Dto": 5}]})")
        .arg(BenchData::instance().busiestClinic)
        .arg(kArticles[0], kArticles[1], kArticles[2], series)
        .toUtf8();
}

void NoteSave_Editor(benchmark::State &state)
{
    Database &db = BenchData::instance().database();
    const DocumentKind &kind = DocumentKind::note();
    const Record parameters = DocumentParameters::read(db);
    TableComponent notes(db, *ComponentCatalog::instance().component(QStringLiteral("alb")));
    notes.setPageSize(2);
    notes.open();
    TableComponent lines(db, QStringLiteral("linalb"));
    lines.setPageSize(2);
    lines.open();
    for (auto _ : state) {
        DocumentHeaders::appendNew(notes, kind, parameters);
        notes.setValue(QStringLiteral("Serie"), kSeries);
        const double proposed = DocumentHeaders::nextNumber(db, kind, kSeries);
        notes.setValue(QStringLiteral("Albaran"), proposed);
        notes.setValue(QStringLiteral("Cliente"), BenchData::instance().busiestClinic);
        const double number = DocumentHeaders::store(notes, kind, proposed);
        for (const QString &ref : kArticles) {
            lines.append();
            lines.setValue(QStringLiteral("Serie"), kSeries);
            lines.setValue(QStringLiteral("Albaran"), number);
            lines.setValue(QStringLiteral("Ref"), ref);
            lines.setValue(QStringLiteral("Concepto"), QStringLiteral("CORONA METAL-CERÁMICA"));
            lines.setValue(QStringLiteral("Cantidad"), 1.0);
            lines.setValue(QStringLiteral("Precio"), 95.5);
            lines.setValue(QStringLiteral("Iva"), parameters.asFloat(QStringLiteral("Ivan")));
            DocumentLines::save(kind, lines);
        }
    }
    state.counters["notes_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    removeSeries(db); // after the timed loop
}

void NoteSave_Intake(benchmark::State &state)
{
    Database &db = BenchData::instance().database();
    const QByteArray json = intakeJson(kSeries);
    for (auto _ : state)
        benchmark::DoNotOptimize(DocumentIntake::add(db, DocumentKind::note(), json));
    state.counters["notes_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    removeSeries(db); // after the timed loop
}

// N sessions taking in notes at once for a few seconds; the rate is the
// notes of all of them per second of wall clock.
void NoteSave_IntakeConcurrent(benchmark::State &state)
{
    const int sessions = int(state.range(0));
    Database &main = BenchData::instance().database();
    const auto seconds = std::chrono::seconds(5);
    for (auto _ : state) {
        std::atomic<int> ready{0};
        std::atomic<bool> go{false};
        std::atomic<qint64> saved{0};
        std::vector<double> ends(static_cast<size_t>(sessions), 0.0);
        std::vector<std::exception_ptr> errors(static_cast<size_t>(sessions));
        std::chrono::steady_clock::time_point start;
        std::vector<std::thread> threads;
        for (int i = 0; i < sessions; ++i) {
            threads.emplace_back([&, i] {
                try {
                    // A connection belongs to the thread that opened it.
                    Database db(main.config(), main.kind(), main.location());
                    db.open();
                    // One-letter series, as the notes keep them: T, U, V, W, ...
                    const QString series(QChar(char16_t(u'T' + i)));
                    const QByteArray json = intakeJson(series);
                    ++ready;
                    while (!go.load())
                        std::this_thread::yield();
                    qint64 n = 0;
                    while (std::chrono::steady_clock::now() - start < seconds) {
                        DocumentIntake::add(db, DocumentKind::note(), json);
                        ++n;
                    }
                    saved += n;
                    ends[size_t(i)] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                    removeSeries(db, series);
                } catch (...) {
                    errors[size_t(i)] = std::current_exception();
                    ++ready;
                }
            });
        }
        while (ready.load() < sessions)
            std::this_thread::yield();
        start = std::chrono::steady_clock::now();
        go = true;
        for (std::thread &t : threads)
            t.join();
        // Up to the last note of the slowest session; removing the series
        // afterwards is not part of it.
        const double elapsed = *std::max_element(ends.begin(), ends.end());
        for (const std::exception_ptr &e : errors) {
            if (e)
                std::rethrow_exception(e);
        }
        state.SetIterationTime(elapsed);
        state.counters["notes"] = double(saved.load());
        state.counters["notes_per_s"] = elapsed > 0 ? double(saved.load()) / elapsed : 0.0;
    }
}

// The first screen of the note list with every stored header field shown.
void NoteListOpen_AllColumns(benchmark::State &state)
{
    const ComponentDef &def = *ComponentCatalog::instance().component(QStringLiteral("alb"));
    TableComponent t(BenchData::instance().database(), def);
    t.open();
    QList<GridColumn> columns;
    for (const FieldDef &f : t.table().fields)
        columns.append({f.name, f.name, Qt::AlignLeft | Qt::AlignVCenter, GridColumn::Format::Text});
    for (auto _ : state) {
        TableModel m(t, columns);
        for (int r = 0; r < 40 && r < m.rowCount(); ++r)
            for (int c = 0; c < m.columnCount(); ++c)
                benchmark::DoNotOptimize(m.data(m.index(r, c)));
    }
}

} // namespace

BENCHMARK(NoteSave_Editor)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(NoteSave_Intake)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(NoteSave_IntakeConcurrent)->Arg(1)->Arg(4)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(NoteListOpen_AllColumns)->Unit(benchmark::kMillisecond);
