// Invoices of delivery notes without windows, on both engines: the
// amounts, the notes' states and the pending collection of an invoice, the
// series counter, the notes re-read in the invoice's transaction, and the
// deletion of an invoice.

#include "database.h"
#include "databaseerror.h"
#include "invoices.h"
#include "invoiceseries.h"
#include "noteinvoicing.h"
#include "record.h"
#include "storedrow.h"
#include "tablecomponent.h"
#include "tdm1.h"
#include "testenvironment.h"
#include "transaction.h"

#include <QDate>
#include <QtTest>

#include <atomic>
#include <optional>
#include <memory>
#include <thread>

using namespace molvar;

namespace {

// The only series that notes are given in this file; invoices may use A or B.
const QString A = QStringLiteral("A");
// The default date of the notes. Tests pass other dates when the cut-off of invoiceable notes
// matters.
const QDate kDate(2026, 11, 30);

} // namespace

// Each test gets a fresh environment and company module from init(). NoteInvoicing and Invoices
// are called directly on the database, with no windows.
class TestNoteInvoicing : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Tdm1> m_module;

    Database &db() { return m_module->database(); }

    void insert(const QString &table, const QList<QPair<QString, QVariant>> &values)
    {
        TableComponent t(db(), table);
        t.open();
        t.append();
        for (const auto &v : values)
            t.setValue(v.first, v.second);
        t.post();
    }

    // The vat flag becomes aiva "S" or "N", which decides whether the series' invoices carry VAT.
    void series(const QString &code, double next, bool vat)
    {
        insert(QStringLiteral("seriesfras"), {{QStringLiteral("Codigo"), code}, {QStringLiteral("Numero"), next},
                                              {QStringLiteral("aiva"), vat ? QStringLiteral("S") : QStringLiteral("N")},
                                              {QStringLiteral("Descripcion"), QStringLiteral("GENERAL")}});
    }

    // A closed note of the clinic with its three bases; returns its number.
    double note(double number, double clinic, double base1, double base2 = 0, const QDate &date = kDate,
                const QString &mark = QStringLiteral("S"))
    {
        // Base1 is at 21 % and Base2 at 10 %. Fc is dated only when the mark is "S", and removal
        // later uses that to tell a closed note ("S") from a never-closed one ("N").
        insert(QStringLiteral("cabalb"), {{QStringLiteral("Serie"), A}, {QStringLiteral("Albaran"), number},
                                          {QStringLiteral("Fecha"), date}, {QStringLiteral("Cliente"), clinic},
                                          {QStringLiteral("Marca"), mark}, {QStringLiteral("Factura"), 0.0},
                                          {QStringLiteral("Base1"), base1}, {QStringLiteral("Base2"), base2},
                                          {QStringLiteral("Iva1"), 21.0}, {QStringLiteral("Iva2"), 10.0},
                                          {QStringLiteral("Fc"), mark == QLatin1String("S") ? QVariant(date) : QVariant()},
                                          {QStringLiteral("Nompaciente"), QStringLiteral("PACIENTE %1").arg(number)},
                                          {QStringLiteral("Nombrepres"), QStringLiteral("DR. GÓMEZ")}});
        return number;
    }

    Record stored(const QString &table, const QStringList &fields, const QVariantList &values)
    {
        // A missing row gives an empty Record, so isValid() reports whether the row exists.
        return StoredRow::read(db(), table, fields, values).value_or(Record());
    }
    Record noteRecord(double number)
    {
        return stored(QStringLiteral("cabalb"), {QStringLiteral("Serie"), QStringLiteral("Albaran")}, {A, number});
    }
    Record invoiceRecord(const QString &s, double number)
    {
        // Invoices are read through the company's "fra" cursor and yield an empty Record when the
        // key is not found.
        auto view = m_module->openCursor(QStringLiteral("fra"));
        view->open();
        return view->findKey({s, number}) ? view->record() : Record();
    }
    double counter(const QString &code)
    {
        return stored(QStringLiteral("seriesfras"), {QStringLiteral("Codigo")}, {code}).asFloat(QStringLiteral("Numero"));
    }
    qint64 count(const QString &table)
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
    }

    // Every request names notes of series A and a fixed invoice date, which the notes' Fechafac
    // must take. The clinic defaults to 3.
    NoteInvoicing::Request request(const QList<double> &numbers, double clinic = 3, const QString &s = A)
    {
        NoteInvoicing::Request r;
        r.series = s;
        r.date = QDate(2026, 12, 1);
        r.clinic = clinic;
        for (double n : numbers)
            r.notes.append({A, n});
        return r;
    }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_env->createCompany();
        m_module = m_env->companyModule();
        // Retention is 15 % here, unlike the windows tests, so every total below is base + VAT −
        // 15 %.
        insert(QStringLiteral("parametros"), {{QStringLiteral("Ivan"), 21.0}, {QStringLiteral("Ivar"), 10.0},
                                              {QStringLiteral("Ivas"), 4.0}, {QStringLiteral("Irpf"), 15.0},
                                              {QStringLiteral("Seriea"), 1.0}});
        // Clinic 3 has a separate Razonsoc, used for the pending row's Nomcli. Clinic 4 is marked
        // "E" (exempt).
        insert(QStringLiteral("dentistas"), {{QStringLiteral("Codigo"), 3.0}, {QStringLiteral("Nombre"), QStringLiteral("CLÍNICA SOL")},
                                             {QStringLiteral("Razonsoc"), QStringLiteral("SOL DENTAL S.L.")},
                                             {QStringLiteral("Iva"), QStringLiteral("G")}});
        insert(QStringLiteral("dentistas"), {{QStringLiteral("Codigo"), 4.0}, {QStringLiteral("Nombre"), QStringLiteral("CLÍNICA MAR")},
                                             {QStringLiteral("Iva"), QStringLiteral("E")}});
        // A continues at 120 with VAT. B has counter 0 and no VAT, so its first invoice is number
        // 1.
        series(A, 120, true);
        series(QStringLiteral("B"), 0, false);
    }
    void cleanup()
    {
        // The module goes before the environment that created it.
        m_module.reset();
        m_env.reset();
    }

    // What an invoice of notes carries: the sum of the notes' whole bases,
    // the series' VAT, the company's retention, and one pending collection
    // of what is to be collected.
    void invoiceAmounts_data()
    {
        QTest::addColumn<QString>("series");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("importe");
        QTest::addColumn<double>("vat");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("number");
        // Notes 1 (100 + 50 at 10 %) and 2 (25): IMPORTE 175.
        // base 175, VAT 21 % 36.75, retention 15 % 26.25: 185.50
        QTest::newRow("series with VAT") << A << 0.0 << 175.0 << 21.0 << 185.5 << 120.0;
        // base 157.50, VAT 33.08, retention 23.62 (halves to even): 166.96
        QTest::newRow("discount") << A << 10.0 << 175.0 << 21.0 << 166.96 << 120.0;
        // A series without VAT; its counter at 0 starts at 1.
        QTest::newRow("series without VAT") << QStringLiteral("B") << 0.0 << 175.0 << 0.0 << 148.75 << 1.0;
    }
    void invoiceAmounts()
    {
        QFETCH(QString, series);
        QFETCH(double, discount);
        QFETCH(double, number);
        note(1, 3, 100, 50);
        note(2, 3, 25);
        auto r = request({1, 2}, 3, series);
        r.discount = discount;
        // Both notes belong to clinic 3 and are closed, so both are billed and result.notes is 2.
        const NoteInvoicing::Result result = NoteInvoicing::invoice(db(), r);
        QCOMPARE(result.number, number);
        QCOMPARE(result.notes, 2);
        const Record invoice = invoiceRecord(series, number);
        QTEST(invoice.asFloat(QStringLiteral("IMPORTE")), "importe");
        QTEST(invoice.asFloat(QStringLiteral("IVA")), "vat");
        QTEST(invoice.asFloat(QStringLiteral("total")), "total");
        // The request names no retention, so the company's 15 % is stored.
        QCOMPARE(invoice.asFloat(QStringLiteral("Irpf")), 15.0);
        // "A" is the invoice kind that removal treats as an invoice of notes (the "notes" row of
        // removingEachKind).
        QCOMPARE(invoice.asString(QStringLiteral("Tipofra")), QStringLiteral("A"));
        // The invoice's Razonsoc takes the clinic's Nombre, while the pending row's Nomcli below
        // takes the clinic's own Razonsoc.
        QCOMPARE(invoice.asString(QStringLiteral("Razonsoc")), QStringLiteral("CLÍNICA SOL"));
        QCOMPARE(result.total, invoice.asFloat(QStringLiteral("total")));
        for (double n : {1.0, 2.0}) {
            const Record billed = noteRecord(n);
            QCOMPARE(billed.asString(QStringLiteral("Marca")), QStringLiteral("F"));
            QCOMPARE(billed.asString(QStringLiteral("Serief")), series);
            QCOMPARE(billed.asFloat(QStringLiteral("Factura")), number);
            // Each billed note records the invoice's series, number and date, which deletion
            // clears again.
            QCOMPARE(billed.asDate(QStringLiteral("Fechafac")), QDate(2026, 12, 1));
        }
        const Record pending = stored(QStringLiteral("pendiente"), {QStringLiteral("Serie"), QStringLiteral("Factura")},
                                      {series, number});
        QVERIFY(pending.isValid());
        QCOMPARE(pending.asFloat(QStringLiteral("Total")), invoice.asFloat(QStringLiteral("total")));
        QCOMPARE(pending.asFloat(QStringLiteral("Pendiente")), invoice.asFloat(QStringLiteral("pendiente")));
        QCOMPARE(pending.asString(QStringLiteral("Nomcli")), QStringLiteral("SOL DENTAL S.L."));
        // The description joins the series and number after "FRA Nº:", for example "FRA Nº:A120".
        QCOMPARE(pending.asString(QStringLiteral("Descripcion")), QStringLiteral("FRA Nº:%1%2").arg(series).arg(number));
        // Autonum is 1 because this is the first pending row of the fresh company.
        QCOMPARE(pending.asFloat(QStringLiteral("Autonum")), 1.0);
        // The counter ends one past the number used: 121 for A and 2 for B.
        QCOMPARE(counter(series), number + 1);
    }

    // One note bills its whole base (reduced-rate lines too) and carries
    // its patient and prescriber.
    void oneNoteBillsItsWholeBase()
    {
        // IMPORTE takes both bases, 200 + 40 = 240, and base2 keeps the 10 % part apart.
        note(7, 3, 200, 40);
        const auto result = NoteInvoicing::invoice(db(), request({7}));
        const Record invoice = invoiceRecord(A, result.number);
        QCOMPARE(invoice.asFloat(QStringLiteral("IMPORTE")), 240.0);
        QCOMPARE(invoice.asFloat(QStringLiteral("base2")), 40.0);
        QCOMPARE(invoice.asString(QStringLiteral("Paciente")), QStringLiteral("PACIENTE 7"));
        QCOMPARE(invoice.asString(QStringLiteral("Nomdentista")), QStringLiteral("DR. GÓMEZ"));
    }

    // The counter never gives a used number: a typed-back counter is raised
    // past the series' invoices; with no series at all invoicing refuses.
    void numbering()
    {
        note(1, 3, 10);
        note(2, 3, 10);
        QCOMPARE(NoteInvoicing::invoice(db(), request({1})).number, 120.0);
        TableComponent s(db(), QStringLiteral("seriesfras"));
        s.open();
        QVERIFY(s.findKey({A}));
        s.edit();
        // Typing the counter back to 100, below the used 120, must not reuse a number: the next
        // invoice takes 121 and the counter becomes 122.
        s.setValue(QStringLiteral("Numero"), 100.0);
        s.post();
        QCOMPARE(NoteInvoicing::invoice(db(), request({2})).number, 121.0);
        QCOMPARE(counter(A), 122.0);

        // With no series rows at all, invoicing throws the no-series message and note 3 stays
        // closed.
        db().exec(QStringLiteral("DELETE FROM seriesfras"));
        note(3, 3, 10);
        try {
            NoteInvoicing::invoice(db(), request({3}));
            QFAIL("invoiced without a series");
        } catch (const DatabaseError &e) {
            QCOMPARE(e.message(), InvoiceSeries::noSeriesMessage());
        }
        QCOMPARE(noteRecord(3).asString(QStringLiteral("Marca")), QStringLiteral("S"));
    }

    // Two workstations invoicing at once get two numbers.
    void concurrentInvoicesGetTheirOwnNumbers()
    {
        note(1, 3, 10);
        note(2, 3, 20);
        // The open transaction keeps invoice 120 uncommitted while a second connection tries to
        // invoice note 2.
        Transaction first(db());
        const double mine = NoteInvoicing::invoice(db(), request({1})).number;
        std::atomic<bool> done{false};
        double theirs = 0;
        QString failure;
        // The thread opens its own company connection. theirs and failure are read only after
        // join(), and done is atomic because it is read while the thread runs.
        std::thread other([&] {
            try {
                auto conn = m_env->openCompany();
                NoteInvoicing::Request r = request({2});
                theirs = NoteInvoicing::invoice(*conn, r).number;
            } catch (const DatabaseError &e) {
                failure = e.message();
            }
            done = true;
        });
        // Gives the other connection 300 ms. `waited` then proves that it was still blocked behind
        // the first transaction, and after commit it takes 121 rather than 120.
        QTest::qWait(300);
        const bool waited = !done;
        first.commit();
        other.join();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(waited);
        QCOMPARE(mine, 120.0);
        QCOMPARE(theirs, 121.0);
        QCOMPARE(counter(A), 122.0);
    }

    // The notes are read again in the transaction: those reopened, already
    // invoiced or of another clinic meanwhile are left out; with none left
    // nothing at all changes.
    void notesAreReadAgain()
    {
        // Of notes 1–4 and the absent 99, only the closed notes of clinic 3 (1 and 4) are billed:
        // 100 + 30 = 130.
        note(1, 3, 100);
        note(2, 3, 50, 0, kDate, QStringLiteral("N"));
        note(3, 4, 70);
        note(4, 3, 30);
        const auto result = NoteInvoicing::invoice(db(), request({1, 2, 3, 4, 99}));
        QCOMPARE(result.notes, 2);
        QCOMPARE(invoiceRecord(A, result.number).asFloat(QStringLiteral("IMPORTE")), 130.0);
        QCOMPARE(noteRecord(2).asString(QStringLiteral("Marca")), QStringLiteral("N"));
        QCOMPARE(noteRecord(3).asFloat(QStringLiteral("Factura")), 0.0);

        const qint64 invoices = count(QStringLiteral("cabfra"));
        const qint64 pending = count(QStringLiteral("pendiente"));
        // Note 1 is now invoiced and note 2 is open, so no note is left and invoicing throws, as
        // it does for an empty request. Neither attempt adds an invoice or a pending row, or
        // raises the counter.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, NoteInvoicing::invoice(db(), request({1, 2})));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, NoteInvoicing::invoice(db(), request({})));
        QCOMPARE(count(QStringLiteral("cabfra")), invoices);
        QCOMPARE(count(QStringLiteral("pendiente")), pending);
        QCOMPARE(counter(A), result.number + 1);
    }

    // An exempt clinic is not invoiced with VAT unless that was confirmed.
    void exemptClinicNeedsConfirmation()
    {
        note(1, 4, 100);
        // Clinic 4's "E" makes it exempt. With series A, which has VAT, invoicing throws unless
        // vatForExemptClinic is set, and the refused note stays closed.
        QVERIFY(NoteInvoicing::clinicIsExempt(db(), 4));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, NoteInvoicing::invoice(db(), request({1}, 4)));
        QCOMPARE(noteRecord(1).asString(QStringLiteral("Marca")), QStringLiteral("S"));
        auto r = request({1}, 4);
        r.vatForExemptClinic = true;
        QCOMPARE(NoteInvoicing::invoice(db(), r).notes, 1);
        // Without VAT there is nothing to confirm.
        note(2, 4, 100);
        QCOMPARE(NoteInvoicing::invoice(db(), request({2}, 4, QStringLiteral("B"))).notes, 1);
    }

    void notesAndClinicsToInvoice()
    {
        // Notes 1 and 2 are closed notes of clinic 3 dated on or before the cut-off, note 3
        // belongs to clinic 4 and is dated later, and note 4 is open.
        note(1, 3, 10, 0, QDate(2026, 10, 31));
        note(2, 3, 10, 0, QDate(2026, 11, 30));
        note(3, 4, 10, 0, QDate(2026, 12, 5));
        note(4, 3, 10, 0, kDate, QStringLiteral("N"));
        // The cut-off is inclusive: note 2, dated on the cut-off, counts and open note 4 does not.
        // The earlier cut-off leaves only note 1.
        QCOMPARE(NoteInvoicing::invoiceableNotes(db(), 3, QDate(2026, 11, 30)).size(), 2);
        QCOMPARE(NoteInvoicing::invoiceableNotes(db(), 3, QDate(2026, 11, 1)).size(), 1);
        // Clinic 4 appears only once the cut-off reaches its note's date.
        QCOMPARE(NoteInvoicing::clinicsToInvoice(db(), QDate(2026, 11, 30)), QList<double>{3});
        QCOMPARE(NoteInvoicing::clinicsToInvoice(db(), QDate(2026, 12, 31)), (QList<double>{3, 4}));
    }

    // Deleting an invoice returns its notes (closed when they were closed)
    // and its pending collection goes; an invoice with money collected stays.
    void deletingAnInvoice()
    {
        note(1, 3, 100);
        note(2, 3, 50);
        // Clearing Fc makes note 2 look never closed, so removal returns it as "N" while note 1
        // goes back to "S".
        db().exec(QStringLiteral("UPDATE cabalb SET \"Fc\" = NULL WHERE \"Albaran\" = 2"));
        const auto result = NoteInvoicing::invoice(db(), request({1, 2}));
        // Removal adds exactly one row to log.
        const qint64 log = count(QStringLiteral("log"));
        QCOMPARE(Invoices::remove(db(), A, result.number), Invoices::RemoveResult::Removed);
        QCOMPARE(noteRecord(1).asString(QStringLiteral("Marca")), QStringLiteral("S"));
        QCOMPARE(noteRecord(2).asString(QStringLiteral("Marca")), QStringLiteral("N"));
        QCOMPARE(noteRecord(1).asFloat(QStringLiteral("Factura")), 0.0);
        QVERIFY(noteRecord(1).isNull(QStringLiteral("Serief")));
        QVERIFY(noteRecord(1).isNull(QStringLiteral("Fechafac")));
        QCOMPARE(count(QStringLiteral("pendiente")), 0);
        QCOMPARE(count(QStringLiteral("cabfra")), 0);
        QCOMPARE(count(QStringLiteral("log")), log + 1);
        QCOMPARE(counter(A), result.number + 1); // a deleted invoice gives no number back

        const auto again = NoteInvoicing::invoice(db(), request({1}));
        // Setting Pendiente to 10, below the invoice's total, counts as money collected. Removal
        // then reports Collected and keeps the invoice, the note's "F" and the pending row.
        db().exec(QStringLiteral("UPDATE pendiente SET \"Pendiente\" = 10"));
        QCOMPARE(Invoices::remove(db(), A, again.number), Invoices::RemoveResult::Collected);
        QCOMPARE(noteRecord(1).asString(QStringLiteral("Marca")), QStringLiteral("F"));
        QCOMPARE(count(QStringLiteral("pendiente")), 1);
        QCOMPARE(Invoices::remove(db(), A, 999), Invoices::RemoveResult::NotFound);
    }

    // Deleting follows the invoice's kind. Every invoice of the fixture has
    // three notes pointing at it (two closed with a closing date, one never
    // closed), one line of an article in stock with its feature record, and
    // a whole pending collection: an invoice of notes returns the notes, a
    // direct invoice gives its lines' stock back, any other kind keeps all.
    void removingEachKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("headerKept");
        QTest::addColumn<QStringList>("marks");
        QTest::addColumn<double>("stock");
        QTest::addColumn<qint64>("lines");
        QTest::addColumn<qint64>("pending");
        const QStringList invoiced = {QStringLiteral("F"), QStringLiteral("F"), QStringLiteral("F")};
        QTest::newRow("notes") << QStringLiteral("A") << int(Invoices::RemoveResult::Removed) << false
                               << QStringList{QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("N")} << 5.0
                               << qint64(1) << qint64(0);
        QTest::newRow("direct") << QStringLiteral("D") << int(Invoices::RemoveResult::Removed) << false << invoiced
                                << 7.0 << qint64(0) << qint64(0);
        QTest::newRow("other kind") << QStringLiteral("B") << int(Invoices::RemoveResult::Kept) << true << invoiced
                                    << 5.0 << qint64(1) << qint64(1);
    }
    void removingEachKind()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, marks);
        const double number = 57;
        // Stock 5 with a line of quantity 2: a direct invoice's removal gives the 2 back (7),
        // while the other kinds leave 5.
        insert(QStringLiteral("articulos"), {{QStringLiteral("Codigo"), QStringLiteral("COR1")},
                                             {QStringLiteral("Stock"), 5.0}, {QStringLiteral("Cstock"), QStringLiteral("S")}});
        insert(QStringLiteral("cabfra"), {{QStringLiteral("SERIE"), A}, {QStringLiteral("Numfra"), number},
                                          {QStringLiteral("Tipofra"), kind}, {QStringLiteral("FECHA"), kDate},
                                          {QStringLiteral("IMPORTE"), 100.0}});
        insert(QStringLiteral("linfra"), {{QStringLiteral("SERIE"), A}, {QStringLiteral("Numfra"), number},
                                          {QStringLiteral("REF"), QStringLiteral("COR1")}, {QStringLiteral("CANTIDAD"), 2.0}});
        insert(QStringLiteral("caracprote"), {{QStringLiteral("Serie"), A}, {QStringLiteral("Numfra"), number},
                                              {QStringLiteral("Lote"), QStringLiteral("L-1")}});
        insert(QStringLiteral("pendiente"), {{QStringLiteral("Autonum"), 1.0}, {QStringLiteral("Serie"), A},
                                             {QStringLiteral("Factura"), number}, {QStringLiteral("Total"), 100.0},
                                             {QStringLiteral("Pendiente"), 100.0}});
        for (double n : {1.0, 2.0, 3.0}) {
            // Note 3 is created open, so it has no Fc. All three notes are then marked invoiced on
            // invoice 57, and the "notes" row expects 3 to come back as "N".
            note(n, 3, 10, 0, kDate, n == 3.0 ? QStringLiteral("N") : QStringLiteral("S"));
            TableComponent notes(db(), QStringLiteral("cabalb"));
            notes.open();
            QVERIFY(notes.findKey({A, n}));
            notes.edit();
            notes.setValue(QStringLiteral("Marca"), QStringLiteral("F"));
            notes.setValue(QStringLiteral("Serief"), A);
            notes.setValue(QStringLiteral("Factura"), number);
            notes.setValue(QStringLiteral("Fechafac"), kDate);
            notes.post();
        }

        // The enum is compared as int because the data column is declared as int.
        QTEST(int(Invoices::remove(db(), A, number)), "result");
        QTEST(invoiceRecord(A, number).isValid(), "headerKept");
        for (int i = 0; i < 3; ++i) {
            const Record n = noteRecord(i + 1);
            QCOMPARE(n.asString(QStringLiteral("Marca")), marks.at(i));
            // A note counts as returned when its expected mark is not "F". It must then also lose
            // its invoice number, series and invoice date.
            const bool returned = marks.at(i) != QLatin1String("F");
            QCOMPARE(n.asFloat(QStringLiteral("Factura")), returned ? 0.0 : number);
            QCOMPARE(n.isNull(QStringLiteral("Serief")), returned);
            QCOMPARE(n.isNull(QStringLiteral("Fechafac")), returned);
        }
        QTEST(stored(QStringLiteral("articulos"), {QStringLiteral("Codigo")}, {QStringLiteral("COR1")})
                  .asFloat(QStringLiteral("Stock")),
              "stock");
        // The same "lines" column checks linfra and caracprote: both stay for the notes and other
        // kinds, and both go for a direct invoice.
        QTEST(count(QStringLiteral("linfra")), "lines");
        QTEST(count(QStringLiteral("caracprote")), "lines");
        QTEST(count(QStringLiteral("pendiente")), "pending");
    }

    // The retention of an invoice of notes is the one asked for, 0 too;
    // none asked, the company's.
    void retentionAsAsked_data()
    {
        QTest::addColumn<std::optional<double>>("asked");
        QTest::addColumn<double>("stored");
        QTest::addColumn<double>("total");
        // base 100, VAT 21
        QTest::newRow("company's") << std::optional<double>() << 15.0 << 106.0;
        // Typed 7 %: 100 + 21 − 7 = 114. An explicit 0 is honoured rather than falling back to 15:
        // 100 + 21 = 121.
        QTest::newRow("typed") << std::optional<double>(7.0) << 7.0 << 114.0;
        QTest::newRow("none at all") << std::optional<double>(0.0) << 0.0 << 121.0;
    }
    void retentionAsAsked()
    {
        QFETCH(std::optional<double>, asked);
        note(1, 3, 100);
        auto r = request({1});
        // An empty optional means no retention was asked for, so the company's 15 % applies.
        r.irpf = asked;
        const auto result = NoteInvoicing::invoice(db(), r);
        const Record invoice = invoiceRecord(A, result.number);
        QTEST(invoice.asFloat(QStringLiteral("Irpf")), "stored");
        QTEST(invoice.asFloat(QStringLiteral("total")), "total");
        // The pending row's Pendiente equals the invoice total, since nothing is collected yet.
        QTEST(stored(QStringLiteral("pendiente"), {QStringLiteral("Serie"), QStringLiteral("Factura")}, {A, result.number})
                  .asFloat(QStringLiteral("Pendiente")),
              "total");
    }

    // A new discount is stored with the pending collection's amounts worked
    // out again, to the cent; once money has been collected in any way,
    // nothing changes.
    void changingTheDiscount_data()
    {
        QTest::addColumn<double>("base");
        QTest::addColumn<double>("before");
        QTest::addColumn<double>("discount");
        QTest::addColumn<QString>("collected");
        QTest::addColumn<double>("total");
        // 100 - 2.5 = 97.5; VAT 20.48 (just above 20.475); retention 14.62
        // (14.625 goes to the even cent): 103.36
        QTest::newRow("halves") << 100.0 << 0.0 << 2.5 << QString() << 103.36;
        // 175 - 17.5 = 157.5; VAT 33.08; retention 23.62: 166.96
        QTest::newRow("ten per cent") << 175.0 << 0.0 << 10.0 << QString() << 166.96;
        // 175: VAT 36.75, retention 26.25
        QTest::newRow("back to none") << 175.0 << 10.0 << 0.0 << QString() << 185.5;
        // When money was collected, the change is refused and the total stays at 100 + 21 − 15 =
        // 106.
        QTest::newRow("a collection recorded") << 100.0 << 0.0 << 2.5 << QStringLiteral("cobros") << 106.0;
        QTest::newRow("collected on the invoice") << 100.0 << 0.0 << 2.5 << QStringLiteral("Icobro1") << 106.0;
        QTest::newRow("partly collected") << 100.0 << 0.0 << 2.5 << QStringLiteral("pendiente") << 106.0;
    }
    void changingTheDiscount()
    {
        QFETCH(double, base);
        QFETCH(double, before);
        QFETCH(double, discount);
        QFETCH(QString, collected);
        note(1, 3, base);
        auto r = request({1});
        r.discount = before;
        // The invoice is first made with the `before` discount, so the "back to none" row starts
        // from 10 %.
        const double number = NoteInvoicing::invoice(db(), r).number;
        const QVariantList key = {A, number};
        // Three separate ways to mark money as collected: a cobros row, Icobro1 on the invoice, or
        // Pendiente reduced below the total.
        if (collected == QLatin1String("cobros"))
            insert(QStringLiteral("cobros"), {{QStringLiteral("Clave"), 1.0}, {QStringLiteral("Serie"), A},
                                              {QStringLiteral("Factura"), number}, {QStringLiteral("Importe"), 10.0}});
        else if (collected == QLatin1String("Icobro1"))
            db().exec(QStringLiteral("UPDATE cabfra SET \"Icobro1\" = 10"));
        else if (collected == QLatin1String("pendiente"))
            db().exec(QStringLiteral("UPDATE pendiente SET \"Pendiente\" = \"Pendiente\" - 10"));
        // Keeps the pending row as it was, to prove that a refused change leaves it untouched.
        const Record pendingBefore =
            stored(QStringLiteral("pendiente"), {QStringLiteral("Serie"), QStringLiteral("Factura")}, key);

        const Invoices::DiscountResult result = Invoices::setDiscount(db(), A, number, discount);
        QCOMPARE(result, collected.isEmpty() ? Invoices::DiscountResult::Changed : Invoices::DiscountResult::Collected);
        const Record invoice = invoiceRecord(A, number);
        const Record pending = stored(QStringLiteral("pendiente"), {QStringLiteral("Serie"), QStringLiteral("Factura")}, key);
        // A refused change keeps the earlier discount and total. An accepted one stores the new
        // discount and reworks both the total and Pendiente to the same cent value.
        QCOMPARE(invoice.asFloat(QStringLiteral("DTO")), collected.isEmpty() ? discount : before);
        QTEST(invoice.asFloat(QStringLiteral("total")), "total");
        if (collected.isEmpty()) {
            QTEST(pending.asFloat(QStringLiteral("Total")), "total");
            QTEST(pending.asFloat(QStringLiteral("Pendiente")), "total");
        } else {
            QCOMPARE(pending.asFloat(QStringLiteral("Total")), pendingBefore.asFloat(QStringLiteral("Total")));
            QCOMPARE(pending.asFloat(QStringLiteral("Pendiente")), pendingBefore.asFloat(QStringLiteral("Pendiente")));
        }
        // An unknown invoice number gives NotFound rather than an exception.
        QCOMPARE(Invoices::setDiscount(db(), A, 999, 5), Invoices::DiscountResult::NotFound);
    }

    void seriesSelector()
    {
        // Series C is tied to clinic 3, whose Nombre appears in its selector entry.
        insert(QStringLiteral("seriesfras"), {{QStringLiteral("Codigo"), QStringLiteral("C")}, {QStringLiteral("Numero"), 5.0},
                                              {QStringLiteral("Dentista"), 3.0}, {QStringLiteral("aiva"), QStringLiteral("S")},
                                              {QStringLiteral("Descripcion"), QStringLiteral("SOL")}});
        const auto entries = InvoiceSeries::entries(db());
        // Counts A and B from init() plus C.
        QCOMPARE(entries.size(), 3);
        // The entry text joins code, description and clinic name, as shown in the expected string.
        QCOMPARE(entries.at(2).text, QStringLiteral("C  - SOL - CLÍNICA SOL"));
        // Applying a series to the parameters record gives 0 VAT for B, whose aiva is "N", and the
        // stored 21 for A. An unknown code gives an empty result.
        const auto applied = InvoiceSeries::apply(db(), QStringLiteral("B"), stored(QStringLiteral("parametros"), {}, {}));
        QVERIFY(applied);
        QCOMPARE(applied->vat, 0.0);
        QCOMPARE(InvoiceSeries::apply(db(), A, stored(QStringLiteral("parametros"), {}, {}))->vat, 21.0);
        QVERIFY(!InvoiceSeries::apply(db(), QStringLiteral("Z"), Record()));
    }
};

// No QApplication windows are needed, so the GUI-less main is used.
QTEST_GUILESS_MAIN(TestNoteInvoicing)
#include "tst_noteinvoicing.moc"
