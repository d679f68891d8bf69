// The cash book's and the payment methods' rules at save, on both
// engines: an entry and an exit never together, the day's number taken in
// the saving transaction whatever another connection did meanwhile,
// "Cambiar estado contable", and the payment methods' codes, instalments
// and boxes by type.

#include "cashbook.h"
#include "collections.h"
#include "database.h"
#include "databaseerror.h"
#include "paymentmethods.h"
#include "record.h"
#include "tablecomponent.h"
#include "tdm1.h"
#include "testenvironment.h"

#include <QDate>
#include <QtTest>

#include <memory>

using namespace molvar;

namespace {

const QDate kDay(2026, 12, 10);

} // namespace

class TestCashBook : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Tdm1> m_module;

    Database &db() { return m_module->database(); }

    qint64 count(const QString &table)
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
    }

    // A cursor of the cash book with the rules of its save.
    std::unique_ptr<TableComponent> cashCursor(Database &on)
    {
        auto cursor = std::make_unique<TableComponent>(on, QStringLiteral("caixa"));
        CashBook::install(*cursor);
        cursor->open();
        return cursor;
    }

    // "Nuevo" as the window proposes it: the number after the last one it
    // sees of the day.
    void propose(TableComponent &cash, double debe, double haber = 0)
    {
        cash.setRange({kDay}, {kDay});
        cash.last();
        const double next = cash.isEmpty() ? 1 : cash.asFloat(QStringLiteral("Autonum")) + 1;
        cash.append();
        cash.setValue(QStringLiteral("Fecha"), kDay);
        cash.setValue(QStringLiteral("Autonum"), next);
        cash.setValue(QStringLiteral("Debe"), debe);
        cash.setValue(QStringLiteral("Haber"), haber);
    }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_env->createCompany();
        m_module = m_env->companyModule();
    }
    void cleanup()
    {
        m_module.reset();
        m_env.reset();
    }

    // At most one of `Debe` and `Haber` other than 0 (in cents), on a new
    // movement and on a change of a stored one.
    void entryOrExit_data()
    {
        QTest::addColumn<double>("debe");
        QTest::addColumn<double>("haber");
        QTest::addColumn<bool>("saved");
        QTest::newRow("entry") << 50.0 << 0.0 << true;
        QTest::newRow("exit") << 0.0 << 20.0 << true;
        QTest::newRow("neither") << 0.0 << 0.0 << true;
        QTest::newRow("both") << 50.0 << 20.0 << false;
        QTest::newRow("negative entry with exit") << -5.0 << 20.0 << false;
        QTest::newRow("exit and less than half a cent") << 0.004 << 20.0 << true;
        QTest::newRow("exit and a cent") << 0.01 << 20.0 << false;
    }
    void entryOrExit()
    {
        QFETCH(double, debe);
        QFETCH(double, haber);
        QFETCH(bool, saved);
        auto cash = cashCursor(db());
        propose(*cash, debe, haber);
        try {
            cash->post();
            QVERIFY(saved);
        } catch (const DatabaseError &e) {
            QVERIFY(!saved);
            QCOMPARE(e.message(), CashBook::amountsMessage());
            QCOMPARE(e.field(), QStringLiteral("Debe"));
            cash->cancel();
        }
        QCOMPARE(count(QStringLiteral("caixa")), qint64(saved ? 1 : 0));

        // A stored entry given an exit too is refused and stays as it was.
        propose(*cash, 30);
        cash->post();
        cash->edit();
        cash->setValue(QStringLiteral("Haber"), 30.0);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, cash->post());
        cash->cancel();
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM caixa WHERE \"Haber\" = 30")).toLongLong(), qint64(0));
    }

    // Two workstations propose the same number for the day; each save
    // takes the day's next number in its own transaction, as does a
    // collection's income between them. Other days keep their own count.
    void numberUnderTwoConnections()
    {
        auto other = m_env->openCompany();
        auto here = cashCursor(db());
        auto there = cashCursor(*other);
        propose(*here, 10);
        propose(*there, 20);
        QCOMPARE(here->asFloat(QStringLiteral("Autonum")), 1.0);
        QCOMPARE(there->asFloat(QStringLiteral("Autonum")), 1.0);
        here->post();
        // A collection on the second connection, paid in cash.
        {
            TableComponent methods(*other, QStringLiteral("fpago"));
            methods.open();
            methods.append();
            methods.setValue(QStringLiteral("Codigo"), 1.0);
            methods.setValue(QStringLiteral("Caja"), QStringLiteral("S"));
            methods.post();
            TableComponent pending(*other, QStringLiteral("pendiente"));
            pending.open();
            pending.append();
            pending.setValue(QStringLiteral("Serie"), QStringLiteral("A"));
            pending.setValue(QStringLiteral("Factura"), 7.0);
            pending.setValue(QStringLiteral("Pendiente"), 15.0);
            pending.post();
            Collections::Request r;
            r.pending = *Collections::pendingOfInvoice(*other, QStringLiteral("A"), 7);
            r.amount = 15;
            r.method = 1;
            r.date = kDay;
            QCOMPARE(Collections::collect(*other, r).movement, qint64(2));
        }
        there->post();
        propose(*here, 40);
        here->setValue(QStringLiteral("Fecha"), kDay.addDays(1));
        here->post();

        QStringList rows;
        TableComponent all(db(), QStringLiteral("caixa"));
        all.open();
        for (all.first(); !all.eof(); all.next())
            rows.append(QStringLiteral("%1 %2 %3").arg(all.value(QStringLiteral("Fecha")).toDate().day())
                            .arg(all.asFloat(QStringLiteral("Autonum"))).arg(all.asFloat(QStringLiteral("Debe"))));
        QCOMPARE(rows, (QStringList{QStringLiteral("10 1 10"), QStringLiteral("10 2 15"), QStringLiteral("10 3 20"),
                                    QStringLiteral("11 1 40")}));
    }

    // "Cambiar estado contable" flips the mark and saves it at once.
    void toggleAccounted_data()
    {
        QTest::addColumn<QVariant>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("empty") << QVariant() << QStringLiteral("S");
        QTest::newRow("N") << QVariant(QStringLiteral("N")) << QStringLiteral("S");
        QTest::newRow("S") << QVariant(QStringLiteral("S")) << QStringLiteral("N");
    }
    void toggleAccounted()
    {
        QFETCH(QVariant, before);
        QFETCH(QString, after);
        auto cash = cashCursor(db());
        propose(*cash, 10);
        cash->setValue(QStringLiteral("Contabil"), before);
        cash->post();
        CashBook::toggleAccounted(*cash);
        QCOMPARE(cash->state(), TableComponent::State::Browse);
        QCOMPARE(db().scalar(QStringLiteral("SELECT \"Contabil\" FROM caixa")).toString(), after);
    }

    // The boxes each instalment rule uses.
    void boxesByType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<bool>("days");
        QTest::addColumn<bool>("shares");
        QTest::addColumn<bool>("instalments");
        QTest::newRow("F") << QStringLiteral("F") << true << true << false << false;
        QTest::newRow("P") << QStringLiteral("P") << false << false << true << false;
        QTest::newRow("Z") << QStringLiteral("Z") << false << true << false << true;
        QTest::newRow("none") << QString() << true << true << true << true;
    }
    void boxesByType()
    {
        QFETCH(QString, type);
        QFETCH(bool, fixed);
        QFETCH(bool, days);
        QFETCH(bool, shares);
        QFETCH(bool, instalments);
        QCOMPARE(PaymentMethods::boxesFor(type), (PaymentMethods::Boxes{fixed, days, shares, instalments}));
    }

    // A method's code is never 0 and its number of instalments is whole;
    // what is saved is found by code with its cash-book mark.
    void methodSave_data()
    {
        QTest::addColumn<double>("code");
        QTest::addColumn<double>("plazos");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("field");
        QTest::newRow("whole") << 4.0 << 3.0 << QString() << QString();
        QTest::newRow("code 0") << 0.0 << 3.0 << PaymentMethods::invalidCodeMessage() << QStringLiteral("Codigo");
        QTest::newRow("fractional instalments") << 4.0 << 2.5 << PaymentMethods::instalmentsMessage() << QStringLiteral("Plazos");
        QTest::newRow("negative instalments") << 4.0 << -1.0 << PaymentMethods::instalmentsMessage() << QStringLiteral("Plazos");
    }
    void methodSave()
    {
        QFETCH(double, code);
        QFETCH(double, plazos);
        QFETCH(QString, refusal);
        QFETCH(QString, field);
        TableComponent methods(db(), QStringLiteral("fpago"));
        PaymentMethods::install(methods);
        methods.open();
        methods.append();
        PaymentMethods::prepareNew(methods);
        methods.setValue(QStringLiteral("Codigo"), code);
        methods.setValue(QStringLiteral("Nombre"), QStringLiteral("PLAZOS"));
        methods.setValue(QStringLiteral("Tipo"), QStringLiteral("Z"));
        methods.setValue(QStringLiteral("Plazos"), plazos);
        try {
            methods.post();
            QVERIFY(refusal.isEmpty());
            const auto found = PaymentMethods::find(db(), code);
            QVERIFY(found);
            QCOMPARE(found->name, QStringLiteral("PLAZOS"));
            QVERIFY(found->cashBook);
        } catch (const DatabaseError &e) {
            QCOMPARE(e.message(), refusal);
            QCOMPARE(e.field(), field);
            QCOMPARE(count(QStringLiteral("fpago")), qint64(0));
        }
        QVERIFY(!PaymentMethods::find(db(), 99));
    }
};

QTEST_MAIN(TestCashBook)
#include "tst_cashbook.moc"
