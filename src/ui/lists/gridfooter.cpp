/*
 * Keeps one label per logical column in a footer widget under a QTableView, and place() sets each
 * label at its column's current viewport position and width. The constructor ties place() to the
 * header's resize, move and geometry signals and to horizontal scrolling, so the labels follow
 * their columns. setText() also calls place() after it creates or changes a label.
 */
#include "gridfooter.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>

namespace molvar {

GridFooter::GridFooter(QTableView &grid, QWidget *parent)
    : QWidget(parent)
    , m_grid(grid)
{
    setObjectName(QStringLiteral("footer"));
    setAutoFillBackground(true);
    QHeaderView *header = grid.horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, &GridFooter::place);
    connect(header, &QHeaderView::sectionMoved, this, &GridFooter::place);
    connect(header, &QHeaderView::geometriesChanged, this, &GridFooter::place);
    connect(grid.horizontalScrollBar(), &QScrollBar::valueChanged, this, &GridFooter::place);
}

void GridFooter::setText(int column, const QString &text)
{
    // A label is made the first time its column gets text and is kept afterwards; clear() only
    // empties the text.
    QLabel *&cell = m_cells[column];
    if (!cell) {
        cell = new QLabel(this);
        cell->setObjectName(QStringLiteral("footer%1").arg(column));
    }
    cell->setText(text);
    const QVariant align = m_grid.model() ? m_grid.model()->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole)
                                          : QVariant();
    // Alignment follows the model's header alignment for that column, or left and vertically
    // centred when the model gives none.
    cell->setAlignment(align.isValid() ? Qt::Alignment(align.toInt()) : Qt::AlignLeft | Qt::AlignVCenter);
    place();
}

QString GridFooter::text(int column) const
{
    const QLabel *cell = m_cells.value(column);
    return cell ? cell->text() : QString();
}

void GridFooter::clear()
{
    for (QLabel *cell : std::as_const(m_cells))
        cell->clear();
}

QSize GridFooter::sizeHint() const
{
    return {m_grid.width(), fontMetrics().height() + 8};
}

void GridFooter::place()
{
    const QHeaderView *header = m_grid.horizontalHeader();
    // The grid's viewport starts after its vertical header and frame.
    const int origin = m_grid.viewport()->mapTo(&m_grid, QPoint(0, 0)).x();
    for (auto it = m_cells.constBegin(); it != m_cells.constEnd(); ++it) {
        const int column = it.key();
        QLabel *cell = it.value();
        if (column >= header->count() || header->isSectionHidden(column)) {
            cell->hide();
            continue;
        }
        const int x = origin + header->sectionViewportPosition(column);
        // sectionViewportPosition already accounts for scrolling and moved sections; the label is
        // inset 2 pixels on each side, so a 100-pixel column gets a 96-pixel label.
        cell->setGeometry(x + 2, 0, header->sectionSize(column) - 4, height());
        cell->show();
    }
}

} // namespace molvar
