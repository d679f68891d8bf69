// Values as reports show them: the masks the lab's reports use, with
// Spanish separators, the rounding of amounts, and dates kept as ISO text.

#include "maskformatter.h"

#include <QDate>
#include <QDateTime>
#include <QtTest>

using namespace molvar;

// Data-driven QtTest case: each *_data slot declares columns and rows, and QtTest runs the slot of
// the same name without the suffix once per row, with QFETCH reading that row's values.
class TestMaskFormatter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void numbers_data();
    void numbers();
    void dates_data();
    void dates();
    void withoutMask_data();
    void withoutMask();
};

// In these masks "," marks thousands grouping and "." the decimal point; the output prints them as
// "." and ",". A "0" always prints a digit, while a "#" prints one only when the value has it, as
// the stock and optional rows show.
void TestMaskFormatter::numbers_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");

    const QString money = QStringLiteral("#,0.00");
    QTest::newRow("money thousands") << money << QVariant(1234.5) << QStringLiteral("1.234,50");
    QTest::newRow("money millions, negative") << money << QVariant(-1234567.891) << QStringLiteral("-1.234.567,89");
    QTest::newRow("money zero") << money << QVariant(0.0) << QStringLiteral("0,00");
    QTest::newRow("money below a cent") << money << QVariant(0.004) << QStringLiteral("0,00");
    // The double nearest 1.005 lies just below it, so rounding the binary value would give 1,00.
    // Expecting 1,01 requires the formatter to round the shortest decimal form, and 2.675 below
    // checks the same thing.
    QTest::newRow("money rounds away on its decimal form") << money << QVariant(1.005) << QStringLiteral("1,01");
    QTest::newRow("money 2.675") << money << QVariant(2.675) << QStringLiteral("2,68");
    // -0.001 becomes 0,00 after rounding, and its sign must be dropped too rather than printed as
    // -0,00.
    QTest::newRow("negative that rounds to zero has no sign") << money << QVariant(-0.001) << QStringLiteral("0,00");
    QTest::newRow("money from an integer") << money << QVariant(qlonglong(1000000)) << QStringLiteral("1.000.000,00");
    // Text is parsed with the comma as the decimal separator, so "1234,5" is read as 1234.5 before
    // the mask is applied.
    QTest::newRow("money from Spanish text") << money << QVariant(QStringLiteral("1234,5")) << QStringLiteral("1.234,50");

    const QString stock = QStringLiteral("##,###");
    // This mask has no "0", so nothing forces a digit and zero prints as an empty string; the
    // optional zero row below gives the same result.
    QTest::newRow("stock zero is blank") << stock << QVariant(0.0) << QString();
    QTest::newRow("stock thousands") << stock << QVariant(1234.0) << QStringLiteral("1.234");
    QTest::newRow("stock rounds") << stock << QVariant(1234.6) << QStringLiteral("1.235");
    QTest::newRow("stock negative") << stock << QVariant(-5.0) << QStringLiteral("-5");
    QTest::newRow("stock millions") << stock << QVariant(12345678.0) << QStringLiteral("12.345.678");

    const QString optional = QStringLiteral("#,###.##");
    QTest::newRow("optional decimals kept") << optional << QVariant(1234.5) << QStringLiteral("1.234,5");
    QTest::newRow("optional decimals dropped") << optional << QVariant(1234.0) << QStringLiteral("1.234");
    // The integer part has no forced digit either, so 0.5 prints as ",5" with no leading zero.
    QTest::newRow("optional integer part") << optional << QVariant(0.5) << QStringLiteral(",5");
    QTest::newRow("optional zero") << optional << QVariant(0.0) << QString();

    QTest::newRow("fixed decimals") << QStringLiteral("0.000") << QVariant(3.14159) << QStringLiteral("3,142");
    // Each "0" forces one digit, which pads 7 to three places.
    QTest::newRow("leading zeros") << QStringLiteral("000") << QVariant(7.0) << QStringLiteral("007");
    QTest::newRow("text after the digits") << QStringLiteral("#,0.00 €") << QVariant(5.0) << QStringLiteral("5,00 €");
    QTest::newRow("quoted text") << QStringLiteral("'Nº '0") << QVariant(12.0) << QStringLiteral("Nº 12");
    // A ";" splits the mask into sections for positive, negative and zero values. Here the
    // negative section prints the magnitude inside its own parentheses, with no minus sign. The
    // next row leaves the negative section empty and gives zero a quoted word.
    QTest::newRow("negative section") << QStringLiteral("#,0.00;(#,0.00)") << QVariant(-5.0) << QStringLiteral("(5,00)");
    QTest::newRow("zero section") << QStringLiteral("#,0.00;;'cero'") << QVariant(0.0) << QStringLiteral("cero");
    // A null value prints nothing, while text that does not parse as a number comes back
    // unchanged.
    QTest::newRow("empty value") << money << QVariant() << QString();
    QTest::newRow("text that is no number") << money << QVariant(QStringLiteral("abc")) << QStringLiteral("abc");
}

void TestMaskFormatter::numbers()
{
    QFETCH(QString, mask);
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    QCOMPARE(MaskFormatter::format(value, mask), expected);
}

// In date masks "d"/"dd" is the day, "m"/"mm" the month and "yy"/"yyyy" the year. "mm" reads as
// minutes when it follows an hour, and "nn" gives minutes as well.
void TestMaskFormatter::dates_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");

    const QString dmy = QStringLiteral("dd/mm/yyyy");
    QTest::newRow("date") << dmy << QVariant(QDate(2024, 1, 5)) << QStringLiteral("05/01/2024");
    // Values stored as ISO text are read as dates. With date-time text, a date-only mask simply
    // leaves the time out.
    QTest::newRow("ISO text as SQLite keeps it") << dmy << QVariant(QStringLiteral("2024-01-05")) << QStringLiteral("05/01/2024");
    QTest::newRow("ISO date-time text") << dmy << QVariant(QStringLiteral("2024-12-31T23:59:00")) << QStringLiteral("31/12/2024");
    QTest::newRow("date-time") << dmy << QVariant(QDateTime(QDate(2024, 2, 29), QTime(10, 0))) << QStringLiteral("29/02/2024");
    QTest::newRow("short forms") << QStringLiteral("d/m/yy") << QVariant(QDate(2024, 1, 5)) << QStringLiteral("5/1/24");
    QTest::newRow("minutes after hours") << QStringLiteral("hh:mm") << QVariant(QDateTime(QDate(2024, 1, 5), QTime(9, 7)))
                                         << QStringLiteral("09:07");
    QTest::newRow("minutes as n") << QStringLiteral("hh:nn:ss") << QVariant(QDateTime(QDate(2024, 1, 5), QTime(9, 7, 3)))
                                  << QStringLiteral("09:07:03");
    QTest::newRow("date and time") << QStringLiteral("dd/mm/yyyy hh:mm")
                                   << QVariant(QDateTime(QDate(2024, 1, 5), QTime(9, 7))) << QStringLiteral("05/01/2024 09:07");
    // "mmmm" gives the full month name in Spanish and in lower case; quoted words pass through as
    // they are.
    QTest::newRow("month name") << QStringLiteral("d 'de' mmmm 'de' yyyy") << QVariant(QDate(2024, 1, 5))
                                << QStringLiteral("5 de enero de 2024");
    QTest::newRow("empty date") << dmy << QVariant() << QString();
    // Under a number mask, unparsable text comes back as itself. Under a date mask, text that does
    // not parse as a date prints as an empty string instead.
    QTest::newRow("text that is no date") << dmy << QVariant(QStringLiteral("pronto")) << QString();
}

void TestMaskFormatter::dates()
{
    QFETCH(QString, mask);
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    QCOMPARE(MaskFormatter::format(value, mask), expected);
}

// display applies no mask. Doubles get a decimal comma with no grouping and drop a zero fraction,
// and dates print as dd/mm/yyyy. Text becomes a date only when the whole of it is an ISO date, as
// the "bis" row shows.
void TestMaskFormatter::withoutMask_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("decimal comma, no grouping") << QVariant(1234.5) << QStringLiteral("1234,5");
    QTest::newRow("whole number") << QVariant(20.0) << QStringLiteral("20");
    QTest::newRow("integer") << QVariant(qlonglong(42)) << QStringLiteral("42");
    QTest::newRow("date") << QVariant(QDate(2024, 3, 1)) << QStringLiteral("01/03/2024");
    QTest::newRow("ISO date text") << QVariant(QStringLiteral("2024-03-01")) << QStringLiteral("01/03/2024");
    QTest::newRow("other text as it is") << QVariant(QStringLiteral("2024-03-01 bis")) << QStringLiteral("2024-03-01 bis");
    QTest::newRow("empty") << QVariant() << QString();
}

void TestMaskFormatter::withoutMask()
{
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    QCOMPARE(MaskFormatter::display(value), expected);
}

// The guiless main runs the tests under a core application, since no widgets are needed.
QTEST_GUILESS_MAIN(TestMaskFormatter)
#include "tst_maskformatter.moc"
