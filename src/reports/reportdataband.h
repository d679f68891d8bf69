#pragma once

#include "reportband.h"
#include "reportgroup.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace molvar {

// The bands drawn over the records of one data set: `detail` once per
// record, inside its groups (outermost first); `header` before the first
// record and `footer` after the last one (nothing when there is no record).
// A sub-detail walks the records of a data set linked to this one (its
// master) that belong to the current record, right after its detail band:
// an invoice, its notes, their lines.
struct ReportDataBand
{
    QString dataSet;
    QList<ReportGroup> groups;
    std::optional<ReportBand> header;
    ReportBand detail;
    std::optional<ReportBand> footer;
    std::vector<ReportDataBand> subDetails;
};

} // namespace molvar
