#include "fittingscrollarea.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

namespace molvar {

FittingScrollArea::FittingScrollArea(QWidget *parent)
    : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Not a stop of the focus chain: Tab and Enter go from field to field.
    setFocusPolicy(Qt::NoFocus);
}

int FittingScrollArea::frameAndBar() const
{
    // Room for the vertical bar, so that scrolling never hides a column.
    return 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

QSize FittingScrollArea::sizeHint() const
{
    if (!widget())
        return QScrollArea::sizeHint();
    QSize hint = widget()->sizeHint().expandedTo(widget()->minimumSizeHint()).expandedTo(widget()->minimumSize());
    hint.rwidth() += frameAndBar();
    hint.rheight() += 2 * frameWidth();
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (s)
        hint.setHeight(qMax(kMinimumHeight, qMin(hint.height(), s->availableGeometry().height() - kRoomAround)));
    return hint;
}

QSize FittingScrollArea::minimumSizeHint() const
{
    if (!widget())
        return QScrollArea::minimumSizeHint();
    const QSize least = widget()->minimumSizeHint().expandedTo(widget()->minimumSize());
    return {least.width() + frameAndBar(), qMin(kMinimumHeight, least.height() + 2 * frameWidth())};
}

} // namespace molvar
