// The export of what a grid shows: the proposed file, and the workbook,
// CSV and HTML forms of the visible columns in view order, read back.

#include "gridcolumn.h"
#include "gridexporter.h"
#include "tablemodel.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace molvar;

namespace {

// Three rows: code, name, amount, date. The name is the awkward one.
std::unique_ptr<QStandardItemModel> sample()
{
    // Starts with no rows and four columns; each appended row must bring exactly four items, and
    // the header roles below are set on these columns before any row exists.
    auto m = std::make_unique<QStandardItemModel>(0, 4);
    const QStringList titles = {QStringLiteral("Código"), QStringLiteral("Nombre"), QStringLiteral("Importe"),
                                QStringLiteral("Fecha")};
    for (int c = 0; c < titles.size(); ++c)
        m->setHeaderData(c, Qt::Horizontal, titles.at(c));
    // Only column 2 gets right alignment, and only through its header; the HTML test expects
    // align="right" on the Importe cells and on no other cell, so that expectation can come from
    // nowhere but this header role.
    m->setHeaderData(2, Qt::Horizontal, int(GridColumn::Format::Money), TableModel::FormatRole);
    m->setHeaderData(2, Qt::Horizontal, int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
    m->setHeaderData(3, Qt::Horizontal, int(GridColumn::Format::Date), TableModel::FormatRole);
    // Row 2 has an invalid date and row 3 an empty name; both become null QVariants below, and the
    // CSV expects those cells empty, e.g. "García;2;-0,25;" ends with nothing after the last
    // separator.
    struct Row { double code; QString name; double amount; QDate date; };
    const QList<Row> rows = {
        {1, QStringLiteral("Pérez; \"Núñez\" <b>& hijos</b>"), 1234.5, QDate(2024, 2, 9)},
        {2, QStringLiteral("García"), -0.25, QDate()},
        {30, QString(), 1000000, QDate(1999, 12, 31)},
    };
    for (const Row &r : rows) {
        QList<QStandardItem *> items;
        const QList<QVariant> raws = {r.code, r.name.isEmpty() ? QVariant() : QVariant(r.name), r.amount,
                                      r.date.isValid() ? QVariant(r.date) : QVariant()};
        const QList<GridColumn::Format> formats = {GridColumn::Format::Text, GridColumn::Format::Text,
                                                   GridColumn::Format::Money, GridColumn::Format::Date};
        for (int c = 0; c < 4; ++c) {
            auto *item = new QStandardItem;
            // Each cell holds two values: the shown text from formatValue in the display role, and
            // the untouched value in RawValueRole. The workbook is checked for the raw form
            // (1234.5 appears as <v>1234.5</v>), while CSV and HTML are checked for written-out
            // forms, 1234,50 and 1.234,50.
            item->setData(TableModel::formatValue({QString(), QString(), Qt::AlignLeft, formats.at(c)}, raws.at(c)),
                          Qt::DisplayRole);
            item->setData(raws.at(c), TableModel::RawValueRole);
            items.append(item);
        }
        m->appendRow(items);
    }
    return m;
}

// An unreadable or missing file gives an empty array, so the content checks that follow fail
// instead of the helper stopping the test.
QByteArray readAll(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

} // namespace

class TestGridExporter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One row per format: the proposed name is always exportar/exportar under the given folder,
    // and only the extension changes.
    void proposesAFileInTheExportFolder_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("name");
        QTest::newRow("workbook") << int(GridExporter::Format::Workbook) << QStringLiteral("exportar/exportar.xlsx");
        QTest::newRow("csv") << int(GridExporter::Format::Csv) << QStringLiteral("exportar/exportar.csv");
        QTest::newRow("html") << int(GridExporter::Format::Html) << QStringLiteral("exportar/exportar.html");
    }
    void proposesAFileInTheExportFolder()
    {
        QFETCH(int, format);
        QFETCH(QString, name);
        const QString file = GridExporter::proposedFile(QStringLiteral("/opt/molvar"), GridExporter::Format(format));
        QCOMPARE(file, QStringLiteral("/opt/molvar/") + name);
        // formatOf must map the proposed file back to the format it was proposed for, so the two
        // functions agree on each extension.
        QCOMPARE(int(GridExporter::formatOf(file)), format);
    }

    void writesCsv()
    {
        const auto model = sample();
        QTemporaryDir dir;
        // The "sub" folder does not exist in the fresh temporary folder, so write succeeds only if
        // it creates the missing folders.
        const QString file = dir.filePath(QStringLiteral("sub/lista.csv"));
        // The column list is the view order: name comes before code, so the header line reads
        // Nombre;Código and not in model order.
        GridExporter exporter(*model, {1, 0, 2, 3});
        QVERIFY2(exporter.write(GridExporter::Format::Csv, file), qPrintable(exporter.errorString()));
        const QByteArray bytes = readAll(file);
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        // The three leading bytes are checked above and skipped here. The last row is also
        // terminated, so splitting on CRLF leaves a final empty string; that is why QString()
        // closes the expected list.
        const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
        // Fields are separated by semicolons, and numbers use a decimal comma with two places and
        // no thousands mark. The first name holds a semicolon and quotes, so it is quoted whole
        // with each inner quote doubled, while its angle brackets and ampersand pass unchanged.
        const QStringList expected = {
            QStringLiteral("Nombre;Código;Importe;Fecha"),
            QStringLiteral("\"Pérez; \"\"Núñez\"\" <b>& hijos</b>\";1;1234,50;09/02/2024"),
            QStringLiteral("García;2;-0,25;"),
            QStringLiteral(";30;1000000,00;31/12/1999"),
            QString(),
        };
        QCOMPARE(lines, expected);
    }

    void writesHtml()
    {
        const auto model = sample();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("lista.html"));
        // Three columns with the date left out; the check for "Fecha" below proves that a column
        // not listed is not exported.
        GridExporter exporter(*model, {0, 2, 1});
        QVERIFY2(exporter.write(GridExporter::Format::Html, file, QStringLiteral("Clientes & pacientes")),
                 qPrintable(exporter.errorString()));
        const QString html = QString::fromUtf8(readAll(file));
        QVERIFY(html.contains(QStringLiteral("<title>Clientes &amp; pacientes</title>")));
        QVERIFY(html.contains(QStringLiteral("<tr><th>Código</th><th>Importe</th><th>Nombre</th></tr>")));
        // In HTML the same name is escaped instead of quoted: quotes, angle brackets and
        // ampersands become entities. The money cell also gets a thousands dot, so 1234.5 becomes
        // 1.234,50.
        QVERIFY(html.contains(QStringLiteral(
            "<tr><td>1</td><td align=\"right\">1.234,50</td><td>Pérez; &quot;Núñez&quot; &lt;b&gt;&amp; hijos&lt;/b&gt;</td></tr>")));
        QVERIFY(html.contains(QStringLiteral("<tr><td>30</td><td align=\"right\">1.000.000,00</td><td></td></tr>")));
        QVERIFY(!html.contains(QStringLiteral("Fecha")));
        // One header row plus the three data rows.
        QCOMPARE(html.count(QStringLiteral("<tr>")), 4);
    }

    void writesWorkbook()
    {
        const auto model = sample();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("exportar.xlsx"));
        GridExporter exporter(*model, {1, 0, 2, 3});
        QVERIFY2(exporter.write(GridExporter::Format::Workbook, file, QStringLiteral("Clientes")),
                 qPrintable(exporter.errorString()));
        // The zip signature is checked before the possible skip, so this much is checked even
        // where unzip is missing.
        QVERIFY(readAll(file).startsWith("PK\x03\x04"));
        if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
            QSKIP("unzip is not installed: only the zip signature was checked");
        QProcess unzip;
        // unzip -p prints one member of the archive to standard output without extracting it.
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QStringLiteral("xl/worksheets/sheet1.xml")});
        QVERIFY(unzip.waitForFinished());
        QCOMPARE(unzip.exitCode(), 0);
        const QString sheet = QString::fromUtf8(unzip.readAllStandardOutput());
        // Text is looked for in the sheet part itself. Numbers and dates are looked for as stored
        // values with a decimal point, not as the formatted text the grid shows.
        for (const QString &part : {QStringLiteral("Nombre"), QStringLiteral("Código"), QStringLiteral("García"),
                                    QStringLiteral("Núñez"), QStringLiteral("&lt;b&gt;&amp; hijos&lt;/b&gt;"),
                                    QStringLiteral("<v>1234.5</v>"), QStringLiteral("<v>-0.25</v>"),
                                    QStringLiteral("<v>1000000</v>"), QStringLiteral("<v>30</v>"),
                                    // 09/02/2024 and 31/12/1999 as Excel day numbers
                                    QStringLiteral("<v>45331</v>"), QStringLiteral("<v>36525</v>")}) {
            QVERIFY2(sheet.contains(part), qPrintable(part));
        }
        // The same QProcess is started again once the first run has finished; the workbook part
        // must carry the title given to write as the sheet name.
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QStringLiteral("xl/workbook.xml")});
        QVERIFY(unzip.waitForFinished());
        QVERIFY(QString::fromUtf8(unzip.readAllStandardOutput()).contains(QStringLiteral("name=\"Clientes\"")));
    }

    void reportsAnUnwritableFile_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("workbook") << int(GridExporter::Format::Workbook);
        QTest::newRow("csv") << int(GridExporter::Format::Csv);
        QTest::newRow("html") << int(GridExporter::Format::Html);
    }
    void reportsAnUnwritableFile()
    {
        QFETCH(int, format);
        const auto model = sample();
        QTemporaryDir dir;
        // A folder where the file should be.
        const QString file = dir.filePath(QStringLiteral("ocupado"));
        // A folder at the target path makes opening the file for writing fail in every format,
        // without depending on permissions.
        QVERIFY(QDir().mkpath(file));
        GridExporter exporter(*model, {0});
        QVERIFY(!exporter.write(GridExporter::Format(format), file));
        // A failed write must also leave a message that explains it.
        QVERIFY(!exporter.errorString().isEmpty());
    }
};

QTEST_MAIN(TestGridExporter)
#include "tst_gridexporter.moc"
