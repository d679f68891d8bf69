// The rules of work orders without windows, on both engines: the number
// and work code of a new order, its lines' stock, the transfer into a
// delivery note (header, lines, bases, batch records by composite list or
// protocol, stock passed on) and the deletion of an order.

#include "database.h"
#include "databaseerror.h"
#include "documentheaders.h"
#include "documentkind.h"
#include "documentlines.h"
#include "documentparameters.h"
#include "record.h"
#include "tablecomponent.h"
#include "tdm1.h"
#include "documenttestdata.h"
#include "testenvironment.h"
#include "workorders.h"

#include <QDate>
#include <QtTest>

#include <memory>

using namespace molvar;

namespace {

// Series key shared by every order and note in these tests; each header is found by the pair {A,
// number}.
const QString A = QStringLiteral("A");

} // namespace

// Each test starts from a fresh company: init() builds the environment, parameters and three
// articles, and cleanup() tears them down again, so no stock, counter or document carries over
// between tests.
class TestWorkOrders : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_env;
    // Comes from m_env; cleanup() resets it before m_env so the module never outlives the
    // environment it came from.
    std::unique_ptr<Tdm1> m_module;

    Database &db() { return m_module->database(); }

    // Rates 21, 10 and 4 feed the bases; the prefix "LB" becomes the suffix of the work code
    // ("1/LB"); upd picks how batch records are filled on transfer ("D" composite lists, "P"
    // protocol, anything else none).
    void setParameters(const QString &upd)
    {
        testdata::setParameters(db(), {{QStringLiteral("Ivan"), 21.0}, {QStringLiteral("Ivar"), 10.0}, {QStringLiteral("Ivas"), 4.0},
                                       {QStringLiteral("prefijo"), QStringLiteral("LB")}, {QStringLiteral("upd"), upd}});
    }

    // Only a rate of exactly 10 maps to "R"; every other rate, including 4, is stored as "N".
    // Every article is stock-controlled, so each saved line takes its quantity from Stock.
    void addArticle(const QString &code, double price, double rate, double stock, bool composite)
    {
        TableComponent a(db(), QStringLiteral("articulos"));
        a.open();
        a.append();
        a.setValue(QStringLiteral("Codigo"), code);
        a.setValue(QStringLiteral("Descripcion"), code);
        a.setValue(QStringLiteral("Iva"), rate == 10 ? QStringLiteral("R") : QStringLiteral("N"));
        a.setValue(QStringLiteral("Pvp1"), price);
        a.setValue(QStringLiteral("Stock"), stock);
        a.setValue(QStringLiteral("Cstock"), QStringLiteral("S"));
        a.setValue(QStringLiteral("Compuesto"), composite ? QStringLiteral("S") : QStringLiteral("N"));
        a.post();
        // A plain article stops here; a composite one also gets two component rows, C1 and C2,
        // which are the records the "D" mode copies on transfer.
        if (!composite)
            return;
        TableComponent list(db(), QStringLiteral("lotesa"));
        list.open();
        for (int i = 1; i <= 2; ++i) {
            list.append();
            list.setValue(QStringLiteral("Codigoa"), code);
            list.setValue(QStringLiteral("Codigo"), double(i));
            list.setValue(QStringLiteral("Descripcion"), QStringLiteral("COMPONENTE %1").arg(i));
            list.setValue(QStringLiteral("Lote"), QStringLiteral("C%1").arg(i));
            list.post();
        }
    }

    double stockOf(const QString &code)
    {
        return testdata::stockOf(db(), code);
    }

    // appendNew only proposes a number; store() returns the number actually written, which can be
    // higher if another order took the proposed one meanwhile.
    double newOrder(const QString &patientName = QStringLiteral("ANA"))
    {
        TableComponent orders(db(), QStringLiteral("cabpar"));
        orders.open();
        const double proposed =
            DocumentHeaders::appendNew(orders, DocumentKind::workOrder(), DocumentParameters::read(db()));
        orders.setValue(QStringLiteral("Cliente"), 3.0);
        orders.setValue(QStringLiteral("Nombre"), QStringLiteral("CLINICA"));
        orders.setValue(QStringLiteral("Dentis"), 4.0);
        orders.setValue(QStringLiteral("Ndentis"), QStringLiteral("DRA. PEREZ"));
        orders.setValue(QStringLiteral("Nompaciente"), patientName);
        orders.setValue(QStringLiteral("Color"), 2.0);
        orders.setValue(QStringLiteral("Ncolor"), QStringLiteral("A2"));
        orders.setValue(QStringLiteral("Fentrega"), QDate(2026, 12, 20));
        orders.setValue(QStringLiteral("Fecha"), QDate(2026, 12, 1));
        return DocumentHeaders::store(orders, DocumentKind::workOrder(), proposed);
    }

    // No Numlin is set; DocumentLines::save numbers the line and takes its quantity from the
    // article's stock (10 - 2 - 1 leaves COR at 7 in transferMakesANote).
    void addLine(double order, const QString &ref, double quantity, double price, double rate)
    {
        TableComponent lines(db(), QStringLiteral("linpar"));
        lines.open();
        lines.append();
        lines.setValue(QStringLiteral("Serie"), A);
        lines.setValue(QStringLiteral("Albaran"), order);
        lines.setValue(QStringLiteral("Ref"), ref);
        lines.setValue(QStringLiteral("Concepto"), ref);
        lines.setValue(QStringLiteral("Cantidad"), quantity);
        lines.setValue(QStringLiteral("Precio"), price);
        lines.setValue(QStringLiteral("Iva"), rate);
        DocumentLines::save(DocumentKind::workOrder(), lines);
    }

    // Returns an empty Record when the key is missing, so a failed look-up shows up as a failed
    // comparison, not a crash.
    Record header(const QString &table, double number)
    {
        TableComponent t(db(), table);
        t.open();
        return t.findKey({A, number}) ? t.record() : Record();
    }

    qint64 count(const QString &sql, const QVariantList &params = {})
    {
        return db().scalar(sql, params).toLongLong();
    }

private Q_SLOTS:
    // Each article starts with 10 in stock; only CMP is composite, so it alone has component rows.
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_env->createCompany();
        m_module = m_env->companyModule();
        setParameters(QStringLiteral("D"));
        addArticle(QStringLiteral("COR"), 100, 21, 10, false);
        addArticle(QStringLiteral("INC"), 50, 10, 10, false);
        addArticle(QStringLiteral("CMP"), 20, 21, 10, true);
    }
    // Module first, then the environment that owns its company.
    void cleanup()
    {
        m_module.reset();
        m_env.reset();
    }

    void newOrdersAreNumberedWithTheirWorkCode()
    {
        // The first order is 1, its work code is "number/prefix", and Marca "N" marks it as not
        // transferred.
        QCOMPARE(newOrder(), 1.0);
        QCOMPARE(header(QStringLiteral("cabpar"), 1).asString(QStringLiteral("ctrabajo")), QStringLiteral("1/LB"));
        QCOMPARE(header(QStringLiteral("cabpar"), 1).asString(QStringLiteral("Marca")), QStringLiteral("N"));
        QCOMPARE(newOrder(), 2.0);
        // Work orders and notes count apart.
        QCOMPARE(DocumentHeaders::nextNumber(db(), DocumentKind::note(), A), 1.0);
        // A number proposed and taken meanwhile moves the work code along.
        TableComponent orders(db(), QStringLiteral("cabpar"));
        orders.open();
        // Proposes 3 and leaves the cursor open; newOrder() then stores 3 itself, so store() must
        // move on to 4 and rebuild the work code as "4/LB".
        const double proposed =
            DocumentHeaders::appendNew(orders, DocumentKind::workOrder(), DocumentParameters::read(db()));
        newOrder();
        QCOMPARE(DocumentHeaders::store(orders, DocumentKind::workOrder(), proposed), 4.0);
        QCOMPARE(header(QStringLiteral("cabpar"), 4).asString(QStringLiteral("ctrabajo")), QStringLiteral("4/LB"));
    }

    void weekdays_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("name");
        QTest::newRow("sunday") << QDate(2026, 12, 13) << QStringLiteral("domingo");
        QTest::newRow("monday") << QDate(2026, 12, 14) << QStringLiteral("lunes");
        QTest::newRow("wednesday") << QDate(2026, 12, 16) << QStringLiteral("miércoles");
        QTest::newRow("saturday") << QDate(2026, 12, 19) << QStringLiteral("sábado");
        // An invalid date gives an empty name rather than a weekday.
        QTest::newRow("no date") << QDate() << QString();
    }
    void weekdays()
    {
        QFETCH(QDate, date);
        QTEST(DocumentHeaders::weekdayName(date), "name");
    }

    // The transfer copies the header and the lines, computes the note's
    // bases once from its lines, and moves no stock: the order took it.
    void transferMakesANote()
    {
        // The patient name has 45 characters; the note keeps only the first 40 (see the
        // Nompaciente check below).
        const double order = newOrder(QString(45, QLatin1Char('P')));
        addLine(order, QStringLiteral("COR"), 2, 100, 21);
        addLine(order, QStringLiteral("INC"), 1, 50, 10);
        addLine(order, QStringLiteral("COR"), 1, 100, 21);
        // The three lines took 2 + 1 = 3 of COR's 10.
        QCOMPARE(stockOf(QStringLiteral("COR")), 7.0);
        const Record before = header(QStringLiteral("cabpar"), order);
        // Base1 holds the 21% lines: 2 × 100 + 1 × 100 = 300. INC's 50 at 10% goes to Base2 on the
        // note.
        QCOMPARE(before.asFloat(QStringLiteral("Base1")), 300.0);

        const double note = WorkOrders::transfer(db(), A, order);
        // Notes have their own counter, so the first note is 1 even though order numbers are
        // already in use.
        QCOMPARE(note, 1.0);
        const Record n = header(QStringLiteral("cabalb"), note);
        QCOMPARE(n.asFloat(QStringLiteral("Ordent")), order);
        QCOMPARE(n.asDate(QStringLiteral("Fecha")), QDate(2026, 12, 1));
        QCOMPARE(n.asDate(QStringLiteral("Fechae")), QDate(2026, 12, 20));
        QCOMPARE(n.asFloat(QStringLiteral("Prescriptor")), 4.0);
        QCOMPARE(n.asString(QStringLiteral("Nombrepres")), QStringLiteral("DRA. PEREZ"));
        QCOMPARE(n.asString(QStringLiteral("ncolor")), QStringLiteral("A2"));
        QCOMPARE(n.asString(QStringLiteral("Nompaciente")), QString(40, QLatin1Char('P')));
        QCOMPARE(n.asString(QStringLiteral("Marca")), QStringLiteral("N"));
        QCOMPARE(n.asFloat(QStringLiteral("Base1")), 300.0);
        QCOMPARE(n.asFloat(QStringLiteral("Base2")), 50.0);
        // Every order line reaches the note, numbered 1 to 3.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM linalb WHERE numlin IN (1, 2, 3)")), 3);
        // Stock is unchanged by the transfer: COR stays at 7 and INC at 10 - 1 = 9.
        QCOMPARE(stockOf(QStringLiteral("COR")), 7.0);
        QCOMPARE(stockOf(QStringLiteral("INC")), 9.0);
        QVERIFY(WorkOrders::isTransferred(header(QStringLiteral("cabpar"), order)));
        QCOMPARE(WorkOrders::existingNote(db(), order), std::optional<double>(1.0));
        // The message begins with a space.
        QCOMPARE(WorkOrders::generatedMessage(note), QStringLiteral(" Se ha generado el albarán 1"));

        // Transferred: refused, and nothing more is written.
        try {
            // A second transfer of a marked order throws DatabaseError with the fixed message, and
            // no second note header is written.
            WorkOrders::transfer(db(), A, order);
            QFAIL("transferred twice");
        } catch (const DatabaseError &e) {
            QCOMPARE(e.message(), WorkOrders::alreadyTransferredMessage());
        }
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cabalb")), 1);
        // A transferred order's lines are closed too.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, addLine(order, QStringLiteral("COR"), 1, 100, 21));

        // "Desmarcar" opens it again, and a second transfer makes a second note.
        TableComponent orders(db(), QStringLiteral("cabpar"));
        orders.open();
        QVERIFY(orders.findKey({A, order}));
        // Clears Marca on the found order, so the next transfer is allowed again and takes the
        // next note number.
        WorkOrders::toggleMark(orders);
        QVERIFY(!WorkOrders::isTransferred(header(QStringLiteral("cabpar"), order)));
        QCOMPARE(WorkOrders::transfer(db(), A, order), 2.0);
    }

    // Feature and batch records: by composite list ("D") or by protocol
    // onto the last line ("P").
    void transferFillsTheBatchRecords_data()
    {
        QTest::addColumn<QString>("upd");
        QTest::addColumn<bool>("protocol");
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("onLastLine");
        QTest::newRow("composite lists") << QStringLiteral("D") << true << 2 << 0;
        QTest::newRow("protocol") << QStringLiteral("P") << true << 4 << 4;
        // "P" without a protocol on the order writes nothing, and so does an upd that is neither
        // mode.
        QTest::newRow("protocol not set") << QStringLiteral("P") << false << 0 << 0;
        QTest::newRow("neither") << QString() << true << 0 << 0;
    }
    void transferFillsTheBatchRecords()
    {
        QFETCH(QString, upd);
        QFETCH(bool, protocol);
        // Replaces the "D" set by init() for this row.
        setParameters(upd);
        TableComponent protocols(db(), QStringLiteral("protocolos"));
        protocols.open();
        protocols.append();
        protocols.setValue(QStringLiteral("codigo"), 9.0);
        protocols.setValue(QStringLiteral("nombre"), QStringLiteral("PROTOCOLO"));
        protocols.post();
        TableComponent materials(db(), QStringLiteral("protocolosl"));
        materials.open();
        for (int i = 1; i <= 4; ++i) {
            materials.append();
            materials.setValue(QStringLiteral("Codigop"), 9.0);
            materials.setValue(QStringLiteral("Codigo"), double(i));
            materials.setValue(QStringLiteral("Lote"), QStringLiteral("P%1").arg(i));
            materials.post();
        }
        const double order = newOrder();
        // The protocol is written onto the stored header before any line is added.
        if (protocol) {
            TableComponent orders(db(), QStringLiteral("cabpar"));
            orders.open();
            QVERIFY(orders.findKey({A, order}));
            orders.edit();
            orders.setValue(QStringLiteral("protocolo"), 9.0);
            orders.post();
        }
        addLine(order, QStringLiteral("CMP"), 1, 20, 21);
        addLine(order, QStringLiteral("COR"), 1, 100, 21);
        const double note = WorkOrders::transfer(db(), A, order);
        // Records are counted by the note number, so only this transfer's rows are seen.
        QTEST(int(count(QStringLiteral("SELECT COUNT(*) FROM caracprote1 WHERE \"Numfra\" = ?"), {note})), "records");
        QTEST(int(count(QStringLiteral("SELECT COUNT(*) FROM caracprote1 WHERE \"Numfra\" = ? AND nlinea = 2"), {note})),
              "onLastLine");
    }

    // Deleting an order gives its stock back unless it was transferred,
    // when the stock went with its note; the note stays.
    void deletingAnOrder()
    {
        // An open order: its line took 2 (10 → 8), and removing it returns them and deletes its
        // lines.
        const double open = newOrder();
        addLine(open, QStringLiteral("COR"), 2, 100, 21);
        QCOMPARE(stockOf(QStringLiteral("COR")), 8.0);
        QCOMPARE(WorkOrders::remove(db(), A, open), WorkOrders::RemoveResult::Removed);
        QCOMPARE(stockOf(QStringLiteral("COR")), 10.0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM linpar")), 0);

        // A transferred order: the 3 taken stay taken (7) after removal, one log row is added, and
        // the note with its single line survives.
        const double transferred = newOrder();
        addLine(transferred, QStringLiteral("COR"), 3, 100, 21);
        WorkOrders::transfer(db(), A, transferred);
        const qint64 logBefore = count(QStringLiteral("SELECT COUNT(*) FROM log"));
        QCOMPARE(WorkOrders::remove(db(), A, transferred), WorkOrders::RemoveResult::Removed);
        QCOMPARE(stockOf(QStringLiteral("COR")), 7.0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM log")), logBefore + 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cabalb")), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM linalb")), 1);
        // A number that does not exist reports NotFound instead of throwing.
        QCOMPARE(WorkOrders::remove(db(), A, 99), WorkOrders::RemoveResult::NotFound);
    }
};

// Runs without a GUI application, since no window is created here.
QTEST_GUILESS_MAIN(TestWorkOrders)
#include "tst_workorders.moc"
