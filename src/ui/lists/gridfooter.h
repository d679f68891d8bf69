#pragma once

#include <QHash>
#include <QWidget>

class QHeaderView;
class QLabel;
class QTableView;

namespace molvar {

// The footer row under a grid: one text per column, kept under its column
// as columns are resized, moved, hidden or scrolled.
class GridFooter : public QWidget
{
    Q_OBJECT

public:
    explicit GridFooter(QTableView &grid, QWidget *parent = nullptr);

    // Sets the text under a logical column; an empty text clears it.
    void setText(int column, const QString &text);
    QString text(int column) const;
    void clear();

    QSize sizeHint() const override;

private:
    void place();

    QTableView &m_grid;
    QHash<int, QLabel *> m_cells;
};

} // namespace molvar
