#include "reportrun.h"

#include "fonttextmeasurer.h"
#include "reportdata.h"
#include "reportdefinition.h"
#include "reporterror.h"
#include "reportfile.h"
#include "reportparameters.h"
#include "reportquery.h"
#include "reporttable.h"

#include <QFileInfo>

namespace molvar {

ReportDocument ReportRun::run(ReadOnlySession &session, const Request &request)
{
    return run(session, request, Options{});
}

ReportDocument ReportRun::run(ReadOnlySession &session, const Request &request, const Options &options)
{
    if (!QFileInfo(request.path).isFile())
        throw ReportError(QStringLiteral("No existe el informe %1").arg(request.path));
    ReportDefinition definition = ReportFile::read(request.path);
    for (auto it = request.captions.cbegin(); it != request.captions.cend(); ++it)
        definition.setCaption(it.key(), it.value());
    for (auto it = request.visibility.cbegin(); it != request.visibility.cend(); ++it)
        definition.setVisible(it.key(), it.value());

    ReportParameters parameters(definition);
    for (auto it = request.parameters.cbegin(); it != request.parameters.cend(); ++it) {
        if (it.value().typeId() == QMetaType::QString)
            parameters.set(it.key(), it.value().toString());
        else
            parameters.setValue(it.key(), it.value());
    }
    const QVariantHash values = parameters.values();

    const ReportData data = ReportQuery::fetch(session, definition, values);
    if (options.requireRows && definition.body) {
        const ReportTable *rows = data.table(definition.body->dataSet);
        if (!rows || rows->rowCount() == 0)
            throw ReportError(noDataMessage());
    }

    FontTextMeasurer measurer;
    ReportLayout layout(definition, data, measurer);
    layout.setParameters(values);
    layout.setBaseFolder(QFileInfo(request.path).absolutePath());
    if (options.progress)
        layout.setProgress(options.progress);
    return layout.run();
}

} // namespace molvar
