#pragma once

#include <QStringList>

namespace molvar {

struct ReportFont;

// How the layout learns the size of text: the lines a text breaks into at
// a width, and the height of a line. The layout asks nothing else, so its
// tests can use a measurer of fixed-width characters.
class TextMeasurer
{
public:
    virtual ~TextMeasurer() = default;
    // The lines of `text` within `widthMm`, breaking at blanks where it can
    // and at every line feed; an empty text is no line.
    virtual QStringList wrap(const QString &text, const ReportFont &font, double widthMm) const = 0;
    virtual double lineHeight(const ReportFont &font) const = 0;
};

} // namespace molvar
