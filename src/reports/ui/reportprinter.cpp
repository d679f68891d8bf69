#include "reportprinter.h"

#include "promptservice.h"
#include "reportdocument.h"
#include "reportpainter.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSet>

#include <algorithm>

namespace molvar {

namespace {

// The names already said to be missing in this run ("" for "no printer at
// all"); the user hears of each once, not at every page of a day's work.
QSet<QString> &warned()
{
    static QSet<QString> names;
    return names;
}

void warnOnce(const QString &key, const QString &text)
{
    if (warned().contains(key))
        return;
    warned().insert(key);
    PromptService::instance().showMessage(QStringLiteral("Aviso"), text, PromptService::Icon::Warning);
}

} // namespace

QPrinterInfo ReportPrinter::lookUp(const QString &printerName)
{
    if (!printerName.isEmpty()) {
        const QPrinterInfo named = QPrinterInfo::printerInfo(printerName);
        if (!named.isNull())
            return named;
    }
    QPrinterInfo fallback = QPrinterInfo::defaultPrinter();
    if (fallback.isNull()) {
        const QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
        if (!all.isEmpty())
            fallback = all.first();
    }
    if (fallback.isNull())
        warnOnce(printerName, noPrinterMessage());
    else if (!printerName.isEmpty())
        warnOnce(printerName, missingPrinterMessage(printerName));
    return fallback;
}

bool ReportPrinter::print(const ReportDocument &document, const QString &printerName, int copies, QWidget *parent)
{
    Q_UNUSED(parent) // the prompt service places its boxes itself
    const QPrinterInfo info = lookUp(printerName);
    if (info.isNull())
        return false;
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(document.title);
    if (!print(document, printer, copies)) {
        PromptService::instance().showMessage(QStringLiteral("Aviso"), printErrorMessage(),
                                              PromptService::Icon::Warning);
        return false;
    }
    return true;
}

bool ReportPrinter::print(const ReportDocument &document, QPrinter &printer, int copies)
{
    copies = std::max(1, copies);
    // The sheet as the layout made it, drawn from the corner of the paper:
    // the report's margins are in its primitives.
    const QSizeF size = document.pageSize;
    const bool landscape = size.width() > size.height();
    const QPageSize pageSize(landscape ? size.transposed() : size, QPageSize::Millimeter, QString(),
                             QPageSize::FuzzyMatch);
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(pageSize, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    printer.setCopyCount(copies);
    // A printer that cannot make copies itself (PDF output, some drivers)
    // gets the pages again.
    const int passes = printer.supportsMultipleCopies() ? 1 : copies;
    if (passes > 1)
        printer.setCopyCount(1);

    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const double dotsPerMm = printer.resolution() / 25.4;
    bool first = true;
    for (int pass = 0; pass < passes; ++pass) {
        for (const ReportPage &page : document.pages) {
            if (!first && !printer.newPage()) {
                painter.end();
                return false;
            }
            first = false;
            ReportPainter::paint(painter, page, dotsPerMm);
        }
    }
    return painter.end();
}

void ReportPrinter::resetWarnings()
{
    warned().clear();
}

} // namespace molvar
