// Report files: what is written is read back the same, files of another
// format are refused with one message and never crash, broken files of our
// format say what is wrong, and names under REPORT/ are found whatever
// the case of their letters.

#include "reportdefinition.h"
#include "reporterror.h"
#include "reportfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace molvar;

namespace {

// Runs the parser and returns the message of the ReportError it throws. A parse that succeeds
// returns an empty string, so a row that should fail but doesn't shows up as a mismatch against
// the expected message rather than as an uncaught exception.
QString errorOf(const QByteArray &bytes)
{
    try {
        ReportFile::parse(bytes);
    } catch (const ReportError &e) {
        return e.message();
    }
    return QString();
}

// Every item gets the same 30.5 by 5 rectangle at (x, y). The fractional width lets
// writtenIsReadBack check that non-integer sizes survive writing and reading, as in the rectangle
// compared for the amount field.
ReportItem item(ReportItem::Kind kind, const QString &name, double x, double y)
{
    ReportItem i;
    i.kind = kind;
    i.name = name;
    i.rect = QRectF(x, y, 30.5, 5);
    return i;
}

// A report using every part of the format.
ReportDefinition everything()
{
    // Values are set away from the defaults that defaultsOfAShortFile expects: two copies instead
    // of one, a named printer, and a custom landscape page instead of 210 by 297. A value lost
    // between serialize and parse would then come back as a default and fail the comparisons.
    ReportDefinition def;
    def.title = QStringLiteral("Facturas emitidas");
    // A custom paper takes its width and height from these fields. With landscape set, pageSize()
    // reports 280 by 240, the two sides swapped.
    def.page.paper = PageSetup::Paper::Custom;
    def.page.width = 240;
    def.page.height = 280;
    def.page.landscape = true;
    def.page.leftMargin = 12.5;
    def.printerName = QStringLiteral("Oficina");
    def.copies = 2;
    // One parameter has an empty default and the other a text default, so both forms are written.
    def.parameters = {{QStringLiteral("fecha1"), ReportParameter::Type::Date, QString()},
                      {QStringLiteral("pro1"), ReportParameter::Type::Number, QStringLiteral("0")}};
    // The first data set has a multi-line query, no master and no links, and a calculated name.
    // The second is a detail of f joined by two field pairs; in each pair the first name is the
    // master's field and the second the detail's.
    def.dataSets = {{QStringLiteral("f"), QStringLiteral("select *\nfrom cabfra f\nwhere f.fecha >= :fecha1"), {}, {}, QStringLiteral("fra")},
                    {QStringLiteral("l"), QStringLiteral("select * from linfra"), QStringLiteral("f"),
                     {{QStringLiteral("SERIE"), QStringLiteral("SERIE")}, {QStringLiteral("Numfra"), QStringLiteral("NUMFRA")}}, {}}};
    ReportBand header;
    header.name = QStringLiteral("cabecera");
    header.height = 20;
    ReportItem title = item(ReportItem::Kind::Label, QStringLiteral("titulo"), 0, 0);
    // Embedded double quotes must be escaped inside the JSON string; the read-back check compares
    // the text with its quotes intact.
    title.text = QStringLiteral("Facturas \"emitidas\"");
    // All four font values differ from a default ReportFont, which is what a short file yields.
    title.font = ReportFont{QStringLiteral("DejaVu Serif"), 14, true, true};
    title.alignment = Qt::AlignHCenter;
    ReportItem logo = item(ReportItem::Kind::Image, QStringLiteral("logo"), 150, 0);
    logo.file = QStringLiteral("logo.png");
    // Page number, date, time and page count items have no name; the page number carries a prefix
    // text with a non-ASCII letter.
    ReportItem page = item(ReportItem::Kind::PageNumber, QString(), 200, 0);
    page.text = QStringLiteral("Página: ");
    header.items = {title, logo, page, item(ReportItem::Kind::Date, QString(), 200, 5), item(ReportItem::Kind::Time, QString(), 200, 10),
                    item(ReportItem::Kind::PageCount, QString(), 220, 0)};
    def.pageHeader = header;
    ReportBand columns;
    columns.height = 6;
    ReportItem line = item(ReportItem::Kind::Line, QString(), 0, 5);
    line.penWidth = 0.5;
    // The box is left with only its kind and rectangle, so a bare item is also written and read
    // back.
    columns.items = {line, item(ReportItem::Kind::Box, QString(), 0, 0)};
    def.columnHeader = columns;
    ReportDataBand body;
    body.dataSet = QStringLiteral("f");
    ReportGroup group;
    group.name = QStringLiteral("clinica");
    group.expression = QStringLiteral("dentista");
    group.newPage = true;
    ReportBand gh;
    gh.height = 6;
    gh.items = {item(ReportItem::Kind::Expression, QStringLiteral("e"), 0, 0)};
    gh.items[0].expression = QStringLiteral("'Clinica ' + dentista");
    group.header = gh;
    ReportBand gf;
    gf.height = 6;
    // This hidden footer and the hidden field item below check that visible = false is written and
    // not reset to the default true on reading.
    gf.visible = false;
    group.footer = gf;
    body.groups = {group};
    body.detail.height = 5;
    ReportItem amount = item(ReportItem::Kind::Field, QStringLiteral("importe"), 100, 0);
    amount.field = QStringLiteral("importe");
    amount.mask = QStringLiteral("#,0.00");
    amount.alignment = Qt::AlignRight;
    amount.visible = false;
    body.detail.items = {amount};
    ReportDataBand lines;
    lines.dataSet = QStringLiteral("l");
    lines.detail.height = 4;
    ReportItem memo = item(ReportItem::Kind::Memo, QStringLiteral("concepto"), 0, 0);
    memo.field = QStringLiteral("CONCEPTO");
    lines.detail.items = {memo};
    // A band given as name, height, a flag set to true and no items; the byte-for-byte comparison
    // requires that such empty bands also come back unchanged.
    lines.footer = ReportBand{QStringLiteral("pie"), 3, true, {}};
    body.subDetails.push_back(lines);
    def.body = body;
    def.summary = ReportBand{QStringLiteral("resumen"), 8, true, {}};
    // The non-ASCII name checks that such text comes back unchanged, compared at the end of
    // writtenIsReadBack.
    def.pageFooter = ReportBand{QStringLiteral("pie de página"), 8, true, {}};
    return def;
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data fills the rows for the slot of
// the same name without that suffix.
class TestReportFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writtenIsReadBack();
    void otherFormatsAreRefused_data();
    void otherFormatsAreRefused();
    void brokenFilesSayWhy_data();
    void brokenFilesSayWhy();
    void defaultsOfAShortFile();
    void namesFoundIgnoringCase();
};

// Serializing the parsed definition must give back the first bytes exactly, so nothing written is
// lost on reading and equal input always gives equal output. The spot checks that follow pick
// values that a round trip could quietly turn into defaults.
void TestReportFile::writtenIsReadBack()
{
    const QByteArray bytes = ReportFile::serialize(everything());
    const ReportDefinition def = ReportFile::parse(bytes);
    QCOMPARE(ReportFile::serialize(def), bytes);

    QCOMPARE(def.title, QStringLiteral("Facturas emitidas"));
    QCOMPARE(def.page.pageSize(), QSizeF(280, 240));
    QCOMPARE(def.page.leftMargin, 12.5);
    QCOMPARE(def.printerName, QStringLiteral("Oficina"));
    QCOMPARE(def.copies, 2);
    QCOMPARE(def.parameters.at(0).type, ReportParameter::Type::Date);
    QCOMPARE(def.dataSets.at(0).sql, QStringLiteral("select *\nfrom cabfra f\nwhere f.fecha >= :fecha1"));
    QCOMPARE(def.dataSets.at(0).calculated, QStringLiteral("fra"));
    QCOMPARE(def.dataSets.at(1).links.at(1).detailField, QStringLiteral("NUMFRA"));
    QCOMPARE(def.pageHeader->items.at(0).text, QStringLiteral("Facturas \"emitidas\""));
    QCOMPARE(def.pageHeader->items.at(0).font, (ReportFont{QStringLiteral("DejaVu Serif"), 14, true, true}));
    QCOMPARE(def.pageHeader->items.at(0).alignment, Qt::AlignHCenter);
    QCOMPARE(def.pageHeader->items.at(1).kind, ReportItem::Kind::Image);
    QVERIFY(def.body->groups.at(0).newPage);
    QVERIFY(!def.body->groups.at(0).footer->visible);
    QVERIFY(!def.body->detail.items.at(0).visible);
    QCOMPARE(def.body->detail.items.at(0).rect, QRectF(100, 0, 30.5, 5));
    QCOMPARE(def.body->subDetails.at(0).detail.items.at(0).kind, ReportItem::Kind::Memo);
    QCOMPARE(def.pageFooter->name, QStringLiteral("pie de página"));

    // Long queries are written a line at a time, for people to read.
    QVERIFY(bytes.contains("\"from cabfra f\","));
    // The marker written here is the one whose absence or change otherFormatsAreRefused expects to
    // be refused.
    QVERIFY(bytes.contains("\"format\": \"molvar-report\""));

    // The same definition also goes through a real file in a temporary folder, which is removed
    // when dir goes out of scope. readTitle gets the title back from what write stored.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("facturas.qr2"));
    ReportFile::write(path, everything());
    QCOMPARE(ReportFile::readTitle(path), QStringLiteral("Facturas emitidas"));
}

// Every row must end in the one generic message, from input that is not JSON to a correct marker
// with a version other than the number 1; none may crash the parser.
void TestReportFile::otherFormatsAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty file") << QByteArray();
    // The explicit size keeps the bytes after the embedded zero byte, where the plain C string
    // constructor would stop.
    QTest::newRow("binary form of another program") << QByteArray("TPF0\x0bTQuickRep\x00\x01\xff", 16);
    QTest::newRow("text that is not JSON") << QByteArray("object QuickRep1: TQuickRep\n  Left = 0\nend\n");
    QTest::newRow("JSON list") << QByteArray("[1, 2]");
    QTest::newRow("JSON without a marker") << QByteArray("{\"title\": \"x\"}");
    QTest::newRow("another marker") << QByteArray("{\"format\": \"otro\", \"version\": 1}");
    QTest::newRow("no version") << QByteArray("{\"format\": \"molvar-report\"}");
    QTest::newRow("a later version") << QByteArray("{\"format\": \"molvar-report\", \"version\": 2}");
    // The version has to be a JSON number: the text "1" is refused, while the number 1 is accepted
    // in brokenFilesSayWhy.
    QTest::newRow("version as text") << QByteArray("{\"format\": \"molvar-report\", \"version\": \"1\"}");
    // The first 300 bytes of a valid file are broken JSON, so they get the generic message rather
    // than one of the detailed ones below.
    QTest::newRow("cut short") << ReportFile::serialize(everything()).left(300);
}

void TestReportFile::otherFormatsAreRefused()
{
    QFETCH(QByteArray, bytes);
    QCOMPARE(errorOf(bytes), QStringLiteral("Formato de informe no reconocido"));
}

// Each body is a fragment of JSON members placed after a valid marker and version 1. The file is
// therefore recognised, and the parser must report what is wrong in the named part instead.
void TestReportFile::brokenFilesSayWhy_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");

    QTest::newRow("unknown item kind") << QByteArray("\"pageHeader\": {\"height\": 5, \"items\": [{\"kind\": \"chart\"}]}")
                                       << QStringLiteral("Informe no válido: tipo de elemento desconocido «chart»");
    QTest::newRow("height as text") << QByteArray("\"summary\": {\"height\": \"5\"}")
                                    << QStringLiteral("Informe no válido: «height» debe ser un número");
    QTest::newRow("negative height") << QByteArray("\"summary\": {\"height\": -5}")
                                     << QStringLiteral("Informe no válido: altura negativa en «summary»");
    QTest::newRow("unknown paper") << QByteArray("\"page\": {\"paper\": \"A3\"}")
                                   << QStringLiteral("Informe no válido: papel desconocido «A3»");
    // Top and bottom margins add up to 60 mm on a 50 mm custom page, leaving nothing between them.
    QTest::newRow("margins larger than the paper")
        << QByteArray("\"page\": {\"paper\": \"custom\", \"width\": 50, \"height\": 50, \"margins\": {\"top\": 30, \"bottom\": 30}}")
        << QStringLiteral("Informe no válido: el papel no deja sitio entre los márgenes");
    // Zero copies is refused with its own message.
    QTest::newRow("no copies") << QByteArray("\"printer\": {\"copies\": 0}") << QStringLiteral("Informe no válido: número de copias no válido");
    QTest::newRow("data set without query") << QByteArray("\"dataSets\": [{\"name\": \"f\"}]")
                                            << QStringLiteral("Informe no válido: un conjunto de datos sin nombre o sin consulta");
    // The master f is named but no data set f exists; the message gives both the detail's name and
    // the missing master.
    QTest::newRow("link to a missing master")
        << QByteArray("\"dataSets\": [{\"name\": \"l\", \"sql\": \"select 1\", \"master\": \"f\"}]")
        << QStringLiteral("Informe no válido: «l» enlaza con un conjunto de datos que no existe: f");
    QTest::newRow("unknown parameter type") << QByteArray("\"parameters\": [{\"name\": \"a\", \"type\": \"money\"}]")
                                            << QStringLiteral("Informe no válido: tipo de parámetro desconocido «money»");
    QTest::newRow("body without data set") << QByteArray("\"body\": {\"detail\": {\"height\": 5}}")
                                           << QStringLiteral("Informe no válido: falta «dataSet» en «body»");
    QTest::newRow("group without key") << QByteArray("\"body\": {\"dataSet\": \"f\", \"groups\": [{\"name\": \"g\"}]}")
                                       << QStringLiteral("Informe no válido: un grupo sin «expression»");
    QTest::newRow("items not a list") << QByteArray("\"summary\": {\"items\": {}}")
                                      << QStringLiteral("Informe no válido: «items» debe ser una lista");
}

// Splices the fragment between the header and the closing brace, so each fragment must be valid
// JSON member syntax with no leading or trailing comma.
void TestReportFile::brokenFilesSayWhy()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    QCOMPARE(errorOf("{\"format\": \"molvar-report\", \"version\": 1, " + body + "}"), message);
}

// A file with just the marker, version and a one-label summary shows what parse fills in for
// everything left out.
void TestReportFile::defaultsOfAShortFile()
{
    const ReportDefinition def = ReportFile::parse(
        "{\"format\": \"molvar-report\", \"version\": 1, \"summary\": {\"items\": [{\"kind\": \"label\", \"text\": \"x\"}]}}");
    // With no page object, pageSize() is 210 by 297.
    QCOMPARE(def.page.pageSize(), QSizeF(210, 297));
    QCOMPARE(def.copies, 1);
    QVERIFY(def.printerName.isEmpty());
    // A missing body stays unset rather than becoming an empty data band.
    QVERIFY(!def.body);
    const ReportItem &label = def.summary->items.at(0);
    QCOMPARE(label.font, ReportFont());
    QCOMPARE(label.alignment, Qt::AlignLeft);
    QVERIFY(label.visible);
}

// resolve takes a folder and a name. It returns the path of the file whose name matches regardless
// of letter case, spelled as it is on disk.
void TestReportFile::namesFoundIgnoringCase()
{
    QTemporaryDir dir;
    for (const QString &name : {QStringLiteral("Factura.QR2"), QStringLiteral("albaran.qr2")}) {
        // Opening for writing creates an empty file; the QFile closes at the end of each pass of
        // the loop.
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QCOMPARE(ReportFile::resolve(dir.path(), QStringLiteral("factura.qr2")), dir.filePath(QStringLiteral("Factura.QR2")));
    QCOMPARE(ReportFile::resolve(dir.path(), QStringLiteral("FACTURA.qr2")), dir.filePath(QStringLiteral("Factura.QR2")));
    QCOMPARE(ReportFile::resolve(dir.path(), QStringLiteral("albaran.qr2")), dir.filePath(QStringLiteral("albaran.qr2")));
    QCOMPARE(ReportFile::resolve(dir.path(), QStringLiteral("Albaran.QR2")), dir.filePath(QStringLiteral("albaran.qr2")));
    // When no file matches, the asked name is joined to the folder unchanged.
    QCOMPARE(ReportFile::resolve(dir.path(), QStringLiteral("otro.qr2")), dir.filePath(QStringLiteral("otro.qr2")));
}

// Builds main around a QCoreApplication, with no GUI application, which parsing and file access
// don't need.
QTEST_GUILESS_MAIN(TestReportFile)
#include "tst_reportfile.moc"
