// The loan schedule: French amortisation month by month, and the user's
// work table that keeps the last schedule.

#include "database.h"
#include "databaseerror.h"
#include "documenttotals.h"
#include "loanschedule.h"
#include "testenvironment.h"

#include <QTemporaryDir>
#include <QtTest>

#include <numeric>

using namespace molvar;

class TestLoanSchedule : public QObject
{
    Q_OBJECT

private:
    // Rounds to two decimals with DocumentTotals::rnd2 and turns the result back into a double, so
    // every money comparison in the test is made in whole cents.
    static double cents(double x) { return double(DocumentTotals::rnd2(x)); }

private Q_SLOTS:
    // Rate is an annual percentage, and the first month's interest is capital × rate / 1200. For
    // example, 180,000 × 2.76 / 1200 = 414.00, and 1,222.38 − 414.00 leaves 808.38 repaid.
    // Likewise 12,000 at 6 % gives 60.00 and 100,000 at 3 % gives 250.00.
    void schedule_data()
    {
        QTest::addColumn<double>("capital");
        QTest::addColumn<double>("rate");
        QTest::addColumn<int>("years");
        QTest::addColumn<double>("payment");
        QTest::addColumn<double>("firstInterest");
        QTest::addColumn<double>("firstRepaid");
        QTest::newRow("180,000 at 2.76 % over 15 years") << 180000.0 << 2.76 << 15 << 1222.38 << 414.0 << 808.38;
        QTest::newRow("12,000 at 6 % over 1 year") << 12000.0 << 6.0 << 1 << 1032.80 << 60.0 << 972.80;
        QTest::newRow("100,000 at 3 % over 30 years") << 100000.0 << 3.0 << 30 << 421.60 << 250.0 << 171.60;
    }

    void schedule()
    {
        QFETCH(double, capital);
        QFETCH(double, rate);
        QFETCH(int, years);
        QFETCH(double, payment);
        QFETCH(double, firstInterest);
        QFETCH(double, firstRepaid);

        const QList<LoanSchedule::Month> months = LoanSchedule::compute(capital, rate, years);
        // One month per year × 12, numbered from 1 as the loop below checks.
        QCOMPARE(months.size(), years * 12);
        QCOMPARE(cents(LoanSchedule::instalment(capital, rate, years)), payment);
        QCOMPARE(cents(months.first().interest), firstInterest);
        QCOMPARE(cents(months.first().repaid), firstRepaid);
        double repaid = 0;
        for (int i = 0; i < months.size(); ++i) {
            const LoanSchedule::Month &m = months.at(i);
            QCOMPARE(m.number, i + 1);
            QCOMPARE(cents(m.payment), payment);
            // Compared unrounded: interest and repaid must add up to the payment exactly, even
            // though the payment itself is only checked to the cent.
            QCOMPARE(m.payment, m.interest + m.repaid);
            repaid += m.repaid;
        }
        // Summed over every month, the repaid parts must round to the full capital, and the debt
        // left after the last month must round to zero without going below it.
        QCOMPARE(cents(repaid), capital);
        QCOMPARE(cents(months.last().owed), 0.0);
        QVERIFY(months.last().owed >= 0);
    }

    void noMonthsOrNoInstalment()
    {
        // Negative and zero terms give an empty schedule rather than an error.
        QCOMPARE(LoanSchedule::compute(1000, 3, -1).size(), 0);
        QCOMPARE(LoanSchedule::compute(1000, 3, 0).size(), 0);
        // 0 months leave the instalment without a value.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, LoanSchedule::instalment(1000, 3, 0));
    }

    // Each calculation replaces the stored schedule, and the table is the
    // user's: another work folder has its own.
    void eachCalculationReplacesTheStoredSchedule()
    {
        // Two temporary folders stand for two users' work folders, each opened as its own work
        // database.
        QTemporaryDir mine, theirs;
        auto work = LoanSchedule::openWorkDatabase(mine.path());
        auto other = LoanSchedule::openWorkDatabase(theirs.path());
        // Counts the rows of the schedule table in whichever work database is passed.
        const auto rows = [](Database &db) { return db.scalar(QStringLiteral("SELECT COUNT(*) FROM intereses")).toInt(); };
        // The other folder gets a one-year schedule (12 rows) that nothing below may touch.
        LoanSchedule::store(*other, LoanSchedule::compute(5000, 4, 1));

        LoanSchedule::store(*work, LoanSchedule::compute(180000, 2.76, 15));
        QCOMPARE(rows(*work), 180);
        // Storing the same 180 months again still leaves 180 rows, so a store replaces the table
        // instead of appending to it.
        LoanSchedule::store(*work, LoanSchedule::compute(180000, 2.76, 15));
        QCOMPARE(rows(*work), 180);
        // Month numbers start again at 1 after the replacement, and the row of month 180 holds a
        // debt that rounds to zero.
        QCOMPARE(work->scalar(QStringLiteral("SELECT MIN(\"Plazos\") FROM intereses")).toInt(), 1);
        const double owed = work->scalar(QStringLiteral("SELECT \"Capital pendiente\" FROM intereses WHERE \"Plazos\" = 180"))
                                .toDouble();
        QCOMPARE(cents(owed), 0.0);
        // A shorter two-year schedule leaves exactly its 24 rows, with none of the 180 behind.
        LoanSchedule::store(*work, LoanSchedule::compute(1000, 3, 2));
        QCOMPARE(rows(*work), 24);
        QCOMPARE(rows(*other), 12);
        // Clearing empties this work table only, and the other folder keeps its 12 rows.
        LoanSchedule::clear(*work);
        QCOMPARE(rows(*work), 0);
        QCOMPARE(rows(*other), 12);
    }
};

QTEST_GUILESS_MAIN(TestLoanSchedule)
#include "tst_loanschedule.moc"
