// A report drawn into a PDF file, read back as text: the pages the layout
// made, the texts at their places in their columns, totals with their
// masks, a memo wrapped with the real fonts, and a landscape sheet.

#include "fonttextmeasurer.h"
#include "pdfqrcodes.h"
#include "pdftext.h"
#include "reportdata.h"
#include "reportdefinition.h"
#include "reportdocument.h"
#include "reporterror.h"
#include "reportfile.h"
#include "reportlayout.h"
#include "reportpdf.h"

#include <QFile>
#include <QFontMetricsF>
#include <QTemporaryDir>
#include <QtTest>

using namespace molvar;

namespace {

// Invoices of three clinics, by clinic; a clinic's footer sums its
// invoices, the summary all of them.
const QByteArray kReport = R"json({
  "format": "molvar-report", "version": 1,
  "title": "Facturas emitidas",
  "page": {"paper": "A4", "orientation": "landscape",
           "margins": {"left": 10, "top": 10, "right": 10, "bottom": 10}},
  "pageHeader": {"height": 14, "items": [
    {"kind": "label", "text": "Facturas emitidas", "x": 0, "y": 0, "width": 120, "height": 7,
     "font": {"family": "DejaVu Sans", "size": 14, "bold": true}},
    {"kind": "pageNumber", "text": "Página: ", "x": 200, "y": 0, "width": 40, "height": 6},
    {"kind": "pageCount", "text": "de ", "x": 240, "y": 0, "width": 30, "height": 6},
    {"kind": "line", "x": 0, "y": 12, "width": 277, "height": 0}]},
  "columnHeader": {"height": 6, "items": [
    {"kind": "label", "text": "NºFactura", "x": 0, "y": 0, "width": 30, "height": 5},
    {"kind": "label", "text": "Paciente", "x": 40, "y": 0, "width": 80, "height": 5},
    {"kind": "label", "text": "Tot.Fra", "x": 200, "y": 0, "width": 40, "height": 5, "align": "right"}]},
  "body": {
    "dataSet": "f",
    "groups": [{"expression": "dentista",
      "header": {"height": 6, "items": [
        {"kind": "expression", "expression": "'Clinica ' + dentista + ' ' + razonsoc", "x": 0, "y": 0, "width": 150, "height": 5}]},
      "footer": {"height": 6, "items": [
        {"kind": "label", "text": "Total Clinica", "x": 40, "y": 0, "width": 60, "height": 5},
        {"kind": "expression", "expression": "SUM(total)", "mask": "#,0.00", "x": 200, "y": 0, "width": 40, "height": 5, "align": "right"}]}}],
    "detail": {"height": 5, "items": [
      {"kind": "field", "field": "numfra", "x": 0, "y": 0, "width": 30, "height": 5},
      {"kind": "field", "field": "paciente", "x": 40, "y": 0, "width": 80, "height": 5},
      {"kind": "field", "field": "total", "mask": "#,0.00", "x": 200, "y": 0, "width": 40, "height": 5, "align": "right"}]}
  },
  "summary": {"height": 20, "items": [
    {"kind": "label", "text": "Totales...", "x": 40, "y": 2, "width": 60, "height": 5},
    {"kind": "expression", "expression": "SUM(total)", "mask": "#,0.00", "x": 200, "y": 2, "width": 40, "height": 5, "align": "right"},
    {"kind": "memo", "name": "nota", "x": 40, "y": 8, "width": 60, "height": 5}]}
})json";

// The parsed report, its rows, and the sums computed while the rows were made, per clinic and
// overall, to compare with the totals printed in the PDF.
struct Fixture
{
    ReportDefinition definition;
    ReportData data;
    // Keyed by clinic number, 1 to 3.
    QMap<int, double> clinicTotals;
    double total = 0;
};

// Makes 80 rows in clinic order, so grouping on "dentista" meets each clinic as one unbroken run.
Fixture invoices()
{
    Fixture f;
    f.definition = ReportFile::parse(kReport);
    // The column names match what kReport uses: "dentista" for grouping, "razonsoc" in the group
    // header, the other three in the detail band.
    ReportTable rows({QStringLiteral("dentista"), QStringLiteral("razonsoc"), QStringLiteral("numfra"),
                      QStringLiteral("paciente"), QStringLiteral("total")});
    // 30, 45 and 5 invoices: the first clinic's group runs onto a second page.
    const QList<std::pair<int, int>> clinics = {{1, 30}, {2, 45}, {3, 5}};
    // Invoice numbers run from 1 to 80 across all clinics without restarting.
    int number = 0;
    for (const auto &[clinic, count] : clinics) {
        for (int i = 0; i < count; ++i) {
            // amount = 100·clinic + i + 0.25·(i mod 3): clinic 1's third invoice (i = 2) is 100 +
            // 2 + 0.5 = 102.50, the value looked for on the first page; the quarters give non-zero
            // cents, so the mask's decimals are tested.
            const double amount = 100.0 * clinic + i + 0.25 * (i % 3);
            rows.appendRow({clinic, QStringLiteral("Clínica Número %1").arg(clinic), ++number,
                            QStringLiteral("Paciente %1").arg(number), amount});
            f.clinicTotals[clinic] += amount;
            f.total += amount;
        }
    }
    // The table name "f" is the body's dataSet in kReport.
    f.data.setTable(QStringLiteral("f"), rows);
    return f;
}

// Writes an amount as the "#,0.00" mask is expected to print it: dots between thousands and a
// comma before two-digit cents, so 12345.75 becomes "12.345,75".
QString money(double value)
{
    // The expected amounts, written out independently of the masks.
    QString units = QString::number(qint64(value));
    // Inserts from the right every three digits: for "12345" the dot goes at index 2, giving
    // "12.345"; stopping at i > 0 avoids a leading dot.
    for (qsizetype i = units.size() - 3; i > 0; i -= 3)
        units.insert(i, QLatin1Char('.'));
    // Cents come from the value rounded to hundredths, modulo 100, padded to two digits: 102.5
    // gives 10250 % 100 = 50, written "50".
    return units + QLatin1Char(',') + QStringLiteral("%1").arg(qRound(value * 100) % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

class TestReportPdf : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void invoicesByClinic();
    void memoWrapsWithinItsWidth();
    void qrCodeReadsBackFromThePdf();
};

void TestReportPdf::invoicesByClinic()
{
    Fixture f = invoices();
    const QString note = QStringLiteral(
        "Las facturas de este informe se han emitido en el periodo indicado y se han enviado a cada clínica por correo "
        "electrónico; las que quedan pendientes de cobro figuran en la relación de pendientes.");
    // Gives the summary memo named "nota" its text; the call returns false if no item has that
    // name.
    QVERIFY(f.definition.setCaption(QStringLiteral("nota"), note));
    // Real font metrics are used, so line breaks match what the PDF draws.
    FontTextMeasurer measurer;
    ReportLayout layout(f.definition, f.data, measurer);
    const ReportDocument doc = layout.run();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("facturas.pdf"));
    ReportPdf::write(doc, path);
    QString error;
    // Reads the PDF back as one list of text lines per page; items sharing a baseline come out
    // joined on one line.
    const QList<QStringList> pages = pdfPages(path, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(pages.size(), doc.pages.size());
    // The PDF has as many pages as the layout produced, and 80 invoices on landscape A4 make three
    // of them.
    QCOMPARE(pages.size(), 3);

    for (int p = 0; p < pages.size(); ++p) {
        // The title, page number and page count share a row; "de 3" on every page means the count
        // was filled in after the whole layout.
        QCOMPARE(pages.at(p).at(0), QStringLiteral("Facturas emitidas Página: %1 de 3").arg(p + 1));
        // The column header repeats on each page.
        QCOMPARE(pages.at(p).at(1), QStringLiteral("NºFactura Paciente Tot.Fra"));
    }
    // The group header's expression joins text with the clinic number and its name.
    QCOMPARE(pages.at(0).at(2), QStringLiteral("Clinica 1 Clínica Número 1"));
    QCOMPARE(pages.at(0).at(3), QStringLiteral("1 Paciente 1 100,00"));
    QVERIFY(pages.at(0).contains(QStringLiteral("3 Paciente 3 102,50")));

    // Joining the pages lets a group header and its footer be found even when a page break falls
    // between them.
    const QStringList all = pages.at(0) + pages.at(1) + pages.at(2);
    for (int clinic = 1; clinic <= 3; ++clinic) {
        const qsizetype header = all.indexOf(QStringLiteral("Clinica %1 Clínica Número %1").arg(clinic));
        // A footer sum equal to that clinic's own total means group sums restart for each clinic.
        const qsizetype footer = all.indexOf(QStringLiteral("Total Clinica %1").arg(money(f.clinicTotals[clinic])));
        QVERIFY2(header >= 0 && footer > header, qPrintable(QString::number(clinic)));
    }
    QVERIFY(all.contains(QStringLiteral("Totales... %1").arg(money(f.total))));
    // Clinic 2's footer appears exactly once, not repeated at a page break.
    QCOMPARE(all.count(QStringLiteral("Total Clinica %1").arg(money(f.clinicTotals[2]))), 1);
    // Every invoice once.
    for (int n = 1; n <= 80; ++n) {
        // The trailing space keeps invoice 1's prefix from matching any other invoice; exactly one
        // line per invoice means no row was lost or repeated across page breaks.
        const QString prefix = QStringLiteral("%1 Paciente %1 ").arg(n);
        QCOMPARE(std::count_if(all.cbegin(), all.cend(), [&](const QString &l) { return l.startsWith(prefix); }), 1);
    }
    // The memo's words, in order, over several lines.
    const qsizetype firstLine = all.indexOf(QRegularExpression(QStringLiteral("Las facturas.*")));
    QVERIFY(firstLine > 0);
    QString memo;
    for (qsizetype i = firstLine; i < all.size(); ++i)
        memo += (memo.isEmpty() ? QString() : QStringLiteral(" ")) + all.at(i);
    QCOMPARE(memo, note);
    // At least four lines show the note was wrapped to its 60 mm width.
    QVERIFY(all.size() - firstLine >= 4);

    // A landscape A4 sheet.
    QProcess info;
    // The external pdfinfo tool reports the page size in points; 842 × 595 is A4 turned on its
    // side, and the title comes from the definition.
    info.start(QStringLiteral("pdfinfo"), {path});
    QVERIFY(info.waitForFinished(-1));
    const QString details = QString::fromUtf8(info.readAllStandardOutput());
    QVERIFY2(details.contains(QRegularExpression(QStringLiteral("Page size:\\s+842 x 595 pts \\(A4\\)"))), qPrintable(details));
    QVERIFY(details.contains(QRegularExpression(QStringLiteral("Title:\\s+Facturas emitidas"))));
}

void TestReportPdf::memoWrapsWithinItsWidth()
{
    FontTextMeasurer measurer;
    const ReportFont font{QStringLiteral("DejaVu Sans"), 10, false, false};
    const QString text = QStringLiteral("Corona de zirconio sobre implante con pilar personalizado\n\ncolor A2 supercalifragilisticoespialidoso");
    const QStringList lines = measurer.wrap(text, font, 30);
    QFontMetricsF metrics(FontTextMeasurer::qfont(font));
    // 25.4 mm per inch divided by the font's dots per inch converts measured pixels to
    // millimetres.
    const double mmPerPixel = 25.4 / metrics.fontDpi();
    QVERIFY(lines.size() >= 5);
    // The blank line between the two paragraphs stays an empty line.
    QVERIFY(lines.contains(QString())); // the empty paragraph stays
    for (const QString &line : lines)
        QVERIFY2(metrics.horizontalAdvance(line) * mmPerPixel <= 30.0 + 0.5, qPrintable(line));
    // Comparing both texts without spaces shows no character was lost or reordered, wherever the
    // breaks fall.
    QString joined = lines.join(QLatin1Char(' ')).simplified();
    joined.remove(QLatin1Char(' '));
    QString words = text.simplified();
    words.remove(QLatin1Char(' '));
    QCOMPARE(joined, words);
    // Empty text gives no lines at all, not one empty line.
    QCOMPARE(measurer.wrap(QString(), font, 30), QStringList());
    // The line height for 10 pt type is given in millimetres, so it falls between 3 and 6.
    QVERIFY(measurer.lineHeight(font) > 3.0 && measurer.lineHeight(font) < 6.0);
}

// A verification address built from a row's fields, drawn as a QR code of
// 35 mm, decodes back to the same text from the printed page; a row whose
// value is empty prints no code at all.
void TestReportPdf::qrCodeReadsBackFromThePdf()
{
    // The code's box is 35 mm wide and 40 mm high, with the label placed below the code.
    const QByteArray report = R"json({
      "format": "molvar-report", "version": 1, "title": "Factura",
      "page": {"paper": "A4", "orientation": "portrait",
               "margins": {"left": 10, "top": 10, "right": 10, "bottom": 10}},
      "body": {"dataSet": "f",
        "detail": {"height": 50, "items": [
          {"kind": "field", "field": "numero", "x": 0, "y": 0, "width": 40, "height": 6},
          {"kind": "qrcode", "field": "url", "x": 60, "y": 0, "width": 35, "height": 40},
          {"kind": "label", "text": "VERI*FACTU", "x": 60, "y": 36, "width": 40, "height": 5}]}}
    })json";
    const ReportDefinition definition = ReportFile::parse(report);
    ReportTable rows({QStringLiteral("numero"), QStringLiteral("url")});
    const QString url = QStringLiteral("https://prewww2.aeat.es/wlpl/TIKE-CONT/ValidarQR?nif=B12345674&numserie=A-120"
                                       "&fecha=14-12-2026&importe=1210.50");
    rows.appendRow({QStringLiteral("A-120"), url});
    // A second row with an empty value, which must print no code.
    rows.appendRow({QStringLiteral("A-121"), QString()});
    ReportData data;
    data.setTable(QStringLiteral("f"), rows);
    FontTextMeasurer measurer;
    ReportLayout layout(definition, data, measurer);
    const ReportDocument doc = layout.run();
    QCOMPARE(doc.pages.size(), 1);
    int images = 0;
    // Only images are counted; the two rows give one, so the empty value produced none.
    for (const ReportPrimitive &p : doc.pages.first().primitives) {
        if (p.kind != ReportPrimitive::Kind::Image)
            continue;
        ++images;
        // The code is drawn square, at the smaller side of its 35 × 40 mm box.
        QCOMPARE(p.rect.width(), 35.0);
        QCOMPARE(p.rect.height(), 35.0);
    }
    QCOMPARE(images, 1);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("factura.pdf"));
    ReportPdf::write(doc, path);
    QString error;
    // Decodes every code found on the printed pages; exactly one, equal to the row's text, is
    // expected.
    const QStringList codes = pdfQrCodes(path, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(codes, QStringList{url});
}

// A full application object is created, which font measurement needs.
QTEST_MAIN(TestReportPdf)
#include "tst_reportpdf.moc"
