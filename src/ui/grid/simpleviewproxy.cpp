/*
 * Sorts on TableModel's sort key and filters on a folded text that TableModel matches against its
 * own stored columns.
 */
#include "simpleviewproxy.h"

#include "tablemodel.h"
#include "textfold.h"

namespace molvar {

SimpleViewProxy::SimpleViewProxy(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    setSortRole(TableModel::SortKeyRole);
    setFilterKeyColumn(-1);
    setDynamicSortFilter(false);
}

void SimpleViewProxy::setFoldedFilter(const QString &text)
{
    m_text = text;
    m_folded = TextFold::fold(text);
    invalidateFilter();
}

bool SimpleViewProxy::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    // An empty folded text accepts every row without asking the model.
    if (m_folded.isEmpty())
        return true;
    if (const auto *model = qobject_cast<const TableModel *>(sourceModel()))
        return model->rowMatches(sourceRow, m_folded);
    // Other source models fall back to the base class filter, over all columns since the key
    // column is -1.
    return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
}

} // namespace molvar
