/*
 * Paints each cell as its text plus a "..." push button at the right end, and turns a left click
 * on that button into pickRequested; other events get the standard editing behaviour. Painting and
 * hit testing both use buttonRect, so the visible button and the clickable area always agree.
 */
#include "materialcodedelegate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace molvar {

QRect MaterialCodeDelegate::buttonRect(const QRect &cell)
{
    // At most 20 px and at most half the cell: a 100 px cell gives 20, a 30 px cell gives 15.
    const int width = qMin(20, cell.width() / 2);
    return QRect(cell.right() - width + 1, cell.top() + 1, width - 1, cell.height() - 2);
}

void MaterialCodeDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    QStyleOptionViewItem text = option;
    // The text is clipped to end just before the button so the two never overlap.
    text.rect.setRight(buttonRect(option.rect).left() - 1);
    QStyledItemDelegate::paint(painter, text, index);
    QStyleOptionButton button;
    button.rect = buttonRect(option.rect);
    button.text = QStringLiteral("...");
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &button, painter, option.widget);
}

bool MaterialCodeDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                       const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Acts on the release, and returning true consumes it, so this click opens no editor.
        if (mouse->button() == Qt::LeftButton && buttonRect(option.rect).contains(mouse->position().toPoint())) {
            Q_EMIT pickRequested(index);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

} // namespace molvar
