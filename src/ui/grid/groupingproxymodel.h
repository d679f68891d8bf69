#pragma once

#include <QAbstractProxyModel>
#include <QList>
#include <QSet>
#include <QVariant>

namespace molvar {

// Groups the rows of a table model by the value of one column, in memory:
// each group is a heading row ("Title: value (n)") followed by its rows in
// the source's order, the groups in the order of their values. Clicking a
// heading (toggle()) folds or unfolds its group. Without a group column the
// model passes the source through unchanged.
//
// Heading rows map to no source row; their first column holds the text and
// the view spans it over the row (isHeading() tells which rows to span).
// Sorting asks the source to sort: the rows keep their groups and follow
// the new order inside them.
class GroupingProxyModel : public QAbstractProxyModel
{
    Q_OBJECT

public:
    // The role the values are grouped by (a raw value role of the source).
    explicit GroupingProxyModel(int valueRole, QObject *parent = nullptr);

    void setSourceModel(QAbstractItemModel *source) override;

    // -1: no grouping.
    void setGroupColumn(int column);
    int groupColumn() const { return m_groupColumn; }

    bool isHeading(int row) const;
    // Folds or unfolds the group of a heading row.
    void toggle(int row);
    bool isFolded(int row) const;

    QModelIndex mapToSource(const QModelIndex &proxy) const override;
    QModelIndex mapFromSource(const QModelIndex &source) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Column titles are the source's, whatever the rows: the base class
    // would read them through the first row, which a heading may be.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    struct Entry
    {
        int sourceRow = -1;   // -1 for a heading
        int group = -1;       // index into m_groups
    };
    struct Group
    {
        QVariant value;
        QString text;
        int size = 0;
    };

    void rebuild();

    int m_valueRole;
    int m_groupColumn = -1;
    QList<Entry> m_entries;
    QList<Group> m_groups;
    QList<int> m_sourceToProxy;
    QSet<QString> m_folded;  // texts of the folded groups
};

} // namespace molvar
