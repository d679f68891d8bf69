/*
 * Presents ProtocolLines as a table model with one column per entry of
 * ProtocolLineColumns::fields(), whose names also serve as the headers. Reads go through each
 * line's displayText. setData converts the typed value and writes it with setValue; a
 * DatabaseError from that write is shown through PromptService and the edit is refused. m_rows
 * holds the row count the views were last given, and refresh() compares it with the lines to
 * choose between a full reset and an in-place update.
 */
#include "protocollinesmodel.h"

#include "databaseerror.h"
#include "protocollinecolumns.h"
#include "protocollines.h"
#include "promptservice.h"

namespace molvar {

// m_rows keeps the count the views know until refresh() resets the model, so views are never shown
// a row count they were not reset for.
ProtocolLinesModel::ProtocolLinesModel(ProtocolLines &lines, QObject *parent)
    : QAbstractTableModel(parent)
    , m_lines(lines)
    , m_rows(lines.count())
{
}

int ProtocolLinesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int ProtocolLinesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ProtocolLineColumns::Count;
}

QVariant ProtocolLinesModel::data(const QModelIndex &index, int role) const
{
    // The row is checked against the live count, in case lines were removed before refresh() ran.
    if (!index.isValid() || index.row() >= m_lines.count())
        return QVariant();
    const QString &field = ProtocolLineColumns::fields().at(index.column());
    const Record &line = m_lines.lines().at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return line.displayText(field);
    case Qt::TextAlignmentRole:
        // Code and Supplier hold numbers, so they are right-aligned.
        return index.column() == ProtocolLineColumns::Code || index.column() == ProtocolLineColumns::Supplier
                   ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                   : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant ProtocolLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < ProtocolLineColumns::Count)
        return ProtocolLineColumns::fields().at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ProtocolLinesModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() != ProtocolLineColumns::Description)
        f |= Qt::ItemIsEditable;
    return f;
}

bool ProtocolLinesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.column() == ProtocolLineColumns::Description)
        return false;
    const QString &field = ProtocolLineColumns::fields().at(index.column());
    QVariant stored = value;
    // Example: "12,5" becomes "12.5", then 12.5. Empty text stores 0. Text such as "abc" fails to
    // parse, and the edit is refused with nothing written.
    if (index.column() == ProtocolLineColumns::Code || index.column() == ProtocolLineColumns::Supplier) {
        // Numbers are typed with a decimal comma.
        QString text = value.toString().trimmed();
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = true;
        const double number = text.isEmpty() ? 0.0 : text.toDouble(&ok);
        if (!ok)
            return false;
        stored = number;
    } else {
        // Every other editable column is stored in upper case.
        stored = value.toString().toUpper();
    }
    try {
        m_lines.setValue(index.row(), field, stored);
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        return false;
    }
    // The write may change other cells or the number of lines, so the whole model is refreshed
    // rather than one cell.
    refresh();
    return true;
}

void ProtocolLinesModel::refresh()
{
    if (m_lines.count() != m_rows) {
        beginResetModel();
        m_rows = m_lines.count();
        endResetModel();
        return;
    }
    // With no rows there is no valid index range to report, so nothing is emitted.
    if (m_rows > 0)
        Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, ProtocolLineColumns::Count - 1));
}

} // namespace molvar
