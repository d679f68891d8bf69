#include "documentrenderer.h"

#include "fonttextmeasurer.h"
#include "reportdata.h"
#include "reportdefinition.h"
#include "reportdocument.h"
#include "reporterror.h"
#include "reportfile.h"
#include "reportlayout.h"
#include "reportparameters.h"
#include "reportpdf.h"
#include "reportquery.h"

#include <QFileInfo>

namespace molvar {

ReportDocument DocumentRenderer::render(ReadOnlySession &session, const QString &templatePath, const QVariantHash &values)
{
    if (!QFileInfo(templatePath).isFile())
        throw ReportError(QStringLiteral("No existe el informe %1").arg(templatePath));
    const ReportDefinition definition = ReportFile::read(templatePath);
    ReportParameters parameters(definition);
    for (const ReportParameter &p : definition.parameters) {
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            if (it.key().compare(p.name, Qt::CaseInsensitive) == 0) {
                parameters.setValue(p.name, it.value());
                break;
            }
        }
    }
    const QVariantHash bound = parameters.values();
    const ReportData data = ReportQuery::fetch(session, definition, bound);
    FontTextMeasurer measurer;
    ReportLayout layout(definition, data, measurer);
    layout.setParameters(bound);
    layout.setBaseFolder(QFileInfo(templatePath).absolutePath());
    return layout.run();
}

qsizetype DocumentRenderer::writePdf(ReadOnlySession &session, const QString &templatePath, const QVariantHash &values,
                                     const QString &pdfPath)
{
    const ReportDocument document = render(session, templatePath, values);
    ReportPdf::write(document, pdfPath);
    return document.pages.size();
}

} // namespace molvar
