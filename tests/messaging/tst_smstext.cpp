// The cost of a text as SMS (characters and parts in the GSM alphabet and
// in UCS-2) and the senders gateways accept.

#include "smstext.h"

#include <QtTest>

using namespace molvar;

// Data-driven tests: QtTest runs count() once per row added by count_data(), and sender() once per
// row added by sender_data(), with each row's values fetched by column name.
class TstSmsText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void count_data();
    void count();
    void sender_data();
    void sender();
};

// Rows pin the part sizes. A 7-bit text fits 160 units in one part and 153 in each part once it
// splits. A UCS-2 text fits 70 in one part and 67 in each part after that. For example, 161 units
// split as 153 + 8, which makes 2 parts.
void TstSmsText::count_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("units");
    QTest::addColumn<int>("parts");
    QTest::addColumn<int>("perPart");
    QTest::addColumn<bool>("unicode");

    const QString a = QStringLiteral("a");
    // An empty text counts as 7-bit with no units and no parts, yet it still reports 160 per part.
    QTest::newRow("empty") << QString() << 0 << 0 << 160 << false;
    QTest::newRow("plain 160") << a.repeated(160) << 160 << 1 << 160 << false;
    QTest::newRow("plain 161") << a.repeated(161) << 161 << 2 << 153 << false;
    // 306 is exactly 2 × 153, so the third part only starts at 307.
    QTest::newRow("plain 306 fills two parts") << a.repeated(306) << 306 << 2 << 153 << false;
    QTest::newRow("plain 307") << a.repeated(307) << 307 << 3 << 153 << false;
    // é, ñ, ü, à are in the GSM alphabet; á, í, ó, ú are not.
    QTest::newRow("gsm accents stay 7-bit") << QStringLiteral("éñüàÑ").repeated(32) << 160 << 1 << 160 << false;
    // A single character outside the GSM alphabet turns the whole text into UCS-2, so the limit
    // drops to 70 even though the other 69 characters are plain.
    QTest::newRow("accented 70") << QStringLiteral("á") + a.repeated(69) << 70 << 1 << 70 << true;
    QTest::newRow("accented 71") << QStringLiteral("á") + a.repeated(70) << 71 << 2 << 67 << true;
    // 134 is exactly 2 × 67; one more unit needs a third part.
    QTest::newRow("accented 134 fills two parts") << QStringLiteral("ó") + a.repeated(133) << 134 << 2 << 67 << true;
    QTest::newRow("accented 135") << QStringLiteral("ú") + a.repeated(134) << 135 << 3 << 67 << true;
    // The euro sign costs two 7-bit units but does not force UCS-2, so 80 of them reach 160 units
    // and still fit one part.
    QTest::newRow("euro counts two") << QStringLiteral("€").repeated(80) << 160 << 1 << 160 << false;
    QTest::newRow("euro past 160") << QStringLiteral("€").repeated(80) + a << 161 << 2 << 153 << false;
    // 152 plain then an escaped character: it cannot be split, so it
    // opens the second part.
    QTest::newRow("escape not split") << a.repeated(152) + QStringLiteral("[") + a.repeated(153)
                                      << 307 << 3 << 153 << false;
    // The emoji is a surrogate pair in UTF-16, so "Hola " (5 units) plus the emoji (2 units) gives
    // 7 units, and the text is UCS-2.
    QTest::newRow("emoji two units") << QStringLiteral("Hola 😀") << 7 << 1 << 70 << true;
}

// Compares every field of the Count that SmsText::count returns against the row.
void TstSmsText::count()
{
    QFETCH(QString, text);
    QFETCH(int, units);
    QFETCH(int, parts);
    QFETCH(int, perPart);
    QFETCH(bool, unicode);
    const SmsText::Count c = SmsText::count(text);
    QCOMPARE(c.units, units);
    QCOMPARE(c.parts, parts);
    QCOMPARE(c.perPart, perPart);
    QCOMPARE(c.unicode, unicode);
}

// Letter senders pass up to 11 ASCII letters or digits ("Laborat2024"), and 12 letters fail. Phone
// senders pass at 12 and 15 characters, which is past that limit, so they follow their own rule. A
// '+' is accepted only at the start, and 16 characters fail.
void TstSmsText::sender_data()
{
    QTest::addColumn<QString>("sender");
    QTest::addColumn<bool>("valid");

    QTest::newRow("name") << QStringLiteral("Molvar") << true;
    QTest::newRow("eleven letters and digits") << QStringLiteral("Laborat2024") << true;
    QTest::newRow("twelve letters") << QStringLiteral("Laboratorios") << false;
    QTest::newRow("blank inside") << QStringLiteral("Lab Dental") << false;
    QTest::newRow("accented letter") << QStringLiteral("Protésis") << false;
    QTest::newRow("punctuation") << QStringLiteral("Lab-Dental") << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("phone") << QStringLiteral("600111222") << true;
    QTest::newRow("international phone") << QStringLiteral("+34600111222") << true;
    QTest::newRow("longest phone") << QStringLiteral("+34600111222333") << true;
    QTest::newRow("phone too long") << QStringLiteral("+346001112223334") << false;
    QTest::newRow("plus inside") << QStringLiteral("34+600111222") << false;
}

void TstSmsText::sender()
{
    QFETCH(QString, sender);
    QFETCH(bool, valid);
    QCOMPARE(SmsText::isValidSender(sender), valid);
}

// The tests use no widgets or event loop, so no application object is created.
QTEST_APPLESS_MAIN(TstSmsText)

#include "tst_smstext.moc"
