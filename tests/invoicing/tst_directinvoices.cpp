// Direct invoices without windows, on both engines: the sums of the
// header, the stock of the lines' articles, the composite lists, the
// batches summary, the number reserved when the header is stored, and the
// invoice taken in from JSON.

#include "database.h"
#include "databaseerror.h"
#include "directinvoices.h"
#include "documentlines.h"
#include "documentparameters.h"
#include "invoices.h"
#include "record.h"
#include "storedrow.h"
#include "tablecomponent.h"
#include "tdm1.h"
#include "testenvironment.h"

#include <QDate>
#include <QtTest>

#include <memory>

using namespace molvar;

namespace {

// Default series for every helper and test. It is the only series that init registers, with its
// counter at 40, so intake is expected to number its invoice 40.
const QString A = QStringLiteral("A");

// One invoice line for the sums data. Quantity defaults to 1 and discount to 0, so a row such as
// {100, 21} gives only price and rate. The discount is a percentage: {33.33, 21, 3, 10} gives
// 99.99 less 10 %, expected as 89.99.
struct Line
{
    double price;
    double rate;
    double quantity = 1;
    double discount = 0;
};

} // namespace

// Registers QList<Line> with the meta-type system, so it can serve as a QTest data column and be
// read back with QFETCH.
Q_DECLARE_METATYPE(QList<Line>)

class TestDirectInvoices : public QObject
{
    Q_OBJECT

private:
    // Built anew in init and released in cleanup, so each test starts from a freshly created
    // company.
    std::unique_ptr<TestEnvironment> m_env;
    // Taken from m_env, and released before it in cleanup.
    std::unique_ptr<Tdm1> m_module;

    // Valid only between init and cleanup, while m_module exists.
    Database &db() { return m_module->database(); }

    // Opens the table, appends one row, sets each field in the order given, then posts. Fields
    // left out keep whatever TableComponent gives a new row.
    void insert(const QString &table, const QList<QPair<QString, QVariant>> &values)
    {
        TableComponent t(db(), table);
        t.open();
        t.append();
        for (const auto &v : values)
            t.setValue(v.first, v.second);
        t.post();
    }

    // Cstock "S" marks the article as stock-controlled. Composite "S" makes saving a line of it
    // copy its lotesa list into caracprote.
    void article(const QString &code, double price, const QString &stockControlled, double stock,
                 const QString &composite = QStringLiteral("N"))
    {
        insert(QStringLiteral("articulos"), {{QStringLiteral("Codigo"), code},
                                             {QStringLiteral("Descripcion"), QString(QStringLiteral("ART ") + code)},
                                             {QStringLiteral("Pvp1"), price}, {QStringLiteral("Cstock"), stockControlled},
                                             {QStringLiteral("Stock"), stock}, {QStringLiteral("Compuesto"), composite}});
    }
    // Reads the Stock of one article by code. A missing article is read through an empty Record
    // instead of failing here.
    double stock(const QString &code)
    {
        return StoredRow::read(db(), QStringLiteral("articulos"), {QStringLiteral("Codigo")}, {code})
            .value_or(Record())
            .asFloat(QStringLiteral("Stock"));
    }
    // The stored header of one invoice, by series and number. It is an empty Record when no such
    // header exists.
    Record header(double number, const QString &series = A)
    {
        return StoredRow::read(db(), QStringLiteral("cabfra"), {QStringLiteral("SERIE"), QStringLiteral("Numfra")},
                               {series, number})
            .value_or(Record());
    }
    // The series' counter in seriesfras. init sets it to 40, and the tests check how storing moves
    // it.
    double counter(const QString &code)
    {
        return StoredRow::read(db(), QStringLiteral("seriesfras"), {QStringLiteral("Codigo")}, {code})
            .value_or(Record())
            .asFloat(QStringLiteral("Numero"));
    }
    // The table name is joined into the SQL text, so only literal table names are passed here.
    qint64 count(const QString &table)
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
    }

    // A new invoice stored through the editor's path, with the rates given.
    double newInvoice(Database &conn, double iva1 = 21, double iva2 = 10, double iva3 = 4)
    {
        // Opens a header table on the connection given, so another workstation's connection could
        // be used too.
        TableComponent headers(conn, QStringLiteral("cabfra"));
        headers.open();
        headers.append();
        // applyNewDefaults returns the number it proposes. That number is handed to storeNew,
        // which returns the number actually stored; numberReservedOnce shows the two can differ.
        const double proposed = DirectInvoices::applyNewDefaults(headers);
        // The rates are set after the defaults, so they replace the ones read from parametros.
        headers.setValue(QStringLiteral("iva1"), iva1);
        headers.setValue(QStringLiteral("iva2"), iva2);
        headers.setValue(QStringLiteral("iva3"), iva3);
        return DirectInvoices::storeNew(headers, proposed);
    }

    // Saves a new line (or, with `lineNumber`, edits that line) of the
    // invoice; returns its number.
    double saveLine(double number, const QString &ref, double quantity, double price = 10, double rate = 21,
                    double lineNumber = 0, double discount = 0)
    {
        // Appending needs the stored header and the document parameters, so the invoice must be
        // stored before its first line.
        TableComponent lines(db(), QStringLiteral("linfra"));
        lines.open();
        if (lineNumber == 0) {
            DirectInvoices::appendLine(lines, header(number), DocumentParameters::read(db()));
        } else {
            // Editing looks the line up by series, number and numlin. A line that is not found
            // returns 0 without saving anything.
            if (!lines.locate({QStringLiteral("SERIE"), QStringLiteral("Numfra"), QStringLiteral("numlin")},
                              {A, number, lineNumber}))
                return 0;
            lines.edit();
        }
        lines.setValue(QStringLiteral("REF"), ref);
        lines.setValue(QStringLiteral("CANTIDAD"), quantity);
        lines.setValue(QStringLiteral("PRECIO"), price);
        lines.setValue(QStringLiteral("DTO"), discount);
        lines.setValue(QStringLiteral("Iva"), rate);
        // saveLine is where the header sums, stock moves and composite lists are expected to
        // follow the line, as the tests below check.
        DirectInvoices::saveLine(lines);
        // numlin is read after saving, so an appended line reports the number it was given.
        return lines.asFloat(QStringLiteral("numlin"));
    }

    // Counts the caracprote records that belong to one line of one invoice in series A.
    qint64 records(double number, double lineNumber)
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM caracprote WHERE \"Serie\" = ? AND \"Numfra\" = ? "
                                          "AND \"nlinea\" = ?"),
                           {A, number, lineNumber})
            .toLongLong();
    }

private Q_SLOTS:
    // Every test runs on a new company.
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_env->createCompany();
        m_module = m_env->companyModule();
        // Rates 21, 10 and 4, IRPF 15 and RE 5.2 in parametros. newInvoiceDefaults expects these
        // to be copied into a new header.
        insert(QStringLiteral("parametros"), {{QStringLiteral("Ivan"), 21.0}, {QStringLiteral("Ivar"), 10.0},
                                              {QStringLiteral("Ivas"), 4.0}, {QStringLiteral("Irpf"), 15.0},
                                              {QStringLiteral("IVA"), 21.0}, {QStringLiteral("Re1"), 5.2}});
        // Series A with its counter at 40 and aiva "S".
        insert(QStringLiteral("seriesfras"), {{QStringLiteral("Codigo"), A}, {QStringLiteral("Numero"), 40.0},
                                              {QStringLiteral("aiva"), QStringLiteral("S")},
                                              {QStringLiteral("Descripcion"), QStringLiteral("GENERAL")}});
    }
    void cleanup()
    {
        m_module.reset();
        m_env.reset();
    }

    // The Record overload on header 7 of A proposes 8, one past the stored number, not the
    // counter's 40. Series B's 90 does not affect it.
    void newInvoiceDefaults()
    {
        insert(QStringLiteral("cabfra"), {{QStringLiteral("SERIE"), A}, {QStringLiteral("Numfra"), 7.0}});
        insert(QStringLiteral("cabfra"), {{QStringLiteral("SERIE"), QStringLiteral("B")}, {QStringLiteral("Numfra"), 90.0}});
        Record record = header(7);
        DirectInvoices::applyNewDefaults(db(), record);
        QCOMPARE(record.asString(QStringLiteral("SERIE")), A);
        QCOMPARE(record.asFloat(QStringLiteral("Numfra")), 8.0);
        QCOMPARE(record.asDate(QStringLiteral("FECHA")), QDate::currentDate());
        QCOMPARE(record.asString(QStringLiteral("Tipofra")), QStringLiteral("D"));
        QCOMPARE(record.asFloat(QStringLiteral("Irpf")), 15.0);
        QCOMPARE(record.asFloat(QStringLiteral("iva2")), 10.0);
        QCOMPARE(record.asFloat(QStringLiteral("iva3")), 4.0);
        QCOMPARE(record.asFloat(QStringLiteral("re1")), 5.2);
    }

    // Each line counts in exactly one sum; a rate in none counts nowhere
    // and is the one asked about.
    void sums_data()
    {
        QTest::addColumn<double>("iva3");
        QTest::addColumn<QList<Line>>("lines");
        QTest::addColumn<double>("base1");
        QTest::addColumn<double>("base2");
        QTest::addColumn<double>("base3");
        QTest::addColumn<double>("gross");
        // Rates 0 and 7 match no sum while the third rate is 4. The exempt 30 still enters IMPORTE
        // but no base, and the 20 at 7 % counts nowhere: 100 + 50 + 30 = 180.
        QTest::newRow("rate of no sum left out")
            << 4.0 << QList<Line>{{100, 21}, {50, 10}, {30, 0}, {20, 7}} << 100.0 << 50.0 << 0.0 << 180.0;
        // With the third rate at 0, the exempt 30 becomes base3 and is counted once: 100 + 30 =
        // 130.
        QTest::newRow("third rate 0 counts the exempt line once")
            << 0.0 << QList<Line>{{100, 21}, {30, 0}} << 100.0 << 0.0 << 30.0 << 130.0;
        // 33.33 × 3 = 99.99, less 10 %, is 89.991, expected as 89.99. Then 12.5 × 2 = 25 at the
        // third rate 4, for a gross of 114.99.
        QTest::newRow("discount and quantity")
            << 4.0 << QList<Line>{{33.33, 21, 3, 10}, {12.5, 4, 2}} << 89.99 << 0.0 << 25.0 << 114.99;
    }
    // The article is not stock-controlled, so only the sums are exercised.
    void sums()
    {
        QFETCH(double, iva3);
        QFETCH(QList<Line>, lines);
        QFETCH(double, base1);
        QFETCH(double, base2);
        QFETCH(double, base3);
        QFETCH(double, gross);
        article(QStringLiteral("X"), 1, QStringLiteral("N"), 0);
        const double number = newInvoice(db(), 21, 10, iva3);
        for (const Line &l : lines)
            saveLine(number, QStringLiteral("X"), l.quantity, l.price, l.rate, 0, l.discount);
        const Record stored = header(number);
        QCOMPARE(stored.asFloat(QStringLiteral("base1")), base1);
        QCOMPARE(stored.asFloat(QStringLiteral("base2")), base2);
        QCOMPARE(stored.asFloat(QStringLiteral("base3")), base3);
        QCOMPARE(stored.asFloat(QStringLiteral("IMPORTE")), gross);
        // What the editor asks about before saving such a line.
        for (const Line &l : lines)
            QCOMPARE(DirectInvoices::rateInNoSum(stored, l.rate), l.rate != 0 && l.rate != 21 && l.rate != 10 && l.rate != iva3);
    }

    // Deleting a line recomputes the sums from the lines left.
    void deletingLineRecomputes()
    {
        // The second line, 30 at rate 0, is removed.
        article(QStringLiteral("X"), 1, QStringLiteral("N"), 0);
        const double number = newInvoice(db());
        saveLine(number, QStringLiteral("X"), 1, 100, 21);
        const double second = saveLine(number, QStringLiteral("X"), 1, 30, 0);
        QCOMPARE(header(number).asFloat(QStringLiteral("IMPORTE")), 130.0);
        QVERIFY(DirectInvoices::removeLine(db(), A, number, second));
        QCOMPARE(header(number).asFloat(QStringLiteral("IMPORTE")), 100.0);
        QCOMPARE(header(number).asFloat(QStringLiteral("base1")), 100.0);
        // Removing a line that is already gone reports false.
        QVERIFY(!DirectInvoices::removeLine(db(), A, number, second));
    }

    // 10 → 7 → 5 → the article changed → deleted; an article without stock
    // control keeps its stock.
    void stockFollowsTheLine()
    {
        // Two controlled articles and one uncontrolled, each with its own starting stock.
        article(QStringLiteral("S1"), 10, QStringLiteral("S"), 10);
        article(QStringLiteral("S2"), 10, QStringLiteral("S"), 20);
        article(QStringLiteral("N1"), 10, QStringLiteral("N"), 10);
        const double number = newInvoice(db());
        // Saving 3 takes S1 from 10 to 7.
        const double line = saveLine(number, QStringLiteral("S1"), 3);
        QCOMPARE(stock(QStringLiteral("S1")), 7.0);
        // Editing the quantity to 5 takes only the difference of 2, leaving 5.
        saveLine(number, QStringLiteral("S1"), 5, 10, 21, line);
        QCOMPARE(stock(QStringLiteral("S1")), 5.0);
        // Changing the article gives S1 its 5 back (10) and takes 5 from S2 (15).
        saveLine(number, QStringLiteral("S2"), 5, 10, 21, line);
        QCOMPARE(stock(QStringLiteral("S1")), 10.0);
        QCOMPARE(stock(QStringLiteral("S2")), 15.0);
        saveLine(number, QStringLiteral("S2"), 5, 12, 21, line); // price only: no move
        QCOMPARE(stock(QStringLiteral("S2")), 15.0);
        // Removing the line gives S2 its 5 back, to 20.
        QVERIFY(DirectInvoices::removeLine(db(), A, number, line));
        QCOMPARE(stock(QStringLiteral("S2")), 20.0);
        // N1 has Cstock "N", so a line of 4 leaves its 10 untouched.
        saveLine(number, QStringLiteral("N1"), 4);
        QCOMPARE(stock(QStringLiteral("N1")), 10.0);
    }

    // A composite article copies its list once, in order, into the
    // invoice's records; deleting the line deletes them.
    void compositeListCopiedOnce()
    {
        // The composite C has three list entries, while X is a plain article whose line must get
        // no records.
        article(QStringLiteral("C"), 50, QStringLiteral("N"), 0, QStringLiteral("S"));
        article(QStringLiteral("X"), 1, QStringLiteral("N"), 0);
        for (int i = 1; i <= 3; ++i)
            insert(QStringLiteral("lotesa"), {{QStringLiteral("Codigoa"), QStringLiteral("C")}, {QStringLiteral("Codigo"), double(i)},
                                              {QStringLiteral("Descripcion"), QStringLiteral("MATERIAL %1 DE UNA DESCRIPCION MUY LARGA").arg(i)},
                                              {QStringLiteral("Marca"), QStringLiteral("M%1").arg(i)},
                                              {QStringLiteral("Lote"), QStringLiteral("L%1").arg(i)}});
        const double number = newInvoice(db());
        const double line = saveLine(number, QStringLiteral("C"), 1);
        const double other = saveLine(number, QStringLiteral("X"), 1);
        QCOMPARE(records(number, line), 3);
        QCOMPARE(records(number, other), 0);
        // Editing the composite line does not copy the list again, so it still has 3 records.
        saveLine(number, QStringLiteral("C"), 2, 50, 21, line);
        QCOMPARE(records(number, line), 3);
        // Ordered by Autoinc to see the copies in insertion order.
        QSqlQuery rows = db().exec(QStringLiteral("SELECT \"codigo\", \"Descripcion\", \"Marca\", \"Lote\" FROM caracprote "
                                                  "ORDER BY \"Autoinc\""));
        QStringList seen;
        while (rows.next())
            seen << QStringLiteral("%1 %2 %3 %4").arg(rows.value(0).toInt()).arg(rows.value(1).toString(),
                                                                                   rows.value(2).toString(), rows.value(3).toString());
        // finish discards the query's remaining results before the line is removed.
        rows.finish();
        // Descriptions are expected cut to 30 characters. "MATERIAL 1 DE UNA DESCRIPCION " is 30
        // characters and ends in a space, which gives the double space before the brand.
        QCOMPARE(seen, (QStringList{QStringLiteral("1 MATERIAL 1 DE UNA DESCRIPCION  M1 L1"),
                                    QStringLiteral("2 MATERIAL 2 DE UNA DESCRIPCION  M2 L2"),
                                    QStringLiteral("3 MATERIAL 3 DE UNA DESCRIPCION  M3 L3")}));
        QVERIFY(DirectInvoices::removeLine(db(), A, number, line));
        QCOMPARE(count(QStringLiteral("caracprote")), 0);
    }

    // At most 16 records; one text line per record with a batch.
    void batchSummary_data()
    {
        // 20 records with batches are capped at 16 lines. In 10 records every other one has a
        // batch (0, 2, 4, 6, 8), giving 5. Of 20 records only the first 16 are walked, and their
        // even ones give 8.
        QTest::addColumn<int>("perLine");
        QTest::addColumn<int>("withoutBatchEvery");
        QTest::addColumn<int>("expectedLines");
        QTest::newRow("20 records, all with batches") << 5 << 0 << 16;
        QTest::newRow("10 records, every other without") << 5 << 2 << 5;
        QTest::newRow("20 records, every other without: only the first 16 walked") << 10 << 2 << 8;
    }
    void batchSummary()
    {
        QFETCH(int, perLine);
        QFETCH(int, withoutBatchEvery);
        QFETCH(int, expectedLines);
        article(QStringLiteral("X"), 1, QStringLiteral("N"), 0);
        const double number = newInvoice(db());
        // Only the "10 records" row has 5 per line with every other one missing a batch; both
        // other rows make 20 records.
        const int totalRecords = perLine == 5 && withoutBatchEvery == 2 ? 10 : 20;
        int made = 0;
        // A new line is saved for each perLine records: 4 lines of 5, 2 of 5, or 2 of 10.
        for (int l = 0; made < totalRecords; ++l) {
            const double line = saveLine(number, QStringLiteral("X"), 1);
            for (int r = 0; r < perLine && made < totalRecords; ++r, ++made) {
                // With withoutBatchEvery 2, even-numbered records get a batch and odd ones an
                // empty Lote.
                const bool batch = withoutBatchEvery == 0 || made % withoutBatchEvery == 0;
                insert(QStringLiteral("caracprote"), {{QStringLiteral("Serie"), A}, {QStringLiteral("Numfra"), number},
                                                      {QStringLiteral("nlinea"), line},
                                                      {QStringLiteral("Descripcion"), QStringLiteral("MAT%1").arg(made)},
                                                      {QStringLiteral("Lote"), batch ? QStringLiteral("B%1").arg(made) : QString()}});
            }
        }
        // Builds the summary from caracprote and stores it in the header's mlotes.
        DirectInvoices::storeBatchSummary(db(), A, number);
        const QString summary = header(number).asString(QStringLiteral("mlotes"));
        // Each summary entry ends in a newline, so the newline count is the number of entries.
        QCOMPARE(summary.count(QLatin1Char('\n')), expectedLines);
        // Record 0 has batch B0 in every row, so each summary starts with it.
        QVERIFY(summary.startsWith(QStringLiteral("MAT0 (Lote:B0).\n")));
        QVERIFY(summary.endsWith(QStringLiteral(").\n")));
        // Only the all-batches row reaches MAT15 as its sixteenth and last entry.
        if (withoutBatchEvery == 0)
            QVERIFY(summary.endsWith(QStringLiteral("MAT15 (Lote:B15).\n")));
    }

    // The number proposed to two workstations is stored once: the second
    // header takes the next one, and the counter passes both.
    void numberReservedOnce()
    {
        // A second connection to the same company plays the other workstation.
        auto other = m_env->openCompany();
        TableComponent mine(db(), QStringLiteral("cabfra"));
        mine.open();
        mine.append();
        const double proposedMine = DirectInvoices::applyNewDefaults(mine);
        TableComponent theirs(*other, QStringLiteral("cabfra"));
        theirs.open();
        theirs.append();
        const double proposedTheirs = DirectInvoices::applyNewDefaults(theirs);
        // Neither header is stored yet, so both are proposed the same number.
        QCOMPARE(proposedMine, proposedTheirs);
        // The editor proposes the series' counter.
        mine.setValue(QStringLiteral("Numfra"), 40.0);
        theirs.setValue(QStringLiteral("Numfra"), 40.0);
        // The first to store keeps 40. The second finds 40 taken and gets 41, and the counter ends
        // at 42, past both.
        QCOMPARE(DirectInvoices::storeNew(mine, 40), 40.0);
        QCOMPARE(DirectInvoices::storeNew(theirs, 40), 41.0);
        QCOMPARE(counter(A), 42.0);
        // The header stored under 41 keeps the direct-invoice type D.
        QCOMPARE(header(41).asString(QStringLiteral("Tipofra")), QStringLiteral("D"));
    }

    // A number typed over the proposed one is kept; one already used is
    // refused and the header stays as it was, unstored.
    void typedNumber()
    {
        TableComponent headers(db(), QStringLiteral("cabfra"));
        headers.open();
        headers.append();
        DirectInvoices::applyNewDefaults(headers);
        // 60 is typed over the proposed 40. It is stored as typed, and the counter moves past it
        // to 61.
        headers.setValue(QStringLiteral("Numfra"), 60.0);
        QCOMPARE(DirectInvoices::storeNew(headers, 40), 60.0);
        QCOMPARE(counter(A), 61.0);

        // The same component appends a second header, again typed as 60.
        headers.append();
        DirectInvoices::applyNewDefaults(headers);
        headers.setValue(QStringLiteral("Numfra"), 60.0);
        try {
            DirectInvoices::storeNew(headers, 61);
            QFAIL("a used number was stored");
        } catch (const DatabaseError &e) {
            QCOMPARE(e.message(), QStringLiteral("Error al grabar Factura"));
        }
        // After the refusal the row is still being inserted with 60 in it, so it can be corrected
        // and stored again. No second header is written and the counter stays at 61.
        QVERIFY(headers.state() == TableComponent::State::Insert);
        QCOMPARE(headers.asFloat(QStringLiteral("Numfra")), 60.0);
        QCOMPARE(count(QStringLiteral("cabfra")), 1);
        QCOMPARE(counter(A), 61.0);
    }

    // Series Z has no row in seriesfras, so storing is refused and no header is left.
    void unknownSeriesRefused()
    {
        TableComponent headers(db(), QStringLiteral("cabfra"));
        headers.open();
        headers.append();
        const double proposed = DirectInvoices::applyNewDefaults(headers);
        headers.setValue(QStringLiteral("SERIE"), QStringLiteral("Z"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, DirectInvoices::storeNew(headers, proposed));
        QCOMPARE(count(QStringLiteral("cabfra")), 0);
    }

    // Deleting a direct invoice gives its stock back and takes its lines and
    // records with it.
    void deletingTheInvoice()
    {
        // Starts at 10, and the line of 4 takes it to 6.
        article(QStringLiteral("S1"), 10, QStringLiteral("S"), 10);
        const double number = newInvoice(db());
        const double line = saveLine(number, QStringLiteral("S1"), 4);
        // A caracprote record on the line, to check that removing the invoice takes it too.
        insert(QStringLiteral("caracprote"), {{QStringLiteral("Serie"), A}, {QStringLiteral("Numfra"), number},
                                              {QStringLiteral("nlinea"), line}});
        // Removing the invoice is expected to restore the 4 and to delete the line, the record and
        // the header.
        QCOMPARE(Invoices::remove(db(), A, number), Invoices::RemoveResult::Removed);
        QCOMPARE(stock(QStringLiteral("S1")), 10.0);
        QCOMPARE(count(QStringLiteral("linfra")) + count(QStringLiteral("caracprote")) + count(QStringLiteral("cabfra")), 0);
    }

    // The clinic and patient are set up so that intake can fill Razonsoc, Paciente and Fechanac
    // from them.
    void intake()
    {
        insert(QStringLiteral("dentistas"), {{QStringLiteral("Codigo"), 3.0}, {QStringLiteral("Nombre"), QStringLiteral("CLÍNICA SOL")}});
        insert(QStringLiteral("clientes"), {{QStringLiteral("Codigo"), 12.0}, {QStringLiteral("Nombre"), QStringLiteral("ANA PÉREZ")},
                                            {QStringLiteral("Fecnac"), QDate(1980, 5, 2)}});
        article(QStringLiteral("S1"), 100, QStringLiteral("S"), 10);
        // Codpaciente is a string and "s1" is lower case, yet both are accepted. The first line
        // has no price and takes Pvp1 at the default rate: 2 × 100 = 200 in base1, plus 50 at rate
        // 0, is 250.
        const QByteArray json = R"({"Dentista": 3, "Codpaciente": "12", "FECHA": "2026-12-01", "DTO": 10,
            "lineas": [{"REF": "s1", "CANTIDAD": 2}, {"REF": "S1", "CANTIDAD": 1, "PRECIO": 50, "Iva": 0}]})";
        const DirectInvoices::Stored stored = DirectInvoices::intake(db(), json);
        // IMPORTE 250, 10 % off 225, VAT 21 % on 200·0.9 = 37.80, IRPF 15 %.
        QCOMPARE(stored.series, A);
        // The number comes from series A's counter, which then moves to 41.
        QCOMPARE(stored.number, 40.0);
        const Record invoice = header(40);
        QCOMPARE(invoice.asFloat(QStringLiteral("IMPORTE")), 250.0);
        QCOMPARE(invoice.asFloat(QStringLiteral("base1")), 200.0);
        QCOMPARE(invoice.asString(QStringLiteral("Razonsoc")), QStringLiteral("CLÍNICA SOL"));
        QCOMPARE(invoice.asString(QStringLiteral("Paciente")), QStringLiteral("ANA PÉREZ"));
        QCOMPARE(invoice.asDate(QStringLiteral("Fechanac")), QDate(1980, 5, 2));
        QCOMPARE(invoice.asFloat(QStringLiteral("IVA")), 21.0);
        // The total returned is the one DirectInvoices::total reads back from the stored invoice.
        QCOMPARE(stored.total, DirectInvoices::total(db(), A, 40));
        // The text is series, number and total with two decimals.
        QCOMPARE(stored.text(), QStringLiteral("A 40 ") + QString::number(stored.total, 'f', 2));
        // The lines take 2 and 1 from the stock of 10, leaving 7.
        QCOMPARE(stock(QStringLiteral("S1")), 7.0);
        QCOMPARE(counter(A), 41.0);
    }

    // Line errors give a 1-based line number. Header errors name the field, and a Tipofra other
    // than D is refused.
    void intakeRefusals_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown article") << QByteArray(R"({"lineas": [{"REF": "NO", "CANTIDAD": 1}]})")
                                         << QStringLiteral("Referencia no válida: NO (línea 1)");
        QTest::newRow("rate of no sum") << QByteArray(R"({"lineas": [{"REF": "S1", "CANTIDAD": 1, "Iva": 7}]})")
                                        << QStringLiteral("El tipo de IVA 7 no es ninguno de los de la factura (línea 1)");
        QTest::newRow("unknown field") << QByteArray(R"({"Nada": 1})") << QStringLiteral("Campo desconocido en la cabecera: Nada");
        QTest::newRow("not a direct invoice") << QByteArray(R"({"Tipofra": "A"})")
                                              << QStringLiteral("Una factura directa es de tipo D");
    }
    // After each refusal nothing is left behind: no header, no lines, stock still 10 and counter
    // still 40.
    void intakeRefusals()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        article(QStringLiteral("S1"), 100, QStringLiteral("S"), 10);
        try {
            DirectInvoices::intake(db(), json);
            QFAIL("taken in");
        } catch (const DatabaseError &e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(count(QStringLiteral("cabfra")) + count(QStringLiteral("linfra")), 0);
        QCOMPARE(stock(QStringLiteral("S1")), 10.0);
        QCOMPARE(counter(A), 40.0);
    }
};

// Runs the private slots without a GUI. The moc include is needed because the Q_OBJECT class is
// defined in this .cpp file.
QTEST_GUILESS_MAIN(TestDirectInvoices)
#include "tst_directinvoices.moc"
