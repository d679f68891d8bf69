#pragma once

#include "textmeasurer.h"

class QFont;

namespace molvar {

// Text measured with the fonts the painter draws with, at the resolution
// of the PDF files (1200 dots per inch), so that the lines the layout
// breaks a memo into are the lines drawn. Needs a QGuiApplication.
class FontTextMeasurer : public TextMeasurer
{
public:
    QStringList wrap(const QString &text, const ReportFont &font, double widthMm) const override;
    double lineHeight(const ReportFont &font) const override;

    // The QFont of a report font, as the painter uses it.
    static QFont qfont(const ReportFont &font);
    static constexpr int Resolution = 1200;
};

} // namespace molvar
