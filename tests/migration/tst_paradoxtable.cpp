// Reading Paradox tables: every field type comes out as the value it holds,
// texts and memos are decoded from the table's code page, memos long enough
// to live in the .MB file are found there, and a file that is not a table
// or is damaged is refused by name instead of crashing.

#include "paradoxfixture.h"
#include "paradoxtable.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace molvar;
using namespace molvar::test;

// Each test writes a table with writeParadox into m_dir and reads it back through ParadoxTable, so
// the fixture's writer and the reader must agree on the layout for any check here to mean
// anything.
class TestParadoxTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsEveryTypeAndEmptyFields();
    void decodesTheCodePage_data();
    void decodesTheCodePage();
    void refusesDamagedFiles_data();
    void refusesDamagedFiles();

private:
    // One temporary directory serves the whole test object, so every test and every data row
    // writes under its own file name to avoid reading another row's table.
    QTemporaryDir m_dir;
};

// Writes one column of each field type the fixture offers and four rows: ordinary values, zeros
// and the earliest date, a row that is mostly empty with a very long memo, and a row left wholly
// empty.
void TestParadoxTable::readsEveryTypeAndEmptyFields()
{
    PxTable t;
    t.codePage = 1252;
    // The rows below list their values in this column order, so the indexes 0 to 11 in the checks
    // refer to these twelve columns.
    t.columns = {{"Nombre", pxfAlpha, 20},    {"Fecha", pxfDate, 4},       {"Corto", pxfShort, 2},
                 {"Largo", pxfLong, 4},       {"Importe", pxfCurrency, 8}, {"Cantidad", pxfNumber, 8},
                 {"Activo", pxfLogical, 1},   {"Hora", pxfTime, 4},        {"Momento", pxfTimestamp, 8},
                 {"Auto", pxfAutoInc, 4},     {"Crudo", pxfBytes, 4},      {"Notas", pxfMemoBLOb, 20}};
    // At over 300 bytes this memo is longer than the 20 its column declares, so it is read from
    // the .MB file rather than from the record.
    const QByteArray longMemo = QByteArray("Primera l\xEDnea\r\n") + QByteArray(300, 'x');
    t.rows = {
        {QByteArray("Ana"), QDate(2024, 2, 29), -7, 123456, 1234.56, -0.5, true, QTime(13, 45, 10),
         QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58)), 5, QByteArray("\x01\x02\x03", 3), longMemo},
        {QByteArray("B"), QDate(1, 1, 1), 0, 0, 0.0, 0.0, false, QTime(0, 0), QDateTime(QDate(2000, 1, 1), QTime(0, 0)),
         6, QVariant(), QByteArray("corta")},
        // A memo larger than a shared block takes blocks of its own.
        {QByteArray("C"), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
         7, QVariant(), QByteArray(9000, '\xF1')},
        {},
    };
    const QString path = m_dir.filePath(QStringLiteral("tipos.DB"));
    writeParadox(path, t);

    // open() must succeed before rowCount, fields or readRow are used; on failure errorString
    // carries the reason, which QVERIFY2 prints.
    ParadoxTable table(path);
    QVERIFY2(table.open(), qPrintable(table.errorString()));
    QCOMPARE(table.declaredCodePage(), 1252);
    // The wholly empty fourth row still counts as a row.
    QCOMPARE(table.rowCount(), 4);
    QCOMPARE(table.fields().size(), 12);
    QCOMPARE(table.fields().at(4).name, QStringLiteral("Importe"));
    QCOMPARE(table.fields().at(4).type, ParadoxType::Currency);
    QCOMPARE(table.fields().at(11).type, ParadoxType::Memo);

    QVariantList row;
    // readRow fills the list in place and returns false with errorString set when it cannot read
    // the row.
    QVERIFY2(table.readRow(0, row), qPrintable(table.errorString()));
    QCOMPARE(row.at(0), QVariant(QStringLiteral("Ana")));
    QCOMPARE(row.at(1), QVariant(QDate(2024, 2, 29)));
    QCOMPARE(row.at(2), QVariant(-7));
    QCOMPARE(row.at(3), QVariant(123456));
    QCOMPARE(row.at(4), QVariant(1234.56));
    QCOMPARE(row.at(5), QVariant(-0.5));
    QCOMPARE(row.at(6), QVariant(true));
    QCOMPARE(row.at(7), QVariant(QTime(13, 45, 10)));
    QCOMPARE(row.at(8), QVariant(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58))));
    QCOMPARE(row.at(9), QVariant(5));
    QCOMPARE(row.at(10), QVariant(QByteArray("\x01\x02\x03", 3)));
    // The memo is decoded with the declared page 1252, and its CRLF is kept as stored.
    QCOMPARE(row.at(11), QVariant(QStringLiteral("Primera línea\r\n") + QString(300, QLatin1Char('x'))));

    // Zero is a value, not an empty field; the first day Paradox counts is a date.
    QVERIFY(table.readRow(1, row));
    QCOMPARE(row.at(1), QVariant(QDate(1, 1, 1)));
    QCOMPARE(row.at(2), QVariant(0));
    QCOMPARE(row.at(4), QVariant(0.0));
    QCOMPARE(row.at(6), QVariant(false));
    QCOMPARE(row.at(7), QVariant(QTime(0, 0)));
    // Crudo was written as an invalid QVariant, so it reads back invalid, unlike the zeros checked
    // just above.
    QVERIFY(!row.at(10).isValid());
    QCOMPARE(row.at(11), QVariant(QStringLiteral("corta")));

    QVERIFY2(table.readRow(2, row), qPrintable(table.errorString()));
    // Each of the 9000 stored bytes comes back as one character, so the memo keeps its length
    // across the blocks it spans.
    QCOMPARE(row.at(11), QVariant(QString(9000, QChar(0xF1))));

    QVERIFY(table.readRow(3, row));
    for (int i = 0; i < row.size(); ++i) {
        if (i == 9)
            continue; // the table numbers an empty automatic field itself
        // The failure message joins the field's name and the value that was unexpectedly found.
        QVERIFY2(!row.at(i).isValid(), qPrintable(table.fields().at(i).name + row.at(i).toString()));
    }
}

// usedPage is what codePage() must report, which can differ from the page declared in the header.
void TestParadoxTable::decodesTheCodePage_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("usedPage");

    // The same bytes mean different letters in each page.
    QTest::newRow("850") << 850 << QByteArray("Garc\xA1" "a Nu\xA4" "ez \x82\x80 \xA5") << QStringLiteral("García Nuñez éÇ Ñ") << 850;
    QTest::newRow("1252") << 1252 << QByteArray("Garc\xED" "a Nu\xF1" "ez \xE9\xC7 \xD1") << QStringLiteral("García Nuñez éÇ Ñ") << 1252;
    QTest::newRow("437") << 437 << QByteArray("Pe\xA4" "a \x81 \xC4") << QStringLiteral("Peña ü ─") << 437;
    QTest::newRow("850 euro-less byte") << 850 << QByteArray("\xD5") << QStringLiteral("ı") << 850;
    // A declared page of 0 is read as 1252, which is why usedPage is 1252 here.
    QTest::newRow("unknown page reads as 1252") << 0 << QByteArray("Mu\xF1oz") << QStringLiteral("Muñoz") << 1252;
}

void TestParadoxTable::decodesTheCodePage()
{
    QFETCH(int, codePage);
    QFETCH(QByteArray, stored);
    QFETCH(QString, expected);
    QFETCH(int, usedPage);

    PxTable t;
    t.codePage = codePage;
    // Three text-bearing columns go through the same decoding: a 30-byte Alpha, a memo and a
    // formatted memo, each declared as 11.
    t.columns = {{"Nombre", pxfAlpha, 30}, {"Notas", pxfMemoBLOb, 11}, {"Texto", pxfFmtMemoBLOb, 11}};
    // The memo is long enough to live in the .MB file; the formatted memo
    // fits in its record.
    t.rows = {QVariantList{stored, QByteArray(stored + QByteArray(200, ' ') + stored), stored.left(1)}};
    // The data tag with its spaces removed gives each row its own file, so "850 euro-less byte"
    // writes pagina850euro-lessbyte.db.
    const QString path = m_dir.filePath(QStringLiteral("pagina%1.db").arg(QString::fromLatin1(QTest::currentDataTag())).remove(QLatin1Char(' ')));
    writeParadox(path, t);

    ParadoxTable table(path);
    QVERIFY2(table.open(), qPrintable(table.errorString()));
    // declaredCodePage returns the header's value, while codePage returns the page actually used
    // for decoding.
    QCOMPARE(table.codePage(), usedPage);
    QVariantList row;
    QVERIFY2(table.readRow(0, row), qPrintable(table.errorString()));
    QCOMPARE(row.at(0).toString(), expected);
    QCOMPARE(row.at(1).toString(), expected + QString(200, QLatin1Char(' ')) + expected);
    QCOMPARE(row.at(2).toString(), expected.left(1));
}

// Besides the codes listed on the damage column, 5 raises the header's row count and 6 changes the
// first field's type.
void TestParadoxTable::refusesDamagedFiles_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content"); // empty: a good table cut or changed below
    QTest::addColumn<int>("damage");         // 0 as given, 1 header's type, 2 cut in a block, 3 field count, 4 no .MB

    QTest::newRow("empty") << QStringLiteral("vacio.DB") << QByteArray() << 0;
    QTest::newRow("text") << QStringLiteral("texto.DB") << QByteArray(4096, 'a') << 0;
    QTest::newRow("short") << QStringLiteral("corto.DB") << QByteArray("\x10\x00\x00\x08", 4) << 0;
    QTest::newRow("file type") << QStringLiteral("tipo.DB") << QByteArray() << 1;
    QTest::newRow("cut block") << QStringLiteral("cortado.DB") << QByteArray() << 2;
    QTest::newRow("field count") << QStringLiteral("campos.DB") << QByteArray() << 3;
    QTest::newRow("missing memo file") << QStringLiteral("sinmemo.DB") << QByteArray() << 4;
    QTest::newRow("more rows than blocks") << QStringLiteral("filas.DB") << QByteArray() << 5;
    QTest::newRow("unknown field type") << QStringLiteral("tipocampo.DB") << QByteArray() << 6;
}

void TestParadoxTable::refusesDamagedFiles()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(int, damage);

    const QString path = m_dir.filePath(fileName);
    // Code 0 writes the given bytes as the whole file: nothing at all, 4096 letters, or four
    // bytes.
    if (damage == 0) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    } else {
        // Every other code starts from a valid 50-row table whose 100-byte memos exceed the 11
        // declared, so a .MB file is written beside it, and then damages it.
        PxTable t;
        t.columns = {{"Codigo", pxfNumber, 8}, {"Nombre", pxfAlpha, 20}, {"Notas", pxfMemoBLOb, 11}};
        for (int i = 0; i < 50; ++i)
            t.rows.append({double(i), QByteArray("Nombre"), QByteArray(100, 'n')});
        writeParadox(path, t);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        if (damage == 1)
            bytes[4] = 9;
        else if (damage == 2)
            bytes.chop(1000);
        else if (damage == 3)
            bytes[0x21] = 7;
        else if (damage == 5)
            bytes[7] = 0x40; // 16384 + 50 rows
        else if (damage == 6)
            bytes[0x78] = 0x07; // the first field's type, after the fixed header
        // Truncating before the write matters for the cut case: writing the shorter buffer over
        // the old file would otherwise leave its last 1000 bytes in place.
        f.resize(0);
        f.seek(0);
        f.write(bytes);
        if (damage == 4) {
            QString mb = path;
            // Dropping "DB" from sinmemo.DB leaves sinmemo., which becomes sinmemo.MB.
            mb.chop(2);
            QVERIFY(QFile::remove(mb + QStringLiteral("MB")));
        }
    }

    ParadoxTable table(path);
    // Setting byte 7 to 0x40 adds 16384 to the 50 rows, which gives the 16434 quoted in the
    // expected message.
    if (damage == 5) {
        QVERIFY(!table.open());
        QCOMPARE(table.errorString(),
                 QStringLiteral("filas.DB está dañado: la cabecera cuenta 16434 filas y sus bloques guardan 50"));
        return;
    }
    if (damage == 6) {
        QVERIFY(!table.open());
        QCOMPARE(table.errorString(), QStringLiteral("tipocampo.DB está dañado: el campo Codigo tiene un tipo desconocido (7)"));
        return;
    }
    // A missing .MB is not noticed at open, only when a row's memo is read; the error then names
    // both the file and the Notas field.
    if (damage == 4) {
        // The table opens; its rows say which memo file is missing.
        QVERIFY(table.open());
        QVariantList row;
        QVERIFY(!table.readRow(0, row));
        QVERIFY2(table.errorString().contains(QStringLiteral("sinmemo.MB")), qPrintable(table.errorString()));
        QVERIFY2(table.errorString().contains(QStringLiteral("Notas")), qPrintable(table.errorString()));
        return;
    }
    // The remaining cases, codes 0 to 3, only require that open fails and that the message names
    // the file.
    QVERIFY(!table.open());
    QVERIFY2(table.errorString().contains(fileName), qPrintable(table.errorString()));
}

QTEST_GUILESS_MAIN(TestParadoxTable)
#include "tst_paradoxtable.moc"
