#include "detailgrid.h"

#include "detailrowsmodel.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScopedValueRollback>

namespace molvar {

DetailGrid::DetailGrid(DetailRowsModel *rows, QWidget *parent)
    : QTableView(parent)
    , m_rows(rows)
{
    setModel(m_rows);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                    | QAbstractItemView::EditKeyPressed);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
}

DetailGrid::~DetailGrid() = default;

bool DetailGrid::appendRow()
{
    // A row that may not be posted is never posted to make room for the
    // next: an empty new row stays the new row, an incomplete edit goes.
    const int editing = m_rows->editingRow();
    if (editing >= 0 && !rowIsComplete(editing)) {
        if (m_rows->isInserting()) {
            placeCursor(editing, 0);
            return true;
        }
        m_rows->cancelRow();
    }
    if (!m_rows->appendRow())
        return false;
    placeCursor(m_rows->rowCount() - 1, 0);
    return true;
}

void DetailGrid::placeCursor(int row, int column)
{
    const bool was = m_adjusting;
    m_adjusting = true;
    setCurrentIndex(m_rows->index(row, column));
    m_adjusting = was;
}

void DetailGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The view first writes the cell editor of the cell left.
    {
        const QScopedValueRollback<bool> changing(m_changingCell, true);
        QTableView::currentChanged(current, previous);
    }
    if (m_adjusting)
        return;
    m_adjusting = true;
    if (previous.isValid() && previous.row() == m_rows->editingRow() && previous.column() != current.column())
        columnLeft(previous.row(), previous.column(), current);
    // The rule of a column may have moved the cursor already.
    const QModelIndex now = currentIndex();
    if (previous.isValid() && now.row() != previous.row() && m_rows->editingRow() == previous.row()) {
        const bool inserting = m_rows->isInserting();
        rowLeaving(previous.row());
        if (rowIsComplete(previous.row()))
            m_rows->postRow();
        else
            m_rows->cancelRow();
        // A cancelled new row was the last: the rows above keep their place.
        if (inserting && now.row() >= m_rows->rowCount())
            setCurrentIndex(m_rows->index(m_rows->rowCount() - 1, now.column()));
    }
    if (currentIndex().isValid())
        columnEntered(currentIndex(), previous);
    m_adjusting = false;
}

void DetailGrid::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    // The new focus widget is already set: a cell editor of the grid is
    // still the grid; a message box or another window is not a move of
    // the user within the editor.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
        return;
    QWidget *focus = QApplication::focusWidget();
    if (!focus || focus == this || isAncestorOf(focus) || focus->window() != window())
        return;
    gridLeft();
}

void DetailGrid::keyPressEvent(QKeyEvent *event)
{
    const bool atLast = currentIndex().row() == m_rows->rowCount() - 1 || m_rows->rowCount() == 0;
    if (event->key() == Qt::Key_Insert
        || (event->key() == Qt::Key_Down && atLast && !m_rows->isInserting())) {
        appendRow();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

bool DetailGrid::rowIsComplete(int row) const
{
    // Something typed: a value that is neither empty nor zero in a column.
    for (int column = 0; column < m_rows->columnCount(); ++column) {
        const QVariant value = m_rows->data(m_rows->index(row, column), Qt::EditRole);
        if (value.isNull() || !value.isValid())
            continue;
        if (value.typeId() == QMetaType::QString) {
            if (!value.toString().trimmed().isEmpty())
                return true;
            continue;
        }
        bool number = false;
        const double d = value.toDouble(&number);
        if (!number || d != 0.0)
            return true;
    }
    return false;
}

void DetailGrid::columnLeft(int, int, const QModelIndex &)
{
}

void DetailGrid::columnEntered(const QModelIndex &, const QModelIndex &)
{
}

void DetailGrid::rowLeaving(int)
{
}

void DetailGrid::gridLeft()
{
}

void DetailGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTableView::closeEditor(editor, hint);
    // Enter in a cell editor submits it; Tab moves on by itself.
    if (hint == QAbstractItemDelegate::SubmitModelCache && !m_changingCell)
        moveToNextColumn();
}

void DetailGrid::moveToNextColumn()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    const QHeaderView *header = horizontalHeader();
    const int count = header->count();
    int visual = header->visualIndex(current.column());
    for (int step = 0; step < count; ++step) {
        visual = (visual + 1) % count;
        const int column = header->logicalIndex(visual);
        if (!header->isSectionHidden(column)) {
            setCurrentIndex(m_rows->index(current.row(), column));
            return;
        }
    }
}

} // namespace molvar
