/*
 * Draws one laid-out page on a painter by walking its primitives in order and turning each
 * millimetre rectangle into device dots. Text primitives switch the painter's font only when the
 * font differs from the last one set, reusing QFonts built earlier on the same page; lines and
 * rectangles get a black pen scaled to the device; images are drawn stretched into their
 * rectangle. The painter's state is saved on entry and restored on exit.
 */
#include "reportpainter.h"

#include "fonttextmeasurer.h"
#include "reportpage.h"

#include <QList>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace molvar {

void ReportPainter::paint(QPainter &painter, const ReportPage &page, double dotsPerMm)
{
    // Every coordinate and size is multiplied by the same factor: at 300 dots per inch (about
    // 11.81 dots per mm) a rectangle at x = 10 mm starts at about 118 dots.
    const auto scaled = [dotsPerMm](const QRectF &mm) {
        return QRectF(mm.x() * dotsPerMm, mm.y() * dotsPerMm, mm.width() * dotsPerMm, mm.height() * dotsPerMm);
    };
    // Fonts are made once per page: a page of a list uses two or three.
    QList<std::pair<ReportFont, QFont>> fonts;
    // Points into page.primitives, which outlives the loop, so the font last set can be compared
    // without copying it.
    const ReportFont *current = nullptr;
    painter.save();
    painter.setBrush(Qt::NoBrush);
    for (const ReportPrimitive &p : page.primitives) {
        switch (p.kind) {
        case ReportPrimitive::Kind::Text: {
            if (!current || !(*current == p.font)) {
                auto it = std::find_if(fonts.begin(), fonts.end(), [&](const auto &f) { return f.first == p.font; });
                if (it == fonts.end()) {
                    fonts.append({p.font, FontTextMeasurer::qfont(p.font)});
                    it = fonts.end() - 1;
                }
                painter.setFont(it->second);
                current = &p.font;
            }
            Qt::Alignment align = p.alignment;
            // Text with no vertical flag is centred in its rectangle's height; a horizontal-only
            // alignment such as AlignRight becomes AlignRight | AlignVCenter.
            if (!(align & Qt::AlignVertical_Mask))
                align |= Qt::AlignVCenter;
            painter.setPen(QPen(Qt::black));
            painter.drawText(scaled(p.rect), int(align | Qt::TextSingleLine), p.text);
            break;
        }
        case ReportPrimitive::Kind::Line:
        case ReportPrimitive::Kind::Rect: {
            QPen pen(Qt::black);
            // Widths under 0.05 mm are raised to it so a zero width still draws; 0.2 mm at 11.81
            // dots per mm gives a pen of about 2.4 dots.
            pen.setWidthF(std::max(p.penWidth, 0.05) * dotsPerMm);
            painter.setPen(pen);
            const QRectF r = scaled(p.rect);
            if (p.kind == ReportPrimitive::Kind::Line)
                painter.drawLine(r.topLeft(), r.bottomRight());
            else
                painter.drawRect(r);
            break;
        }
        case ReportPrimitive::Kind::Image:
            painter.drawImage(scaled(p.rect), p.image);
            break;
        }
    }
    painter.restore();
}

} // namespace molvar
