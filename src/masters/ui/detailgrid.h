#pragma once

#include <QTableView>

namespace molvar {

class DetailRowsModel;

// The editable grid of a detail in an editor (an article's supplier prices
// or materials), over a DetailRowsModel:
//
//  - moving to another row ends the edit of the row left: it is posted
//    when rowIsComplete(), cancelled otherwise;
//  - Enter in a cell editor writes the cell and moves to the next column
//    (from the last to the first), as Enter on the grid does in an editor;
//  - Insert, or Down on the last row, appends a row and goes to its first
//    column;
//  - subclasses add their own rules for leaving and entering columns
//    (columnLeft, columnEntered) and for leaving the grid (gridLeft).
//
// Rules that move the cursor themselves do so through placeCursor(), which
// does not run the rules again.
class DetailGrid : public QTableView
{
    Q_OBJECT

public:
    explicit DetailGrid(DetailRowsModel *rows, QWidget *parent = nullptr);
    ~DetailGrid() override;

    DetailRowsModel &rows() const { return *m_rows; }
    // Appends a row and makes its first column current.
    bool appendRow();
    // Puts the cursor on a cell without running the column rules.
    void placeCursor(int row, int column);
    // Whether the edited row may be posted when the cursor leaves it or a
    // new row is appended after it. By default, when a column holds a value
    // other than empty or zero: a blank row is never stored.
    virtual bool rowIsComplete(int row) const;

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

    // The cursor left `column` of `row` for another column (the cell's
    // value already written); moving up or down in the same column is no
    // leaving of the column.
    virtual void columnLeft(int row, int column, const QModelIndex &current);
    // The cursor leaves the edited `row`, before it is posted or cancelled.
    virtual void rowLeaving(int row);
    // The cursor entered a cell.
    virtual void columnEntered(const QModelIndex &current, const QModelIndex &previous);
    // The focus went to a control outside the grid.
    virtual void gridLeft();

    bool isAdjusting() const { return m_adjusting; }

private:
    void moveToNextColumn();

    DetailRowsModel *m_rows = nullptr;
    bool m_adjusting = false;
    // Set while the view changes its current cell: the editor it closes
    // then is no Enter of the user.
    bool m_changingCell = false;
};

} // namespace molvar
