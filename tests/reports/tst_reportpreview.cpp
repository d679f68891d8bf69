// The preview and the printer output of a laid-out report, offscreen: the
// PDF the preview exports holds its pages' texts; the pages are walked and
// zoomed within their bounds; copies come out as many times as asked; a
// printer that is not installed is said once per run, then nothing.

#include "pdftext.h"
#include "reportdocument.h"
#include "reportprinter.h"
#include "reportpreview.h"
#include "scriptedpromptservice.h"

#include <QComboBox>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace molvar;

namespace {

ReportPrimitive text(const QString &s, double x, double y)
{
    ReportPrimitive p;
    p.kind = ReportPrimitive::Kind::Text;
    p.rect = QRectF(x, y, 120, 6);
    p.text = s;
    p.font.family = QStringLiteral("DejaVu Sans");
    p.font.size = 10;
    return p;
}

// Three A4 pages, each saying which it is, with a total on the last.
ReportDocument threePages()
{
    ReportDocument d;
    d.title = QStringLiteral("Prueba de vista previa");
    d.pageSize = QSizeF(210, 297);
    for (int i = 1; i <= 3; ++i) {
        ReportPage page;
        page.primitives.append(text(QStringLiteral("Página %1 de 3").arg(i), 20, 20));
        if (i == 3)
            page.primitives.append(text(QStringLiteral("Totales... 1.234,56"), 20, 200));
        d.pages.append(page);
    }
    return d;
}

} // namespace

class TestReportPreview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_previous = PromptService::setInstance(&m_prompts);
        m_prompts.clear();
        ReportPrinter::resetWarnings();
    }
    void cleanup() { PromptService::setInstance(m_previous); }

    void exportsEveryPageToPdf()
    {
        QTemporaryDir dir;
        ReportPreview preview(threePages(), QStringLiteral("Prueba"));
        const QString path = dir.filePath(QStringLiteral("prueba.pdf"));
        QVERIFY(preview.exportPdf(path));
        QString error;
        const QList<QStringList> pages = pdfPages(path, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(pages.size(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(pages.at(i).first(), QStringLiteral("Página %1 de 3").arg(i + 1));
        QCOMPARE(pages.at(2).last(), QStringLiteral("Totales... 1.234,56"));
        QVERIFY(m_prompts.prompts().isEmpty());
    }

    // A folder that cannot be written is told, not thrown.
    void exportFailureIsTold()
    {
        QTemporaryDir dir;
        ReportPreview preview(threePages(), QStringLiteral("Prueba"));
        QVERIFY(!preview.exportPdf(dir.filePath(QStringLiteral("no/existe/prueba.pdf"))));
        QCOMPARE(m_prompts.prompts().size(), 1);
        QCOMPARE(m_prompts.last().caption, QStringLiteral("Aviso"));
        QVERIFY(m_prompts.last().text.startsWith(QStringLiteral("No se puede escribir el archivo")));
    }

    // Navigation stays within the pages and the buttons follow; a zoom
    // draws the page at that scale.
    void walksAndZoomsPages()
    {
        ReportPreview preview(threePages(), QStringLiteral("Prueba"));
        QCOMPARE(preview.pageCount(), 3);
        QCOMPARE(preview.currentPage(), 0);
        preview.showPage(7);
        QCOMPARE(preview.currentPage(), 2);
        QCOMPARE(preview.pageBox()->value(), 3);
        preview.pageBox()->setValue(2);
        QCOMPARE(preview.currentPage(), 1);
        preview.showPage(-4);
        QCOMPARE(preview.currentPage(), 0);

        preview.setZoom(100);
        const QSize full = preview.pageLabel()->pixmap().size();
        preview.setZoom(50);
        const QSize half = preview.pageLabel()->pixmap().size();
        QVERIFY(qAbs(full.width() - 2 * half.width()) <= 2);
        QVERIFY(qAbs(full.height() - 2 * half.height()) <= 2);
        QCOMPARE(preview.zoomBox()->currentData().toInt(), 50);
    }

    // The caller's printer and copies are what "Imprimir" proposes; the
    // document's own when the caller names none.
    void printerDefaults()
    {
        ReportDocument d = threePages();
        d.printerName = QStringLiteral("Oficina");
        d.copies = 2;
        ReportPreview preview(d, QStringLiteral("Prueba"));
        QCOMPARE(preview.printerName(), QStringLiteral("Oficina"));
        QCOMPARE(preview.copies(), 2);
        preview.setPrinter(QStringLiteral("Facturas"), 3);
        QCOMPARE(preview.printerName(), QStringLiteral("Facturas"));
        QCOMPARE(preview.copies(), 3);
        preview.setPrinter(QString(), 0);
        QCOMPARE(preview.printerName(), QStringLiteral("Facturas"));
        QCOMPARE(preview.copies(), 1);
    }

    // Copies come out whole, one after another, also on a printer that
    // cannot make copies itself (the PDF printer).
    void copiesAreHonoured()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("copias.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        QVERIFY(ReportPrinter::print(threePages(), printer, 2));
        QString error;
        const QList<QStringList> pages = pdfPages(path, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QStringList firstLines;
        for (const QStringList &p : pages)
            firstLines.append(p.first());
        QCOMPARE(firstLines, (QStringList{QStringLiteral("Página 1 de 3"), QStringLiteral("Página 2 de 3"),
                                           QStringLiteral("Página 3 de 3"), QStringLiteral("Página 1 de 3"),
                                           QStringLiteral("Página 2 de 3"), QStringLiteral("Página 3 de 3")}));
    }

    // The offscreen platform has no printers: a named printer and the
    // default one are each said once in the run, then print quietly fails.
    void missingPrinterSaidOnce()
    {
        if (!QPrinterInfo::availablePrinters().isEmpty())
            QSKIP("this machine has printers installed; the rule is checked where there are none");
        const ReportDocument d = threePages();
        QVERIFY(!ReportPrinter::print(d, QStringLiteral("Impresora del almacén"), 1));
        QCOMPARE(m_prompts.prompts().size(), 1);
        QCOMPARE(m_prompts.last().caption, QStringLiteral("Aviso"));
        QCOMPARE(m_prompts.last().text, ReportPrinter::noPrinterMessage());
        QVERIFY(!ReportPrinter::print(d, QStringLiteral("Impresora del almacén"), 2));
        QCOMPARE(m_prompts.prompts().size(), 1);

        // The preview's own print goes the same way.
        ReportPreview preview(d, QStringLiteral("Prueba"));
        preview.setPrinter(QStringLiteral("Impresora del almacén"), 1);
        QVERIFY(!preview.printDocument());
        QCOMPARE(m_prompts.prompts().size(), 1);
    }

private:
    ScriptedPromptService m_prompts;
    PromptService *m_previous = nullptr;
};

QTEST_MAIN(TestReportPreview)
#include "tst_reportpreview.moc"
