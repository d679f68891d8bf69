/*
 * Turns the rows of a batch recall and a clinic's statement into report data sets and header
 * parameters, and lays a report out into a PDF. recallData and statementData each build one named
 * table whose column order must match the values appended per row; the *Parameters functions build
 * the values printed in the header. writePdf takes both, with a report name. It uses the lab's
 * file in the report folder when one exists there and the shipped definition otherwise, lays it
 * out with a font measurer, writes the pages as PDF and returns how many there were.
 */
#include "insightprinting.h"

#include "fonttextmeasurer.h"
#include "insightvalues.h"
#include "reportdata.h"
#include "reportdefinition.h"
#include "reportdocument.h"
#include "reporterror.h"
#include "reportfile.h"
#include "reportlayout.h"
#include "reportpdf.h"
#include "shippedreports.h"

#include <QFileInfo>

namespace molvar {

namespace {

// Amounts are integer cents everywhere else and become euros only as they enter the report: 123456
// cents gives 1234.56.
double euros(qint64 cents)
{
    return double(cents) / 100.0;
}

} // namespace

ReportData InsightPrinting::recallData(const QList<BatchRecall::Row> &rows)
{
    // Eleven columns; each row appended below must give its values in exactly this order.
    ReportTable table({QStringLiteral("clinica"), QStringLiteral("nomclinica"), QStringLiteral("fecha"),
                       QStringLiteral("documento"), QStringLiteral("prescriptor"), QStringLiteral("paciente"),
                       QStringLiteral("nompaciente"), QStringLiteral("articulo"), QStringLiteral("descripcion"),
                       QStringLiteral("nommaterial"), QStringLiteral("lote")});
    for (const BatchRecall::Row &r : rows) {
        // The document reference is the source text, a space, the series, a hyphen and the number,
        // so one cell identifies note or invoice.
        const QString document = BatchRecall::sourceText(r.source) + QLatin1Char(' ') + r.series + QLatin1Char('-')
            + InsightValues::code(r.number);
        // The material's code and its name share one column.
        const QString material = InsightValues::code(r.material) + QLatin1Char(' ') + r.materialName;
        table.appendRow(QVariantList{QVariant(InsightValues::code(r.clinic)), QVariant(r.clinicName), QVariant(r.date),
                                     QVariant(document), QVariant(r.prescriberName), QVariant(r.patient),
                                     QVariant(r.patientName), QVariant(r.article), QVariant(r.articleName),
                                     QVariant(material), QVariant(r.batch)});
    }
    // The table is registered under "lineas", the data set name the recall report reads its rows
    // from.
    ReportData data;
    data.setTable(QStringLiteral("lineas"), std::move(table));
    return data;
}

QVariantHash InsightPrinting::recallParameters(const BatchRecall::Query &query)
{
    // The criteria line starts with the match kind and the trimmed batch; each optional part is
    // appended only when set, after three spaces, so an unbounded search prints only the batch.
    QString criteria = (query.match == BatchRecall::Match::Exact ? QStringLiteral("Lote: ") : QStringLiteral("Lote que contiene: "))
        + query.batch.trimmed();
    if (query.material)
        criteria += QStringLiteral("   Material: ") + InsightValues::code(*query.material);
    // A date left unset is invalid, so that side of the range is omitted from the printed
    // criteria.
    if (query.from.isValid())
        criteria += QStringLiteral("   Desde: ") + query.from.toString(QStringLiteral("dd/MM/yyyy"));
    if (query.to.isValid())
        criteria += QStringLiteral("   Hasta: ") + query.to.toString(QStringLiteral("dd/MM/yyyy"));
    return {{QStringLiteral("lote"), query.batch.trimmed()}, {QStringLiteral("criterio"), criteria}};
}

ReportData InsightPrinting::statementData(const ClinicStatement::Statement &statement)
{
    // Seven columns, the last three amounts converted from cents to euros.
    ReportTable table({QStringLiteral("fecha"), QStringLiteral("tipo"), QStringLiteral("documento"), QStringLiteral("concepto"),
                       QStringLiteral("cargo"), QStringLiteral("abono"), QStringLiteral("saldo")});
    for (const ClinicStatement::Entry &e : statement.entries) {
        // The statement's document reference is series, hyphen, number.
        const QString document = e.series + QLatin1Char('-') + InsightValues::code(e.number);
        table.appendRow(QVariantList{QVariant(e.date), QVariant(ClinicStatement::kindText(e.kind)), QVariant(document),
                                     QVariant(e.text), QVariant(euros(e.charge)), QVariant(euros(e.payment)),
                                     QVariant(euros(e.balance))});
    }
    // The statement report reads its rows from the data set "movimientos".
    ReportData data;
    data.setTable(QStringLiteral("movimientos"), std::move(table));
    return data;
}

// Header values: the clinic code and name, the period as "Del dd/MM/yyyy al dd/MM/yyyy", and the
// opening and closing balances in euros.
QVariantHash InsightPrinting::statementParameters(const ClinicStatement::Statement &s)
{
    return {{QStringLiteral("clinica"), InsightValues::code(s.clinic)},
            {QStringLiteral("nombre"), s.name},
            {QStringLiteral("periodo"), QStringLiteral("Del %1 al %2").arg(s.from.toString(QStringLiteral("dd/MM/yyyy")),
                                                                           s.to.toString(QStringLiteral("dd/MM/yyyy")))},
            {QStringLiteral("inicial"), euros(s.opening)},
            {QStringLiteral("final"), euros(s.closing)}};
}

int InsightPrinting::writePdf(const QString &reportFolder, const QString &name, const ReportData &data,
                              const QVariantHash &parameters, const QString &pdfPath)
{
    const QString path = ReportFile::resolve(reportFolder, name);
    // A lab copy counts only when the resolved path is an existing regular file; otherwise the
    // shipped definition of the same name is parsed from its contents.
    const bool lab = QFileInfo(path).isFile();
    const ReportDefinition definition = lab ? ReportFile::read(path) : ReportFile::parse(ShippedReports::contents(name));
    FontTextMeasurer measurer;
    // The layout measures text with real fonts, hence the need for a GUI application.
    ReportLayout layout(definition, data, measurer);
    layout.setParameters(parameters);
    // Only a lab file has a folder on disk to serve as base folder; the shipped definition is
    // parsed from memory and gets none.
    if (lab)
        layout.setBaseFolder(QFileInfo(path).absolutePath());
    const ReportDocument document = layout.run();
    ReportPdf::write(document, pdfPath);
    // The returned count is the number of laid-out pages written to the PDF.
    return int(document.pages.size());
}

} // namespace molvar
