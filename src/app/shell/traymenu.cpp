#include "traymenu.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPaintEvent>

namespace molvar {

TrayMenu::TrayMenu(QWidget *parent)
    : QMenu(parent)
{
    setObjectName(QStringLiteral("menuIcono"));
    // The items start after the strip.
    setContentsMargins(StripWidth, 0, 0, 0);
}

void TrayMenu::paintEvent(QPaintEvent *event)
{
    QMenu::paintEvent(event);
    QPainter p(this);
    const QRect strip(0, 0, StripWidth, height());
    QLinearGradient gradient(strip.topLeft(), strip.bottomLeft());
    gradient.setColorAt(0, QColor(0x00, 0x64, 0x00));
    gradient.setColorAt(1, QColor(0x90, 0xee, 0x90));
    p.fillRect(strip, gradient);
    // The text reads upwards from the bottom of the strip.
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(Qt::white);
    p.translate(strip.left(), strip.bottom());
    p.rotate(-90);
    p.drawText(QRect(6, 0, strip.height() - 12, strip.width()), Qt::AlignLeft | Qt::AlignVCenter, stripText());
}

} // namespace molvar
