// Collections against pending collections without windows, on both
// engines: the amounts to the cent, the cash book's income, deleting a
// collection and what it gives back, refusals that store nothing, the
// balance.

#include "collections.h"
#include "database.h"
#include "databaseerror.h"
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

// Every invoice in these tests belongs to this series.
const QString A = QStringLiteral("A");
const QDate kInvoiceDate(2026, 11, 30);
// movements() lists only this day, so each collection that should appear in the cash book is dated
// kDay.
const QDate kDay(2026, 12, 10);
// Both methods are inserted in init with these codes, so each test can collect by cash or by bank.
constexpr double kCash = 1;    // `Caja` "S"
constexpr double kBank = 2;    // `Caja` "N"

} // namespace

// init builds a fresh company with the two payment methods and clinic 3 before every test, and
// cleanup drops them, so no test sees another test's rows.
class TestCollections : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_env;
    // cleanup resets m_module before m_env, releasing the module's database before the environment
    // that created it.
    std::unique_ptr<Tdm1> m_module;

    Database &db() { return m_module->database(); }

    // Appends one row through a TableComponent and posts it, so any save rules installed on that
    // table's cursor apply; fields left unlisted keep whatever the cursor gives them.
    void insert(const QString &table, const QList<QPair<QString, QVariant>> &values)
    {
        TableComponent t(db(), table);
        t.open();
        t.append();
        for (const auto &v : values)
            t.setValue(v.first, v.second);
        t.post();
    }

    // The pending collection of invoice A-number for clinic 3.
    qint64 pending(double number, double amount, double autonum = 1)
    {
        // Total and Pendiente start equal, so nothing has been collected yet; the series, number
        // and client name here come back in the cash book's concept.
        insert(QStringLiteral("pendiente"),
               {{QStringLiteral("Autonum"), autonum}, {QStringLiteral("Cliente"), 3.0},
                {QStringLiteral("Nomcli"), QStringLiteral("CLÍNICA SOL")}, {QStringLiteral("Serie"), A},
                {QStringLiteral("Factura"), number}, {QStringLiteral("Fechafra"), kInvoiceDate},
                {QStringLiteral("Vto"), kInvoiceDate},
                {QStringLiteral("Descripcion"), QStringLiteral("FRA Nº:A%1").arg(number)},
                {QStringLiteral("Total"), amount}, {QStringLiteral("Pendiente"), amount}});
        // Looks the row up again by series and number and dereferences the result, which assumes
        // the insert just made is found.
        return *Collections::pendingOfInvoice(db(), A, number);
    }

    // The fixed comment TRANSFERENCIA is what collectAndDeleteWithCashBook expects to find in
    // Comentario.
    Collections::Result collect(qint64 row, double amount, double method = kCash, const QDate &date = kDay)
    {
        Collections::Request r;
        r.pending = row;
        r.amount = amount;
        r.method = method;
        r.date = date;
        r.comment = QStringLiteral("TRANSFERENCIA");
        return Collections::collect(db(), r);
    }

    std::optional<Record> pendingOf(double number)
    {
        // Yields an empty optional once a collection has deleted the pending row.
        return StoredRow::read(db(), QStringLiteral("pendiente"), {QStringLiteral("Serie"), QStringLiteral("Factura")},
                               {A, number});
    }

    qint64 count(const QString &table)
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
    }

    // The cash movements of the day: "Autonum Concept Debe Haber Cuenta Tipocta Tipo Serie Numero Fpago".
    QStringList movements(const QDate &day = kDay)
    {
        TableComponent cash(db(), QStringLiteral("caixa"));
        cash.open();
        cash.setRange({day}, {day});
        QStringList rows;
        // isEmpty is checked before eof so that a day with no movements yields an empty list.
        for (cash.first(); !cash.isEmpty() && !cash.eof(); cash.next()) {
            QStringList cells;
            for (const char *field : {"Autonum", "Concept", "Debe", "Haber", "Cuenta", "Tipocta", "Tipo", "Serie", "Numero", "Fpago"}) {
                const QString name = QString::fromLatin1(field);
                // The five numeric fields go through QString::number, so a Debe of 10.0 prints as
                // 10 and 50.02 as 50.02; the others are taken as strings.
                const bool number = QByteArrayView("Autonum Debe Haber Numero Fpago").contains(QByteArrayView(field));
                cells.append(number ? QString::number(cash.asFloat(name)) : cash.asString(name));
            }
            // With '|' between cells, an opening movement of 10 reads 1|APERTURA|10|0|||||0|0.
            rows.append(cells.join(QLatin1Char('|')));
        }
        return rows;
    }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_env->createCompany();
        m_module = m_env->companyModule();
        insert(QStringLiteral("fpago"), {{QStringLiteral("Codigo"), kCash}, {QStringLiteral("Nombre"), QStringLiteral("CONTADO")},
                                         {QStringLiteral("Caja"), QStringLiteral("S")}});
        insert(QStringLiteral("fpago"), {{QStringLiteral("Codigo"), kBank}, {QStringLiteral("Nombre"), QStringLiteral("TRANSFERENCIA")},
                                         {QStringLiteral("Caja"), QStringLiteral("N")}});
        insert(QStringLiteral("dentistas"), {{QStringLiteral("Codigo"), 3.0}, {QStringLiteral("Nombre"), QStringLiteral("CLÍNICA SOL")}});
    }
    void cleanup()
    {
        m_module.reset();
        m_env.reset();
    }

    // Parts that add up to the whole in cents delete the pending row even
    // where the floating difference is not 0; the pending amount left is
    // stored to the cent; more than is owed leaves a negative amount.
    void partsToTheCent_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<QList<double>>("parts");
        QTest::addColumn<double>("left");     // after all but the last part
        QTest::addColumn<bool>("deleted");    // after the last part
        QTest::addColumn<double>("finalLeft");
        // After 50.02 the row keeps 128.86; paying 128.86 then brings it to zero in cents and
        // deletes it.
        QTest::newRow("50.02 + 128.86 of 178.88") << 178.88 << QList<double>{50.02, 128.86} << 128.86 << true << 0.0;
        QTest::newRow("100 + 200 of 300") << 300.0 << QList<double>{100, 200} << 200.0 << true << 0.0;
        QTest::newRow("0.1 + 0.2 of 0.3") << 0.3 << QList<double>{0.1, 0.2} << 0.2 << true << 0.0;
        QTest::newRow("three thirds of 100") << 100.0 << QList<double>{33.33, 33.33, 33.34} << 33.34 << true << 0.0;
        // After 100 the row keeps 200; the 250 overpays it, so the row stays with -50.
        QTest::newRow("100 then 250 of 300") << 300.0 << QList<double>{100, 250} << 200.0 << false << -50.0;
        // With a single part the intermediate value is never checked, and 100.3 - 70.1 leaves
        // 30.2.
        QTest::newRow("70.1 of 100.3") << 100.3 << QList<double>{70.1} << 100.3 << false << 30.2;
    }
    void partsToTheCent()
    {
        QFETCH(double, total);
        QFETCH(QList<double>, parts);
        QFETCH(double, left);
        QFETCH(bool, deleted);
        QFETCH(double, finalLeft);
        const qint64 row = pending(120, total);
        // Collects every part except the last, whose result is checked on its own.
        for (qsizetype i = 0; i + 1 < parts.size(); ++i)
            collect(row, parts.at(i));
        // The intermediate amount exists only when there were earlier parts.
        if (parts.size() > 1)
            QCOMPARE(pendingOf(120)->asFloat(QStringLiteral("Pendiente")), left);
        const Collections::Result last = collect(row, parts.last());
        QCOMPARE(last.pendingDeleted, deleted);
        QCOMPARE(pendingOf(120).has_value(), !deleted);
        if (!deleted) {
            QCOMPARE(pendingOf(120)->asFloat(QStringLiteral("Pendiente")), finalLeft);
            QCOMPARE(last.pendingLeft, finalLeft);
        }
        // Each part, the overpayment included, stores exactly one collection.
        QCOMPARE(count(QStringLiteral("cobros")), qint64(parts.size()));
    }

    // A whole case: two collections in cash, their income in the
    // cash book; deleting the second re-creates the pending row with what
    // it had collected, deleting the first gives the rest back to that row.
    void collectAndDeleteWithCashBook()
    {
        const qint64 row = pending(120, 178.88);
        // Movement 1 of the day exists before any collection, so the two incomes take numbers 2
        // and 3.
        insert(QStringLiteral("caixa"), {{QStringLiteral("Fecha"), kDay}, {QStringLiteral("Autonum"), 1.0},
                                          {QStringLiteral("Concept"), QStringLiteral("APERTURA")},
                                          {QStringLiteral("Debe"), 10.0}});
        const Collections::Result first = collect(row, 50.02);
        const Collections::Result second = collect(row, 128.86);
        // The keys number the collections, 1 and 2, while movement holds each income's number in
        // the cash book.
        QCOMPARE(first.key, 1.0);
        QCOMPARE(second.key, 2.0);
        QCOMPARE(first.movement, qint64(2));
        QCOMPARE(second.movement, qint64(3));
        QVERIFY(second.pendingDeleted);
        QVERIFY(!pendingOf(120));
        QCOMPARE(movements(), (QStringList{
                                  QStringLiteral("1|APERTURA|10|0|||||0|0"),
                                  QStringLiteral("2|COBRO FRA PEND A120 CLÍNICA SOL|50.02|0|3|C|C|A|120|1"),
                                  QStringLiteral("3|COBRO FRA PEND A120 CLÍNICA SOL|128.86|0|3|C|C|A|120|1"),
                              }));
        // Clave 2 is the second collection, and its client is read back as the text 3.
        const auto stored = StoredRow::read(db(), QStringLiteral("cobros"), {QStringLiteral("Clave")}, {2.0});
        QCOMPARE(stored->asString(QStringLiteral("Cliente")), QStringLiteral("3"));
        QCOMPARE(stored->asString(QStringLiteral("Concepto")), QStringLiteral("FRA Nº:A120"));
        QCOMPARE(stored->asString(QStringLiteral("Comentario")), QStringLiteral("TRANSFERENCIA"));
        QCOMPARE(stored->asFloat(QStringLiteral("Importe")), 128.86);

        // Removing the last collection brings back the deleted pending row with the 128.86 it had
        // paid and the invoice's original data, and drops its income.
        Collections::remove(db(), second.key);
        const auto recreated = pendingOf(120);
        QVERIFY(recreated);
        QCOMPARE(recreated->asFloat(QStringLiteral("Pendiente")), 128.86);
        QCOMPARE(recreated->asFloat(QStringLiteral("Total")), 178.88);
        QCOMPARE(recreated->asFloat(QStringLiteral("Cliente")), 3.0);
        QCOMPARE(recreated->asString(QStringLiteral("Descripcion")), QStringLiteral("FRA Nº:A120"));
        QCOMPARE(recreated->asString(QStringLiteral("Nomcli")), QStringLiteral("CLÍNICA SOL"));
        QCOMPARE(movements().size(), 2);
        QVERIFY(movements().at(1).startsWith(QStringLiteral("2|COBRO FRA PEND A120 CLÍNICA SOL|50.02|")));

        // Removing the first adds its 50.02 back, giving 178.88, and leaves only the opening
        // movement.
        Collections::remove(db(), first.key);
        QCOMPARE(pendingOf(120)->asFloat(QStringLiteral("Pendiente")), 178.88);
        QCOMPARE(count(QStringLiteral("pendiente")), qint64(1));
        QCOMPARE(count(QStringLiteral("cobros")), qint64(0));
        QCOMPARE(movements(), QStringList{QStringLiteral("1|APERTURA|10|0|||||0|0")});
        // Both deletions are in the log.
        QCOMPARE(count(QStringLiteral("log")), qint64(3));
    }

    // A method without "Añadir a caja", or none, writes no movement; its
    // deletion finds none to remove and leaves the others.
    void noCashMovement_data()
    {
        // A method whose Caja is N, and no method at all (code 0).
        QTest::addColumn<double>("method");
        QTest::newRow("Caja N") << kBank;
        QTest::newRow("no method") << 0.0;
    }
    void noCashMovement()
    {
        QFETCH(double, method);
        const qint64 row = pending(121, 80);
        // A cash collection on invoice 122 writes one movement, which has to survive the deletion
        // below.
        collect(pending(122, 40), 40, kCash);
        // A movement of 0 means no income was written for this collection.
        const Collections::Result r = collect(row, 30, method);
        QCOMPARE(r.movement, qint64(0));
        QCOMPARE(movements().size(), 1);
        // The deletion still restores the 30 to invoice 121's pending amount, bringing it back to
        // 80.
        Collections::remove(db(), r.key);
        QCOMPARE(movements().size(), 1);
        QCOMPARE(pendingOf(121)->asFloat(QStringLiteral("Pendiente")), 80.0);
    }

    // Refused before anything is stored.
    void refusals_data()
    {
        // knownRow false asks for an id other than that of the only pending row inserted.
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("method");
        QTest::addColumn<bool>("knownRow");
        QTest::addColumn<QString>("message");
        QTest::newRow("amount 0") << 0.0 << kCash << true << Collections::zeroAmountMessage();
        // 0.004 is below half a cent, so it is refused as a zero amount, just like 0.
        QTest::newRow("amount under a cent") << 0.004 << kCash << true << Collections::zeroAmountMessage();
        QTest::newRow("unknown method") << 10.0 << 9.0 << true << Collections::unknownMethodMessage();
        QTest::newRow("no pending row") << 10.0 << kCash << false << Collections::noPendingMessage();
    }
    void refusals()
    {
        QFETCH(double, amount);
        QFETCH(double, method);
        QFETCH(bool, knownRow);
        QFETCH(QString, message);
        const qint64 row = pending(120, 100);
        try {
            collect(knownRow ? row : row + 1000, amount, method);
            QFAIL("collected");
        } catch (const DatabaseError &e) {
            QCOMPARE(e.message(), message);
        }
        // Each refusal leaves no collection, no movement and the pending amount untouched.
        QCOMPARE(count(QStringLiteral("cobros")), qint64(0));
        QCOMPARE(count(QStringLiteral("caixa")), qint64(0));
        QCOMPARE(pendingOf(120)->asFloat(QStringLiteral("Pendiente")), 100.0);
        // With no collections stored, removing key 7 has nothing to delete and throws.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, Collections::remove(db(), 7));
    }

    // The balance of one clinic or of all, to the cent; a new pending
    // collection entered through a cursor takes the next number.
    void balanceAndNumbering()
    {
        // Clinic 3 owes 0.1 and 0.2, and the balance must be exactly 0.3; adding clinic 4's
        // 1000.05 gives 1000.35, and an unknown clinic gives 0.
        pending(120, 0.1, 5);
        pending(121, 0.2, 6);
        insert(QStringLiteral("pendiente"), {{QStringLiteral("Cliente"), 4.0}, {QStringLiteral("Autonum"), 1.0},
                                             {QStringLiteral("Pendiente"), 1000.05}});
        QCOMPARE(Collections::balance(db(), 3.0), 0.3);
        QCOMPARE(Collections::balance(db()), 1000.35);
        QCOMPARE(Collections::balance(db(), 9.0), 0.0);

        // Both posts propose Autonum 1, yet the rules installed on this cursor number them after
        // the highest stored value: 6 gives 7, then 8, leaving the five distinct values 1, 5, 6, 7
        // and 8.
        auto cursor = m_module->openCursor(QStringLiteral("pen"));
        Collections::installPendingRules(*cursor);
        for (int i = 0; i < 2; ++i) {
            cursor->append();
            cursor->setValue(QStringLiteral("Autonum"), 1.0);
            cursor->setValue(QStringLiteral("Fechafra"), kDay);
            cursor->post();
        }
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(DISTINCT \"Autonum\") FROM pendiente")).toLongLong(), qint64(5));
        QCOMPARE(db().scalar(QStringLiteral("SELECT MAX(\"Autonum\") FROM pendiente")).toDouble(), 8.0);
    }
};

// QTEST_MAIN supplies main(), as with the other test files.
QTEST_MAIN(TestCollections)
#include "tst_collections.moc"
