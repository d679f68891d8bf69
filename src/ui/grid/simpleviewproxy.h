#pragma once

#include <QSortFilterProxyModel>

namespace molvar {

// The sort and filter of "Modo simple" over a TableModel: columns sort on
// TableModel::SortKeyRole (names in the lists' order: accents and case
// ignored, "ñ" after "n"), and the filter keeps the rows that show the
// filter text in any column, accents and case ignored as in the word search.
class SimpleViewProxy : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit SimpleViewProxy(QObject *parent = nullptr);

    // An empty text keeps every row.
    void setFoldedFilter(const QString &text);
    const QString &filterText() const { return m_text; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QString m_text;
    QString m_folded;
};

} // namespace molvar
