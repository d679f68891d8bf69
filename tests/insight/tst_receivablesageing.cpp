// The ageing of the pending collections and the clinic statement, on both
// engines: each bucket at its boundaries, amounts to the cent, the totals
// per clinic and overall; what was owed at a past date, with invoices
// collected before it, after it and issued after it; the statement's
// opening balance, its running balance and its refusals.

#include "clinicstatement.h"
#include "collections.h"
#include "databaseerror.h"
#include "insightfixture.h"
#include "insightvalues.h"
#include "readonlysession.h"
#include "receivablesageing.h"
#include "tdm1.h"
#include "testenvironment.h"
#include "workspace.h"

#include <QtTest>

#include <memory>

using namespace molvar;
using namespace molvar::insightfixture;

namespace {

const QDate kDate(2026, 6, 30);

} // namespace

class TestReceivablesAgeing : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Tdm1> m_module;

    Database &db() { return m_module->database(); }

    ReadOnlySession session()
    {
        return ReadOnlySession(m_env->engine(), DatabaseKind::Company, m_env->workspace().companyLocation(QStringLiteral("0001")),
                               ReadOnlySession::Limits{});
    }

    void pending(double clinic, double number, const QVariant &due, double amount, const QDate &invoiced = QDate(2026, 1, 1))
    {
        insert(db(), QStringLiteral("pendiente"),
               {{QStringLiteral("Autonum"), number}, {QStringLiteral("Cliente"), clinic},
                {QStringLiteral("Nomcli"), QStringLiteral("COPIA %1").arg(clinic)}, {QStringLiteral("Serie"), QStringLiteral("A")},
                {QStringLiteral("Factura"), number}, {QStringLiteral("Fechafra"), invoiced}, {QStringLiteral("Vto"), due},
                {QStringLiteral("Total"), amount}, {QStringLiteral("Pendiente"), amount}});
    }

    void invoice(double number, const QDate &date, double importe, double dto, double iva, double irpf, double icobro = 0,
                 double clinic = 3)
    {
        insert(db(), QStringLiteral("cabfra"),
               {{QStringLiteral("SERIE"), QStringLiteral("A")}, {QStringLiteral("Numfra"), number},
                {QStringLiteral("FECHA"), date}, {QStringLiteral("Tipofra"), QStringLiteral("A")},
                {QStringLiteral("Dentista"), clinic}, {QStringLiteral("IMPORTE"), importe}, {QStringLiteral("DTO"), dto},
                {QStringLiteral("IVA"), iva}, {QStringLiteral("Irpf"), irpf}, {QStringLiteral("Icobro1"), icobro}});
    }

    void collection(double key, const QString &clinic, const QDate &date, double amount, double number)
    {
        insert(db(), QStringLiteral("cobros"),
               {{QStringLiteral("Clave"), key}, {QStringLiteral("Cliente"), clinic}, {QStringLiteral("Fecha"), date},
                {QStringLiteral("Importe"), amount}, {QStringLiteral("Serie"), QStringLiteral("A")},
                {QStringLiteral("Factura"), number}, {QStringLiteral("Concepto"), QStringLiteral("FRA Nº:A%1").arg(number)}});
    }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_env->createCompany();
        m_module = m_env->companyModule();
        clinic(db(), 3, QStringLiteral("CLÍNICA SOL"), QStringLiteral("sol@example.com"));
        clinic(db(), 5, QStringLiteral("CLÍNICA LUNA"));
    }
    void cleanup()
    {
        m_module.reset();
        m_env.reset();
    }

    void bucketBoundaries_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("bucket");
        QTest::newRow("due later") << -5 << int(ReceivablesAgeing::NotDue);
        QTest::newRow("due today") << 0 << int(ReceivablesAgeing::NotDue);
        QTest::newRow("1") << 1 << int(ReceivablesAgeing::Days1To30);
        QTest::newRow("30") << 30 << int(ReceivablesAgeing::Days1To30);
        QTest::newRow("31") << 31 << int(ReceivablesAgeing::Days31To60);
        QTest::newRow("60") << 60 << int(ReceivablesAgeing::Days31To60);
        QTest::newRow("61") << 61 << int(ReceivablesAgeing::Days61To90);
        QTest::newRow("90") << 90 << int(ReceivablesAgeing::Days61To90);
        QTest::newRow("91") << 91 << int(ReceivablesAgeing::Over90);
    }
    // Each boundary through the database: one pending collection due that
    // many days before the date lands in its column alone.
    void bucketBoundaries()
    {
        QFETCH(int, days);
        QFETCH(int, bucket);
        QCOMPARE(int(ReceivablesAgeing::bucketOf(days)), bucket);
        pending(3, 1, kDate.addDays(-days), 10.01);
        auto s = session();
        const ReceivablesAgeing::Table t = ReceivablesAgeing::at(s, kDate);
        QCOMPARE(t.clinics.size(), 1);
        ReceivablesAgeing::Amounts expected{};
        expected[bucket] = 1001;
        QCOMPARE(t.clinics.at(0).buckets, expected);
        QCOMPARE(t.totals, expected);
        QCOMPARE(t.total, qint64(1001));
    }

    void totalsToTheCent()
    {
        // Clinic 3: every boundary once; amounts whose float sum is not exact.
        const QList<int> days = {0, 1, 30, 31, 60, 61, 90, 91};
        double n = 1;
        for (int d : days)
            pending(3, n++, kDate.addDays(-d), 0.1);
        pending(3, n++, kDate.addDays(-91), 0.2);
        pending(3, n++, kDate.addDays(-45), 1234.565); // stored beyond the cent (just above the half): 1234.57
        pending(3, n++, kDate.addDays(-10), -0.1);     // more collected than owed
        pending(3, n++, kDate.addDays(-10), 0.0);      // nothing owed: not shown
        pending(3, n++, QVariant(), 2.5);              // no due date: due on its invoice date, 1 January
        pending(3, n++, kDate.addDays(-200), 99.0, kDate.addDays(1)); // invoiced after the date: not counted
        // Clinic 5, not yet due; its name comes from the master record.
        pending(5, n++, kDate.addDays(5), 7.07);
        // A clinic that is not in the master: named by the pending collection's copy.
        pending(9, n++, kDate.addDays(-61), 3.0);

        auto s = session();
        const ReceivablesAgeing::Table t = ReceivablesAgeing::at(s, kDate);
        QCOMPARE(t.clinics.size(), 3);
        const ReceivablesAgeing::Clinic &sol = t.clinics.at(0);
        QCOMPARE(sol.clinic, 3.0);
        QCOMPARE(sol.name, QStringLiteral("CLÍNICA SOL"));
        QCOMPARE(sol.email, QStringLiteral("sol@example.com"));
        QCOMPARE(sol.buckets, (ReceivablesAgeing::Amounts{10, 10, 10 + 123457 + 10, 20, 10 + 20 + 250}));
        QCOMPARE(sol.total, qint64(10 + 10 + 123477 + 20 + 280));
        QCOMPARE(t.clinics.at(1).name, QStringLiteral("CLÍNICA LUNA"));
        QCOMPARE(t.clinics.at(1).buckets, (ReceivablesAgeing::Amounts{707, 0, 0, 0, 0}));
        QCOMPARE(t.clinics.at(2).name, QStringLiteral("COPIA 9"));
        QCOMPARE(t.clinics.at(2).buckets, (ReceivablesAgeing::Amounts{0, 0, 0, 300, 0}));
        QCOMPARE(t.totals, (ReceivablesAgeing::Amounts{717, 10, 123477, 320, 280}));
        QCOMPARE(t.total, qint64(717 + 10 + 123477 + 320 + 280));

        const QStringList lines = ReceivablesAgeing::text(t).split(QLatin1Char('\n'));
        QCOMPARE(lines.at(0), QStringLiteral("Antigüedad de saldos al 30/06/2026"));
        QCOMPARE(lines.at(2), QStringLiteral("3\tCLÍNICA SOL\t0,10\t0,10\t1.234,77\t0,20\t2,80\t1.237,97"));
        QCOMPARE(lines.at(5), QStringLiteral("\tTotal\t7,17\t0,10\t1.234,77\t3,20\t2,80\t1.248,04"));
    }

    // An invoice issued on `date` for `clinic`, 21% VAT on `base`, and its
    // pending collection due on `due`, as invoicing leaves them.
    void issued(double clinic, double number, const QDate &date, const QDate &due, double base)
    {
        invoice(number, date, base, 0, 21, 0, 0, clinic);
        pending(clinic, number, due, InsightValues::cents(base * 1.21) / 100.0, date);
    }
    void collect(double number, const QDate &date, double amount)
    {
        const std::optional<qint64> row = Collections::pendingOfInvoice(db(), QStringLiteral("A"), number);
        QVERIFY(row);
        Collections::Request r;
        r.pending = *row;
        r.date = date;
        r.amount = amount;
        Collections::collect(db(), r);
    }

    // At a past date: what was owed then, whatever was collected since;
    // at today's date: the pending collections as they stand.
    void pastDate()
    {
        const QDate then(2025, 3, 31);
        // Clinic 5: 121.00 due 10 February (49 days before), collected in
        // two parts after the date: all of it owed then, nothing now; its
        // pending collection is gone, the invoice dates it.
        issued(5, 1, QDate(2025, 2, 10), QDate(2025, 2, 10), 100);
        collect(1, QDate(2025, 4, 15), 50);
        collect(1, QDate(2025, 5, 20), 71);
        // Clinic 3: 60.50 collected on the date itself: owed neither then nor now.
        issued(3, 2, QDate(2025, 1, 5), QDate(2025, 1, 5), 50);
        collect(2, then, 60.5);
        // 100.10 due 30 April, 30.03 collected before the date, 20.02 after:
        // 70.07 not yet due then, 50.05 over 90 days now.
        issued(3, 4, QDate(2025, 3, 20), QDate(2025, 4, 30), 82.73); // 100.1033 -> 100.10
        collect(4, QDate(2025, 3, 25), 30.03);
        collect(4, QDate(2025, 6, 1), 20.02);
        // Issued on the date: due that day. Issued the day after: not owed then.
        issued(3, 6, then, then, 10); // 12.10
        issued(3, 3, then.addDays(1), then.addDays(1), 30); // 36.30

        auto s = session();
        const ReceivablesAgeing::Table past = ReceivablesAgeing::at(s, then);
        QCOMPARE(past.clinics.size(), 2);
        QCOMPARE(past.clinics.at(0).clinic, 3.0);
        QCOMPARE(past.clinics.at(0).buckets, (ReceivablesAgeing::Amounts{7007 + 1210, 0, 0, 0, 0}));
        QCOMPARE(past.clinics.at(1).clinic, 5.0);
        QCOMPARE(past.clinics.at(1).name, QStringLiteral("CLÍNICA LUNA"));
        QCOMPARE(past.clinics.at(1).buckets, (ReceivablesAgeing::Amounts{0, 0, 12100, 0, 0}));
        QCOMPARE(past.totals, (ReceivablesAgeing::Amounts{8217, 0, 12100, 0, 0}));
        QCOMPARE(past.total, qint64(20317));

        const QDate today = QDate::currentDate();
        const ReceivablesAgeing::Table now = ReceivablesAgeing::at(s, today);
        QCOMPARE(now.clinics.size(), 1);
        QCOMPARE(now.clinics.at(0).clinic, 3.0);
        QCOMPARE(now.clinics.at(0).buckets, (ReceivablesAgeing::Amounts{0, 0, 0, 0, 5005 + 1210 + 3630}));
        QCOMPARE(now.total, qint64(9845));
        // Today is what the pending collections hold, to the cent.
        QCOMPARE(now.total, InsightValues::cents(Collections::balance(db())));

        // A day before the second part: 71.00 of clinic 5 still owed, due
        // on the invoice's date (98 days before); of clinic 3, the 20.02
        // collected later is owed with the rest of its pending collection,
        // due 30 April (19 days before).
        const ReceivablesAgeing::Table between = ReceivablesAgeing::at(s, QDate(2025, 5, 19));
        QCOMPARE(between.clinics.at(1).clinic, 5.0);
        QCOMPARE(between.clinics.at(1).buckets, (ReceivablesAgeing::Amounts{0, 0, 0, 0, 7100}));
        QCOMPARE(between.clinics.at(0).buckets, (ReceivablesAgeing::Amounts{0, 7007, 1210 + 3630, 0, 0}));
    }

    void invalidDate()
    {
        auto s = session();
        try {
            ReceivablesAgeing::at(s, QDate());
            QFAIL("not refused");
        } catch (const DatabaseError &e) {
            QCOMPARE(e.message(), ReceivablesAgeing::invalidDateMessage());
        }
    }

    void statement()
    {
        // Before the period: 121.00 invoiced (100 + 21% VAT), 50.00 collected.
        invoice(1, QDate(2026, 3, 31), 100, 0, 21, 0);
        collection(1, QStringLiteral("3"), QDate(2026, 3, 31), 50, 1);
        // In the period: an invoice with discount and retention, 10.00 of it
        // collected with the invoice; a collection the same day, listed after
        // the invoice; another invoice on the last day.
        invoice(2, QDate(2026, 4, 1), 200, 10, 21, 15, 10); // 180 + 37.80 - 27.00 = 190.80
        collection(2, QStringLiteral("3"), QDate(2026, 4, 1), 0.3, 2);
        invoice(3, QDate(2026, 4, 30), 0.1, 0, 21, 0); // 0.121 -> 0.12
        // Outside: after the period, and another clinic's.
        invoice(4, QDate(2026, 5, 1), 1000, 0, 21, 0);
        collection(3, QStringLiteral("3"), QDate(2026, 5, 1), 1000, 4);
        collection(4, QStringLiteral("5"), QDate(2026, 4, 10), 7, 9);

        auto s = session();
        const ClinicStatement::Statement st = ClinicStatement::of(s, 3, QDate(2026, 4, 1), QDate(2026, 4, 30));
        QCOMPARE(st.name, QStringLiteral("CLÍNICA SOL"));
        QCOMPARE(st.email, QStringLiteral("sol@example.com"));
        QCOMPARE(st.opening, qint64(12100 - 5000));
        QStringList rows;
        for (const ClinicStatement::Entry &e : st.entries) {
            rows.append(QStringLiteral("%1 %2 %3%4 %5 %6 %7")
                            .arg(e.date.toString(Qt::ISODate), ClinicStatement::kindText(e.kind), e.series)
                            .arg(e.number)
                            .arg(e.charge)
                            .arg(e.payment)
                            .arg(e.balance));
        }
        QCOMPARE(rows, (QStringList{QStringLiteral("2026-04-01 Factura A2 19080 1000 25180"),
                                    QStringLiteral("2026-04-01 Cobro A2 0 30 25150"),
                                    QStringLiteral("2026-04-30 Factura A3 12 0 25162")}));
        QCOMPARE(st.charges, qint64(19092));
        QCOMPARE(st.payments, qint64(1030));
        QCOMPARE(st.closing, qint64(25162));
        QCOMPARE(st.closing, st.opening + st.charges - st.payments);
    }

    void statementRefusals_data()
    {
        QTest::addColumn<double>("clinic");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("message");
        QTest::newRow("no first date") << 3.0 << QDate() << kDate << ClinicStatement::invalidDatesMessage();
        QTest::newRow("backwards") << 3.0 << kDate << kDate.addDays(-1) << ClinicStatement::badRangeMessage();
        QTest::newRow("unknown clinic") << 77.0 << kDate << kDate << ClinicStatement::unknownClinicMessage();
    }
    void statementRefusals()
    {
        QFETCH(double, clinic);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, message);
        auto s = session();
        try {
            ClinicStatement::of(s, clinic, from, to);
            QFAIL("not refused");
        } catch (const DatabaseError &e) {
            QCOMPARE(e.message(), message);
        }
    }

    void money()
    {
        QCOMPARE(InsightValues::money(0), QStringLiteral("0,00"));
        QCOMPARE(InsightValues::money(-5), QStringLiteral("-0,05"));
        QCOMPARE(InsightValues::money(123456789), QStringLiteral("1.234.567,89"));
        QCOMPARE(InsightValues::money(-100000), QStringLiteral("-1.000,00"));
    }
};

QTEST_GUILESS_MAIN(TestReceivablesAgeing)
#include "tst_receivablesageing.moc"
