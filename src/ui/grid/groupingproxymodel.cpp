/*
 * Shows a flat source model as a grouped list: the rows are sorted by the value one column gives
 * in m_valueRole, and each run of equal values gets a bold heading row followed by its rows.
 * rebuild() fills m_groups (one per value), m_entries (one per proxy row, a heading when sourceRow
 * is negative) and m_sourceToProxy (source row to proxy row, -1 for rows hidden in a folded
 * group). Folded groups live in m_folded by heading text, so folding survives every rebuild except
 * a change of group column. Each source change, fold toggle or column change resets the whole
 * model.
 */
#include "groupingproxymodel.h"

#include <QDate>
#include <QFont>

#include <algorithm>
#include <map>

namespace molvar {

namespace {

// Group values in a stable order: empty first, then numbers, dates and
// texts each by their own order.
bool valueLess(const QVariant &a, const QVariant &b)
{
    // Empty values sort before any others; two empty values are equal and so form one group.
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull || bNull)
        return aNull && !bNull;
    const int ta = a.typeId(), tb = b.typeId();
    // Values of different types never compare equal, so an Int 5 and a Double 5.0 land in separate
    // groups, ordered by type id.
    if (ta != tb)
        return ta < tb;
    if (ta == QMetaType::Double || ta == QMetaType::Int || ta == QMetaType::LongLong)
        return a.toDouble() < b.toDouble();
    if (ta == QMetaType::QDate)
        return a.toDate() < b.toDate();
    return a.toString() < b.toString();
}

} // namespace

GroupingProxyModel::GroupingProxyModel(int valueRole, QObject *parent)
    : QAbstractProxyModel(parent)
    , m_valueRole(valueRole)
{
}

void GroupingProxyModel::setSourceModel(QAbstractItemModel *source)
{
    // Drops the previous source's connections so its signals no longer regroup this model.
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    // The reset spans the source swap and the rebuild, so views never see the new source with old
    // entries.
    beginResetModel();
    QAbstractProxyModel::setSourceModel(source);
    if (source) {
        // Any change of the source regroups: the model is for views held
        // in memory, where a regrouping is cheap.
        const auto reset = [this] {
            beginResetModel();
            rebuild();
            endResetModel();
        };
        connect(source, &QAbstractItemModel::modelReset, this, reset);
        connect(source, &QAbstractItemModel::layoutChanged, this, reset);
        connect(source, &QAbstractItemModel::rowsInserted, this, reset);
        connect(source, &QAbstractItemModel::rowsRemoved, this, reset);
        connect(source, &QAbstractItemModel::dataChanged, this, reset);
    }
    rebuild();
    endResetModel();
}

void GroupingProxyModel::setGroupColumn(int column)
{
    beginResetModel();
    m_groupColumn = column;
    m_folded.clear();
    rebuild();
    endResetModel();
}

void GroupingProxyModel::rebuild()
{
    m_entries.clear();
    m_groups.clear();
    m_sourceToProxy.clear();
    const QAbstractItemModel *source = sourceModel();
    if (!source)
        return;
    const int rows = source->rowCount();
    // Every source row starts unmapped; rows of folded groups stay at -1 and mapFromSource gives
    // them no index.
    m_sourceToProxy.fill(-1, rows);
    // With no valid group column the proxy is the identity: one entry per source row, with no
    // group.
    if (m_groupColumn < 0 || m_groupColumn >= source->columnCount()) {
        m_entries.reserve(rows);
        for (int r = 0; r < rows; ++r) {
            m_sourceToProxy[r] = r;
            m_entries.append({r, -1});
        }
        return;
    }

    // The rows of each value in the source's order, the values in order.
    std::vector<std::pair<QVariant, int>> keyed;
    keyed.reserve(size_t(rows));
    for (int r = 0; r < rows; ++r)
        keyed.emplace_back(source->index(r, m_groupColumn).data(m_valueRole), r);
    // The stable sort keeps the source's order inside each group.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return valueLess(a.first, b.first); });
    const QString title = source->headerData(m_groupColumn, Qt::Horizontal).toString();
    for (size_t i = 0; i < keyed.size();) {
        size_t j = i;
        // Two values are equal when neither is less. Source values B, A, B on rows 0, 1, 2 sort to
        // A(1), B(0), B(2) and give heading A, row 1, heading B, row 0, row 2, so m_sourceToProxy
        // becomes [3, 1, 4].
        while (j < keyed.size() && !valueLess(keyed[i].first, keyed[j].first) && !valueLess(keyed[j].first, keyed[i].first))
            ++j;
        Group g;
        g.value = keyed[i].first;
        g.size = int(j - i);
        // The heading shows the display text of the group's first row, prefixed by the column
        // title.
        const QString shown = source->index(keyed[i].second, m_groupColumn).data(Qt::DisplayRole).toString();
        g.text = title + QStringLiteral(": ") + shown;
        const int group = int(m_groups.size());
        m_groups.append(g);
        m_entries.append({-1, group});
        // A folded group keeps its heading and its count but adds no record rows.
        if (!m_folded.contains(g.text)) {
            for (size_t k = i; k < j; ++k) {
                m_sourceToProxy[keyed[k].second] = int(m_entries.size());
                m_entries.append({keyed[k].second, group});
            }
        }
        i = j;
    }
}

// A row is a heading when its entry has no source row; rows out of range are not headings.
bool GroupingProxyModel::isHeading(int row) const
{
    return row >= 0 && row < m_entries.size() && m_entries.at(row).sourceRow < 0;
}

bool GroupingProxyModel::isFolded(int row) const
{
    return isHeading(row) && m_folded.contains(m_groups.at(m_entries.at(row).group).text);
}

void GroupingProxyModel::toggle(int row)
{
    if (!isHeading(row))
        return;
    // Folding is keyed by the heading text, so groups that show the same text fold together.
    const QString &text = m_groups.at(m_entries.at(row).group).text;
    beginResetModel();
    if (m_folded.contains(text))
        m_folded.remove(text);
    else
        m_folded.insert(text);
    rebuild();
    endResetModel();
}

QModelIndex GroupingProxyModel::mapToSource(const QModelIndex &proxy) const
{
    if (!proxy.isValid() || !sourceModel() || proxy.row() >= m_entries.size())
        return {};
    const int sourceRow = m_entries.at(proxy.row()).sourceRow;
    // Heading rows have no source index.
    return sourceRow < 0 ? QModelIndex() : sourceModel()->index(sourceRow, proxy.column());
}

QModelIndex GroupingProxyModel::mapFromSource(const QModelIndex &source) const
{
    if (!source.isValid() || source.row() >= m_sourceToProxy.size())
        return {};
    const int row = m_sourceToProxy.at(source.row());
    return row < 0 ? QModelIndex() : index(row, source.column());
}

QModelIndex GroupingProxyModel::index(int row, int column, const QModelIndex &parent) const
{
    // The list is flat: only top-level indexes exist.
    if (parent.isValid() || row < 0 || row >= m_entries.size() || column < 0 || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex GroupingProxyModel::parent(const QModelIndex &) const
{
    return {};
}

int GroupingProxyModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

int GroupingProxyModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->columnCount();
}

QVariant GroupingProxyModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const Entry &e = m_entries.at(index.row());
    if (e.sourceRow >= 0)
        return sourceModel()->index(e.sourceRow, index.column()).data(role);
    const Group &g = m_groups.at(e.group);
    // A heading fills only column 0; its other cells are empty.
    if (index.column() != 0)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // For example "- Estado: Abierto (3)" when unfolded, with "+" instead of "-" when folded.
        return QStringLiteral("%1 %2 (%3)")
            .arg(m_folded.contains(g.text) ? QStringLiteral("+") : QStringLiteral("-"), g.text)
            .arg(g.size);
    case Qt::FontRole: {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    default:
        return {};
    }
}

QVariant GroupingProxyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!sourceModel())
        return {};
    if (orientation == Qt::Horizontal)
        return sourceModel()->headerData(section, orientation, role);
    // Rows: a record row numbers as its source row; a heading has none.
    const QModelIndex source = mapToSource(index(section, 0));
    return source.isValid() ? sourceModel()->headerData(source.row(), orientation, role) : QVariant();
}

Qt::ItemFlags GroupingProxyModel::flags(const QModelIndex &index) const
{
    // Headings are enabled but not selectable or editable.
    if (isHeading(index.row()))
        return Qt::ItemIsEnabled;
    return QAbstractProxyModel::flags(index);
}

void GroupingProxyModel::sort(int column, Qt::SortOrder order)
{
    // The source re-sorts, and its layoutChanged or modelReset regroups this model; groups stay in
    // value order, and the sort only orders rows inside each group.
    if (sourceModel())
        sourceModel()->sort(column, order);
}

} // namespace molvar
