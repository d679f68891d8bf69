// The layout pass on its own, over rows held in memory and text of fixed
// size: where bands go on pages, when pages break, what groups and sums
// show, how a long memo goes on over pages, how sub-details follow their
// master record, and what a caller may change before a run.

#include "fixedmeasurer.h"
#include "reportdata.h"
#include "reportdefinition.h"
#include "reporterror.h"
#include "reportlayout.h"

#include <QBuffer>
#include <QColor>
#include <QDate>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using namespace molvar;

namespace {

// The third argument lands by kind: it becomes the field name for Field items, the expression for
// Expression items, and the plain text for all others, such as labels, memos and page-number
// prefixes. The default rectangle is 80 by 5 mm, which is why a row found with find() has width
// 80.
ReportItem textItem(ReportItem::Kind kind, const QString &name, const QString &text, double x = 0, double y = 0,
                    double width = 80, double height = 5)
{
    ReportItem item;
    item.kind = kind;
    item.name = name;
    item.rect = QRectF(x, y, width, height);
    if (kind == ReportItem::Kind::Field)
        item.field = text;
    else if (kind == ReportItem::Kind::Expression)
        item.expression = text;
    else
        item.text = text;
    return item;
}

// A label at the left edge, y mm into its band.
ReportItem label(const QString &text, double y = 0)
{
    return textItem(ReportItem::Kind::Label, QString(), text, 0, y);
}

ReportItem expression(const QString &text, double y = 0)
{
    return textItem(ReportItem::Kind::Expression, QString(), text, 0, y);
}

// Bands keep their other members, such as visibility, at their defaults.
ReportBand band(const QString &name, double height, const QList<ReportItem> &items)
{
    ReportBand b;
    b.name = name;
    b.height = height;
    b.items = items;
    return b;
}

// A custom sheet 100 mm wide, `height` high, without margins.
ReportDefinition sheet(double height)
{
    // With all margins zero, band positions equal distances from the page top and the whole height
    // is usable, so a 100 mm sheet holds exactly ten 10 mm rows.
    ReportDefinition def;
    def.page.paper = PageSetup::Paper::Custom;
    def.page.width = 100;
    def.page.height = height;
    def.page.leftMargin = def.page.topMargin = def.page.rightMargin = def.page.bottomMargin = 0;
    return def;
}

// Rows are appended in the given order; the tests rely on that order for group breaks and drawing
// order.
ReportTable rowsOf(const QStringList &columns, const QList<QVariantList> &rows)
{
    ReportTable table(columns);
    for (const QVariantList &row : rows)
        table.appendRow(row);
    return table;
}

// A single column n holding 1 to count; count 0 gives a table with the column and no rows.
ReportTable numbered(int count)
{
    ReportTable table({QStringLiteral("n")});
    for (int i = 1; i <= count; ++i)
        table.appendRow({i});
    return table;
}

// The texts of each page, in drawing order.
QList<QStringList> texts(const ReportDocument &doc)
{
    // Only Text primitives are kept, so images, lines and boxes never count towards the per-page
    // tallies.
    QList<QStringList> pages;
    for (const ReportPage &page : doc.pages) {
        QStringList t;
        for (const ReportPrimitive &p : page.primitives) {
            if (p.kind == ReportPrimitive::Kind::Text)
                t.append(p.text);
        }
        pages.append(t);
    }
    return pages;
}

QStringList allTexts(const ReportDocument &doc)
{
    QStringList all;
    for (const QStringList &page : texts(doc))
        all += page;
    return all;
}

// Where the text `text` was put: its page (from 1) and rectangle.
std::pair<int, QRectF> find(const ReportDocument &doc, const QString &text)
{
    // Pages are searched first to last, and each page in drawing order, so the first match wins. A
    // text drawn nowhere gives page 0 and an empty rectangle, which fails any check on page or
    // position.
    for (qsizetype i = 0; i < doc.pages.size(); ++i) {
        for (const ReportPrimitive &p : doc.pages.at(i).primitives) {
            if (p.text == text)
                return {int(i + 1), p.rect};
        }
    }
    return {0, QRectF()};
}

// FixedMeasurer makes text sizes independent of installed fonts, and the fixed clock makes DATE()
// and TIME() give the same text on every run.
ReportDocument layOut(const ReportDefinition &def, const ReportData &data, const QVariantHash &params = {})
{
    FixedMeasurer measurer;
    ReportLayout layout(def, data, measurer);
    layout.setParameters(params);
    layout.setNow(QDateTime(QDate(2024, 3, 1), QTime(9, 30)));
    return layout.run();
}

// Same pattern as for parsing: a ReportError becomes its message and success an empty string.
QString errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const ReportError &e) {
        return e.message();
    }
    return QString();
}

} // namespace

class TestReportLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pagination_data();
    void pagination();
    void pageFooterAndPageNumbers();
    void nestedGroupsWithSums();
    void groupOnANewPage();
    void memoStretchesAcrossPages_data();
    void memoStretchesAcrossPages();
    void subDetailsFollowTheirMaster();
    void callerSetsCaptionsAndVisibility();
    void expressions_data();
    void expressions();
    void faultyExpressions_data();
    void faultyExpressions();
    void progressCanStopTheLayout();
    void picturesFromFieldsAndFiles();
};

// Heights are in millimetres. rowsPerPage lists the detail rows drawn on each page, and
// summaryPage is the page holding the summary, 0 when there is none. On a 100 mm page with a 10 mm
// header and 10 mm footer, 80 mm are left: eight 10 mm rows per page, so 16 rows fill two pages
// exactly and 20 give 8,8,4.
void TestReportLayout::pagination_data()
{
    QTest::addColumn<double>("pageHeight");
    QTest::addColumn<double>("pageHeader");
    QTest::addColumn<double>("columnHeader");
    QTest::addColumn<double>("pageFooter");
    QTest::addColumn<double>("detail");
    QTest::addColumn<int>("rows");
    QTest::addColumn<double>("summary");
    QTest::addColumn<QString>("rowsPerPage");
    QTest::addColumn<int>("summaryPage");

    QTest::newRow("pages filled exactly") << 100.0 << 10.0 << 0.0 << 10.0 << 10.0 << 16 << 0.0 << QStringLiteral("8,8") << 0;
    QTest::newRow("a last page part full") << 100.0 << 10.0 << 0.0 << 10.0 << 10.0 << 20 << 0.0 << QStringLiteral("8,8,4") << 0;
    // The column header repeats on each page and takes another 10 mm, leaving 70: seven rows, so
    // 15 rows give 7,7,1.
    QTest::newRow("column header on every page") << 100.0 << 10.0 << 10.0 << 10.0 << 10.0 << 15 << 0.0
                                                 << QStringLiteral("7,7,1") << 0;
    QTest::newRow("no header or footer") << 100.0 << 0.0 << 0.0 << 0.0 << 10.0 << 25 << 0.0 << QStringLiteral("10,10,5") << 0;
    // 100 / 7.5 is 13.33, so thirteen rows fit and the rest of each page stays empty; 27 rows give
    // 13,13,1.
    QTest::newRow("fractional heights") << 100.0 << 0.0 << 0.0 << 0.0 << 7.5 << 27 << 0.0 << QStringLiteral("13,13,1") << 0;
    // Header 10 + five rows 50 + summary 30 reach 90, exactly the footer's top, so a band ending
    // on the footer line still fits on page 1.
    QTest::newRow("summary after the rows") << 100.0 << 10.0 << 0.0 << 10.0 << 10.0 << 5 << 30.0 << QStringLiteral("5") << 1;
    // Eight rows fill page 1, so the summary alone opens page 2, which shows no rows but still
    // gets header and footer.
    QTest::newRow("summary on a page of its own") << 100.0 << 10.0 << 0.0 << 10.0 << 10.0 << 8 << 10.0
                                                  << QStringLiteral("8,0") << 2;
    // With an empty table no detail is drawn, yet a page is still made and the summary goes on it.
    QTest::newRow("no rows, summary still drawn") << 100.0 << 10.0 << 0.0 << 10.0 << 10.0 << 0 << 10.0 << QStringLiteral("0") << 1;
}

// Each row draws R followed by n, so texts starting with R are counted per page; PH, CH, PF and
// SUMMARY never start with R.
void TestReportLayout::pagination()
{
    QFETCH(double, pageHeight);
    QFETCH(double, pageHeader);
    QFETCH(double, columnHeader);
    QFETCH(double, pageFooter);
    QFETCH(double, detail);
    QFETCH(int, rows);
    QFETCH(double, summary);
    QFETCH(QString, rowsPerPage);
    QFETCH(int, summaryPage);

    ReportDefinition def = sheet(pageHeight);
    if (pageHeader > 0)
        def.pageHeader = band(QStringLiteral("ph"), pageHeader, {label(QStringLiteral("PH"))});
    if (columnHeader > 0)
        def.columnHeader = band(QStringLiteral("ch"), columnHeader, {label(QStringLiteral("CH"))});
    if (pageFooter > 0)
        def.pageFooter = band(QStringLiteral("pf"), pageFooter, {label(QStringLiteral("PF"))});
    if (summary > 0)
        def.summary = band(QStringLiteral("s"), summary, {label(QStringLiteral("SUMMARY"))});
    def.body = ReportDataBand();
    def.body->dataSet = QStringLiteral("t");
    def.body->detail = band(QStringLiteral("d"), detail, {expression(QStringLiteral("'R' + n"))});
    ReportData data;
    data.setTable(QStringLiteral("t"), numbered(rows));

    const ReportDocument doc = layOut(def, data);
    QStringList counts;
    int foundSummary = 0;
    for (qsizetype i = 0; i < doc.pages.size(); ++i) {
        const QStringList page = texts(doc).at(i);
        counts.append(QString::number(std::count_if(page.cbegin(), page.cend(),
                                                     [](const QString &t) { return t.startsWith(QLatin1Char('R')); })));
        if (page.contains(QStringLiteral("SUMMARY")))
            foundSummary = int(i + 1);
        // Every page has its header, column header and footer.
        QCOMPARE(page.contains(QStringLiteral("PH")), pageHeader > 0);
        QCOMPARE(page.contains(QStringLiteral("CH")), columnHeader > 0);
        QCOMPARE(page.contains(QStringLiteral("PF")), pageFooter > 0);
        // Nothing of the body runs into the footer.
        for (const ReportPrimitive &p : doc.pages.at(i).primitives) {
            if (p.text.startsWith(QLatin1Char('R')))
                QVERIFY2(p.rect.top() + detail <= pageHeight - pageFooter + 1e-9, qPrintable(p.text));
        }
    }
    QCOMPARE(counts.join(QLatin1Char(',')), rowsPerPage);
    QCOMPARE(foundSummary, summaryPage);
    // The rows are all there, in order.
    QStringList expected;
    for (int i = 1; i <= rows; ++i)
        expected.append(QStringLiteral("R%1").arg(i));
    QStringList drawn = allTexts(doc);
    drawn.removeIf([](const QString &t) { return !t.startsWith(QLatin1Char('R')); });
    QCOMPARE(drawn, expected);
}

// Margins of 7 left, 5 top and 5 bottom put the footer at 100 - 5 - 10 = 85 and leave 80 mm
// between 5 and 85 for rows. That is eight per page, so 18 rows need three pages.
void TestReportLayout::pageFooterAndPageNumbers()
{
    ReportDefinition def = sheet(100);
    def.page.leftMargin = 7;
    def.page.topMargin = 5;
    def.page.bottomMargin = 5;
    ReportItem number = textItem(ReportItem::Kind::PageNumber, QString(), QStringLiteral("Página "), 0, 0, 30);
    // The page count is only known once layout ends, yet each page must show the final total, de
    // 3, after its prefix text.
    ReportItem count = textItem(ReportItem::Kind::PageCount, QString(), QStringLiteral("de "), 40, 0, 30);
    def.pageFooter = band(QStringLiteral("pf"), 10, {number, count});
    def.body = ReportDataBand();
    def.body->dataSet = QStringLiteral("t");
    def.body->detail = band(QStringLiteral("d"), 10, {textItem(ReportItem::Kind::Field, QString(), QStringLiteral("n"), 3)});
    ReportData data;
    data.setTable(QStringLiteral("t"), numbered(18)); // 8 rows a page: 80 mm between the margins and the footer

    const ReportDocument doc = layOut(def, data);
    QCOMPARE(doc.pages.size(), 3);
    for (int page = 1; page <= 3; ++page) {
        const auto [numberPage, numberRect] = find(doc, QStringLiteral("Página %1").arg(page));
        QCOMPARE(numberPage, page);
        // Footer positions are absolute on the page: its top at 85 and its left at the left
        // margin, 7.
        QCOMPARE(numberRect.top(), 100.0 - 5 - 10);
        QCOMPARE(numberRect.left(), 7.0);
        QVERIFY(texts(doc).at(page - 1).contains(QStringLiteral("de 3")));
    }
    // Item offsets add to the margins: x 3 plus margin 7 gives 10, and the first row starts at the
    // top margin, 5. Row 9 opens page 2 at the same spot, 80 wide and 5 high from textItem's
    // defaults.
    QCOMPARE(find(doc, QStringLiteral("1")).second.topLeft(), QPointF(10, 5));
    QCOMPARE(find(doc, QStringLiteral("9")), std::make_pair(2, QRectF(10, 5, 80, 5)));
}

// The 500 mm page keeps everything on one page, so only drawing order is compared. Groups are
// listed outer first, zona then cliente. A header is drawn when a group's key changes, and a
// footer before the next change or at the end, with SUM and COUNT over that group's rows.
void TestReportLayout::nestedGroupsWithSums()
{
    ReportDefinition def = sheet(500);
    def.body = ReportDataBand();
    def.body->dataSet = QStringLiteral("f");
    ReportGroup zone;
    zone.expression = QStringLiteral("zona");
    zone.header = band(QString(), 5, {expression(QStringLiteral("'Zona ' + zona"))});
    // FORMAT turns the sum into text with the mask and + then joins texts; the mask prints a
    // decimal comma, as 35,50 shows.
    zone.footer = band(QString(), 5, {expression(QStringLiteral("'Total zona ' + FORMAT(SUM(importe), '#,0.00')"))});
    ReportGroup clinic;
    clinic.expression = QStringLiteral("cliente");
    clinic.header = band(QString(), 5, {expression(QStringLiteral("'Clinica ' + cliente"))});
    // COUNT() counts the rows of the group: clinic 1 in zone A has two, worth 10 + 20.5 = 30.5.
    clinic.footer = band(QString(), 5, {expression(QStringLiteral("'Total ' + FORMAT(SUM(importe), '#,0.00') + ' en ' + COUNT()"))});
    def.body->groups = {zone, clinic};
    ReportItem amount = textItem(ReportItem::Kind::Field, QString(), QStringLiteral("importe"));
    amount.mask = QStringLiteral("#,0.00");
    def.body->detail = band(QString(), 5, {amount});
    // The summary sums every row: 35.5 for zone A plus 101.25 for zone B gives 136.75.
    def.summary = band(QString(), 5, {expression(QStringLiteral("'Totales ' + FORMAT(SUM(importe), '#,0.00')"))});

    ReportData data;
    // Clinic 2 in both zones: the inner group breaks with the outer one.
    data.setTable(QStringLiteral("f"), rowsOf({QStringLiteral("zona"), QStringLiteral("cliente"), QStringLiteral("importe")},
                                              {{QStringLiteral("A"), 1, 10.0},
                                               {QStringLiteral("A"), 1, 20.5},
                                               {QStringLiteral("A"), 2, 5.0},
                                               {QStringLiteral("B"), 2, 1.25},
                                               {QStringLiteral("B"), 3, 100.0}}));
    // Inner footers come before the outer footer, and each zone repeats the full pair of headers.
    const QStringList expected = {
        QStringLiteral("Zona A"),          QStringLiteral("Clinica 1"),         QStringLiteral("10,00"),
        QStringLiteral("20,50"),           QStringLiteral("Total 30,50 en 2"),  QStringLiteral("Clinica 2"),
        QStringLiteral("5,00"),            QStringLiteral("Total 5,00 en 1"),   QStringLiteral("Total zona 35,50"),
        QStringLiteral("Zona B"),          QStringLiteral("Clinica 2"),         QStringLiteral("1,25"),
        QStringLiteral("Total 1,25 en 1"), QStringLiteral("Clinica 3"),         QStringLiteral("100,00"),
        QStringLiteral("Total 100,00 en 1"), QStringLiteral("Total zona 101,25"), QStringLiteral("Totales 136,75"),
    };
    QCOMPARE(allTexts(layOut(def, data)), expected);
}

// newPage puts each group after the first on a fresh page without leaving an empty first page. The
// page header repeats on each page, so three customers give three pages.
void TestReportLayout::groupOnANewPage()
{
    ReportDefinition def = sheet(200);
    def.pageHeader = band(QString(), 10, {label(QStringLiteral("Cabecera"))});
    def.body = ReportDataBand();
    def.body->dataSet = QStringLiteral("f");
    ReportGroup clinic;
    clinic.expression = QStringLiteral("cliente");
    clinic.newPage = true;
    clinic.header = band(QString(), 5, {expression(QStringLiteral("'Clinica ' + cliente"))});
    def.body->groups = {clinic};
    def.body->detail = band(QString(), 5, {textItem(ReportItem::Kind::Field, QString(), QStringLiteral("n"))});
    ReportData data;
    data.setTable(QStringLiteral("f"), rowsOf({QStringLiteral("cliente"), QStringLiteral("n")},
                                              {{1, QStringLiteral("a")}, {1, QStringLiteral("b")},
                                               {2, QStringLiteral("c")}, {3, QStringLiteral("d")}}));

    const QList<QStringList> pages = texts(layOut(def, data));
    const QList<QStringList> expected = {
        {QStringLiteral("Cabecera"), QStringLiteral("Clinica 1"), QStringLiteral("a"), QStringLiteral("b")},
        {QStringLiteral("Cabecera"), QStringLiteral("Clinica 2"), QStringLiteral("c")},
        {QStringLiteral("Cabecera"), QStringLiteral("Clinica 3"), QStringLiteral("d")},
    };
    QCOMPARE(pages, expected);
}

// Each row gives the page height, how many plain rows come before the linked row, the number of
// memo lines, the memo lines expected on each page, and the page and top of the body footer after
// the memo.
void TestReportLayout::memoStretchesAcrossPages_data()
{
    QTest::addColumn<double>("pageHeight");
    QTest::addColumn<int>("rowsBefore");
    QTest::addColumn<int>("memoLines");
    QTest::addColumn<QString>("linesPerPage");
    QTest::addColumn<int>("nextPage");
    QTest::addColumn<double>("nextTop");

    // Memo lines are 5 mm, under the last of the rows (10 mm each; none
    // when there are no rows before it); the band after it is 5 mm.
    QTest::newRow("fits where it is") << 100.0 << 2 << 3 << QStringLiteral("3") << 1 << 45.0;
    // Nine rows plus the linked one fill the 100 mm page, so the memo moves to page 2, its three
    // lines taking 0 to 15 and the footer following at 15.
    QTest::newRow("moves whole to the next page") << 100.0 << 9 << 3 << QStringLiteral("0,3") << 2 << 15.0;
    // Ten 5 mm lines fill each 50 mm page, so 25 lines split 10,10,5 and the footer starts at 25
    // on page 3.
    QTest::newRow("split over three pages") << 50.0 << 0 << 25 << QStringLiteral("10,10,5") << 3 << 25.0;
    // Twenty lines end exactly at the bottom of page 2, so the footer opens page 3 at 0 with no
    // memo line there.
    QTest::newRow("fills its last page exactly") << 50.0 << 0 << 20 << QStringLiteral("10,10,0") << 3 << 0.0;
    // Three rows leave 20 mm on page 1, room for four lines, yet the memo begins on page 2 and
    // only then splits, 10 there and 2 on page 3; the footer follows at 10.
    QTest::newRow("starts on a fresh page, then splits") << 50.0 << 2 << 12 << QStringLiteral("0,10,2") << 3 << 10.0;
}

// The memo sits in a sub-detail band beside the label marca. Splitting the memo over pages must
// draw marca only once, on the page where the memo begins, and the body footer must follow the
// memo's last line.
void TestReportLayout::memoStretchesAcrossPages()
{
    QFETCH(double, pageHeight);
    QFETCH(int, rowsBefore);
    QFETCH(int, memoLines);
    QFETCH(QString, linesPerPage);
    QFETCH(int, nextPage);
    QFETCH(double, nextTop);

    ReportDefinition def = sheet(pageHeight);
    def.body = ReportDataBand();
    def.body->dataSet = QStringLiteral("t");
    ReportItem memo = textItem(ReportItem::Kind::Memo, QStringLiteral("memo"), QString(), 0, 0, 10, 5);
    memo.field = QStringLiteral("texto");
    ReportItem mark = label(QStringLiteral("marca"));
    // setLeft moves only the left edge, so marca runs from 50 to 80, clear of the 10 mm memo.
    mark.rect.setLeft(50);
    def.body->detail = band(QString(), 10, {textItem(ReportItem::Kind::Field, QString(), QStringLiteral("n"))});
    ReportDataBand notes;
    notes.dataSet = QStringLiteral("notas");
    notes.detail = band(QString(), 5, {memo, mark});
    def.body->footer = band(QString(), 5, {label(QStringLiteral("después"))});
    def.body->subDetails.push_back(notes);

    // Every word is a line of its own: 5 characters in a 10 mm memo.
    QStringList words;
    for (int i = 0; i < memoLines; ++i)
        words.append(QStringLiteral("w%1").arg(i, 4, 10, QLatin1Char('0')));
    ReportTable rows({QStringLiteral("n")});
    for (int i = 0; i < rowsBefore; ++i)
        rows.appendRow({QStringLiteral("fila%1").arg(i)});
    // A 0 mm detail makes the linked row take no room, so the memo starts at the top of page 1.
    if (rowsBefore == 0)
        def.body->detail.height = 0;
    rows.appendRow({QStringLiteral("última")});
    ReportData data;
    data.setTable(QStringLiteral("t"), rows);
    ReportTable notesRows({QStringLiteral("texto")});
    notesRows.appendRow({words.join(QLatin1Char(' '))});
    data.setTable(QStringLiteral("notas"), notesRows);
    // The memo belongs to the last row only.
    ReportDefinition withLink = def;
    // The link pairs master field n with detail field clave, so the single notes row follows only
    // the master row whose n matches its key.
    withLink.dataSets = {ReportDataSet{QStringLiteral("t"), QStringLiteral("select"), {}, {}, {}},
                         ReportDataSet{QStringLiteral("notas"), QStringLiteral("select"), QStringLiteral("t"),
                                       {{QStringLiteral("n"), QStringLiteral("clave")}}, {}}};
    // clave becomes column 1, after texto, so row 0 gets the key of the last master row.
    notesRows.addColumn(QStringLiteral("clave"));
    notesRows.setValue(0, 1, QStringLiteral("última"));
    data.setTable(QStringLiteral("notas"), notesRows);

    const ReportDocument doc = layOut(withLink, data);
    QStringList counts;
    for (const QStringList &page : texts(doc)) {
        counts.append(QString::number(std::count_if(page.cbegin(), page.cend(),
                                                    [](const QString &t) { return t.startsWith(QLatin1Char('w')); })));
    }
    QCOMPARE(counts.join(QLatin1Char(',')), linesPerPage);
    // Every line once, in order; the other item of the band once, beside the first line.
    QStringList drawn = allTexts(doc);
    drawn.removeIf([](const QString &t) { return !t.startsWith(QLatin1Char('w')); });
    QCOMPARE(drawn, words);
    QCOMPARE(allTexts(doc).count(QStringLiteral("marca")), 1);
    // marca is drawn on the page of the first memo line, not where the memo ends.
    QCOMPARE(find(doc, QStringLiteral("marca")).first, find(doc, words.first()).first);
    const auto [page, rect] = find(doc, QStringLiteral("después"));
    QCOMPARE(page, nextPage);
    QCOMPARE(rect.top(), nextTop);
}

// Invoice lines join invoices on two pairs, serie to serie and numfra to numero. The expected
// texts show lines drawn under their invoice in table order and the C line never drawn. A/2, with
// no lines, gets neither the sub-detail header nor its footer.
void TestReportLayout::subDetailsFollowTheirMaster()
{
    ReportDefinition def = sheet(500);
    def.dataSets = {ReportDataSet{QStringLiteral("fras"), QStringLiteral("select"), {}, {}, {}},
                    ReportDataSet{QStringLiteral("lineas"), QStringLiteral("select"), QStringLiteral("fras"),
                                  {{QStringLiteral("serie"), QStringLiteral("serie")},
                                   {QStringLiteral("numfra"), QStringLiteral("numero")}},
                                  {}}};
    def.body = ReportDataBand();
    def.body->dataSet = QStringLiteral("fras");
    def.body->detail = band(QString(), 5, {expression(QStringLiteral("'Factura ' + serie + '/' + numfra"))});
    ReportDataBand lines;
    lines.dataSet = QStringLiteral("lineas");
    lines.header = band(QString(), 5, {label(QStringLiteral("Líneas"))});
    // A field of the master read without its data set's name.
    lines.detail = band(QString(), 5, {expression(QStringLiteral("concepto + ' de ' + cliente"))});
    // Here the master field is named with its data set. SUM in the sub-detail footer covers only
    // the current invoice's lines: 20 + 30.5 = 50.5 for A/1.
    lines.footer = band(QString(), 5, {expression(QStringLiteral("'Suma ' + FORMAT(SUM(importe), '#,0.00') + ' ' + fras.cliente"))});
    def.body->subDetails.push_back(lines);
    // COUNT() in the summary counts the three invoices of the body, not the lines.
    def.summary = band(QString(), 5, {expression(QStringLiteral("'Facturas ' + COUNT()"))});

    ReportData data;
    // The master's 1.0 must match the lines' integer 1 for A/1 and B/1 to get their lines.
    data.setTable(QStringLiteral("fras"), rowsOf({QStringLiteral("serie"), QStringLiteral("numfra"), QStringLiteral("cliente")},
                                                 {{QStringLiteral("A"), 1.0, QStringLiteral("Ana")},
                                                  {QStringLiteral("A"), 2.0, QStringLiteral("Luis")},
                                                  {QStringLiteral("B"), 1.0, QStringLiteral("Eva")}}));
    // Lines out of order; numbers as the engines return them (integers against floats).
    data.setTable(QStringLiteral("lineas"),
                  rowsOf({QStringLiteral("serie"), QStringLiteral("numero"), QStringLiteral("concepto"), QStringLiteral("importe")},
                         {{QStringLiteral("B"), qlonglong(1), QStringLiteral("corona"), 100.0},
                          {QStringLiteral("A"), qlonglong(1), QStringLiteral("férula"), 20.0},
                          {QStringLiteral("A"), qlonglong(1), QStringLiteral("puente"), 30.5},
                          {QStringLiteral("C"), qlonglong(1), QStringLiteral("ajena"), 1.0}}));

    const QStringList expected = {
        QStringLiteral("Factura A/1"),  QStringLiteral("Líneas"),       QStringLiteral("férula de Ana"),
        QStringLiteral("puente de Ana"), QStringLiteral("Suma 50,50 Ana"), QStringLiteral("Factura A/2"),
        QStringLiteral("Factura B/1"),  QStringLiteral("Líneas"),       QStringLiteral("corona de Eva"),
        QStringLiteral("Suma 100,00 Eva"), QStringLiteral("Facturas 3"),
    };
    QCOMPARE(allTexts(layOut(def, data)), expected);

    // Pointing the second link at a master field that fras lacks makes the run throw, with a
    // message naming the detail data set and the missing field.
    def.dataSets[1].links[1].masterField = QStringLiteral("nofield");
    QCOMPARE(errorOf([&] { layOut(def, data); }),
             QStringLiteral("El enlace de «lineas» nombra un campo que no existe: nofield"));
}

// setCaption and setVisible find items and bands by name regardless of case, TITULO for titulo and
// Detalle for the band detalle, and return false when nothing has that name.
void TestReportLayout::callerSetsCaptionsAndVisibility()
{
    ReportDefinition def = sheet(100);
    ReportItem title = label(QStringLiteral("Título"));
    title.name = QStringLiteral("titulo");
    ReportItem rate = label(QStringLiteral("%Iva"));
    rate.name = QStringLiteral("iva");
    def.pageHeader = band(QStringLiteral("cabecera"), 10, {title, rate});
    def.body = ReportDataBand();
    def.body->dataSet = QStringLiteral("t");
    def.body->detail = band(QStringLiteral("detalle"), 10, {textItem(ReportItem::Kind::Field, QString(), QStringLiteral("n"))});
    def.summary = band(QStringLiteral("resumen"), 10, {label(QStringLiteral("fin"))});
    ReportData data;
    data.setTable(QStringLiteral("t"), numbered(2));

    QVERIFY(def.setCaption(QStringLiteral("TITULO"), QStringLiteral("Facturas emitidas")));
    QVERIFY(def.setVisible(QStringLiteral("iva"), false));
    // Hiding the detail band hides every row, so neither 1 nor 2 is drawn.
    QVERIFY(def.setVisible(QStringLiteral("Detalle"), false));
    QVERIFY(!def.setCaption(QStringLiteral("nadie"), QStringLiteral("x")));
    QVERIFY(!def.setVisible(QStringLiteral("nadie"), false));

    const ReportDocument doc = layOut(def, data);
    QCOMPARE(allTexts(doc), (QStringList{QStringLiteral("Facturas emitidas"), QStringLiteral("fin")}));
    // A hidden band takes no room.
    QCOMPARE(find(doc, QStringLiteral("fin")).second.top(), 10.0);
}

// Each row evaluates one expression against a single row (nombre Ana, importe 20.5, an ISO-form
// date text in fecha and a null vacio) and compares the drawn text. Numbers print with a decimal
// comma and, under a mask, a dot between thousands, as 1.500,00 shows.
void TestReportLayout::expressions_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("expected");

    QTest::newRow("concatenation") << QStringLiteral("'Clinica ' + nombre") << QString() << QStringLiteral("Clinica Ana");
    QTest::newRow("text and number") << QStringLiteral("'A' + 1.5") << QString() << QStringLiteral("A1,5");
    // (20.5 + 1) * 2 = 43, shown with two decimals by the mask.
    QTest::newRow("arithmetic") << QStringLiteral("(importe + 1) * 2") << QStringLiteral("#,0.00") << QStringLiteral("43,00");
    QTest::newRow("an empty value is 0") << QStringLiteral("vacio + 3") << QString() << QStringLiteral("3");
    // An empty result draws no text at all, which expressions() allows for with its marker.
    QTest::newRow("division by zero is empty") << QStringLiteral("importe / 0") << QString() << QString();
    QTest::newRow("negation") << QStringLiteral("-importe") << QString() << QStringLiteral("-20,5");
    QTest::newRow("ISO date text joined as a date") << QStringLiteral("'Fecha: ' + fecha") << QString()
                                                    << QStringLiteral("Fecha: 31/01/2024");
    QTest::newRow("format") << QStringLiteral("FORMAT(fecha, 'd/m/yy')") << QString() << QStringLiteral("31/1/24");
    QTest::newRow("date parameter") << QStringLiteral("'Desde ' + :desde") << QString() << QStringLiteral("Desde 01/01/2024");
    // Parameters are written with a leading colon and take masks like fields do.
    QTest::newRow("parameter with a mask") << QStringLiteral(":tope") << QStringLiteral("#,0.00") << QStringLiteral("1.500,00");
    QTest::newRow("quote inside a text") << QStringLiteral("'O''Brien'") << QString() << QStringLiteral("O'Brien");
    QTest::newRow("upper and trim") << QStringLiteral("UPPER(TRIM('  ana '))") << QString() << QStringLiteral("ANA");
    // The data fits on one page, so PAGE() and PAGES() both give 1.
    QTest::newRow("page of pages") << QStringLiteral("'Página ' + PAGE() + ' de ' + PAGES()") << QString()
                                   << QStringLiteral("Página 1 de 1");
    QTest::newRow("run date") << QStringLiteral("DATE()") << QString() << QStringLiteral("01/03/2024");
    // Under this mask the fixed clock set in layOut prints as 09:30, so nn stands for minutes.
    QTest::newRow("run time") << QStringLiteral("TIME()") << QStringLiteral("hh:nn") << QStringLiteral("09:30");
    // Field names match whatever their case, and t.Importe names the data set t explicitly.
    QTest::newRow("names ignore case") << QStringLiteral("NOMBRE + t.Importe") << QString() << QStringLiteral("Ana20,5");
}

// The marker at y 5 is drawn for the row every time, so the compared list is never empty and an
// empty result shows as the marker alone.
void TestReportLayout::expressions()
{
    QFETCH(QString, expression);
    QFETCH(QString, mask);
    QFETCH(QString, expected);

    ReportDefinition def = sheet(100);
    def.body = ReportDataBand();
    def.body->dataSet = QStringLiteral("t");
    ReportItem item = textItem(ReportItem::Kind::Expression, QString(), expression);
    item.mask = mask;
    ReportItem marker = label(QStringLiteral("|"), 5);
    def.body->detail = band(QString(), 10, {item, marker});
    ReportData data;
    data.setTable(QStringLiteral("t"), rowsOf({QStringLiteral("nombre"), QStringLiteral("importe"), QStringLiteral("fecha"),
                                               QStringLiteral("vacio")},
                                              {{QStringLiteral("Ana"), 20.5, QStringLiteral("2024-01-31"), QVariant()}}));
    // Parameters are passed by name, without the colon used in expressions.
    const QVariantHash params{{QStringLiteral("desde"), QDate(2024, 1, 1)}, {QStringLiteral("tope"), 1500.0}};
    const QStringList drawn = allTexts(layOut(def, data, params));
    QStringList wanted{QStringLiteral("|")};
    if (!expected.isEmpty())
        wanted.prepend(expected);
    QCOMPARE(drawn, wanted);
}

// Syntax errors quote the whole expression and then say what is wrong, while unknown names only
// give the name; each comes out as a ReportError thrown from the layout run.
void TestReportLayout::faultyExpressions_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("message");

    QTest::newRow("unknown field") << QStringLiteral("nombre + desconocido")
                                   << QStringLiteral("Campo desconocido en una expresión: desconocido");
    QTest::newRow("unknown parameter") << QStringLiteral(":nadie") << QStringLiteral("Parámetro desconocido en una expresión: nadie");
    QTest::newRow("unknown function") << QStringLiteral("FOO(1)")
                                      << QStringLiteral("Expresión no válida «FOO(1)»: función desconocida FOO");
    QTest::newRow("open parenthesis") << QStringLiteral("SUM(importe") << QStringLiteral("Expresión no válida «SUM(importe»: falta «)»");
    QTest::newRow("open text") << QStringLiteral("'abc") << QStringLiteral("Expresión no válida «'abc»: falta la comilla que cierra un texto");
    QTest::newRow("missing operand") << QStringLiteral("nombre +") << QStringLiteral("Expresión no válida «nombre +»: falta un valor al final");
    // FORMAT needs a value and a mask, so a single argument is refused.
    QTest::newRow("wrong arguments") << QStringLiteral("FORMAT(importe)")
                                     << QStringLiteral("Expresión no válida «FORMAT(importe)»: número de argumentos incorrecto para FORMAT");
}

void TestReportLayout::faultyExpressions()
{
    QFETCH(QString, expression);
    QFETCH(QString, message);

    ReportDefinition def = sheet(100);
    def.body = ReportDataBand();
    def.body->dataSet = QStringLiteral("t");
    def.body->detail = band(QString(), 10, {textItem(ReportItem::Kind::Expression, QString(), expression)});
    ReportData data;
    data.setTable(QStringLiteral("t"), rowsOf({QStringLiteral("nombre"), QStringLiteral("importe")}, {{QStringLiteral("Ana"), 1.0}}));
    QCOMPARE(errorOf([&] { layOut(def, data); }), message);
}

// A 1 mm detail over 5000 rows gives the layout enough work to be stopped midway. The callback
// gets rows done and the total, and returning false stops the run, which throws with
// cancelledMessage() instead of returning a document. lastDone is checked only as a range because
// the test does not fix how often the callback is called.
void TestReportLayout::progressCanStopTheLayout()
{
    ReportDefinition def = sheet(100);
    def.body = ReportDataBand();
    def.body->dataSet = QStringLiteral("t");
    def.body->detail = band(QString(), 1, {textItem(ReportItem::Kind::Field, QString(), QStringLiteral("n"))});
    ReportData data;
    data.setTable(QStringLiteral("t"), numbered(5000));
    FixedMeasurer measurer;
    ReportLayout layout(def, data, measurer);
    qsizetype lastDone = 0;
    qsizetype total = 0;
    layout.setProgress([&](qsizetype done, qsizetype all) {
        lastDone = done;
        total = all;
        return done < 1000;
    });
    QCOMPARE(errorOf([&] { layout.run(); }), ReportLayout::cancelledMessage());
    // The total passed is the number of rows in the body's table.
    QCOMPARE(total, 5000);
    QVERIFY(lastDone >= 1000 && lastDone < 5000);
}

// An image item takes its picture either from a field holding encoded bytes or from a file name
// looked up in the base folder; a file that does not exist is left out without an error. Only two
// images come out, in item order, each with the item's rectangle moved by the 5 mm left margin
// rather than the picture's pixel size.
void TestReportLayout::picturesFromFieldsAndFiles()
{
    QImage red(4, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The red picture is encoded to PNG in memory to become the field value.
    QVERIFY(red.save(&buffer, "PNG"));
    QTemporaryDir dir;
    QImage blue(3, 3, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    QVERIFY(blue.save(dir.filePath(QStringLiteral("logo.png"))));

    ReportDefinition def = sheet(100);
    def.page.leftMargin = 5;
    ReportItem logo = textItem(ReportItem::Kind::Image, QStringLiteral("logo"), QString(), 10, 2, 30, 15);
    // The item names LOGO while the column is logo, so this lookup also ignores case.
    logo.field = QStringLiteral("LOGO");
    ReportItem file = textItem(ReportItem::Kind::Image, QStringLiteral("sello"), QString(), 50, 0, 20, 20);
    file.file = QStringLiteral("logo.png");
    ReportItem missing = textItem(ReportItem::Kind::Image, QStringLiteral("falta"), QString(), 70, 0, 20, 20);
    missing.file = QStringLiteral("no-existe.png");
    def.pageHeader = band(QString(), 20, {logo, file, missing});
    def.body = ReportDataBand();
    def.body->dataSet = QStringLiteral("empresa");
    ReportData data;
    data.setTable(QStringLiteral("empresa"), rowsOf({QStringLiteral("logo")}, {{png}}));

    FixedMeasurer measurer;
    ReportLayout layout(def, data, measurer);
    layout.setBaseFolder(dir.path());
    const ReportDocument doc = layout.run();
    QList<std::pair<QRectF, QRgb>> pictures;
    // pixel(0, 0) tells the pictures apart: red came from the field, blue from the file.
    for (const ReportPrimitive &p : doc.pages.at(0).primitives) {
        if (p.kind == ReportPrimitive::Kind::Image)
            pictures.append({p.rect, p.image.pixel(0, 0)});
    }
    const QList<std::pair<QRectF, QRgb>> expected = {{QRectF(15, 2, 30, 15), QColor(Qt::red).rgb()},
                                                     {QRectF(55, 0, 20, 20), QColor(Qt::blue).rgb()}};
    QCOMPARE(pictures, expected);
}

// Builds main around a QCoreApplication, with no GUI application.
QTEST_GUILESS_MAIN(TestReportLayout)
#include "tst_reportlayout.moc"
