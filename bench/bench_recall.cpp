// The batch recall ("Buscar lote", `molvar-admin recall`) on the demo
// laboratory: every note and direct invoice line that used a batch, with
// its document, clinic, patient and article, read on a read-only session as
// the window and the command read it. The batch is the one used least in
// the data (the demo data draws its batches from a short list, so even the
// rarest one is on a few thousand lines); exact, then exact within the
// first year the batch was used, then containing the batch's last four
// characters (through the search index of the batches: the records whose
// folded batch holds its trigrams, then the LIKE over those), containing
// a text no batch holds, and containing two characters (shorter than a
// trigram: no index serves it, every feature record is read).
//
// A data folder made before the batch indexes existed gets them first
// (the index `lote` and the search index of `Lote`), as `molvar-admin
// init` gives them to existing companies.

#include "benchdata.h"

#include "batchrecall.h"
#include "database.h"
#include "readonlysession.h"
#include "schemabuilder.h"

#include <QSqlQuery>

#include <benchmark/benchmark.h>

using namespace molvar;

namespace {

struct Target
{
    QString batch;
    qint64 uses = 0;
    QDate first; // the first note that used it
};

const Target &target()
{
    static const Target t = [] {
        Database &db = BenchData::instance().database();
        SchemaBuilder::create(db, DatabaseKind::Company);
        Target out;
        // Through the index: the distinct batches, then each one's count.
        QStringList batches;
        {
            QSqlQuery q = db.exec(QStringLiteral("SELECT DISTINCT \"Lote\" FROM caracprote1 WHERE \"Lote\" IS NOT NULL"));
            while (q.next())
                batches.append(q.value(0).toString());
        }
        for (const QString &b : std::as_const(batches)) {
            const qint64 n = db.scalar(QStringLiteral("SELECT count(*) FROM caracprote1 WHERE \"Lote\" = ?"), {b}).toLongLong();
            if (out.batch.isEmpty() || n < out.uses) {
                out.batch = b;
                out.uses = n;
            }
        }
        out.first = QDate::fromString(
            db.scalar(QStringLiteral("SELECT MIN(h.\"Fecha\") FROM caracprote1 c JOIN cabalb h ON h.\"Serie\" = c.\"Serie\" "
                                     "AND h.\"Albaran\" = c.\"Numfra\" WHERE c.\"Lote\" = ?"),
                      {out.batch})
                .toString()
                .left(10),
            Qt::ISODate);
        return out;
    }();
    return t;
}

enum class Text { Whole, LastFour, Absent, LastTwo };

void Recall(benchmark::State &state, BatchRecall::Match match, Text text, bool firstYear)
{
    const Target &t = target();
    Database &db = BenchData::instance().database();
    ReadOnlySession session(db.config(), DatabaseKind::Company, db.location(), ReadOnlySession::Limits{});
    BatchRecall::Query query;
    switch (text) {
    case Text::Whole:
        query.batch = t.batch;
        break;
    case Text::LastFour:
        query.batch = t.batch.right(4);
        break;
    case Text::Absent:
        query.batch = QStringLiteral("QX-99");
        break;
    case Text::LastTwo:
        query.batch = t.batch.right(2);
        break;
    }
    query.match = match;
    if (firstYear) {
        query.from = t.first;
        query.to = t.first.addYears(1).addDays(-1);
    }
    qint64 rows = 0;
    for (auto _ : state) {
        const QList<BatchRecall::Row> found = BatchRecall::find(session, query);
        rows += found.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["rows"] = double(rows) / double(state.iterations());
    state.counters["batch_uses"] = double(t.uses);
    state.SetLabel(query.batch.toStdString());
}

} // namespace

BENCHMARK_CAPTURE(Recall, exact, BatchRecall::Match::Exact, Text::Whole, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Recall, exact_first_year, BatchRecall::Match::Exact, Text::Whole, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Recall, containing, BatchRecall::Match::Containing, Text::LastFour, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Recall, containing_absent, BatchRecall::Match::Containing, Text::Absent, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Recall, containing_two_characters, BatchRecall::Match::Containing, Text::LastTwo, false)
    ->Unit(benchmark::kMillisecond);
