#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace molvar {

// The rows of one data set, in memory, as the query returned them; columns
// are found by name ignoring case. Detail data sets are indexed by their
// link fields so that the rows of a master row are found without a scan.
class ReportTable
{
public:
    ReportTable() = default;
    explicit ReportTable(const QStringList &columns);

    const QStringList &columns() const { return m_columns; }
    // -1 when there is no such column.
    int column(const QString &name) const;
    // Adds a column (empty in every row) unless it exists; returns its index.
    int addColumn(const QString &name);

    qsizetype rowCount() const { return m_rows.size(); }
    void appendRow(QVariantList row);
    const QVariantList &row(qsizetype i) const { return m_rows.at(i); }
    QVariant value(qsizetype row, int column) const;
    void setValue(qsizetype row, int column, const QVariant &value);

    // The rows whose `columns` hold `key` (one value per column), in order.
    // The index of a set of columns is built at its first call and kept.
    const QList<qsizetype> &rowsWithKey(const QList<int> &columns, const QString &key) const;
    // The text a row's values make as a key, as rowsWithKey compares them:
    // numbers by value (1 and 1.0 are the same), dates by day.
    static QString keyText(const QVariantList &values);

private:
    QStringList m_columns;
    QHash<QString, int> m_index;
    QList<QVariantList> m_rows;
    // By the set of columns: by key, the rows.
    mutable QHash<QString, QHash<QString, QList<qsizetype>>> m_keyIndexes;
};

} // namespace molvar
