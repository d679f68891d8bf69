// Several workstations at once: worker processes take in notes and work
// orders, change and delete lines, close notes, invoice clinics, delete
// invoices and transfer orders against one company for a fixed time, one
// of them killed part-way and replaced. Then the whole company must hold
// together: no number used twice and every counter above its numbers,
// every note's bases the sums of its lines, every article's stock moved by
// exactly its lines, every invoiced note's invoice there and every invoice
// of notes worth its notes, every pending collection its invoice's total,
// and no document left half-written.
//
// MOLVAR_SOAK_SECONDS (default 60) and MOLVAR_SOAK_WORKERS (default 4)
// make longer or wider runs by hand.

#include "componentcatalog.h"
#include "database.h"
#include "demodatagenerator.h"
#include "documentlines.h"
#include "record.h"
#include "tablecomponent.h"
#include "testenvironment.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlQuery>
#include <QtTest>

#include <memory>
#include <optional>

#include <signal.h>

using namespace molvar;

namespace {

// Company code shared by the set-up, every worker and the final check.
const QString kCode = QStringLiteral("0001");

// Money is compared as whole cents so that sums of doubles match exactly: 0.1 + 0.2 gives 30.
qint64 cents(double amount)
{
    return qRound64(amount * 100.0);
}

// Reads the whole component in pages of 500. Each page is fetched after the bookmark of the
// previous page's last record, and an empty page ends the read.
QList<Record> allRecords(Database &db, const QString &component)
{
    TableComponent t(db, *ComponentCatalog::instance().component(component));
    t.open();
    QList<Record> out;
    std::optional<TableComponent::Bookmark> after;
    for (;;) {
        const QList<Record> page = t.fetchAfter(after ? &*after : nullptr, 500);
        if (page.isEmpty())
            return out;
        after = t.bookmarkOf(page.last());
        out += page;
    }
}

// "A" and 123 give "A/123"; the number has no decimals, so the same document gives the same key in
// every table.
QString docKey(const QString &series, double number)
{
    return series + QLatin1Char('/') + QString::number(number, 'f', 0);
}

// Quantities of the stock-controlled articles held by existing notes and
// by work orders not transferred, and the stock each article has.
struct StockState
{
    // Summed quantity per article reference over note lines, lines of work orders not marked 'S',
    // and direct invoice lines.
    QMap<QString, double> held;
    // The Stock value of each article with 'S' in Cstock.
    QMap<QString, double> stock;
};

StockState stockState(Database &db)
{
    StockState s;
    QSqlQuery q = db.exec(QStringLiteral("SELECT \"Codigo\", \"Stock\" FROM articulos WHERE \"Cstock\" = 'S'"));
    while (q.next())
        s.stock.insert(q.value(0).toString(), q.value(1).toDouble());
    // Three groups joined by UNION ALL, so one reference can come back in up to three rows, which
    // are added together.
    q = db.exec(QStringLiteral(
        "SELECT l.\"Ref\", sum(l.\"Cantidad\") FROM linalb l GROUP BY l.\"Ref\" "
        "UNION ALL SELECT l.\"Ref\", sum(l.\"Cantidad\") FROM linpar l JOIN cabpar h ON h.\"Serie\" = l.\"Serie\" "
        "AND h.\"Albaran\" = l.\"Albaran\" WHERE h.\"Marca\" IS NULL OR h.\"Marca\" <> 'S' GROUP BY l.\"Ref\" "
        "UNION ALL SELECT l.\"REF\", sum(l.\"CANTIDAD\") FROM linfra l GROUP BY l.\"REF\""));
    while (q.next())
        s.held[q.value(0).toString()] += q.value(1).toDouble();
    return s;
}

// Returns one message per key used more than once. With two fields both values are shown; with one
// field, the value and its count.
QStringList duplicates(Database &db, const QString &table, const QString &fields)
{
    QStringList out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT %2, count(*) FROM %1 GROUP BY %2 HAVING count(*) > 1").arg(table, fields));
    while (q.next())
        out << table + QLatin1Char(' ') + q.value(0).toString() + QLatin1Char('/') + q.value(1).toString();
    return out;
}

// The first broken rule of the whole company, or empty.
QStringList brokenRules(Database &db, const StockState &before, const QSet<QString> &invoicesBefore = {})
{
    QStringList broken;
    broken += duplicates(db, QStringLiteral("cabalb"), QStringLiteral("\"Serie\", \"Albaran\""));
    broken += duplicates(db, QStringLiteral("cabpar"), QStringLiteral("\"Serie\", \"Albaran\""));
    broken += duplicates(db, QStringLiteral("cabfra"), QStringLiteral("\"SERIE\", \"Numfra\""));
    broken += duplicates(db, QStringLiteral("pendiente"), QStringLiteral("\"Autonum\""));
    // A series counter must be above the highest invoice number in its series; a series with no
    // invoices gives a null maximum and is not reported.
    QSqlQuery q = db.exec(QStringLiteral("SELECT s.\"Codigo\", s.\"Numero\" FROM seriesfras s WHERE s.\"Numero\" <= "
                                         "(SELECT max(f.\"Numfra\") FROM cabfra f WHERE f.\"SERIE\" = s.\"Codigo\")"));
    while (q.next())
        broken << QStringLiteral("contador de la serie %1 (%2) no supera sus facturas").arg(q.value(0).toString(), q.value(1).toString());

    // Bases of every note from its lines.
    const QList<Record> notes = allRecords(db, QStringLiteral("alb"));
    QMap<QString, QList<Record>> linesOf;
    for (const Record &l : allRecords(db, QStringLiteral("lalb")))
        linesOf[docKey(l.asString(QStringLiteral("Serie")), l.asFloat(QStringLiteral("Albaran")))] << l;
    QMap<QString, qint64> invoiceNotes;
    for (const Record &n : notes) {
        const QString key = docKey(n.asString(QStringLiteral("Serie")), n.asFloat(QStringLiteral("Albaran")));
        const QList<Record> lines = linesOf.value(key);
        if (lines.isEmpty())
            broken << QStringLiteral("albarán %1 sin líneas").arg(key);
        // baseFor places each line by its rate into one of the note's three bases; a line it
        // places nowhere adds to none.
        const auto rates = DocumentLines::ratesOf(n);
        qint64 sums[3] = {0, 0, 0};
        for (const Record &l : lines) {
            if (const auto base = DocumentLines::baseFor(rates, l.asFloat(QStringLiteral("Iva"))))
                sums[*base] += cents(l.asFloat(QStringLiteral("importe")));
        }
        for (int i = 0; i < 3; ++i) {
            const qint64 stored = cents(n.asFloat(QStringLiteral("Base%1").arg(i + 1)));
            if (stored != sums[i])
                broken << QStringLiteral("albarán %1: Base%2 %3 y sus líneas %4").arg(key).arg(i + 1).arg(stored).arg(sums[i]);
        }
        // An invoiced note adds its tbase to the invoice named by Serief and Factura, to be
        // checked against that invoice below.
        const double invoice = n.asFloat(QStringLiteral("Factura"));
        if (invoice != 0)
            invoiceNotes[docKey(n.asString(QStringLiteral("Serief")), invoice)] += cents(n.asFloat(QStringLiteral("tbase")));
    }

    // Direct invoices: each base is the sum of the lines at its rate (each
    // rate tested on its own), and none is left without lines.
    QMap<QString, QList<Record>> directLines;
    for (const Record &l : allRecords(db, QStringLiteral("lfra")))
        directLines[docKey(l.asString(QStringLiteral("SERIE")), l.asFloat(QStringLiteral("Numfra")))] << l;

    // Invoices of notes and the notes they bill; pending collections.
    QMap<QString, qint64> totals;
    for (const Record &f : allRecords(db, QStringLiteral("fra"))) {
        const QString key = docKey(f.asString(QStringLiteral("SERIE")), f.asFloat(QStringLiteral("Numfra")));
        // Direct invoices are checked only against their own lines; the loop moves on before their
        // total is kept.
        if (f.asString(QStringLiteral("Tipofra")) == QLatin1String("D")) {
            const QList<Record> lines = directLines.value(key);
            if (lines.isEmpty())
                broken << QStringLiteral("factura directa %1 sin líneas").arg(key);
            for (int i = 1; i <= 3; ++i) {
                const double rate = f.asFloat(QStringLiteral("iva%1").arg(i));
                qint64 sum = 0;
                for (const Record &l : lines) {
                    // A line counts toward base i only when its rate equals the invoice's iva i
                    // exactly.
                    if (l.asFloat(QStringLiteral("Iva")) == rate)
                        sum += cents(l.asFloat(QStringLiteral("importe")));
                }
                if (sum != cents(f.asFloat(QStringLiteral("base%1").arg(i))))
                    broken << QStringLiteral("factura directa %1: base%2 %3 y sus líneas %4")
                                  .arg(key).arg(i).arg(cents(f.asFloat(QStringLiteral("base%1").arg(i)))).arg(sum);
            }
            continue;
        }
        // Every other invoice keeps its total for the checks on notes and collections below.
        totals.insert(key, cents(f.asFloat(QStringLiteral("total"))));
        // Only type 'A' invoices are matched against the notes they bill.
        if (f.asString(QStringLiteral("Tipofra")) != QLatin1String("A"))
            continue;
        if (!invoiceNotes.contains(key))
            broken << QStringLiteral("factura %1 sin albaranes").arg(key);
        else if (invoiceNotes.value(key) != cents(f.asFloat(QStringLiteral("IMPORTE"))))
            broken << QStringLiteral("factura %1: IMPORTE %2 y sus albaranes %3")
                          .arg(key).arg(cents(f.asFloat(QStringLiteral("IMPORTE")))).arg(invoiceNotes.value(key));
    }
    // A note naming an invoice that does not exist breaks the rule as well.
    for (auto it = invoiceNotes.cbegin(); it != invoiceNotes.cend(); ++it) {
        if (!totals.contains(it.key()))
            broken << QStringLiteral("albaranes facturados en %1, que no existe").arg(it.key());
    }
    // What the invoices made meanwhile still owe: their total less what
    // was collected on them, to the cent.
    QMap<QString, qint64> collected;
    q = db.exec(QStringLiteral("SELECT \"Serie\", \"Factura\", \"Importe\" FROM cobros"));
    while (q.next())
        collected[docKey(q.value(0).toString(), q.value(1).toDouble())] += cents(q.value(2).toDouble());
    QMap<QString, qint64> pending;
    q = db.exec(QStringLiteral("SELECT \"Serie\", \"Factura\", \"Pendiente\" FROM pendiente"));
    while (q.next()) {
        const QString key = docKey(q.value(0).toString(), q.value(1).toDouble());
        // Each pending row must name a known invoice and be the only pending row for it.
        if (!totals.contains(key))
            broken << QStringLiteral("cobro pendiente de %1, que no existe").arg(key);
        else if (pending.contains(key))
            broken << QStringLiteral("dos cobros pendientes de %1").arg(key);
        pending.insert(key, cents(q.value(2).toDouble()));
    }
    for (auto it = totals.cbegin(); it != totals.cend(); ++it) {
        // Skipped in the check before the run, when invoicesBefore is empty, and for invoices that
        // already existed then; only invoices made during the run are held to their collections.
        if (invoicesBefore.isEmpty() || invoicesBefore.contains(it.key()))
            continue;
        // For example, a total of 10000 cents with 4000 collected: a pending row must hold 6000,
        // and with no row the invoice must owe nothing.
        const qint64 owed = it.value() - collected.value(it.key());
        if (pending.contains(it.key()) ? pending.value(it.key()) != owed : owed > 0)
            broken << QStringLiteral("factura %1: total %2, cobrado %3, pendiente %4")
                          .arg(it.key()).arg(it.value()).arg(collected.value(it.key()))
                          .arg(pending.contains(it.key()) ? QString::number(pending.value(it.key())) : QStringLiteral("ninguno"));
    }

    // Stock moved by exactly the quantities the documents hold.
    const StockState after = stockState(db);
    for (auto it = after.stock.cbegin(); it != after.stock.cend(); ++it) {
        // An article missing before reads as 0. Compared in thousandths: a note taking 3 units
        // raises held by 3 and must lower stock by 3.
        const double moved = it.value() - before.stock.value(it.key());
        const double held = after.held.value(it.key()) - before.held.value(it.key());
        if (qRound64(moved * 1000) != qRound64(-held * 1000))
            broken << QStringLiteral("existencias de %1: %2 movidas y %3 en documentos").arg(it.key()).arg(moved).arg(held);
    }

    // Every work order has its lines.
    q = db.exec(QStringLiteral("SELECT h.\"Serie\", h.\"Albaran\" FROM cabpar h WHERE NOT EXISTS (SELECT 1 FROM linpar l "
                               "WHERE l.\"Serie\" = h.\"Serie\" AND l.\"Albaran\" = h.\"Albaran\")"));
    while (q.next())
        broken << QStringLiteral("orden %1 sin líneas").arg(docKey(q.value(0).toString(), q.value(1).toDouble()));
    return broken;
}

} // namespace

class TstSoak : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void workstationsAtOnceLoseNothing();
};

void TstSoak::workstationsAtOnceLoseNothing()
{
    // Defaults to a 60 second run with 4 workers.
    const double seconds = qEnvironmentVariableIsSet("MOLVAR_SOAK_SECONDS") ? qEnvironmentVariable("MOLVAR_SOAK_SECONDS").toDouble() : 60;
    const int workers = qEnvironmentVariableIsSet("MOLVAR_SOAK_WORKERS") ? qEnvironmentVariableIntValue("MOLVAR_SOAK_WORKERS") : 4;
    TestEnvironment env;
    env.createCompany(kCode);
    StockState before;
    // The "-" entry keeps the set non-empty even when the demo data makes no invoices, so the
    // final check is not mistaken for the first one and still checks the collections of the
    // invoices made during the run.
    QSet<QString> invoicesBefore{QStringLiteral("-")};
    {
        // Scoped so this connection is closed before any worker starts.
        auto db = env.openCompany(kCode);
        DemoDataGenerator::Options options;
        options.notes = 300;
        options.years = 1;
        DemoDataGenerator(*db).run(options);
        // The demo data must already keep every rule. Passing the current stock as the before
        // state makes the stock check compare the data with itself.
        const QStringList sound = brokenRules(*db, stockState(*db));
        QVERIFY2(sound.isEmpty(), qPrintable(QStringLiteral("antes de empezar: ") + sound.join(QStringLiteral("\n"))));
        before = stockState(*db);
        QSqlQuery q = db->exec(QStringLiteral("SELECT \"SERIE\", \"Numfra\" FROM cabfra"));
        while (q.next())
            invoicesBefore.insert(docKey(q.value(0).toString(), q.value(1).toDouble()));
    }

    QProcessEnvironment processEnv = QProcessEnvironment::systemEnvironment();
    // Workers get this test's configuration folder, and MOLVAR_HOME is removed so the home passed
    // as the first argument is the only one given.
    processEnv.insert(QStringLiteral("MOLVAR_CONFIG_DIR"), env.configFolder());
    processEnv.remove(QStringLiteral("MOLVAR_HOME"));
    QRandomGenerator rng(quint32(QDateTime::currentMSecsSinceEpoch()));
    const quint64 seedBase = rng.generate64();
    // Printed so a failing run's worker seeds, the base plus each worker's index, can be given
    // again.
    qInfo("semilla %llu", seedBase);
    std::vector<std::unique_ptr<QProcess>> running;
    const auto start = [&](double forSeconds, quint64 seed) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(processEnv);
        p->setProcessChannelMode(QProcess::SeparateChannels);
        // Arguments in the order the worker expects: home, company, seconds with one decimal,
        // seed.
        p->start(QStringLiteral(MOLVAR_SOAK_WORKER),
                 {env.home(), kCode, QString::number(forSeconds, 'f', 1), QString::number(seed)});
        QVERIFY(p->waitForStarted());
        running.push_back(std::move(p));
    };
    for (int i = 0; i < workers; ++i)
        start(seconds, seedBase + quint64(i));

    // One workstation dies at a random moment and another takes its place.
    QElapsedTimer clock;
    // Started with the workers so the replacement is given only the time left.
    clock.start();
    // Kills one worker between 20% and 60% of the run: 12 to 36 s for a 60 second run.
    const qint64 killAt = qint64(seconds * 1000 * (0.2 + 0.4 * rng.generateDouble()));
    QTest::qWait(int(killAt));
    ::kill(pid_t(running.front()->processId()), SIGKILL);
    running.front()->waitForFinished();
    QCOMPARE(running.front()->exitStatus(), QProcess::CrashExit);
    // The replacement runs for the time left, at least 1 s, with seed base + 1000, which differs
    // from the first workers' seeds when there are fewer than 1000 of them.
    start(qMax(1.0, seconds - clock.elapsed() / 1000.0), seedBase + 1000);

    QStringList errors;
    // Starts at 1 because index 0 is the killed worker, which printed no report.
    for (std::size_t i = 1; i < running.size(); ++i) {
        QProcess &p = *running[i];
        // Allows the run time plus two minutes.
        QVERIFY(p.waitForFinished(int(seconds * 1000) + 120000));
        const QByteArray out = p.readAllStandardOutput();
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
                 qPrintable(QString::fromUtf8(p.readAllStandardError())));
        const QJsonObject report = QJsonDocument::fromJson(out).object();
        qInfo("puesto %zu: %s", i, out.trimmed().constData());
        // Only the errors list fails the test; refusals are expected under contention.
        for (const QJsonValue &e : report.value(QStringLiteral("errores")).toArray())
            errors << e.toString();
    }
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));

    auto db = env.openCompany(kCode);
    // The final check compares stock with the state after the demo data, and collections only for
    // invoices made during the run.
    const QStringList broken = brokenRules(*db, before, invoicesBefore);
    QVERIFY2(broken.isEmpty(), qPrintable(broken.mid(0, 20).join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(TstSoak)
#include "tst_soak.moc"
