#pragma once

class QPainter;

namespace molvar {

struct ReportPage;

// Draws laid-out pages: the one drawing code of the preview, the printer
// and PDF files.
class ReportPainter
{
public:
    // Draws `page` on `painter`, whose device has `dotsPerMm` dots per
    // millimetre in both directions (the preview passes its zoom).
    static void paint(QPainter &painter, const ReportPage &page, double dotsPerMm);
};

} // namespace molvar
