// The text form of values shared by the import, the export and the query
// output: what is read, what is refused, and that what is written reads
// back as the same value.

#include "valuetext.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QtTest>

#include <bit>
#include <limits>

using namespace molvar;

// Runs data-driven Qt Test cases against ValueText. Each `_data` slot fills a table of rows, and
// the slot with the same name reads one row at a time through QFETCH. ValueText::parse returns an
// empty QString on success and a Spanish message on refusal, and it writes the value through its
// third argument. The format tests check that format and formatVariant give the same text. The
// number tests compare formatNumber, appendNumber and parse to the last bit. The metatype
// declaration lets FieldType be stored in a QVariant, which addColumn and QFETCH need for the
// "type" column.
Q_DECLARE_METATYPE(molvar::FieldType)

class TestValueText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest runs these private slots in declaration order, and it calls each `_data` slot before
    // its partner so that every row becomes its own test case.
    void parsesValidText_data();
    void parsesValidText();
    void refusesInvalidText_data();
    void refusesInvalidText();
    void formats_data();
    void formats();
    void numbersReadBackExactly_data();
    void numbersReadBackExactly();
    void appendedNumbersMatchFormatted();
};

void TestValueText::parsesValidText_data()
{
    QTest::addColumn<FieldType>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("expected");

    // These Float rows show the accepted spellings: an exponent, blanks around the number and a
    // leading point with no zero before it.
    QTest::newRow("float with point") << FieldType::Float << QStringLiteral("12.5") << QVariant(12.5);
    QTest::newRow("float negative") << FieldType::Float << QStringLiteral("-0.25") << QVariant(-0.25);
    QTest::newRow("float exponent") << FieldType::Float << QStringLiteral("1e-5") << QVariant(1e-5);
    QTest::newRow("float blanks around") << FieldType::Float << QStringLiteral(" 7 ") << QVariant(7.0);
    QTest::newRow("float leading point") << FieldType::Float << QStringLiteral(".5") << QVariant(0.5);
    // These rows sit on the type limits: the lowest SmallInt and the highest Integer are accepted,
    // and AutoInc accepts an explicit plus sign.
    QTest::newRow("smallint lowest") << FieldType::SmallInt << QStringLiteral("-32768") << QVariant(-32768);
    QTest::newRow("integer highest") << FieldType::Integer << QStringLiteral("2147483647") << QVariant(2147483647);
    QTest::newRow("autoinc") << FieldType::AutoInc << QStringLiteral("+12") << QVariant(12);
    // Boolean words ignore case, as "TRUE", "false", "S" and "n" show; the only other accepted
    // tokens are 1 and 0.
    QTest::newRow("boolean true") << FieldType::Boolean << QStringLiteral("TRUE") << QVariant(true);
    QTest::newRow("boolean false") << FieldType::Boolean << QStringLiteral("false") << QVariant(false);
    QTest::newRow("boolean 1") << FieldType::Boolean << QStringLiteral("1") << QVariant(true);
    QTest::newRow("boolean 0") << FieldType::Boolean << QStringLiteral("0") << QVariant(false);
    QTest::newRow("boolean S") << FieldType::Boolean << QStringLiteral("S") << QVariant(true);
    QTest::newRow("boolean n") << FieldType::Boolean << QStringLiteral("n") << QVariant(false);
    // 2024 is a leap year, so its February 29 is accepted, while the refusal table rejects the
    // same day in 2023.
    QTest::newRow("date leap day") << FieldType::Date << QStringLiteral("2024-02-29") << QVariant(QDate(2024, 2, 29));
    QTest::newRow("time") << FieldType::Time << QStringLiteral("09:05:07") << QVariant(QTime(9, 5, 7));
    // A fractional second is read as milliseconds, so .5 becomes 500 ms.
    QTest::newRow("time with milliseconds") << FieldType::Time << QStringLiteral("23:59:59.5")
                                            << QVariant(QTime(23, 59, 59, 500));
    // DateTime accepts either a space or a T between the date and the time.
    QTest::newRow("date-time with space") << FieldType::DateTime << QStringLiteral("2024-03-15 10:20:30")
                                          << QVariant(QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30)));
    QTest::newRow("date-time with T") << FieldType::DateTime << QStringLiteral("2024-03-15T10:20:30")
                                      << QVariant(QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30)));
    // The expected bytes start with a NUL, so the QByteArray is built with an explicit length of
    // 5; otherwise it would stop at that NUL.
    QTest::newRow("bytes base64") << FieldType::Bytes << QStringLiteral("AAFQTkc=")
                                  << QVariant(QByteArray("\x00\x01PNG", 5));
    // Text is taken verbatim, with no trimming of blanks and no special reading of commas or
    // quotes, unlike the numeric types.
    QTest::newRow("text kept with its blanks") << FieldType::Text << QStringLiteral(" a, \"b\" ")
                                               << QVariant(QStringLiteral(" a, \"b\" "));
    QTest::newRow("memo with line break") << FieldType::Memo << QStringLiteral("uno\ndos")
                                          << QVariant(QStringLiteral("uno\ndos"));
    // Empty or all-blank input gives an invalid QVariant (null) for every type, Text included, so
    // empty text and null cannot be told apart after parsing.
    QTest::newRow("empty float") << FieldType::Float << QString() << QVariant();
    QTest::newRow("blank date") << FieldType::Date << QStringLiteral("  ") << QVariant();
    QTest::newRow("empty text") << FieldType::Text << QString() << QVariant();
}

void TestValueText::parsesValidText()
{
    QFETCH(FieldType, type);
    QFETCH(QString, text);
    QFETCH(QVariant, expected);

    // The value is seeded with a string so the test proves that parse overwrites it, even when the
    // result is null, rather than leaving the old value in place.
    QVariant value(QStringLiteral("stale"));
    QCOMPARE(ValueText::parse(type, text, value), QString());
    // Validity is compared on its own so that a value parse failed to reset shows up as a
    // null-versus-value mismatch.
    QCOMPARE(value.isValid(), expected.isValid());
    QCOMPARE(value, expected);
}

void TestValueText::refusesInvalidText_data()
{
    QTest::addColumn<FieldType>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("problem");

    // Every Float refusal shares this message, with %1 quoting the raw input: a decimal comma,
    // thousands grouping, words, "inf" and 1e999, which is beyond the double range.
    const QString number = QStringLiteral("número no válido «%1» (se espera un número con punto decimal)");
    QTest::newRow("decimal comma") << FieldType::Float << QStringLiteral("12,5") << number.arg(QStringLiteral("12,5"));
    QTest::newRow("grouped thousands") << FieldType::Float << QStringLiteral("1,000.5")
                                       << number.arg(QStringLiteral("1,000.5"));
    QTest::newRow("word") << FieldType::Float << QStringLiteral("doce") << number.arg(QStringLiteral("doce"));
    QTest::newRow("infinity") << FieldType::Float << QStringLiteral("inf") << number.arg(QStringLiteral("inf"));
    QTest::newRow("overflow") << FieldType::Float << QStringLiteral("1e999") << number.arg(QStringLiteral("1e999"));
    // 32768 is one past the SmallInt maximum; the message states the allowed range.
    QTest::newRow("smallint too big") << FieldType::SmallInt << QStringLiteral("32768")
                                      << QStringLiteral("entero no válido «32768» (se espera un entero entre -32768 y 32767)");
    // Integer text with a fractional part is refused instead of being truncated to 3.
    QTest::newRow("integer with decimals") << FieldType::Integer << QStringLiteral("3.5")
                                           << QStringLiteral("entero no válido «3.5» (se espera un entero entre "
                                                             "-2147483648 y 2147483647)");
    // "sí" is refused even though "S" is accepted, because only the listed tokens count.
    QTest::newRow("boolean word") << FieldType::Boolean << QStringLiteral("sí")
                                  << QStringLiteral("valor lógico no válido «sí» (se espera true, false, 1, 0, S o N)");
    const QString date = QStringLiteral("fecha no válida «%1» (se espera AAAA-MM-DD)");
    QTest::newRow("impossible date") << FieldType::Date << QStringLiteral("2023-02-29")
                                     << date.arg(QStringLiteral("2023-02-29"));
    // A date must be exactly year-month-day with a four-digit year; other orders, short years and
    // trailing times are all refused.
    QTest::newRow("day first") << FieldType::Date << QStringLiteral("15/03/2024") << date.arg(QStringLiteral("15/03/2024"));
    QTest::newRow("short year") << FieldType::Date << QStringLiteral("24-03-15") << date.arg(QStringLiteral("24-03-15"));
    QTest::newRow("date with time") << FieldType::Date << QStringLiteral("2024-03-15 10:00:00")
                                    << date.arg(QStringLiteral("2024-03-15 10:00:00"));
    // The hour must be in range and the seconds are required, so "10:30" fails.
    QTest::newRow("hour 25") << FieldType::Time << QStringLiteral("25:00:00")
                             << QStringLiteral("hora no válida «25:00:00» (se espera HH:MM:SS)");
    QTest::newRow("time without seconds") << FieldType::Time << QStringLiteral("10:30")
                                          << QStringLiteral("hora no válida «10:30» (se espera HH:MM:SS)");
    // DateTime needs its time part, and only a space or a T may separate date from time.
    QTest::newRow("date-time without time") << FieldType::DateTime << QStringLiteral("2024-03-15")
                                            << QStringLiteral("fecha y hora no válidas «2024-03-15» "
                                                              "(se espera AAAA-MM-DD HH:MM:SS)");
    QTest::newRow("date-time other separator") << FieldType::DateTime << QStringLiteral("2024-03-15_10:20:30")
                                               << QStringLiteral("fecha y hora no válidas «2024-03-15_10:20:30» "
                                                                 "(se espera AAAA-MM-DD HH:MM:SS)");
    // Picture content is read as base64 like Bytes, and its message does not quote the input.
    QTest::newRow("bytes not base64") << FieldType::Picture << QStringLiteral("no es base64!")
                                      << QStringLiteral("contenido binario no válido (se espera base64)");
}

void TestValueText::refusesInvalidText()
{
    QFETCH(FieldType, type);
    QFETCH(QString, text);
    QFETCH(QString, problem);

    // The value starts invalid, and a refused parse must leave it invalid.
    QVariant value;
    QCOMPARE(ValueText::parse(type, text, value), problem);
    QVERIFY(!value.isValid());
}

void TestValueText::formats_data()
{
    QTest::addColumn<FieldType>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");

    // Whole floats print with no decimal point, a million stays in fixed notation, 0.1 + 0.2 keeps
    // all the digits needed to tell it apart, and very small numbers use scientific notation.
    QTest::newRow("whole float without decimals") << FieldType::Float << QVariant(21.0) << QStringLiteral("21");
    QTest::newRow("a million in fixed notation") << FieldType::Float << QVariant(1e6) << QStringLiteral("1000000");
    QTest::newRow("every digit kept") << FieldType::Float << QVariant(0.1 + 0.2)
                                      << QStringLiteral("0.30000000000000004");
    QTest::newRow("tiny in scientific notation") << FieldType::Float << QVariant(1.5e-300)
                                                 << QStringLiteral("1.5e-300");
    QTest::newRow("integer") << FieldType::Integer << QVariant(-7) << QStringLiteral("-7");
    QTest::newRow("boolean") << FieldType::Boolean << QVariant(true) << QStringLiteral("true");
    QTest::newRow("date") << FieldType::Date << QVariant(QDate(2024, 1, 5)) << QStringLiteral("2024-01-05");
    QTest::newRow("time") << FieldType::Time << QVariant(QTime(7, 8, 9)) << QStringLiteral("07:08:09");
    QTest::newRow("date-time") << FieldType::DateTime << QVariant(QDateTime(QDate(2024, 1, 5), QTime(7, 8, 9)))
                               << QStringLiteral("2024-01-05 07:08:09");
    // Bytes are written as base64, the mirror of the parse row.
    QTest::newRow("bytes") << FieldType::Bytes << QVariant(QByteArray("\x00\x01PNG", 5)) << QStringLiteral("AAFQTkc=");
    // A null value formats as an empty string.
    QTest::newRow("empty") << FieldType::Float << QVariant() << QString();
}

void TestValueText::formats()
{
    QFETCH(FieldType, type);
    QFETCH(QVariant, value);
    QFETCH(QString, text);

    // Formatting by declared type and formatting from the variant's own type must give the same
    // text on every row.
    QCOMPARE(ValueText::format(type, value), text);
    QCOMPARE(ValueText::formatVariant(value), text);
}

void TestValueText::numbersReadBackExactly_data()
{
    QTest::addColumn<double>("number");

    // These values have no exact binary form or sit at the ends of the double range, where a short
    // printed form would lose bits.
    QTest::newRow("one tenth") << 0.1;
    QTest::newRow("sum of tenths") << 0.1 + 0.2;
    QTest::newRow("amount") << 1234567.891;
    QTest::newRow("third") << 1.0 / 3.0;
    QTest::newRow("large") << 123456789012345678.0;
    QTest::newRow("largest double") << std::numeric_limits<double>::max();
    QTest::newRow("smallest normal") << std::numeric_limits<double>::min();
    QTest::newRow("negative") << -98765.4321;
}

void TestValueText::numbersReadBackExactly()
{
    QFETCH(double, number);

    QVariant back;
    // The formatted text must also parse back as a valid Float before its bits are compared.
    QCOMPARE(ValueText::parse(FieldType::Float, ValueText::formatNumber(number), back), QString());
    // Bit for bit: QCOMPARE on doubles would forgive the last digits.
    QCOMPARE(std::bit_cast<quint64>(back.toDouble()), std::bit_cast<quint64>(number));
}

// The export's byte path must write every number exactly as the text path.
void TestValueText::appendedNumbersMatchFormatted()
{
    // This list adds negative zero, zero, and values on both sides of 1e-5 and 1e15/1e16, where
    // the fixed and scientific forms may meet, to the values used above.
    const QList<double> numbers{0.1, 0.1 + 0.2, 1234567.891, 1.0 / 3.0, 123456789012345678.0,
                                std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                                -98765.4321, 0.0, -0.0, 1e-5, 9.99e-6, 1e16, 9999999999999998.0, 1e15, 126.2,
                                191.9 + 0.30000000000000004, -0.005, 100.0, 2.5e-5};
    for (const double number : numbers) {
        // Starting with "x" checks that appendNumber adds to the end of existing bytes instead of
        // replacing them.
        QByteArray bytes = "x";
        ValueText::appendNumber(bytes, number);
        // The bytes are read as UTF-8 and compared with the prefix followed by the text form.
        QCOMPARE(QString::fromUtf8(bytes), QLatin1Char('x') + ValueText::formatNumber(number));
    }
}

// The GUI-less main runs the tests under a QCoreApplication, and the moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestValueText)
#include "tst_valuetext.moc"
