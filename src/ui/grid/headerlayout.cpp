/*
 * Copies a grid header's arrangement to and from a GridLayout, naming each column by its field,
 * matched ignoring case, with the header's logical sections as the positions in `columns`. apply
 * moves, sizes, hides and sorts the sections; read records them back in visual order.
 */
#include "headerlayout.h"

#include <QHeaderView>

namespace molvar {

namespace {

// Index of the first column whose field equals `field` ignoring case, or -1.
int columnOf(const QList<GridColumn> &columns, const QString &field)
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

void HeaderLayout::apply(QHeaderView &header, const QList<GridColumn> &columns, const GridLayout &layout)
{
    // The next visual slot to fill: each accepted field is moved there and the slot advances, so
    // the layout's order becomes the header's leading order.
    int visual = 0;
    for (const QString &field : layout.order) {
        const int logical = columnOf(columns, field);
        if (logical < 0 || logical >= header.count())
            continue;
        const int from = header.visualIndex(logical);
        // For the order {A, B, A}, the second A is found at visual 0, below the slot 2, and is
        // left where it is.
        if (from < visual)
            continue; // named twice
        header.moveSection(from, visual++);
        // A missing or zero width keeps the section's current size.
        const int width = layout.widths.value(field, 0);
        if (width > 0)
            header.resizeSection(logical, width);
    }
    // Every column is set, so one the layout does not list as hidden is shown again.
    for (int logical = 0; logical < header.count() && logical < columns.size(); ++logical) {
        bool hide = false;
        for (const QString &field : layout.hidden)
            hide = hide || field.compare(columns.at(logical).field, Qt::CaseInsensitive) == 0;
        header.setSectionHidden(logical, hide);
    }
    // An empty or unknown sort field gives -1, which shows no sort indicator.
    const int sortColumn = layout.sortField.isEmpty() ? -1 : columnOf(columns, layout.sortField);
    header.setSortIndicator(sortColumn, layout.sortOrder);
}

GridLayout HeaderLayout::read(const QHeaderView &header, const QList<GridColumn> &columns)
{
    GridLayout layout;
    for (int visual = 0; visual < header.count(); ++visual) {
        const int logical = header.logicalIndex(visual);
        if (logical < 0 || logical >= columns.size())
            continue;
        const QString &field = columns.at(logical).field;
        layout.order.append(field);
        layout.widths.insert(field, header.sectionSize(logical));
        if (header.isSectionHidden(logical))
            layout.hidden.append(field);
    }
    const int sortColumn = header.sortIndicatorSection();
    if (sortColumn >= 0 && sortColumn < columns.size()) {
        layout.sortField = columns.at(sortColumn).field;
        layout.sortOrder = header.sortIndicatorOrder();
    }
    return layout;
}

QList<int> HeaderLayout::visibleColumns(const QHeaderView &header)
{
    QList<int> out;
    for (int visual = 0; visual < header.count(); ++visual) {
        const int logical = header.logicalIndex(visual);
        if (!header.isSectionHidden(logical))
            out.append(logical);
    }
    return out;
}

} // namespace molvar
