#pragma once

#include "batchrecall.h"
#include "clinicstatement.h"

#include <QString>
#include <QVariantHash>

namespace molvar {

class ReportData;

// The printing of the batch recall and of a clinic's statement: their
// report files (`buscar_lote.qr2`, `extracto_clinica.qr2` of the data
// folder's REPORT/, or the shipped ones when the lab has none) laid out
// with the rows the windows show, so that the paper says what the grid
// says, to the cent, and written as PDF.
class InsightPrinting
{
public:
    static QString recallReport() { return QStringLiteral("buscar_lote.qr2"); }
    static QString statementReport() { return QStringLiteral("extracto_clinica.qr2"); }

    // The data set "lineas": a row per recall row.
    static ReportData recallData(const QList<BatchRecall::Row> &rows);
    static QVariantHash recallParameters(const BatchRecall::Query &query);
    // The data set "movimientos": a row per entry, amounts in euros.
    static ReportData statementData(const ClinicStatement::Statement &statement);
    static QVariantHash statementParameters(const ClinicStatement::Statement &statement);

    // Lays the report `name` out with `data` and writes the PDF `pdfPath`;
    // returns its pages. Needs a QGuiApplication (fonts). Throws ReportError.
    static int writePdf(const QString &reportFolder, const QString &name, const ReportData &data,
                        const QVariantHash &parameters, const QString &pdfPath);

    InsightPrinting() = delete;
};

} // namespace molvar
