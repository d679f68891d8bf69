#pragma once

#include "pagesetup.h"
#include "reportband.h"
#include "reportdataband.h"
#include "reportdataset.h"
#include "reportparameter.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace molvar {

// A whole report, as a report file holds it: title, paper, printer, the
// parameters and data sets, and the bands. `body` walks the records of its
// data set (with its groups and sub-details); the page header, column
// header and page footer go on every page, the summary after the body.
struct ReportDefinition
{
    QString title;
    PageSetup page;
    QString printerName; // empty: the default printer
    int copies = 1;
    QList<ReportParameter> parameters;
    QList<ReportDataSet> dataSets;
    std::optional<ReportBand> pageHeader;
    std::optional<ReportBand> columnHeader;
    std::optional<ReportDataBand> body;
    std::optional<ReportBand> summary;
    std::optional<ReportBand> pageFooter;

    const ReportDataSet *dataSet(const QString &name) const;
    const ReportParameter *parameter(const QString &name) const;

    // What a caller changes before a run, by the name of an item (or, for
    // visibility, of a band too; names compare ignoring case). They return
    // false when no item or band has that name.
    bool setCaption(const QString &itemName, const QString &text);
    bool setVisible(const QString &name, bool visible);

    // Every band of the report, in drawing order, for whoever walks them
    // (the file writer, the checks, a designer).
    void forEachBand(const std::function<void(ReportBand &)> &visit);
    void forEachBand(const std::function<void(const ReportBand &)> &visit) const;
};

} // namespace molvar
