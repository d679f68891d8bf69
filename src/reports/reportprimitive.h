#pragma once

#include "reportfont.h"

#include <QImage>
#include <QRectF>
#include <QString>

namespace molvar {

// One thing to draw on a page, placed in millimetres from the sheet's
// top-left corner: a line of text in its rectangle, a line from the
// rectangle's top-left to its bottom-right corner, a rectangle's outline,
// or a picture scaled into its rectangle.
struct ReportPrimitive
{
    enum class Kind { Text, Line, Rect, Image };

    Kind kind = Kind::Text;
    QRectF rect;
    QString text;
    ReportFont font;
    Qt::Alignment alignment = Qt::AlignLeft;
    double penWidth = 0.2;
    QImage image;
};

} // namespace molvar
