#pragma once

#include <QStringList>

namespace molvar {

// The report files that come with the program: the lists and document
// reports of the reports window and the loan simulator's schedule. They are
// written into a data folder's REPORT/ at `molvar-admin init`, so that a new
// installation prints out of the box; a file already there is kept, for
// the lab may have changed it in the designer.
class ShippedReports
{
public:
    // The file names, as the windows name them.
    static QStringList names();
    // The bytes of one of them (empty for another name).
    static QByteArray contents(const QString &name);
    // Writes those missing from `reportFolder` (created if needed); returns
    // how many were written. Throws ReportError when one cannot be written.
    static int install(const QString &reportFolder);
};

} // namespace molvar
