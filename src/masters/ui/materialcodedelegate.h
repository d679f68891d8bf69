#pragma once

#include <QStyledItemDelegate>

namespace molvar {

// The code column of the protocol lines grid: the cell carries a small
// "..." button at its right end; clicking it asks for a material
// (pickRequested) instead of editing the cell.
class MaterialCodeDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // The button's place in a cell.
    static QRect buttonRect(const QRect &cell);

Q_SIGNALS:
    void pickRequested(const QModelIndex &index);
};

} // namespace molvar
