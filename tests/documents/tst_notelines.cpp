// The rules of delivery-note lines without windows, on both engines: the
// bases and the stock after every save and delete, the note's own rates,
// composite articles, the state checks, the numbering of new notes, the
// deletion of a whole note, the batch summary and the totals of the
// selection for invoicing.

#include "batchrecords.h"
#include "database.h"
#include "databaseerror.h"
#include "deliverynotes.h"
#include "documentheaders.h"
#include "documentkind.h"
#include "documentlines.h"
#include "documentparameters.h"
#include "linepricing.h"
#include "noteselection.h"
#include "record.h"
#include "recordlocker.h"
#include "tablecomponent.h"
#include "tdm1.h"
#include "documenttestdata.h"
#include "testenvironment.h"
#include "transaction.h"

#include <QDate>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

using namespace molvar;

namespace {

// Every note in these tests is of series A.
const QString A = QStringLiteral("A");

// The three bases in the order Base1, Base2 and Base3, which match the normal, reduced and
// super-reduced rates set by setParameters.
struct Bases
{
    double b1, b2, b3;
};

} // namespace

// init builds a company with rates 21/10/4 and four articles. The helpers then drive
// DocumentHeaders, DocumentLines, BatchRecords, DeliveryNotes and NoteSelection the way the
// windows would, and they check the stored rows.
class TestNoteLines : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Tdm1> m_module;

    Database &db() { return m_module->database(); }

    // Edits the single parameters record, or creates it if it is missing; Re1 to Re3 stay fixed
    // while the VAT rates vary from test to test.
    void setParameters(double ivan, double ivar, double ivas)
    {
        testdata::setParameters(db(), {{QStringLiteral("Ivan"), ivan}, {QStringLiteral("Ivar"), ivar}, {QStringLiteral("Ivas"), ivas},
                                       {QStringLiteral("Re1"), 5.2}, {QStringLiteral("Re2"), 1.4}, {QStringLiteral("Re3"), 0.5}});
    }

    // Pvp2 is twice the price and Pcoste half of it, so price list "2" gives COR 200 and SRV 60 in
    // linePricing.
    void addArticle(const QString &code, const QString &vatClass, double price, double stock, bool controlled,
                    bool composite = false)
    {
        TableComponent a(db(), QStringLiteral("articulos"));
        a.open();
        a.append();
        a.setValue(QStringLiteral("Codigo"), code);
        a.setValue(QStringLiteral("Descripcion"), QString(QStringLiteral("ARTICULO ") + code));
        a.setValue(QStringLiteral("Iva"), vatClass);
        a.setValue(QStringLiteral("Pvp1"), price);
        a.setValue(QStringLiteral("Pvp2"), price * 2);
        a.setValue(QStringLiteral("Pcoste"), price / 2);
        a.setValue(QStringLiteral("Stock"), stock);
        a.setValue(QStringLiteral("Cstock"), controlled ? QStringLiteral("S") : QStringLiteral("N"));
        a.setValue(QStringLiteral("Compuesto"), composite ? QStringLiteral("S") : QStringLiteral("N"));
        a.post();
    }

    double stockOf(const QString &code)
    {
        return testdata::stockOf(db(), code);
    }

    // A new note of series A through the list's defaults; returns its number.
    double newNote(double clinic = 1)
    {
        TableComponent notes(db(), QStringLiteral("cabalb"));
        notes.open();
        const double proposed =
            DocumentHeaders::appendNew(notes, DocumentKind::note(), DocumentParameters::read(db()));
        notes.setValue(QStringLiteral("Cliente"), clinic);
        return DocumentHeaders::store(notes, DocumentKind::note(), proposed);
    }

    Record note(double number)
    {
        TableComponent notes(db(), QStringLiteral("cabalb"));
        notes.open();
        // An empty Record means the note is gone; deletingANoteTakesEverythingWithIt relies on its
        // isValid() being false.
        if (!notes.findKey({A, number}))
            return Record();
        return notes.record();
    }

    Bases basesOf(double number)
    {
        const Record r = note(number);
        return {r.asFloat(QStringLiteral("Base1")), r.asFloat(QStringLiteral("Base2")),
                r.asFloat(QStringLiteral("Base3"))};
    }

    void setNoteField(double number, const QString &field, const QVariant &value)
    {
        TableComponent notes(db(), QStringLiteral("cabalb"));
        notes.open();
        QVERIFY(notes.findKey({A, number}));
        notes.edit();
        notes.setValue(field, value);
        notes.post();
    }

    // A line as the line editor stores it: the article's price and rate
    // when it is chosen, the quantity typed.
    double saveNewLine(double number, const QString &ref, double quantity, std::optional<double> rate = {})
    {
        TableComponent lines(db(), QStringLiteral("linalb"));
        lines.open();
        lines.append();
        lines.setValue(QStringLiteral("Serie"), A);
        lines.setValue(QStringLiteral("Albaran"), number);
        fillArticle(lines, ref);
        lines.setValue(QStringLiteral("Cantidad"), quantity);
        if (rate)
            lines.setValue(QStringLiteral("Iva"), *rate);
        DocumentLines::save(DocumentKind::note(), lines);
        // numlin is read after save because the line number is assigned when the line is stored.
        return lines.asFloat(QStringLiteral("numlin"));
    }

    void fillArticle(TableComponent &lines, const QString &ref)
    {
        // An empty price list takes Pvp1, so lines stored through this helper carry the article's
        // first price.
        const auto article = LinePricing::article(db(), ref, QString(), DocumentParameters::read(db()));
        QVERIFY(article);
        lines.setValue(QStringLiteral("Ref"), article->code);
        lines.setValue(QStringLiteral("Concepto"), article->description);
        lines.setValue(QStringLiteral("Precio"), article->price);
        lines.setValue(QStringLiteral("Pcoste"), article->cost);
        lines.setValue(QStringLiteral("Iva"), article->rate);
    }

    // Edits the stored line: a new article (priced again) and/or quantity.
    void editLine(double number, double lineNumber, const QString &ref, double quantity)
    {
        TableComponent lines(db(), QStringLiteral("linalb"));
        // With these order fields the three findKey values are matched to Serie, Albaran and
        // numlin.
        lines.setOrderFields({QStringLiteral("Serie"), QStringLiteral("Albaran"), QStringLiteral("numlin")});
        lines.open();
        QVERIFY(lines.findKey({A, number, lineNumber}));
        lines.edit();
        // Only a changed article is priced again; a change of quantity alone keeps the stored
        // price and rate.
        if (lines.asString(QStringLiteral("Ref")) != ref)
            fillArticle(lines, ref);
        lines.setValue(QStringLiteral("Cantidad"), quantity);
        DocumentLines::save(DocumentKind::note(), lines);
    }

    qint64 count(const QString &table)
    {
        return testdata::rowCount(db(), table);
    }

    void addMaterial(double code, const QString &description, const QString &batch)
    {
        TableComponent m(db(), QStringLiteral("lotes"));
        m.open();
        m.append();
        m.setValue(QStringLiteral("Codigo"), code);
        m.setValue(QStringLiteral("Descripcion"), description);
        m.setValue(QStringLiteral("Lote"), batch);
        m.post();
    }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_env->createCompany();
        m_module = m_env->companyModule();
        // Each article in init covers one case: COR (class N, 100, stock 5, controlled), INC (R,
        // 50, stock 10, controlled), SRV (no class, 30, uncontrolled) and SUP (S, 12.5,
        // uncontrolled).
        setParameters(21, 10, 4);
        addArticle(QStringLiteral("COR"), QStringLiteral("N"), 100, 5, true);
        addArticle(QStringLiteral("INC"), QStringLiteral("R"), 50, 10, true);
        addArticle(QStringLiteral("SRV"), QString(), 30, 0, false);
        addArticle(QStringLiteral("SUP"), QStringLiteral("S"), 12.5, 0, false);
    }
    void cleanup()
    {
        m_module.reset();
        m_env.reset();
    }

    // Each step: "add REF QTY", "edit N REF QTY", "del N". After the steps
    // the note's bases and the stock of the two controlled articles.
    void basesAndStockFollowEveryLine_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<double>("base1");
        QTest::addColumn<double>("base2");
        QTest::addColumn<double>("base3");
        QTest::addColumn<double>("corStock");
        QTest::addColumn<double>("incStock");
        // Splits one data row into its steps at each '|'.
        const auto s = [](const char *text) { return QString::fromLatin1(text).split(QLatin1Char('|')); };
        // 3 × 100 at 21 % gives Base1 300, and COR's stock falls from 5 to 2.
        QTest::newRow("new line takes stock") << s("add COR 3") << 300.0 << 0.0 << 0.0 << 2.0 << 10.0;
        QTest::newRow("more quantity") << s("add COR 3|edit 1 COR 4") << 400.0 << 0.0 << 0.0 << 1.0 << 10.0;
        QTest::newRow("other article moves base and stock")
            << s("add COR 3|edit 1 COR 4|edit 1 INC 4") << 0.0 << 200.0 << 0.0 << 5.0 << 6.0;
        QTest::newRow("delete gives back") << s("add COR 3|edit 1 COR 4|del 1") << 0.0 << 0.0 << 0.0 << 5.0 << 10.0;
        // INC 1 × 50 goes to Base2, SUP 2 × 12.5 = 25 to Base3 and COR 1 × 100 to Base1; the
        // stocks become 4 and 9.
        QTest::newRow("reduced and super-reduced") << s("add INC 1|add SUP 2|add COR 1")
                                                   << 100.0 << 50.0 << 25.0 << 4.0 << 9.0;
        // SRV has no VAT class and is priced at the normal 21 %, so 2 × 30 lands in Base1; it is
        // not controlled, so neither stock moves.
        QTest::newRow("no class takes the normal rate") << s("add SRV 2") << 60.0 << 0.0 << 0.0 << 5.0 << 10.0;
        // Seven units on a stock of 5 are stored without refusal and leave −2.
        QTest::newRow("stock may go below zero") << s("add COR 7") << 700.0 << 0.0 << 0.0 << -2.0 << 10.0;
        QTest::newRow("delete of the middle line") << s("add COR 1|add INC 2|add SUP 1|del 2")
                                                   << 100.0 << 0.0 << 12.5 << 4.0 << 10.0;
    }
    void basesAndStockFollowEveryLine()
    {
        QFETCH(QStringList, steps);
        const double number = newNote();
        // Any first word other than "add" or "edit" is treated as "del N".
        for (const QString &step : steps) {
            const QStringList w = step.split(QLatin1Char(' '));
            if (w.at(0) == QLatin1String("add"))
                saveNewLine(number, w.at(1), w.at(2).toDouble());
            else if (w.at(0) == QLatin1String("edit"))
                editLine(number, w.at(1).toDouble(), w.at(2), w.at(3).toDouble());
            else
                QVERIFY(DocumentLines::remove(DocumentKind::note(), db(), A, number, w.at(1).toDouble()));
        }
        const Bases b = basesOf(number);
        QTEST(b.b1, "base1");
        QTEST(b.b2, "base2");
        QTEST(b.b3, "base3");
        QTEST(stockOf(QStringLiteral("COR")), "corStock");
        QTEST(stockOf(QStringLiteral("INC")), "incStock");
    }

    // Saving a line again without changing article or quantity moves no
    // stock; a changed price changes the base only.
    void unchangedLineMovesNoStock()
    {
        // Only price and discount change on the second save: 2 × 80 less 10 % gives Base1 144,
        // while COR's stock stays at 3.
        const double number = newNote();
        const double line = saveNewLine(number, QStringLiteral("COR"), 2);
        QCOMPARE(stockOf(QStringLiteral("COR")), 3.0);
        TableComponent lines(db(), QStringLiteral("linalb"));
        lines.open();
        QVERIFY(lines.locate({QStringLiteral("numlin")}, {line}));
        lines.edit();
        lines.setValue(QStringLiteral("Precio"), 80.0);
        lines.setValue(QStringLiteral("Dto"), 10.0);
        DocumentLines::save(DocumentKind::note(), lines);
        QCOMPARE(stockOf(QStringLiteral("COR")), 3.0);
        QCOMPARE(basesOf(number).b1, 144.0);
    }

    // The note keeps its own rates: after the company's normal rate changes,
    // an old line edited stays in the base of the note's rate, and a new
    // line at the new rate (none of the note's) counts in no base.
    void theNotesOwnRatesPlaceTheLines()
    {
        // The note takes 21/10/4 when it is created, and its line of COR keeps its stored 21 %
        // after the company's normal rate becomes 18.
        const double number = newNote();
        const double line = saveNewLine(number, QStringLiteral("COR"), 1);
        setParameters(18, 10, 4);
        // Editing only the quantity keeps the stored rate, so the line stays in Base1: 2 × 100 =
        // 200.
        editLine(number, line, QStringLiteral("COR"), 2);
        QCOMPARE(basesOf(number).b1, 200.0);
        saveNewLine(number, QStringLiteral("SRV"), 1); // priced at 18 %, not a rate of the note
        const Bases b = basesOf(number);
        QCOMPARE(b.b1, 200.0);
        QCOMPARE(b.b2 + b.b3, 0.0);
        // 18 matches none of the note's rates, so no base is found for it and the question shown
        // to the user names the rate.
        QVERIFY(!DocumentLines::baseFor(DocumentLines::ratesOf(note(number)), 18));
        QVERIFY(DocumentLines::unmatchedRateQuestion(18).contains(QStringLiteral("18 %")));
    }

    // Two equal rates: the line counts in the first of them only.
    void equalRatesCountInTheFirst()
    {
        // With rates 21, 0 and 0 a line at 0 % matches both Base2 and Base3 and counts in Base2
        // only; deleting it takes it out of the same base.
        setParameters(21, 0, 0);
        const double number = newNote();
        const double line = saveNewLine(number, QStringLiteral("SRV"), 1, 0.0);
        QCOMPARE(basesOf(number).b2, 30.0);
        QCOMPARE(basesOf(number).b3, 0.0);
        QVERIFY(DocumentLines::remove(DocumentKind::note(), db(), A, number, line));
        QCOMPARE(basesOf(number).b2, 0.0);
    }

    // Amounts are kept to the cent whatever the discounts.
    void basesAreSumsOfRoundedAmounts()
    {
        const double number = newNote();
        TableComponent lines(db(), QStringLiteral("linalb"));
        lines.open();
        // The lines are filled by hand rather than with fillArticle, so price, discount and rate
        // are exactly the odd values under test; the same TableComponent appends and saves three
        // times.
        for (int i = 0; i < 3; ++i) {
            lines.append();
            lines.setValue(QStringLiteral("Serie"), A);
            lines.setValue(QStringLiteral("Albaran"), number);
            lines.setValue(QStringLiteral("Ref"), QStringLiteral("SRV"));
            lines.setValue(QStringLiteral("Cantidad"), 3.0);
            lines.setValue(QStringLiteral("Precio"), 0.1);
            lines.setValue(QStringLiteral("Dto"), 33.0);
            lines.setValue(QStringLiteral("Iva"), 21.0);
            DocumentLines::save(DocumentKind::note(), lines);
        }
        // The discount is rounded to the cent (0.03), the net price is 0.07
        // and each line 0.21: the base is 0.63, not the 0.60 of the
        // unrounded 9 × 0.067.
        QCOMPARE(qRound64(basesOf(number).b1 * 100), 63);
        // An exact comparison with 0.63 works only because the stored base is built from amounts
        // already rounded to the cent.
        QCOMPARE(note(number).asFloat(QStringLiteral("Base1")), 0.63);
    }

    // A composite article gives its new line one record per entry of its
    // list; saving it again with the same article adds nothing.
    void compositeArticleFillsTheBatchRecords()
    {
        // CMP is composite; the three lotesa entries below form its list of materials and batches.
        addArticle(QStringLiteral("CMP"), QStringLiteral("N"), 10, 0, false, true);
        TableComponent list(db(), QStringLiteral("lotesa"));
        list.open();
        for (int i = 1; i <= 3; ++i) {
            list.append();
            list.setValue(QStringLiteral("Codigoa"), QStringLiteral("CMP"));
            list.setValue(QStringLiteral("Codigo"), double(i));
            list.setValue(QStringLiteral("Descripcion"), QStringLiteral("MATERIAL %1").arg(i));
            list.setValue(QStringLiteral("Lote"), QStringLiteral("L%1").arg(i));
            list.post();
        }
        const double number = newNote();
        const double line = saveNewLine(number, QStringLiteral("CMP"), 1);
        // One caracprote1 record per list entry, made when the line is first stored.
        QCOMPARE(count(QStringLiteral("caracprote1")), 3);
        // The same article saved with a new quantity adds no further records, so the count stays
        // 3.
        editLine(number, line, QStringLiteral("CMP"), 2);
        QCOMPARE(count(QStringLiteral("caracprote1")), 3);
        // The summary joins the records as "DESCRIPTION (Lote:BATCH)." in order.
        QCOMPARE(DeliveryNotes::batchSummary(db(), A, number),
                 QStringLiteral("MATERIAL 1 (Lote:L1).MATERIAL 2 (Lote:L2).MATERIAL 3 (Lote:L3)."));
        // Removing the line also removes its batch records.
        QVERIFY(DocumentLines::remove(DocumentKind::note(), db(), A, number, line));
        QCOMPARE(count(QStringLiteral("caracprote1")), 0);
    }

    // A closed or invoiced note changes through no line or batch operation,
    // and a refused save leaves stock and bases alone.
    void closedOrInvoicedNotesRefuseChanges_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("closed") << QStringLiteral("Marca") << QVariant(QStringLiteral("S"));
        QTest::newRow("invoiced") << QStringLiteral("Marca") << QVariant(QStringLiteral("F"));
        QTest::newRow("invoice number") << QStringLiteral("Factura") << QVariant(12.0);
    }
    void closedOrInvoicedNotesRefuseChanges()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        // The note gets one line and one batch record while still open; only then is the field set
        // that closes or invoices it.
        addMaterial(7, QStringLiteral("ZIRCONIO"), QStringLiteral("Z1"));
        const double number = newNote();
        const double line = saveNewLine(number, QStringLiteral("COR"), 1);
        TableComponent records(db(), QStringLiteral("caracprote1"));
        records.open();
        BatchRecords::appendFor(records, A, number, line);
        QVERIFY(BatchRecords::copyMaterial(db(), 7, records));
        BatchRecords::save(records);
        setNoteField(number, field, value);

        QVERIFY_THROWS_EXCEPTION(DatabaseError, saveNewLine(number, QStringLiteral("COR"), 1));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, editLine(number, line, QStringLiteral("COR"), 3));
        QVERIFY_THROWS_EXCEPTION(DatabaseError,
                                 DocumentLines::remove(DocumentKind::note(), db(), A, number, line));
        // refresh makes the component show the stored batch record, so remove has a row to act on.
        records.refresh();
        QVERIFY_THROWS_EXCEPTION(DatabaseError, BatchRecords::remove(records));
        BatchRecords::appendFor(records, A, number, line);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, BatchRecords::save(records));
        // Discards the refused append so the component holds no pending row.
        records.cancel();
        // Stock 5 − 1 = 4 and Base1 100 are the values from before the note was closed; none of
        // the refused operations changed them.
        QCOMPARE(stockOf(QStringLiteral("COR")), 4.0);
        QCOMPARE(basesOf(number).b1, 100.0);
        QCOMPARE(count(QStringLiteral("linalb")), 1);
        QCOMPARE(count(QStringLiteral("caracprote1")), 1);
    }

    // A note being edited on another workstation takes no line from here.
    void noteLockedElsewhereRefusesLines()
    {
        const double number = newNote();
        // A second connection, like another workstation, holds the note's header in edit mode.
        auto other = m_env->openCompany();
        TableComponent theirs(*other, QStringLiteral("cabalb"));
        theirs.open();
        QVERIFY(theirs.findKey({A, number}));
        theirs.edit();
        try {
            saveNewLine(number, QStringLiteral("COR"), 1);
            QFAIL("saved under another session's lock");
        } catch (const DatabaseError &e) {
            // The refusal must carry the RecordLocked code, not just any database error.
            QCOMPARE(e.code(), int(RecordLocked));
        }
        QCOMPARE(stockOf(QStringLiteral("COR")), 5.0);
        theirs.cancel();
        // Once the other session cancels, the same save goes through.
        saveNewLine(number, QStringLiteral("COR"), 1);
        QCOMPARE(basesOf(number).b1, 100.0);
    }

    // Two workstations saving lines of one note at the same time: the
    // second waits for the first and counts its line too.
    void concurrentLinesKeepEveryAmount()
    {
        const double number = newNote();
        // The first workstation's transaction stays open until commit, so the second thread's save
        // of a line of the same note has to wait.
        Transaction first(db());
        saveNewLine(number, QStringLiteral("COR"), 1);
        std::atomic<bool> done{false};
        QString failure;
        std::thread second([&] {
            try {
                auto other = m_env->openCompany();
                TableComponent lines(*other, QStringLiteral("linalb"));
                lines.open();
                lines.append();
                lines.setValue(QStringLiteral("Serie"), A);
                lines.setValue(QStringLiteral("Albaran"), number);
                lines.setValue(QStringLiteral("Ref"), QStringLiteral("INC"));
                lines.setValue(QStringLiteral("Cantidad"), 2.0);
                lines.setValue(QStringLiteral("Precio"), 50.0);
                lines.setValue(QStringLiteral("Iva"), 10.0);
                DocumentLines::save(DocumentKind::note(), lines);
            } catch (const DatabaseError &e) {
                failure = e.message();
            }
            done = true;
        });
        // If the thread has not finished after 300 ms it is taken as waiting; waited records that
        // before the commit releases it.
        QTest::qWait(300);
        const bool waited = !done;
        first.commit();
        second.join();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(waited);
        const Bases b = basesOf(number);
        // Both lines count: COR 100 in Base1 and INC 2 × 50 at 10 % in Base2, with INC's stock
        // down from 10 to 8.
        QCOMPARE(b.b1, 100.0);
        QCOMPARE(b.b2, 100.0);
        QCOMPARE(stockOf(QStringLiteral("INC")), 8.0);
        // Two distinct numlin values show the waiting line got a number of its own instead of
        // repeating the first line's.
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(DISTINCT numlin) FROM linalb")).toInt(), 2);
    }

    // New notes take the next number inside the transaction that stores
    // them; a typed number is kept; a typed duplicate is raised.
    void newNotesAreNumberedWhenStored()
    {
        // An empty series starts at 1; each stored note takes the next number.
        QCOMPARE(newNote(), 1.0);
        QCOMPARE(newNote(), 2.0);
        TableComponent a(db(), QStringLiteral("cabalb"));
        a.open();
        const double proposedA = DocumentHeaders::appendNew(a, DocumentKind::note(), DocumentParameters::read(db()));
        QCOMPARE(proposedA, 3.0);
        // A note is stored between proposal and store, so the proposed 3 is already taken and
        // store writes 4.
        newNote(); // another workstation stores 3 meanwhile
        QCOMPARE(DocumentHeaders::store(a, DocumentKind::note(), proposedA), 4.0);

        TableComponent typed(db(), QStringLiteral("cabalb"));
        typed.open();
        const double proposed =
            DocumentHeaders::appendNew(typed, DocumentKind::note(), DocumentParameters::read(db()));
        typed.setValue(QStringLiteral("Albaran"), 40.0);
        // A typed number is kept as given, and the next new note follows it with 41.
        QCOMPARE(DocumentHeaders::store(typed, DocumentKind::note(), proposed), 40.0);
        QCOMPARE(newNote(), 41.0);

        // The cursor "alb" of the module goes through the same appendNew and store as a plain
        // table.
        auto cursor = m_module->openCursor(QStringLiteral("alb"));
        cursor->open();
        const double p = DocumentHeaders::appendNew(*cursor, DocumentKind::note(), DocumentParameters::read(db()));
        cursor->setValue(QStringLiteral("Albaran"), 2.0);
        // 2, 3 and 4 are taken: the typed number is raised to 5.
        QCOMPARE(DocumentHeaders::store(*cursor, DocumentKind::note(), p), 5.0);
        const Record stored = note(5);
        QCOMPARE(stored.asString(QStringLiteral("Marca")), QStringLiteral("N"));
        // New notes take these defaults: Compensacion "S", Iva2 from the reduced rate (10) and
        // today's date.
        QCOMPARE(note(1).asString(QStringLiteral("Compensacion")), QStringLiteral("S"));
        QCOMPARE(note(1).asFloat(QStringLiteral("Iva2")), 10.0);
        QCOMPARE(note(1).asDate(QStringLiteral("Fecha")), QDate::currentDate());
    }

    // Valid text is a whole number from 1 up to eight digits; zero, a sign, a decimal comma, nine
    // digits and empty text are refused.
    void numberBoxTakesPositiveWholeNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << QStringLiteral("57") << true;
        QTest::newRow("eight digits") << QStringLiteral("12345678") << true;
        QTest::newRow("zero") << QStringLiteral("0") << false;
        QTest::newRow("negative") << QStringLiteral("-3") << false;
        QTest::newRow("decimal") << QStringLiteral("2,5") << false;
        QTest::newRow("nine digits") << QStringLiteral("123456789") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void numberBoxTakesPositiveWholeNumbers()
    {
        QFETCH(QString, text);
        QTEST(DocumentHeaders::isValidNumberText(text), "valid");
    }

    // Deleting a note removes its lines and records, gives the stock back
    // and writes one log entry; an invoiced note stays whole.
    void deletingANoteTakesEverythingWithIt()
    {
        // Note number gets COR 2, INC 3 and SRV 1, and note keep gets COR 1. That leaves COR at 5
        // − 1 − 2 = 2 and INC at 7 before the delete, and five batch records on the two lines of
        // note number.
        addMaterial(7, QStringLiteral("ZIRCONIO"), QStringLiteral("Z1"));
        const double number = newNote();
        const double keep = newNote();
        saveNewLine(keep, QStringLiteral("COR"), 1);
        QList<double> lines;
        lines << saveNewLine(number, QStringLiteral("COR"), 2) << saveNewLine(number, QStringLiteral("INC"), 3)
              << saveNewLine(number, QStringLiteral("SRV"), 1);
        Transaction tx(db());
        BatchRecords::addMaterials(db(), A, number, lines.at(0), {7, 7});
        BatchRecords::addMaterials(db(), A, number, lines.at(1), {7, 7, 7});
        tx.commit();
        QCOMPARE(count(QStringLiteral("caracprote1")), 5);
        const qint64 logBefore = count(QStringLiteral("log"));

        // The delete must remove all five records and the three lines, return COR to 4 and INC to
        // 10, and add exactly one log row; only the line of keep remains.
        QCOMPARE(DeliveryNotes::remove(db(), A, number, QStringLiteral("brwalbaran")),
                 DeliveryNotes::RemoveResult::Removed);
        QCOMPARE(count(QStringLiteral("caracprote1")), 0);
        QCOMPARE(count(QStringLiteral("linalb")), 1);
        QVERIFY(!note(number).isValid());
        QCOMPARE(count(QStringLiteral("log")), logBefore + 1);
        QCOMPARE(stockOf(QStringLiteral("COR")), 4.0);
        QCOMPARE(stockOf(QStringLiteral("INC")), 10.0);

        // With an invoice number, keep is refused as Invoiced and its line stays.
        setNoteField(keep, QStringLiteral("Factura"), 3.0);
        QCOMPARE(DeliveryNotes::remove(db(), A, keep, QStringLiteral("brwalbaran")),
                 DeliveryNotes::RemoveResult::Invoiced);
        QCOMPARE(count(QStringLiteral("linalb")), 1);
        // A number that does not exist gives NotFound, called here without the third argument.
        QCOMPARE(DeliveryNotes::remove(db(), A, 999), DeliveryNotes::RemoveResult::NotFound);
    }

    void unknownMaterialIsRefused()
    {
        const double number = newNote();
        const double line = saveNewLine(number, QStringLiteral("SRV"), 1);
        Transaction tx(db());
        // Material 99 was never added to lotes, so adding it to the line throws.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, BatchRecords::addMaterials(db(), A, number, line, {99}));
    }

    // Close from the editor sets both dates, from the list only Fechafab;
    // reopening clears Fechafab and keeps Fc.
    void closingAndReopening()
    {
        const double number = newNote();
        // A new open note can be closed but not invoiced.
        QVERIFY(DeliveryNotes::canClose(note(number)));
        QVERIFY(!DeliveryNotes::canInvoice(note(number)));
        TableComponent notes(db(), QStringLiteral("cabalb"));
        notes.open();
        QVERIFY(notes.findKey({A, number}));
        // Closing from the list sets Marca "S" and Fechafab to today and leaves Fc null; the
        // closed note becomes read-only and can be reopened.
        DeliveryNotes::close(notes, DeliveryNotes::CloseFrom::List);
        QCOMPARE(note(number).asString(QStringLiteral("Marca")), QStringLiteral("S"));
        QCOMPARE(note(number).asDate(QStringLiteral("Fechafab")), QDate::currentDate());
        QVERIFY(note(number).isNull(QStringLiteral("Fc")));
        QVERIFY(DeliveryNotes::isReadOnly(note(number)));
        QVERIFY(DeliveryNotes::canReopen(note(number)));
        DeliveryNotes::reopen(notes);
        QVERIFY(note(number).isNull(QStringLiteral("Fechafab")));
        QCOMPARE(note(number).asString(QStringLiteral("Marca")), QStringLiteral("N"));
        // Closing from the editor also sets Fc, which survives the next reopen while Fechafab is
        // cleared.
        DeliveryNotes::close(notes, DeliveryNotes::CloseFrom::Editor);
        QCOMPARE(note(number).asDate(QStringLiteral("Fc")), QDate::currentDate());
        DeliveryNotes::reopen(notes);
        QCOMPARE(note(number).asDate(QStringLiteral("Fc")), QDate::currentDate());
        // An invoice number makes the note impossible to close.
        setNoteField(number, QStringLiteral("Factura"), 4.0);
        QVERIFY(!DeliveryNotes::canClose(note(number)));
    }

    // The summary takes the first 16 records, in line order, and leaves out
    // those without a batch.
    void batchSummaryTakesTheFirstSixteen()
    {
        // Material 1 has no batch and goes first, followed by 20 materials with batches, 21
        // records on one line in all.
        const double number = newNote();
        const double second = saveNewLine(number, QStringLiteral("SRV"), 1);
        addMaterial(1, QStringLiteral("SIN LOTE"), QString());
        for (int i = 1; i <= 20; ++i)
            addMaterial(100 + i, QStringLiteral("M%1").arg(i), QStringLiteral("B%1").arg(i));
        Transaction tx(db());
        QList<double> codes{1};
        for (int i = 1; i <= 20; ++i)
            codes << 100 + i;
        BatchRecords::addMaterials(db(), A, number, second, codes);
        tx.commit();
        // Of the first 16 records the one without a batch is left out, so only M1 to M15 appear.
        QString expected;
        for (int i = 1; i <= 15; ++i)
            expected += QStringLiteral("M%1 (Lote:B%1).").arg(i);
        QCOMPARE(DeliveryNotes::batchSummary(db(), A, number), expected);

        TableComponent notes(db(), QStringLiteral("cabalb"));
        notes.open();
        QVERIFY(notes.findKey({A, number}));
        DeliveryNotes::storeBatchSummary(notes);
        QCOMPARE(note(number).asString(QStringLiteral("mlotes")), expected);
        // A note without records stores an empty summary.
        const double empty = newNote();
        QVERIFY(notes.findKey({A, empty}));
        DeliveryNotes::storeBatchSummary(notes);
        QVERIFY(note(empty).asString(QStringLiteral("mlotes")).isEmpty());
    }

    // What a price list and a VAT class give a line, and when the stock
    // warning is due.
    void linePricing_data()
    {
        // List "3" finds an empty Pvp3 and falls back to Pvp1 (100), and list "9" names no column
        // and also takes Pvp1. SRV has no class and takes the normal 21 % with list 2's 60.
        QTest::addColumn<QString>("ref");
        QTest::addColumn<QString>("priceList");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("rate");
        QTest::newRow("list 1") << QStringLiteral("COR") << QStringLiteral("1") << 100.0 << 21.0;
        QTest::newRow("list 2") << QStringLiteral("COR") << QStringLiteral("2") << 200.0 << 21.0;
        QTest::newRow("list 3 empty price") << QStringLiteral("COR") << QStringLiteral("3") << 100.0 << 21.0;
        QTest::newRow("no list") << QStringLiteral("INC") << QString() << 50.0 << 10.0;
        QTest::newRow("list naming no column") << QStringLiteral("SUP") << QStringLiteral("9") << 12.5 << 4.0;
        QTest::newRow("no class") << QStringLiteral("SRV") << QStringLiteral("2") << 60.0 << 21.0;
    }
    void linePricing()
    {
        QFETCH(QString, ref);
        QFETCH(QString, priceList);
        const auto a = LinePricing::article(db(), ref, priceList, DocumentParameters::read(db()));
        QVERIFY(a);
        QTEST(a->price, "price");
        QTEST(a->rate, "rate");
        // An unknown code and an empty code both give no article.
        QVERIFY(!LinePricing::article(db(), QStringLiteral("NADA"), priceList, DocumentParameters::read(db())));
        QVERIFY(!LinePricing::article(db(), QString(), priceList, DocumentParameters::read(db())));
    }

    void stockWarning_data()
    {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("previousRef");
        QTest::addColumn<double>("previousQuantity");
        QTest::addColumn<bool>("short");
        // COR has 5 in stock
        QTest::newRow("within stock") << 5.0 << QString() << 0.0 << false;
        QTest::newRow("above stock") << 6.0 << QString() << 0.0 << true;
        QTest::newRow("same article counts its own") << 8.0 << QStringLiteral("COR") << 3.0 << false;
        QTest::newRow("other article does not") << 8.0 << QStringLiteral("INC") << 3.0 << true;
        QTest::newRow("zero quantity") << 0.0 << QString() << 0.0 << false;
    }
    void stockWarning()
    {
        QFETCH(double, quantity);
        QFETCH(QString, previousRef);
        QFETCH(double, previousQuantity);
        const auto a = LinePricing::article(db(), QStringLiteral("COR"), QString(), DocumentParameters::read(db()));
        QVERIFY(a);
        QTEST(LinePricing::stockShort(*a, quantity, previousRef, previousQuantity), "short");
        const auto free = LinePricing::article(db(), QStringLiteral("SRV"), QString(), DocumentParameters::read(db()));
        // SRV is not stock-controlled and is never short, whatever the quantity.
        QVERIFY(!LinePricing::stockShort(*free, 1000, QString(), 0));
    }

    // The selection lists the closed, not invoiced notes of the clinic, and
    // its total is what the stored notes hold at the end.
    void selectionForInvoicing()
    {
        QList<double> numbers;
        for (double base : {100.0, 50.0, 25.0}) {
            // Clinic 7 gets three closed notes with bases 100, 50 and 25, then one open note, one
            // invoiced note, and one closed note of clinic 8. Only the first three may be selected
            // for invoicing.
            const double n = newNote(7);
            setNoteField(n, QStringLiteral("Base1"), base);
            setNoteField(n, QStringLiteral("Marca"), QStringLiteral("S"));
            numbers << n;
        }
        newNote(7); // open
        const double otherClinic = newNote(8);
        setNoteField(otherClinic, QStringLiteral("Marca"), QStringLiteral("S"));
        const double invoiced = newNote(7);
        setNoteField(invoiced, QStringLiteral("Marca"), QStringLiteral("S"));
        setNoteField(invoiced, QStringLiteral("Factura"), 9.0);
        setNoteField(invoiced, QStringLiteral("Serief"), QStringLiteral("A"));

        auto cursor = m_module->openCursor(QStringLiteral("alb"));
        cursor->open();
        NoteSelection::restrict(*cursor, 7);
        QList<double> shown;
        for (cursor->first(); !cursor->eof(); cursor->next())
            shown << cursor->asFloat(QStringLiteral("Albaran"));
        // The restricted cursor shows just the three selectable notes, in number order.
        QCOMPARE(shown, numbers);

        QList<NoteSelection::NoteId> ids;
        for (double n : numbers)
            ids.append({A, n});
        // 100 + 50 + 25 = 175; the first two give 150.
        QCOMPARE(NoteSelection::total(db(), 7, ids), 175.0);
        QCOMPARE(NoteSelection::total(db(), 7, ids.mid(0, 2)), 150.0);
        // Reopening note 1 removes it from the total (75) and from the notes still selectable,
        // which leaves 2.
        setNoteField(numbers.at(0), QStringLiteral("Marca"), QStringLiteral("N")); // reopened meanwhile
        QCOMPARE(NoteSelection::total(db(), 7, ids), 75.0);
        QCOMPARE(NoteSelection::stillSelectable(db(), 7, ids).size(), 2);
        // The result text joins series and number with no space.
        QCOMPARE(NoteSelection::resultText(ids.at(1)), QStringLiteral("A2"));
        // An empty selection totals 0.
        QCOMPARE(NoteSelection::total(db(), 7, {}), 0.0);

        // After release the cursor shows all six notes of every clinic again, starting from note
        // 1.
        NoteSelection::release(*cursor);
        cursor->first();
        QCOMPARE(cursor->asFloat(QStringLiteral("Albaran")), 1.0);
        QCOMPARE(cursor->recordCount(), 6);
    }
};

QTEST_GUILESS_MAIN(TestNoteLines)
#include "tst_notelines.moc"
