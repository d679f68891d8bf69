/*
 * Measures text without real fonts and ignores the font argument. A line holds as many characters
 * as its width allows at CharWidth each, and words fill lines greedily. A word longer than a line
 * stands alone.
 */
#pragma once

// Text of fixed size for layout tests: every character 2 mm wide, every
// line 5 mm high, lines broken at blanks.

#include "reportfont.h"
#include "textmeasurer.h"

namespace molvar {

class FixedMeasurer : public TextMeasurer
{
public:
    static constexpr double CharWidth = 2.0;
    static constexpr double LineHeight = 5.0;

    QStringList wrap(const QString &text, const ReportFont &, double widthMm) const override
    {
        QStringList lines;
        // The capacity truncates: 11 mm gives 5 characters, and widths under 2 mm still allow 1.
        const qsizetype perLine = std::max<qsizetype>(1, qsizetype(widthMm / CharWidth));
        for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
            // Empty text gives no lines at all, while an empty paragraph inside text gives one
            // empty line.
            if (text.isEmpty())
                break;
            QString line;
            for (const QString &word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                if (!line.isEmpty() && line.size() + 1 + word.size() > perLine) {
                    lines.append(line);
                    line.clear();
                }
                line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
            }
            lines.append(line);
        }
        return lines;
    }
    double lineHeight(const ReportFont &) const override { return LineHeight; }
};

} // namespace molvar
