// The program's date and amount forms, independent of the machine's locale.

#include "spanishformat.h"

#include <QDate>
#include <QtTest>

using namespace molvar;

// Each test slot pairs with a _data slot of the same name whose rows QtTest runs one by one
// through QFETCH. The expected strings are fixed, so any change in formatting shows up as a
// mismatch whatever locale the machine uses.
class TestSpanishFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formatsDates_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        // Day and month are zero-padded to two digits and ordered day, month, year: 5 March 2024
        // gives 05/03/2024.
        QTest::newRow("padded") << QDate(2024, 3, 5) << QStringLiteral("05/03/2024");
        QTest::newRow("end of year") << QDate(1999, 12, 31) << QStringLiteral("31/12/1999");
        QTest::newRow("leap day") << QDate(2024, 2, 29) << QStringLiteral("29/02/2024");
        // A null QDate formats as an empty string, not as a placeholder.
        QTest::newRow("empty") << QDate() << QString();
    }
    void formatsDates()
    {
        QFETCH(QDate, date);
        QFETCH(QString, text);
        QCOMPARE(SpanishFormat::formatDate(date), text);
    }

    void parsesDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("ok");
        QTest::newRow("full") << QStringLiteral("05/03/2024") << QDate(2024, 3, 5) << true;
        // Parsing is looser than formatting: a single-digit day and month are accepted and give
        // the same date as the padded form.
        QTest::newRow("single digits") << QStringLiteral("5/3/2024") << QDate(2024, 3, 5) << true;
        QTest::newRow("blanks around") << QStringLiteral(" 31/12/1999 ") << QDate(1999, 12, 31) << true;
        // A two-digit year is placed in a century: 24 reads as 2024 and 99 as 1999.
        QTest::newRow("two-digit year, recent") << QStringLiteral("01/02/24") << QDate(2024, 2, 1) << true;
        QTest::newRow("two-digit year, last century") << QStringLiteral("01/02/99") << QDate(1999, 2, 1) << true;
        // Empty text is a valid answer, a null date with ok true, so a blank field is not reported
        // as an error.
        QTest::newRow("empty") << QString() << QDate() << true;
        // The text must name a real day: 29 February in a non-leap year and month 13 both fail
        // with a null date.
        QTest::newRow("no leap day") << QStringLiteral("29/02/2023") << QDate() << false;
        QTest::newRow("month 13") << QStringLiteral("01/13/2024") << QDate() << false;
        // Only the day-first form is read; ISO order is refused rather than reinterpreted.
        QTest::newRow("month first is not read") << QStringLiteral("2024-03-05") << QDate() << false;
        QTest::newRow("words") << QStringLiteral("hoy") << QDate() << false;
    }
    void parsesDates()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QFETCH(bool, ok);
        // The flag starts as the opposite of the expected value, so the second comparison fails if
        // parseDate never writes it.
        bool parsed = !ok;
        QCOMPARE(SpanishFormat::parseDate(text, &parsed), date);
        QCOMPARE(parsed, ok);
    }

    void formatsAmounts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("money");
        QTest::addColumn<QString>("edit");
        // Each value has two forms. money is the display form, grouped with dots every three
        // digits. edit is the same amount without grouping, for an input field. Both use a comma
        // and exactly two decimals.
        QTest::newRow("zero") << 0.0 << QStringLiteral("0,00") << QStringLiteral("0,00");
        QTest::newRow("cents") << 0.07 << QStringLiteral("0,07") << QStringLiteral("0,07");
        QTest::newRow("hundreds") << 999.9 << QStringLiteral("999,90") << QStringLiteral("999,90");
        QTest::newRow("thousands") << 1234.5 << QStringLiteral("1.234,50") << QStringLiteral("1234,50");
        QTest::newRow("millions") << 1234567.5 << QStringLiteral("1.234.567,50") << QStringLiteral("1234567,50");
        QTest::newRow("exact thousand") << 1000.0 << QStringLiteral("1.000,00") << QStringLiteral("1000,00");
        QTest::newRow("negative cents") << -0.5 << QStringLiteral("-0,50") << QStringLiteral("-0,50");
        QTest::newRow("negative thousands") << -98765.43 << QStringLiteral("-98.765,43") << QStringLiteral("-98765,43");
        // 1.005 is stored in binary as slightly less than 1.005, yet both forms must show 1,01: a
        // half cent rounds away from zero in either sign, as -2.675 giving -2,68 shows.
        QTest::newRow("half a cent rounds up") << 1.005 << QStringLiteral("1,01") << QStringLiteral("1,01");
        QTest::newRow("negative half a cent") << -2.675 << QStringLiteral("-2,68") << QStringLiteral("-2,68");
        QTest::newRow("below half a cent") << 0.004 << QStringLiteral("0,00") << QStringLiteral("0,00");
        // An amount that rounds to zero loses its sign: -0.001 shows 0,00, not -0,00.
        QTest::newRow("negative rounding to zero") << -0.001 << QStringLiteral("0,00") << QStringLiteral("0,00");
    }
    void formatsAmounts()
    {
        QFETCH(double, value);
        QFETCH(QString, money);
        QFETCH(QString, edit);
        QCOMPARE(SpanishFormat::formatMoney(value), money);
        QCOMPARE(SpanishFormat::formatEditAmount(value), edit);
    }

    void parsesAmounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("ok");
        QTest::newRow("whole") << QStringLiteral("12") << 12.0 << true;
        // Either a comma or a dot is accepted as the decimal mark. When both appear, these rows
        // require the last mark to be the decimal one and the earlier marks to be grouping, in
        // groups of three digits.
        QTest::newRow("comma") << QStringLiteral("1234,5") << 1234.5 << true;
        QTest::newRow("dot") << QStringLiteral("1234.5") << 1234.5 << true;
        QTest::newRow("spanish grouping") << QStringLiteral("1.234.567,50") << 1234567.5 << true;
        QTest::newRow("english grouping") << QStringLiteral("1,234.5") << 1234.5 << true;
        // Dots alone, each followed by three digits, read as grouping, giving 1234567 rather than
        // a decimal.
        QTest::newRow("grouping only") << QStringLiteral("1.234.567") << 1234567.0 << true;
        QTest::newRow("negative") << QStringLiteral("-0,5") << -0.5 << true;
        QTest::newRow("plus sign") << QStringLiteral("+3,25") << 3.25 << true;
        QTest::newRow("no units") << QStringLiteral(",75") << 0.75 << true;
        QTest::newRow("no cents") << QStringLiteral("8,") << 8.0 << true;
        QTest::newRow("blanks around") << QStringLiteral("  42,10 ") << 42.1 << true;
        // Empty text gives zero with ok true, as with dates.
        QTest::newRow("empty") << QString() << 0.0 << true;
        // Failures return 0.0 with ok false. The cases are two decimal marks, a group not of three
        // digits, a decimal mark before grouping, letters, and a sign or separator with no digits.
        QTest::newRow("two decimal commas") << QStringLiteral("1,2,3") << 0.0 << false;
        QTest::newRow("bad grouping") << QStringLiteral("12.34.5") << 0.0 << false;
        QTest::newRow("decimal before grouping") << QStringLiteral("1,234.567,8") << 0.0 << false;
        QTest::newRow("letters") << QStringLiteral("12a") << 0.0 << false;
        QTest::newRow("sign alone") << QStringLiteral("-") << 0.0 << false;
        QTest::newRow("separator alone") << QStringLiteral(",") << 0.0 << false;
    }
    void parsesAmounts()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QFETCH(bool, ok);
        // Seeded opposite to the expected flag so that a parser which never sets it fails.
        bool parsed = !ok;
        QCOMPARE(SpanishFormat::parseAmount(text, &parsed), value);
        QCOMPARE(parsed, ok);
    }

    void editedAmountsReadBack_data()
    {
        QTest::addColumn<double>("value");
        QTest::newRow("thousands") << 1234.5;
        QTest::newRow("negative") << -0.07;
        QTest::newRow("millions") << 9876543.21;
    }
    void editedAmountsReadBack()
    {
        QFETCH(double, value);
        bool ok = false;
        // Both forms must read back through parseAmount to the value written. QCOMPARE compares
        // doubles with a fuzzy tolerance, and the values chosen have at most two decimals, so
        // rounding to cents loses nothing.
        QCOMPARE(SpanishFormat::parseAmount(SpanishFormat::formatEditAmount(value), &ok), value);
        QVERIFY(ok);
        QCOMPARE(SpanishFormat::parseAmount(SpanishFormat::formatMoney(value), &ok), value);
        QVERIFY(ok);
    }
};

QTEST_MAIN(TestSpanishFormat)
#include "tst_spanishformat.moc"
