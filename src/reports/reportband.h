#pragma once

#include "reportitem.h"

#include <QList>
#include <QString>

namespace molvar {

// A horizontal strip of a page: `height` millimetres high (more when a memo
// in it stretches), drawn once per record, group, page or report according
// to where it sits in the ReportDefinition.
struct ReportBand
{
    QString name;
    double height = 0.0;
    bool visible = true;
    QList<ReportItem> items;
};

} // namespace molvar
