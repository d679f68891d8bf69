// CSV records as the import reads them: quoting, line breaks inside and
// between records, the line each record starts on, and malformed input.

#include "csvreader.h"
#include "databaseerror.h"

#include <QBuffer>
#include <QtTest>

using namespace molvar;
using namespace Qt::StringLiterals;

namespace {

// Parallel lists: cells[i] holds record i's cells, and lines[i] the 1-based file line where that
// record starts.
struct Records
{
    QList<QStringList> cells;
    QList<qint64> lines;
};

// The same list is passed to each next() call and copied afterwards, together with recordLine()
// for the record just read. The loop stops when next() returns false.
Records readAll(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    CsvReader reader(buffer);
    Records out;
    QStringList cells;
    while (reader.next(cells)) {
        out.cells.append(cells);
        out.lines.append(reader.recordLine());
    }
    return out;
}

// Only DatabaseError is caught; any other exception fails the test on its own.
QString errorOf(const QByteArray &bytes)
{
    try {
        readAll(bytes);
    } catch (const DatabaseError &e) {
        return e.message();
    }
    return QString();
}

} // namespace

class TestCsvReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsRecords_data();
    void readsRecords();
    void refusesMalformedInput_data();
    void refusesMalformedInput();
    void readsRecordsLargerThanABlock();
};

void TestCsvReader::readsRecords_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QList<QStringList>>("cells");
    QTest::addColumn<QList<qint64>>("lines");

    QTest::newRow("plain, LF")
        << QByteArray("a,b\n1,2\n") << QList<QStringList>{{u"a"_s, u"b"_s}, {u"1"_s, u"2"_s}}
        << QList<qint64>{1, 2};
    // The last record is returned without a final line break, and the CR of CRLF does not end up
    // in a cell.
    QTest::newRow("CRLF, no final line break")
        << QByteArray("a,b\r\n1,2") << QList<QStringList>{{u"a"_s, u"b"_s}, {u"1"_s, u"2"_s}}
        << QList<qint64>{1, 2};
    // A leading and a trailing comma give empty cells, three cells in all.
    QTest::newRow("empty cells")
        << QByteArray(",x,\n") << QList<QStringList>{{QString(), u"x"_s, QString()}} << QList<qint64>{1};
    QTest::newRow("quoted comma, doubled quote")
        << QByteArray("\"a,b\",\"di \"\"hola\"\"\"\n")
        << QList<QStringList>{{u"a,b"_s, u"di \"hola\""_s}} << QList<qint64>{1};
    QTest::newRow("quoted line breaks move the next record's line")
        << QByteArray("h\n\"uno\ndos\ntres\"\nsiguiente\n")
        << QList<QStringList>{{u"h"_s}, {u"uno\ndos\ntres"_s}, {u"siguiente"_s}} << QList<qint64>{1, 2, 5};
    // A quoted empty cell reads as empty, and blanks around an unquoted cell are kept as they are.
    QTest::newRow("quoted empty and blanks kept")
        << QByteArray("\"\", a \n") << QList<QStringList>{{QString(), u" a "_s}} << QList<qint64>{1};
    // A quote opens quoting only at the start of a cell; anywhere else it is an ordinary
    // character.
    QTest::newRow("quote inside an unquoted cell is literal")
        << QByteArray("5\" pulgadas\n") << QList<QStringList>{{u"5\" pulgadas"_s}} << QList<qint64>{1};
    // The byte-order mark is dropped, so it does not appear in the first cell.
    QTest::newRow("UTF-8 with byte-order mark")
        << QByteArray("\xEF\xBB\xBF\xC3\x91" "and\xC3\xBA,\xE2\x82\xAC\n")
        << QList<QStringList>{{u"Ñandú"_s, u"€"_s}} << QList<qint64>{1};
    // An empty line yields a record with one empty cell and counts as a line; the importer, unlike
    // the reader, skips such records.
    QTest::newRow("empty line is an empty record")
        << QByteArray("a\n\nb\n") << QList<QStringList>{{u"a"_s}, {QString()}, {u"b"_s}} << QList<qint64>{1, 2, 3};
    // Empty input gives no records and no error here; the importer's empty-file refusal does not
    // come from the reader.
    QTest::newRow("nothing") << QByteArray() << QList<QStringList>() << QList<qint64>();
}

void TestCsvReader::readsRecords()
{
    QFETCH(QByteArray, csv);
    QFETCH(QList<QStringList>, cells);
    QFETCH(QList<qint64>, lines);

    const Records records = readAll(csv);
    QCOMPARE(records.cells, cells);
    QCOMPARE(records.lines, lines);
}

void TestCsvReader::refusesMalformedInput_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("message");

    QTest::newRow("quote never closed")
        << QByteArray("a\nb\n\"abierto,\nsigue\n")
        << u"Línea 3 del archivo: falta la comilla que cierra un campo"_s;
    // After a closing quote, only a comma or a line end may follow.
    QTest::newRow("text after the closing quote")
        << QByteArray("a\n\"b\"c\n") << u"Línea 2 del archivo: hay texto después de la comilla que cierra un campo"_s;
    QTest::newRow("invalid UTF-8 on the third line")
        << QByteArray("a\nb\nca\xFF\n") << u"Línea 3 del archivo: el archivo no está codificado en UTF-8"_s;
    QTest::newRow("Latin-1 text")
        << QByteArray("Nombre\nPe\xF1" "a\n") << u"Línea 2 del archivo: el archivo no está codificado en UTF-8"_s;
}

void TestCsvReader::refusesMalformedInput()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, message);

    QCOMPARE(errorOf(csv), message);
}

void TestCsvReader::readsRecordsLargerThanABlock()
{
    // A quoted cell and a multi-byte character that straddle the reader's
    // blocks.
    const QString big = QString(100000, QLatin1Char('x')) + QStringLiteral("ñ,\"\n") + QString(70000, QChar(0x00E9));
    // The quoted cell holds 100000 x, a ñ, a comma, a quote, a line break and 70000 é, so it spans
    // many blocks and contains multi-byte characters.
    QByteArray csv = "h1,h2\n\"";
    QString quoted = big;
    // Doubles the quote as CSV requires; the reader must hand back big with the quote single
    // again.
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    csv += quoted.toUtf8() + "\",fin\nsiguiente,2\n";

    const Records records = readAll(csv);
    // Three records: the header, the large one, and siguiente.
    QCOMPARE(records.cells.size(), 3);
    QCOMPARE(records.cells.at(1).size(), 2);
    QCOMPARE(records.cells.at(1).at(0), big);
    QCOMPARE(records.cells.at(1).at(1), QStringLiteral("fin"));
    QCOMPARE(records.cells.at(2), (QStringList{QStringLiteral("siguiente"), QStringLiteral("2")}));
    QCOMPARE(records.lines, (QList<qint64>{1, 2, 4}));
}

QTEST_GUILESS_MAIN(TestCsvReader)
#include "tst_csvreader.moc"
