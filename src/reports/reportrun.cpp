/*
 * Runs a report file end to end. prepared() reads the file, applies the request's captions and
 * visibility, and turns the request's parameter values into the typed values the queries bind.
 * run() then fetches every data set and lays the pages out, while bodyRows() fetches only the
 * body's data set and returns its rows. Both go through prepared() first, so a missing file or a
 * refused parameter throws before any query runs.
 */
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

namespace {

// The file read, given its captions, visibility and parameter values.
std::pair<ReportDefinition, QVariantHash> prepared(const ReportRun::Request &request)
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
        // A text goes through set(), which reads it as the parameter's declared type; any other
        // variant goes through setValue() unchanged, so a QDate or a QStringList keeps its type.
        if (it.value().typeId() == QMetaType::QString)
            parameters.set(it.key(), it.value().toString());
        else
            parameters.setValue(it.key(), it.value());
    }
    // Taken after every parameter is set, so the queries and the layout see the same values.
    QVariantHash values = parameters.values();
    return {std::move(definition), std::move(values)};
}

} // namespace

ReportDocument ReportRun::run(ReadOnlySession &session, const Request &request)
{
    return run(session, request, Options{});
}

ReportDocument ReportRun::run(ReadOnlySession &session, const Request &request, const Options &options)
{
    const auto [definition, values] = prepared(request);
    const ReportData data = ReportQuery::fetch(session, definition, values);
    // The check comes after the fetch, so a refused query still throws DatabaseError rather than
    // the no-data message. A report without a body is never refused here.
    if (options.requireRows && definition.body) {
        const ReportTable *rows = data.table(definition.body->dataSet);
        // A data set that returned no table and one with zero rows both count as no data.
        if (!rows || rows->rowCount() == 0)
            throw ReportError(noDataMessage());
    }

    FontTextMeasurer measurer;
    ReportLayout layout(definition, data, measurer);
    layout.setParameters(values);
    // Pictures the report names are looked up relative to the report file's own folder.
    layout.setBaseFolder(QFileInfo(request.path).absolutePath());
    if (options.progress)
        layout.setProgress(options.progress);
    return layout.run();
}

ReportTable ReportRun::bodyRows(ReadOnlySession &session, const Request &request)
{
    auto [definition, values] = prepared(request);
    if (!definition.body)
        throw ReportError(QStringLiteral("El informe no tiene detalle"));
    // Only the body's data set is fetched.
    const QString body = definition.body->dataSet;
    // Names compare ignoring case. Every other data set is dropped, so fetch runs only the body's
    // SELECT.
    definition.dataSets.removeIf([&](const ReportDataSet &d) { return d.name.compare(body, Qt::CaseInsensitive) != 0; });
    ReportData data = ReportQuery::fetch(session, definition, values);
    ReportTable *rows = data.table(body);
    if (!rows)
        throw ReportError(QStringLiteral("El informe no tiene detalle"));
    // Moved out of `data`, which is discarded on return.
    return std::move(*rows);
}

} // namespace molvar
