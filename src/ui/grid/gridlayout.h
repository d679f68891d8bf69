#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <Qt>

namespace molvar {

// The user's layout of one grid, by field name: the columns in the order
// shown, their widths, the hidden ones and the sort column. Fields the
// grid does not have are ignored when it is applied.
struct GridLayout
{
    QStringList order;
    QHash<QString, int> widths;
    QStringList hidden;
    QString sortField;  // empty: the component's own order
    Qt::SortOrder sortOrder = Qt::AscendingOrder;

    bool operator==(const GridLayout &) const = default;
};

} // namespace molvar
