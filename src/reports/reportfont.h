#pragma once

#include <QString>

namespace molvar {

// The font of a report item, as the file stores it: the size in points.
struct ReportFont
{
    QString family = QStringLiteral("Arial");
    double size = 9.0;
    bool bold = false;
    bool italic = false;

    bool operator==(const ReportFont &) const = default;
};

} // namespace molvar
