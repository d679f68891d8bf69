/*
 * Runs a report template on the read-only session with only the parameters the template declares.
 * It can also write the result as a PDF and return its page count.
 */
#include "documentrenderer.h"

#include "reportdefinition.h"
#include "reportdocument.h"
#include "reporterror.h"
#include "reportfile.h"
#include "reportpdf.h"
#include "reportrun.h"

#include <QFileInfo>

namespace molvar {

ReportDocument DocumentRenderer::render(ReadOnlySession &session, const QString &templatePath, const QVariantHash &values)
{
    // The path is checked before parsing, so a wrong path gives a ReportError that names it.
    if (!QFileInfo(templatePath).isFile())
        throw ReportError(QStringLiteral("No existe el informe %1").arg(templatePath));
    // A run refuses names the file does not declare: only the declared
    // ones are given.
    const ReportDefinition definition = ReportFile::read(templatePath);
    ReportRun::Request request;
    request.path = templatePath;
    // Each declared parameter takes a value whose key matches without regard to case, stored under
    // the template's spelling: a key "SERIE" fills a parameter named "Serie". If two keys differ
    // only in case, hash order decides which wins. A declared name with no key is left out here.
    for (const ReportParameter &p : definition.parameters) {
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            if (it.key().compare(p.name, Qt::CaseInsensitive) == 0) {
                request.parameters.insert(p.name, it.value());
                break;
            }
        }
    }
    return ReportRun::run(session, request);
}

qsizetype DocumentRenderer::writePdf(ReadOnlySession &session, const QString &templatePath, const QVariantHash &values,
                                     const QString &pdfPath)
{
    const ReportDocument document = render(session, templatePath, values);
    ReportPdf::write(document, pdfPath);
    // The count comes from the rendered document's pages, not from the written file.
    return document.pages.size();
}

} // namespace molvar
