#pragma once

#include "reportprimitive.h"

#include <QList>

namespace molvar {

// What one page shows, in drawing order.
struct ReportPage
{
    QList<ReportPrimitive> primitives;
};

} // namespace molvar
