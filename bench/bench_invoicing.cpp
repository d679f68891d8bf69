// Month-end invoicing on the demonstration data: one invoice for every
// clinic's closed, not invoiced notes of the last month, each clinic in its
// own transaction
// (as `molvar-admin invoice notes --all-clinics` does), at the company
// database's synchronous=FULL, timed by the wall clock. The notes, invoices,
// pending collections and counter are put back afterwards, so that a kept
// data folder can be measured again.

#include "benchdata.h"

#include "database.h"
#include "invoiceseries.h"
#include "noteinvoicing.h"
#include "transaction.h"

#include <QDate>
#include <QHash>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <numeric>

using namespace molvar;

namespace {

void MonthEndInvoicing(benchmark::State &state)
{
    Database &db = BenchData::instance().database();
    const QString series = InvoiceSeries::entries(db).value(0).code;
    const QVariant last = db.scalar(QStringLiteral("SELECT MAX(\"Fecha\") FROM cabalb"));
    const QDate until = QDate::fromString(last.toString().left(10), Qt::ISODate);
    const QVariant counter = db.scalar(QStringLiteral("SELECT \"Numero\" FROM seriesfras WHERE \"Codigo\" = ?"), {series});
    // The month's closed, not invoiced notes of each clinic, read before the
    // clock starts (the demonstration data also leaves older closed notes
    // uninvoiced; a lab invoices a month at a time).
    const QDate from(until.year(), until.month(), 1);
    QHash<double, QList<NoteSelection::NoteId>> byClinic;
    QList<double> clinics;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT \"Cliente\", \"Serie\", \"Albaran\" FROM cabalb WHERE \"Serief\" IS NULL "
                                             "AND \"Factura\" = 0 AND \"Marca\" = 'S' AND \"Fecha\" >= ? AND \"Fecha\" <= ? "
                                             "ORDER BY 1, 2, 3"),
                              {from.toString(Qt::ISODate), until.toString(Qt::ISODate)});
        while (q.next()) {
            const double clinic = q.value(0).toDouble();
            if (!byClinic.contains(clinic))
                clinics.append(clinic);
            byClinic[clinic].append({q.value(1).toString(), q.value(2).toDouble()});
        }
    }
    QList<NoteInvoicing::Request> requests;
    for (double clinic : std::as_const(clinics)) {
        NoteInvoicing::Request r;
        r.series = series;
        r.date = until;
        r.clinic = clinic;
        r.notes = byClinic.value(clinic);
        r.vatForExemptClinic = true;
        requests.append(r);
    }
    const double first = InvoiceSeries::take(db, series);
    qint64 made = 0;
    for (auto _ : state) {
        for (const NoteInvoicing::Request &r : std::as_const(requests)) {
            NoteInvoicing::invoice(db, r);
            ++made;
        }
    }
    state.counters["invoices"] = double(made);
    state.counters["notes"] = double(std::accumulate(requests.begin(), requests.end(), qsizetype(0),
                                                     [](qsizetype n, const NoteInvoicing::Request &r) { return n + r.notes.size(); }));
    state.counters["invoices_per_s"] = benchmark::Counter(double(made), benchmark::Counter::kIsRate);

    // Back as it was.
    Transaction tx(db);
    db.exec(QStringLiteral("UPDATE cabalb SET \"Marca\" = 'S', \"Factura\" = 0, \"Serief\" = NULL, \"Fechafac\" = NULL "
                           "WHERE \"Serief\" = ? AND \"Factura\" >= ?"),
            {series, first});
    db.exec(QStringLiteral("DELETE FROM pendiente WHERE \"Serie\" = ? AND \"Factura\" >= ?"), {series, first});
    db.exec(QStringLiteral("DELETE FROM cabfra WHERE \"SERIE\" = ? AND \"Numfra\" >= ?"), {series, first});
    db.exec(QStringLiteral("UPDATE seriesfras SET \"Numero\" = ? WHERE \"Codigo\" = ?"), {counter, series});
    tx.commit();
}

} // namespace

BENCHMARK(MonthEndInvoicing)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
