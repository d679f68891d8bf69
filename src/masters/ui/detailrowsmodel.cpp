/*
 * Presents the records of a detail component as a Qt table model: fetched records are cached in
 * m_records, and one extra trailing row exists while a new record is being inserted. Every write
 * goes through the component. setData calls beginEdit, which finds the row's record by bookmark
 * and puts the component in edit state, and then writes the parsed value. postRow and cancelRow
 * end that edit and bring the cache back in step. The edited row is read from the component's live
 * buffer, with m_shown overriding lookup values. Component calls are wrapped in runStep, so
 * database errors are shown rather than thrown.
 */
#include "detailrowsmodel.h"

#include "databaseerror.h"
#include "promptservice.h"
#include "spanishformat.h"
#include "tablecomponent.h"
#include "tabledef.h"

namespace molvar {

namespace {

// Runs one component call and returns whether it finished. A DatabaseError is shown to the user
// and an AbortError is dropped silently; both give false. Any other exception propagates to the
// caller.
bool runStep(const std::function<void()> &step)
{
    try {
        step();
        return true;
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    } catch (const AbortError &) {
    }
    return false;
}

// Both Edit and Insert mean the component holds a live buffer that differs from the cached
// records.
bool isEditing(const TableComponent &table)
{
    return table.state() == TableComponent::State::Edit || table.state() == TableComponent::State::Insert;
}

} // namespace

DetailRowsModel::DetailRowsModel(TableComponent &rows, QList<Column> columns, QObject *parent)
    : QAbstractTableModel(parent)
    , m_rows(rows)
    , m_columns(std::move(columns))
{
    // Also cancels any edit the component is already in, so the model starts with no edited row.
    reload();
}

DetailRowsModel::~DetailRowsModel() = default;

int DetailRowsModel::columnOf(const QString &field) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        // Case-insensitive; with duplicate fields the first column wins, and -1 means no column
        // shows the field.
        if (m_columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int DetailRowsModel::rowCount(const QModelIndex &parent) const
{
    // Cached records plus one while inserting; for example, 3 fetched records during an append
    // give 4 rows, and the new one is row 3.
    return parent.isValid() ? 0 : int(m_records.size()) + (m_inserting ? 1 : 0);
}

int DetailRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

const Record &DetailRowsModel::recordAt(int row) const
{
    // For the edited row, the component's buffer is returned so typed values show before the post;
    // any other row must be within m_records.
    if (row == m_editRow && isEditing(m_rows))
        return m_rows.record();
    return m_records.at(row);
}

QVariant DetailRowsModel::value(int row, const QString &field) const
{
    if (row < 0 || row >= rowCount())
        return QVariant();
    // The new row while it goes away after its edit ended.
    if (row >= m_records.size() && !(row == m_editRow && isEditing(m_rows)))
        return QVariant();
    // Values set through setShownValue override the record, looked up by lower-case name.
    if (row == m_editRow) {
        const auto shown = m_shown.constFind(field.toLower());
        if (shown != m_shown.constEnd())
            return shown.value();
    }
    return recordAt(row).value(field);
}

QVariant DetailRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= m_columns.size())
        return QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    const QString &field = m_columns.at(index.column()).field;
    const QVariant raw = value(index.row(), field);
    // A missing or null value gives an empty string, so the cell shows blank.
    if (!raw.isValid() || raw.isNull())
        return QString();
    const FieldDef *def = m_rows.table().field(field);
    // A field absent from the table definition is formatted as text.
    return Record::plainText(def ? def->type : FieldType::Text, raw);
}

QVariant DetailRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns.at(section).title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DetailRowsModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Editability comes only from the column definition and is the same for every row.
    if (index.isValid() && index.column() < m_columns.size() && m_columns.at(index.column()).editable)
        f |= Qt::ItemIsEditable;
    return f;
}

bool DetailRowsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rowCount())
        return false;
    const int row = index.row();
    const QString &field = m_columns.at(index.column()).field;
    // Only one buffer exists, so a second row cannot be written while another is being edited.
    if (m_editRow >= 0 && row != m_editRow)
        return false;
    if (!beginEdit(row))
        return false;
    const FieldDef *def = m_rows.table().field(field);
    QVariant stored = value;
    // Only text typed into numeric fields is parsed; other values are passed through unchanged.
    if (def && value.typeId() == QMetaType::QString) {
        switch (def->type) {
        case FieldType::Float:
        case FieldType::SmallInt:
        case FieldType::Integer: {
            bool ok = false;
            const double number = SpanishFormat::parseAmount(value.toString(), &ok);
            if (!ok) {
                PromptService::instance().showMessage(
                    QStringLiteral("Error"),
                    QStringLiteral("'%1' no es un valor válido").arg(value.toString()), PromptService::Icon::Error);
                // The row stays in the edit state that beginEdit has already started.
                return false;
            }
            // Text that is blank after trimming is stored as null rather than as a number.
            stored = value.toString().trimmed().isEmpty() ? QVariant() : QVariant(number);
            break;
        }
        default:
            break;
        }
    }
    if (!runStep([this, &field, &stored] { m_rows.setValue(field, stored); }))
        return false;
    refreshRow(row);
    // The row is refreshed before the signal, so listeners already see the new value in the view.
    Q_EMIT valueEdited(row, field);
    return true;
}

void DetailRowsModel::refreshRow(int row)
{
    if (row >= 0 && row < rowCount())
        Q_EMIT dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
}

void DetailRowsModel::reload()
{
    // m_records is cleared before the fetch, so a failed fetch leaves an empty grid rather than
    // stale rows.
    beginResetModel();
    if (isEditing(m_rows))
        m_rows.cancel();
    m_editRow = -1;
    m_inserting = false;
    m_shown.clear();
    m_records.clear();
    runStep([this] { m_records = m_rows.fetchAfter(nullptr, maxRows()); });
    endResetModel();
}

bool DetailRowsModel::moveTo(int row)
{
    // The inserted row has no cached record and no bookmark, so it counts as reached only when it
    // is the row already being edited.
    if (row < 0 || row >= m_records.size())
        return row == m_editRow && row >= 0;
    if (row == m_editRow)
        return true;
    // Moving would leave the edited buffer, so this is refused while another row is edited.
    if (m_editRow >= 0)
        return false;
    const TableComponent::Bookmark mark = m_rows.bookmarkOf(m_records.at(row));
    bool found = false;
    runStep([this, &mark, &found] { found = m_rows.gotoBookmark(mark); });
    return found;
}

bool DetailRowsModel::beginEdit(int row)
{
    if (row == m_editRow && row >= 0)
        return true;
    // The order matters: the check for another edit comes first, then the move, then edit(); a
    // failure at any step leaves m_editRow unchanged.
    if (m_editRow >= 0 || !moveTo(row) || !runStep([this] { m_rows.edit(); }))
        return false;
    m_editRow = row;
    return true;
}

bool DetailRowsModel::appendRow()
{
    // A failed post keeps the old edit and adds no row.
    if (m_editRow >= 0 && !postRow())
        return false;
    if (!runStep([this] { m_rows.append(); }))
        return false;
    const int row = int(m_records.size());
    // m_inserting changes inside the insert bracket, so rowCount grows exactly when the view
    // expects it.
    beginInsertRows(QModelIndex(), row, row);
    m_inserting = true;
    m_editRow = row;
    endInsertRows();
    return true;
}

bool DetailRowsModel::postRow()
{
    if (m_editRow < 0)
        return true;
    const int row = m_editRow;
    // Captured before the post, because editEnded later resets the edit state.
    const bool inserting = m_inserting;
    if (!runStep([this] { m_rows.post(); }))
        return false;
    // The posted record is current. The lines keep the master's key and
    // their row identity as order, so an inserted one stays the last.
    if (inserting)
        m_records.append(m_rows.record());
    else
        m_records[row] = m_rows.record();
    // The row count is unchanged: 3 records plus the insert row become 4 records, so no row signal
    // is needed.
    m_inserting = false;
    editEnded();
    refreshRow(row);
    return true;
}

void DetailRowsModel::cancelRow()
{
    if (m_editRow < 0)
        return;
    const int row = m_editRow;
    // Even if the cancel fails, the model ends the edit.
    runStep([this] { m_rows.cancel(); });
    if (m_inserting) {
        // The edit ends before the view hears of the removal: it may move
        // its cursor off the row, which must not run the rules of an
        // edited row.
        editEnded();
        beginRemoveRows(QModelIndex(), row, row);
        m_inserting = false;
        // Clearing m_inserting inside the remove bracket makes rowCount drop by one.
        endRemoveRows();
        return;
    }
    editEnded();
    refreshRow(row);
}

bool DetailRowsModel::removeRow(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    // An unposted new row has no stored record, so it is only cancelled.
    if (row == m_editRow && m_inserting) {
        cancelRow();
        return true;
    }
    // Any other pending edit is discarded, not posted, before the delete.
    if (m_editRow >= 0)
        cancelRow();
    if (!moveTo(row))
        return false;
    if (!runStep([this] { m_rows.remove(); }))
        return false;
    // The cache is changed only after the component has deleted the record.
    beginRemoveRows(QModelIndex(), row, row);
    m_records.removeAt(row);
    endRemoveRows();
    return true;
}

void DetailRowsModel::setShownValue(const QString &field, const QVariant &value)
{
    if (m_editRow < 0)
        return;
    // Stored under the lower-case name so that value() finds it whatever case the caller used.
    m_shown.insert(field.toLower(), value);
    refreshRow(m_editRow);
}

int DetailRowsModel::rowOfCurrent() const
{
    if (m_editRow >= 0)
        return m_editRow;
    // There is no current record when the component is empty or past its end.
    if (m_rows.isEmpty() || m_rows.eof())
        return -1;
    const qint64 id = m_rows.record().rowId();
    for (int i = 0; i < m_records.size(); ++i) {
        // Matched by rowId through a linear scan, which is cheap for at most maxRows() rows.
        if (m_records.at(i).rowId() == id)
            return i;
    }
    return -1;
}

void DetailRowsModel::editEnded()
{
    m_editRow = -1;
    // Shown values belong to the edit that just ended and must not show on the next one.
    m_shown.clear();
}

} // namespace molvar
