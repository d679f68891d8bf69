/*
 * Writes every page of a laid-out report into a PDF file at a fixed resolution, with the page size
 * and orientation taken from the document's page size. The file is opened first so its own error
 * text can be reported; a QPdfWriter over it is given an exact millimetre page with no margins,
 * and ReportPainter draws each page in turn. After the writer's scope ends, a file error or a
 * failed flush turns into a ReportError.
 */
#include "reportpdf.h"

#include "fonttextmeasurer.h"
#include "reportdocument.h"
#include "reporterror.h"
#include "reportpainter.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace molvar {

void ReportPdf::write(const ReportDocument &document, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ReportError(QStringLiteral("No se puede escribir el archivo %1: %2").arg(path, file.errorString()));
    {
        // The writer and painter live in this block so they are gone before the file's error state
        // is checked below.
        QPdfWriter writer(&file);
        writer.setResolution(FontTextMeasurer::Resolution);
        writer.setTitle(document.title);
        writer.setCreator(QStringLiteral("Molvar"));
        // The sheet upright, turned by the orientation: a landscape page is
        // a landscape page to printers and viewers.
        const QSizeF size = document.pageSize;
        // A sheet wider than high is given upright with Landscape orientation: 297 × 210 becomes a
        // 210 × 297 page turned to landscape.
        const bool landscape = size.width() > size.height();
        const QPageSize pageSize(landscape ? size.transposed() : size, QPageSize::Millimeter, QString(),
                                 QPageSize::ExactMatch);
        writer.setPageLayout(QPageLayout(pageSize, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        QPainter painter;
        if (!painter.begin(&writer))
            throw ReportError(QStringLiteral("No se puede escribir el archivo %1").arg(path));
        // Matches the writer's resolution, so one millimetre is Resolution / 25.4 dots; at 300
        // dots per inch that is about 11.81.
        const double dotsPerMm = FontTextMeasurer::Resolution / 25.4;
        for (qsizetype i = 0; i < document.pages.size(); ++i) {
            // A new page before every page but the first; a document with no pages paints nothing.
            if (i > 0)
                writer.newPage();
            ReportPainter::paint(painter, document.pages.at(i), dotsPerMm);
        }
        painter.end();
    }
    if (file.error() != QFileDevice::NoError || !file.flush())
        throw ReportError(QStringLiteral("No se puede escribir el archivo %1: %2").arg(path, file.errorString()));
}

} // namespace molvar
