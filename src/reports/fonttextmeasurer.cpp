/*
 * Measures and wraps report text with real font metrics on a 1×1 image set to the measurer's
 * resolution. One shared factor converts between device dots and millimetres. wrap splits the text
 * into paragraphs, lets QTextLayout break each one at the width, and returns the trimmed pieces.
 * lineHeight gives the font's line spacing in millimetres, and both build their QFont through
 * qfont.
 */
#include "fonttextmeasurer.h"

#include "reportfont.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>

namespace molvar {

namespace {

// A paint device of the PDF's resolution for the font metrics.
const QImage &device()
{
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        // Dots per inch divided by 0.0254 metres per inch, so 1200 / 0.0254 rounds to 47244 dots
        // per metre.
        const int dotsPerMeter = qRound(FontTextMeasurer::Resolution / 0.0254);
        i.setDotsPerMeterX(dotsPerMeter);
        i.setDotsPerMeterY(dotsPerMeter);
        return i;
    }();
    return image;
}

// About 0.0212 mm per dot at 1200 dpi; multiply dots by it to get millimetres, divide millimetres
// by it to get dots.
constexpr double kMmPerDot = 25.4 / FontTextMeasurer::Resolution;

} // namespace

QFont FontTextMeasurer::qfont(const ReportFont &font)
{
    QFont f(font.family);
    // A size of zero or less falls back to 9 points.
    f.setPointSizeF(font.size > 0 ? font.size : 9.0);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    return f;
}

double FontTextMeasurer::lineHeight(const ReportFont &font) const
{
    return QFontMetricsF(qfont(font), &device()).lineSpacing() * kMmPerDot;
}

QStringList FontTextMeasurer::wrap(const QString &text, const ReportFont &font, double widthMm) const
{
    QStringList lines;
    if (text.isEmpty())
        return lines;
    const QFont f = qfont(font);
    // The wrap width in device dots, so 50 mm becomes about 2362 dots.
    const double width = widthMm / kMmPerDot;
    QString normalized = text;
    // Windows line ends become single breaks first, so "\r\n" leaves no stray '\r' inside a
    // paragraph.
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (const QString &paragraph : normalized.split(QLatin1Char('\n'))) {
        // An empty paragraph, from two breaks in a row, still takes one blank line.
        if (paragraph.isEmpty()) {
            lines.append(QString());
            continue;
        }
        QTextLayout layout(paragraph, f, const_cast<QImage *>(&device()));
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // Trimmed so the space at which a line broke is kept at neither its end nor the next
            // line's start.
            lines.append(paragraph.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
    }
    return lines;
}

} // namespace molvar
