/*
 * Keeps a data set's rows as variant lists, with a lowercase name-to-index map for columns.
 * rowsWithKey() answers from hash indexes, one per set of columns, built on first use from
 * keyText(). appendRow() and setValue() drop every index, so the next lookup after any change
 * rebuilds it.
 */
#include "reporttable.h"

#include "maskformatter.h"

#include <QDateTime>

namespace molvar {

ReportTable::ReportTable(const QStringList &columns)
{
    for (const QString &c : columns)
        addColumn(c);
}

int ReportTable::column(const QString &name) const
{
    // Names are stored lowercased, so "CliCod" and "clicod" find the same column.
    return m_index.value(name.toLower(), -1);
}

int ReportTable::addColumn(const QString &name)
{
    const int existing = column(name);
    if (existing >= 0)
        return existing;
    m_columns.append(name);
    const int i = int(m_columns.size() - 1);
    m_index.insert(name.toLower(), i);
    // Existing rows are widened so each row keeps one value per column; the new cells are null.
    for (QVariantList &row : m_rows)
        row.resize(m_columns.size());
    return i;
}

void ReportTable::appendRow(QVariantList row)
{
    // A short row is padded with nulls and a long one cut to the column count.
    row.resize(m_columns.size());
    m_rows.append(std::move(row));
    m_keyIndexes.clear();
}

QVariant ReportTable::value(qsizetype row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
        return QVariant();
    return m_rows.at(row).at(column);
}

void ReportTable::setValue(qsizetype row, int column, const QVariant &value)
{
    m_rows[row][column] = value;
    m_keyIndexes.clear();
}

QString ReportTable::keyText(const QVariantList &values)
{
    QString key;
    for (const QVariant &v : values) {
        // The separator comes before every value, nulls included, so a null then "A" and "A" then
        // a null give different keys.
        key += QChar(0x1f);
        if (v.isNull())
            continue;
        // Checked before the numeric case, so anything asDateTime reads as a valid moment is keyed
        // by its ISO text.
        const QDateTime moment = MaskFormatter::asDateTime(v);
        if (moment.isValid()) {
            key += moment.toString(Qt::ISODate);
            continue;
        }
        const int type = v.metaType().id();
        if (type == QMetaType::QString || type == QMetaType::QByteArray) {
            key += v.toString();
            continue;
        }
        bool ok = false;
        const double n = v.toDouble(&ok);
        // 17 significant digits keep distinct doubles distinct, while 1 and 1.0 both give "1".
        key += ok ? QString::number(n, 'g', 17) : v.toString();
    }
    return key;
}

const QList<qsizetype> &ReportTable::rowsWithKey(const QList<int> &columns, const QString &key) const
{
    QString columnsKey;
    for (int c : columns)
        columnsKey += QString::number(c) + QLatin1Char(',');
    auto index = m_keyIndexes.find(columnsKey);
    if (index == m_keyIndexes.end()) {
        index = m_keyIndexes.insert(columnsKey, {});
        for (qsizetype r = 0; r < m_rows.size(); ++r) {
            QVariantList values;
            values.reserve(columns.size());
            for (int c : columns)
                values.append(value(r, c));
            (*index)[keyText(values)].append(r);
        }
    }
    // A miss returns this empty list, so the caller still gets a reference that outlives the call.
    static const QList<qsizetype> none;
    const auto it = index->constFind(key);
    return it == index->cend() ? none : *it;
}

} // namespace molvar
