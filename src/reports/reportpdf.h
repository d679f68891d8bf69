#pragma once

#include <QString>

namespace molvar {

struct ReportDocument;

// Writes a laid-out report to a PDF file, with no printer involved.
class ReportPdf
{
public:
    // Throws ReportError when the file cannot be written.
    static void write(const ReportDocument &document, const QString &path);
};

} // namespace molvar
