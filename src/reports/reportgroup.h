#pragma once

#include "reportband.h"

#include <QString>

#include <optional>

namespace molvar {

// Records of a data band that share the value of `expression` form a group:
// the header is drawn before its first record and the footer after its last
// one, where sums and counts cover the group's records. With `newPage` every
// group but the first starts on a new page.
struct ReportGroup
{
    QString name;
    QString expression;
    bool newPage = false;
    std::optional<ReportBand> header;
    std::optional<ReportBand> footer;
};

} // namespace molvar
