/*
 * Serves a TableComponent's rows to item views in one of two modes. In advanced mode rows are read
 * on demand in pages of m_pageSize records, at most m_maxPages of them kept with the least
 * recently used dropped first; a far page is reached by walking bookmarks from the nearest known
 * row, an anchor or the end of a cached page, and an estimated row count is settled to the exact
 * one later. In simple mode the whole view is read once into per-column stores plus row
 * identities, which serve display, sorting and the folded-text filter. reload clears everything
 * and runs on column, mode or mark changes and when the component's table changes while browsing.
 */
#include "tablemodel.h"

#include "databaseerror.h"
#include "fieldtitles.h"
#include "record.h"
#include "recordlayout.h"
#include "rowscan.h"
#include "spanishformat.h"
#include "textfold.h"
#include "textpool.h"
#include "tablechanges.h"
#include "tabledef.h"
#include "database.h"

#include <QBrush>
#include <QColor>
#include <QDate>
#include <QFont>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace molvar {

namespace {

// Rows read per step while walking to a far page or loading simple mode:
// big steps cost fewer statements; the records are dropped at once.
constexpr int WalkStep = 1000;
// About this many blocks, whatever the size of the view.
constexpr qint64 AnchorBlocks = 1000;

// Marks an empty date in a day store; simpleValue turns it back into a null QVariant.
constexpr qint32 NullDay = std::numeric_limits<qint32>::min();
// Rows between two calls of the progress callback.
constexpr int ProgressStep = 16384;

// "YYYY-MM-DD…" as both engines give a date; NullDay when it is not one.
qint32 dayOf(QByteArrayView t)
{
    // Only the first ten bytes are read, with dashes needed at offsets 4 and 7; a shorter text, a
    // non-numeric part or an impossible day such as month 13 gives NullDay.
    if (t.size() < 10 || t.at(4) != '-' || t.at(7) != '-')
        return NullDay;
    const QDate d(t.sliced(0, 4).toInt(), t.sliced(5, 2).toInt(), t.sliced(8, 2).toInt());
    return d.isValid() ? qint32(d.toJulianDay()) : NullDay;
}

} // namespace

struct TableModel::Page
{
    // The records of one page, from row number × m_pageSize on; a page read at the end of the view
    // may be shorter or empty.
    QList<Record> rows;
};

// One shown column of simple mode, stored by the kind of its field.
struct TableModel::ColumnStore
{
    // Chosen in loadSimple from the field's type: the matching vector holds one entry per row and
    // the other three stay empty.
    enum class Kind { Number, Date, Text, Other };
    Kind kind = Kind::Other;
    std::vector<double> numbers;   // NaN for empty
    std::vector<qint32> days;      // Julian days; NullDay for empty
    std::vector<uint32_t> texts;   // ids in `pool`; 0 for empty
    TextPool pool;
    std::vector<QVariant> others;
};

TableModel::TableModel(TableComponent &component, QList<GridColumn> columns, QObject *parent)
    : QAbstractTableModel(parent)
    , m_component(component)
    , m_columns(shown(std::move(columns)))
{
    // Columns have already gone through shown(); the change signal is connected only after this
    // first reload.
    reload();
    connect(&m_component.database().changes(), &TableChanges::changed, this, &TableModel::tableChanged);
}

void TableModel::tableChanged(const QString &table)
{
    // Ignored when the model does not follow its table or when another table changed.
    if (!m_followsTable || table != m_component.table().sqlName())
        return;
    // A closed cursor belongs to a closing window; an editing one to an
    // editor, after which its window reads again.
    if (m_component.state() != TableComponent::State::Browse)
        return;
    // The pair of signals brackets the reset that reload performs.
    Q_EMIT aboutToRefresh();
    reload();
    Q_EMIT refreshed();
}

TableModel::~TableModel()
{
    // Pages are owned here as raw pointers and deleted with the model.
    qDeleteAll(m_pages);
}

void TableModel::setColumns(QList<GridColumn> columns)
{
    m_columns = shown(std::move(columns));
    reload();
}

QList<GridColumn> TableModel::shown(QList<GridColumn> columns) const
{
    // Titles come from FieldTitles; a column left as Text whose field the layout marks as money
    // becomes Money and right aligned, with only the horizontal bits replaced: AlignLeft |
    // AlignVCenter becomes AlignRight | AlignVCenter.
    const std::shared_ptr<const RecordLayout> layout = m_component.layout();
    const QString table = m_component.table().sqlName();
    for (GridColumn &column : columns) {
        column.title = FieldTitles::columnTitle(column.field, column.title, table);
        const int i = layout ? layout->indexOf(column.field) : -1;
        if (i >= 0 && layout->at(i).money && column.format == GridColumn::Format::Text) {
            column.format = GridColumn::Format::Money;
            column.alignment = (column.alignment & ~Qt::AlignHorizontal_Mask) | Qt::AlignRight;
        }
    }
    return columns;
}

bool TableModel::setMode(Mode mode)
{
    // The same mode rereads nothing.
    if (mode == m_mode)
        return true;
    m_mode = mode;
    reload();
    // False when reload could not keep simple mode, stopped by the progress callback or a database
    // error, and fell back to advanced.
    return m_mode == mode;
}

void TableModel::setPageSize(int rows)
{
    m_pageSize = std::max(2, rows);
}

void TableModel::setMaxPages(int pages)
{
    m_maxPages = std::max(2, pages);
}

int TableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_count;
}

int TableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TableModel::data(const QModelIndex &index, int role) const
{
    // Rows past m_count and columns past the list give nothing, in every role.
    if (!index.isValid() || index.row() >= m_count || index.column() >= m_columns.size())
        return QVariant();
    const GridColumn &column = m_columns.at(index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(column.alignment);
    if (role == Qt::ForegroundRole || role == Qt::FontRole) {
        // The empty-set test comes first so an unmarked view never looks up a page for these
        // roles.
        if (m_marked.isEmpty() || !isMarked(index.row()))
            return QVariant();
        if (role == Qt::ForegroundRole)
            return QBrush(QColor(128, 128, 128));
        // Only the strike-out is set: the rest comes from the grid's font.
        QFont struck;
        struck.setStrikeOut(true);
        return struck;
    }
    // Only the display, edit, raw value and sort key roles carry values.
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != RawValueRole && role != SortKeyRole)
        return QVariant();
    QVariant raw;
    // The mark column names no field of the component: it shows the mark text on marked rows and
    // stays empty elsewhere, in both modes.
    if (!m_mark.field.isEmpty() && column.field.compare(m_mark.field, Qt::CaseInsensitive) == 0) {
        raw = isMarked(index.row()) ? QVariant(m_mark.text) : QVariant();
    } else if (m_mode == Mode::Simple) {
        // Text columns sort on the pool's rank of the text id, an integer, instead of a folded
        // string.
        if (role == SortKeyRole) {
            const ColumnStore &store = m_store.at(index.column());
            if (store.kind == ColumnStore::Kind::Text)
                return store.pool.rank(store.texts.at(index.row()));
        }
        raw = simpleValue(index.row(), index.column());
    } else {
        const Page *page = pageFor(index.row());
        if (!page)
            return QVariant();
        // The offset within the page: with 100-row pages, row 257 is entry 57 of page 2.
        const int at = index.row() - (index.row() / m_pageSize) * m_pageSize;
        // A short page near the end of the view has no entry there.
        if (at >= page->rows.size())
            return QVariant();
        const Record &record = page->rows.at(at);
        // Amounts that could not be calculated show as an error, not as
        // figures.
        if (record.calculationFailed() && role == Qt::DisplayRole) {
            const int i = record.layout().indexOf(column.field);
            if (i >= 0 && record.layout().at(i).kind == RecordLayout::Kind::Calculated)
                return QStringLiteral("#Error");
        }
        raw = rawValue(record, index.column());
    }
    // Display gets the formatted text, a sort key for a string gets the folded key, and every
    // other role gets the raw value.
    if (role == Qt::DisplayRole)
        return formatValue(column, raw);
    if (role == SortKeyRole && raw.typeId() == QMetaType::QString)
        return TextFold::sortKey(raw.toString());
    return raw;
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections outside the columns are left to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const GridColumn &column = m_columns.at(section);
    switch (role) {
    case Qt::DisplayRole:
        return column.title;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(column.alignment);
    case FormatRole:
        return int(column.format);
    default:
        return QVariant();
    }
}

QString TableModel::formatValue(const GridColumn &column, const QVariant &raw)
{
    // An invalid or null value shows as empty text, whatever the format.
    if (!raw.isValid() || raw.isNull())
        return QString();
    switch (column.format) {
    case GridColumn::Format::Money:
        return SpanishFormat::formatMoney(raw.toDouble());
    case GridColumn::Format::Date:
        // A date-time in a Date column shows its date part only.
        if (raw.metaType().id() == QMetaType::QDateTime)
            return SpanishFormat::formatDate(raw.toDateTime().date());
        return SpanishFormat::formatDate(raw.toDate());
    case GridColumn::Format::Text:
        // Text format falls through to a display chosen by the value's type.
        break;
    }
    switch (raw.metaType().id()) {
    case QMetaType::Double:
        return Record::plainText(FieldType::Float, raw);
    case QMetaType::QDate:
        return Record::plainText(FieldType::Date, raw);
    case QMetaType::QTime:
        return Record::plainText(FieldType::Time, raw);
    case QMetaType::QDateTime:
        return Record::plainText(FieldType::DateTime, raw);
    case QMetaType::Bool:
        return Record::plainText(FieldType::Boolean, raw);
    default:
        return raw.toString();
    }
}

void TableModel::setRowMark(RowMark mark)
{
    m_mark = std::move(mark);
    reload();
}

bool TableModel::isMarked(int row) const
{
    // In simple mode the row identity comes from m_rowIds; in advanced mode the row's page is
    // looked up, which may read it from the database.
    if (m_marked.isEmpty() || row < 0 || row >= m_count)
        return false;
    if (m_mode == Mode::Simple)
        return size_t(row) < m_rowIds.size() && m_marked.contains(m_rowIds.at(size_t(row)));
    const Page *page = pageFor(row);
    const int at = row - (row / m_pageSize) * m_pageSize;
    return page && at < page->rows.size() && m_marked.contains(page->rows.at(at).rowId());
}

QVariant TableModel::rawValue(const Record &record, int column) const
{
    // The column's field is looked up by name in the record's own layout; a field it lacks gives
    // an invalid value.
    const int i = record.layout().indexOf(m_columns.at(column).field);
    return i < 0 ? QVariant() : record.value(i);
}

// ------------------------------------------------------------ reloading ---

int TableModel::exactCount() const
{
    // m_total caches the count, -1 until read; a count past int's range is capped at its maximum.
    if (m_total < 0)
        m_total = std::min<qint64>(m_component.recordCount(), std::numeric_limits<int>::max());
    return int(m_total);
}

void TableModel::settleCount()
{
    // Runs once per estimated count, and only in advanced mode.
    if (m_countExact || m_mode != Mode::Advanced)
        return;
    const int total = exactCount();
    const int old = m_count;
    // Pages at the old end were read short of it, or past the real end.
    const int firstStale = std::min(old, total) / m_pageSize;
    // With an estimate of 5000, an exact 4870 and 100-row pages, firstStale is 48: pages 0 to 47
    // lie wholly before row 4800 and stay cached.
    auto dropStale = [&] {
        for (auto it = m_pages.begin(); it != m_pages.end();) {
            if (it.key() >= firstStale) {
                m_recent.removeOne(it.key());
                delete it.value();
                it = m_pages.erase(it);
            } else {
                ++it;
            }
        }
        // Anchors at or past the exact end are dropped with the pages.
        m_anchors.erase(m_anchors.lower_bound(total), m_anchors.end());
    };
    // The change is signalled as rows inserted or removed at the end rather than as a reset;
    // m_count changes between the begin and end calls.
    if (total > old) {
        beginInsertRows(QModelIndex(), old, total - 1);
        m_count = total;
        m_countExact = true;
        dropStale();
        endInsertRows();
    } else if (total < old) {
        beginRemoveRows(QModelIndex(), total, old - 1);
        m_count = total;
        m_countExact = true;
        dropStale();
        endRemoveRows();
    } else {
        m_countExact = true;
        dropStale();
    }
}

void TableModel::reload()
{
    // The new generation makes a settle timer still pending from an earlier reset do nothing.
    ++m_countGeneration;
    beginResetModel();
    qDeleteAll(m_pages);
    m_pages.clear();
    m_recent.clear();
    m_anchors.clear();
    m_store.clear();
    m_rowIds.clear();
    m_marked.clear();
    m_count = 0;
    // Defaults for an empty view; resetAdvanced replaces them with the estimate.
    m_countExact = true;
    m_atLeast = 0;
    m_total = -1;
    m_lastError.clear();
    try {
        if (!m_component.isOpen())
            m_component.open();
        // The marked identities are read in one query per reload.
        if (m_mark.rows)
            m_marked = m_mark.rows(m_component.database());
        if (m_mode == Mode::Simple && !loadSimple()) {
            // Stopped: the view stays as it was, read page by page.
            m_store.clear();
            m_rowIds.clear();
            m_mode = Mode::Advanced;
        }
        if (m_mode == Mode::Advanced)
            resetAdvanced();
    } catch (const DatabaseError &e) {
        // A database error keeps its message and empties the view; when simple mode failed,
        // advanced mode is tried once, and a second failure leaves zero rows.
        m_lastError = e.message();
        m_store.clear();
        m_rowIds.clear();
        m_count = 0;
        if (m_mode == Mode::Simple) {
            m_mode = Mode::Advanced;
            try {
                resetAdvanced();
            } catch (const DatabaseError &) {
                m_count = 0;
            }
        }
    }
    // The reset begun above is ended on every path, errors included.
    endResetModel();
}

void TableModel::resetAdvanced()
{
    // The estimate gives a row count, whether it is exact, and how many rows surely exist, kept as
    // m_atLeast and capped at the count.
    const TableComponent::CountEstimate estimate = m_component.estimateCount(m_countProbe);
    const qint64 count = estimate.rows;
    m_count = int(std::min<qint64>(count, std::numeric_limits<int>::max()));
    m_countExact = estimate.exact;
    m_atLeast = int(std::min<qint64>(estimate.atLeast, m_count));
    m_total = estimate.exact ? m_count : -1;
    if (!m_countExact) {
        const int generation = m_countGeneration;
        // The exact count is taken once control returns to the event loop; the handler does
        // nothing when a reload bumped the generation, the count became exact or the mode changed,
        // and a failure only records its message.
        QTimer::singleShot(0, this, [this, generation] {
            if (generation == m_countGeneration && !m_countExact && m_mode == Mode::Advanced) {
                try {
                    settleCount();
                } catch (const DatabaseError &e) {
                    m_lastError = e.message();
                }
            }
        });
    }
    // The spacing is a whole number of pages so that about AnchorBlocks anchors cover the view:
    // with 100-row pages and 250,000 rows, blocks = ceil(250000 / 100000) = 3 and rows are
    // anchored every 300; with 100-row pages any view up to 100,000 rows gets one page.
    const qint64 blocks = (m_count + qint64(m_pageSize) * AnchorBlocks - 1) / (qint64(m_pageSize) * AnchorBlocks);
    m_anchorSpacing = int(m_pageSize * std::max<qint64>(1, blocks));
}

bool TableModel::loadSimple()
{
    const auto layout = m_component.layout();
    // Each shown column gets a store; fieldIndex holds its field's index in the layout or -1, and
    // wanted lists each needed field once, in first-use order.
    m_store = std::vector<ColumnStore>(size_t(m_columns.size()));
    QList<int> fieldIndex;
    QList<int> wanted;
    for (int c = 0; c < m_columns.size(); ++c) {
        const int i = layout->indexOf(m_columns.at(c).field);
        fieldIndex.append(i);
        ColumnStore &store = m_store[size_t(c)];
        if (i < 0) {
            store.kind = ColumnStore::Kind::Other;
            continue;
        }
        if (!wanted.contains(i))
            wanted.append(i);
        const FieldType type = layout->at(i).type;
        if (isNumericType(type))
            store.kind = ColumnStore::Kind::Number;
        else if (type == FieldType::Date)
            store.kind = ColumnStore::Kind::Date;
        else if (type == FieldType::Text || type == FieldType::Memo)
            store.kind = ColumnStore::Kind::Text;
        else
            store.kind = ColumnStore::Kind::Other;
    }

    // The record count is read only for the progress callback, which is given it as the total;
    // when positive it also reserves the vectors, and a false answer stops the load.
    const qint64 total = m_progress ? m_component.recordCount() : 0;
    if (m_progress && !m_progress(0, total))
        return false;
    if (total > 0) {
        m_rowIds.reserve(size_t(total));
        for (ColumnStore &store : m_store) {
            switch (store.kind) {
            case ColumnStore::Kind::Number: store.numbers.reserve(size_t(total)); break;
            case ColumnStore::Kind::Date: store.days.reserve(size_t(total)); break;
            case ColumnStore::Kind::Text: store.texts.reserve(size_t(total)); break;
            case ColumnStore::Kind::Other: store.others.reserve(size_t(total)); break;
            }
        }
    }

    // The scan is never given an empty field list: with no column on a field, field 0 is asked
    // for.
    if (wanted.isEmpty())
        wanted.append(0);
    const std::unique_ptr<RowScan> scan = m_component.scan(wanted);
    QList<int> cells;
    // cells maps each column to its field's cell in the scan, or -1 when it has no field or the
    // scan has no cell for it.
    for (int c = 0; c < m_columns.size(); ++c)
        cells.append(fieldIndex.at(c) < 0 ? -1 : scan->cellOf(fieldIndex.at(c)));
    qint64 done = 0;
    while (scan->next()) {
        m_rowIds.push_back(scan->rowId());
        for (int c = 0; c < m_columns.size(); ++c) {
            ColumnStore &store = m_store[size_t(c)];
            const int cell = cells.at(c);
            if (cell < 0 && store.kind == ColumnStore::Kind::Number && fieldIndex.at(c) >= 0) {
                // A calculated amount, as the scan worked it out.
                const std::optional<double> amount = scan->amount(fieldIndex.at(c));
                // A missing amount is stored as NaN, the empty number.
                store.numbers.push_back(amount ? *amount : std::nan(""));
                continue;
            }
            if (cell < 0) {
                // A calculated field (or none): from the scan's record.
                const QVariant v = fieldIndex.at(c) < 0 ? QVariant() : scan->record().value(fieldIndex.at(c));
                const bool empty = !v.isValid() || v.isNull();
                switch (store.kind) {
                case ColumnStore::Kind::Number:
                    store.numbers.push_back(empty ? std::nan("") : v.toDouble());
                    break;
                case ColumnStore::Kind::Date:
                    store.days.push_back(empty ? NullDay : qint32(v.toDate().toJulianDay()));
                    break;
                case ColumnStore::Kind::Text:
                    store.texts.push_back(empty ? 0 : store.pool.intern(v.toString().toUtf8()));
                    break;
                case ColumnStore::Kind::Other:
                    store.others.push_back(v);
                    break;
                }
                continue;
            }
            const bool empty = scan->isNull(cell);
            switch (store.kind) {
            case ColumnStore::Kind::Number:
                store.numbers.push_back(empty ? std::nan("") : scan->number(cell));
                break;
            case ColumnStore::Kind::Date: {
                // Dates are parsed from the cell's text first; when the text is not in that shape
                // the cell's QVariant is converted instead, and an invalid date still stores
                // NullDay.
                qint32 day = empty ? NullDay : dayOf(scan->text(cell));
                if (!empty && day == NullDay) {
                    const QDate d = scan->value(cell).toDate();
                    day = d.isValid() ? qint32(d.toJulianDay()) : NullDay;
                }
                store.days.push_back(day);
                break;
            }
            case ColumnStore::Kind::Text:
                // Texts are interned from the cell's bytes, so equal texts share one id in the
                // column's pool.
                store.texts.push_back(empty ? 0 : store.pool.intern(scan->text(cell)));
                break;
            case ColumnStore::Kind::Other:
                store.others.push_back(empty ? QVariant() : scan->value(cell));
                break;
            }
        }
        // The callback runs every ProgressStep rows; max(total, done) keeps the total at least the
        // rows read, also when more rows come than were counted or no count was taken.
        if (++done % ProgressStep == 0 && m_progress && !m_progress(done, std::max(total, done)))
            return false;
    }
    // Reserving used the counted total; unused capacity and pool space are released once the rows
    // are in.
    for (ColumnStore &store : m_store) {
        store.numbers.shrink_to_fit();
        store.days.shrink_to_fit();
        store.texts.shrink_to_fit();
        store.others.shrink_to_fit();
        store.pool.squeeze();
    }
    m_rowIds.shrink_to_fit();
    // The row count is the rows actually read, not the earlier count.
    m_count = int(m_rowIds.size());
    if (m_progress)
        m_progress(done, done);
    return true;
}

bool TableModel::rowMatches(int row, const QString &folded) const
{
    if (folded.isEmpty())
        return true;
    if (m_mode != Mode::Simple)
        return true; // the filter belongs to simple mode
    if (row < 0 || row >= m_count)
        return false;
    // Text columns test the pool's folded text; other columns are formatted as displayed and then
    // folded, so "234,5" finds an amount shown as "1.234,50".
    for (int c = 0; c < m_columns.size(); ++c) {
        const ColumnStore &store = m_store.at(size_t(c));
        if (store.kind == ColumnStore::Kind::Text) {
            if (store.pool.folded(store.texts.at(size_t(row))).contains(folded))
                return true;
            continue;
        }
        const QVariant raw = simpleValue(row, c);
        if (raw.isValid() && !raw.isNull() && TextFold::fold(formatValue(m_columns.at(c), raw)).contains(folded))
            return true;
    }
    return false;
}

QVariant TableModel::simpleValue(int row, int column) const
{
    // The sentinels NaN, NullDay and id 0 come back as a null QVariant.
    const ColumnStore &store = m_store.at(column);
    switch (store.kind) {
    case ColumnStore::Kind::Number: {
        const double v = store.numbers.at(row);
        return std::isnan(v) ? QVariant() : QVariant(v);
    }
    case ColumnStore::Kind::Date: {
        const qint64 d = store.days.at(row);
        return d == NullDay ? QVariant() : QVariant(QDate::fromJulianDay(d));
    }
    case ColumnStore::Kind::Text: {
        const uint32_t id = store.texts.at(row);
        return id == 0 ? QVariant() : QVariant(store.pool.text(id));
    }
    case ColumnStore::Kind::Other:
        return store.others.at(row);
    }
    return QVariant();
}

// ------------------------------------------------------- advanced pages ---

const TableModel::Page *TableModel::pageFor(int row) const
{
    // m_recent lists the cached page numbers from least to most recently used, each once; a hit
    // moves its number to the end.
    const int number = row / m_pageSize;
    auto it = m_pages.constFind(number);
    if (it != m_pages.constEnd()) {
        if (m_recent.last() != number) {
            m_recent.removeOne(number);
            m_recent.append(number);
        }
        return it.value();
    }
    try {
        // A miss reads the page, records it as most recent and then evicts; a database error
        // records its message and returns nullptr.
        auto *page = new Page{readPage(number)};
        m_pages.insert(number, page);
        m_recent.append(number);
        evict();
        return page;
    } catch (const DatabaseError &e) {
        m_lastError = e.message();
        return nullptr;
    }
}

void TableModel::evict() const
{
    // With m_maxPages at least 2 and the new page last in m_recent, eviction never drops the page
    // just read.
    while (m_pages.size() > m_maxPages) {
        const int oldest = m_recent.takeFirst();
        delete m_pages.take(oldest);
    }
}

bool TableModel::isAnchorRow(int row) const
{
    // Anchors are the rows at each multiple of the spacing and the row just before each: with a
    // spacing of 300, rows 299, 300, 599, 600 and so on; row 0 is never one.
    return row > 0 && ((row + 1) % m_anchorSpacing == 0 || row % m_anchorSpacing == 0);
}

void TableModel::noteRow(int row, const Record &record) const
{
    // Bookmarks are kept only for anchor rows, about two per spacing.
    if (isAnchorRow(row))
        m_anchors[row] = m_component.bookmarkOf(record);
}

void TableModel::noteMark(int row, const TableComponent::Bookmark &mark) const
{
    if (isAnchorRow(row))
        m_anchors[row] = mark;
}

QList<Record> TableModel::readPage(int number) const
{
    // Page 3 of 100-row pages covers rows 300 to 399, cut at m_count.
    const int first = number * m_pageSize;
    int last = std::min(m_count, first + m_pageSize) - 1;
    // With an estimated count the end of the view is unknown: a page past
    // the rows known to exist takes the exact count first; one within them
    // is read from the start's side.
    int end = m_count;
    bool endKnown = m_countExact || m_total >= 0;
    if (!endKnown && last >= m_atLeast) {
        end = exactCount();
        endKnown = true;
    } else if (!m_countExact && m_total >= 0) {
        end = int(m_total);
    }
    if (endKnown) {
        last = std::min(last, end - 1);
        // A page wholly past the end reads nothing.
        if (first > last)
            return {};
    }
    const int size = last - first + 1;

    // The nearest known record before the page and after it.
    int beforeRow = -1, afterRow = endKnown ? end : std::numeric_limits<int>::max();
    TableComponent::Bookmark beforeMark, afterMark;
    // consider keeps the closest candidate on each side; beforeRow starts at -1, the position
    // before the first row, and afterRow at the end, or at int's maximum while the end is unknown.
    auto consider = [&](int row, const TableComponent::Bookmark &mark) {
        if (row < first && row > beforeRow) {
            beforeRow = row;
            beforeMark = mark;
        } else if (row > last && row < afterRow) {
            afterRow = row;
            afterMark = mark;
        }
    };
    // The candidates are the nearest anchor below the page, the nearest above it, and the first
    // and last rows of every cached page.
    auto below = m_anchors.lower_bound(first);
    if (below != m_anchors.begin())
        consider(std::prev(below)->first, std::prev(below)->second);
    auto above = m_anchors.upper_bound(last);
    if (above != m_anchors.end())
        consider(above->first, above->second);
    for (auto it = m_pages.constBegin(); it != m_pages.constEnd(); ++it) {
        const QList<Record> &rows = it.value()->rows;
        if (rows.isEmpty())
            continue;
        const int start = it.key() * m_pageSize;
        consider(start, m_component.bookmarkOf(rows.first()));
        consider(start + int(rows.size()) - 1, m_component.bookmarkOf(rows.last()));
    }

    QList<Record> rows;
    // The shorter walk wins, forward on a tie: for rows 300 to 399 with known rows at 199 and
    // 1000, 100 rows lie before and 600 after, so the walk goes forward from 199 to 299.
    if (qint64(first) - 1 - beforeRow <= qint64(afterRow) - (last + 1)) {
        const TableComponent::Bookmark mark = walk(beforeRow, beforeMark, first - 1);
        // Page 0 is read from the start of the view without a bookmark.
        rows = m_component.fetchAfter(first == 0 ? nullptr : &mark, size);
    } else {
        const TableComponent::Bookmark mark = walk(afterRow, afterMark, last + 1);
        // A page ending at the view's end is read from the end without a bookmark; the rows are
        // then reversed into view order.
        rows = m_component.fetchBefore(last + 1 == end ? nullptr : &mark, size);
        std::reverse(rows.begin(), rows.end());
    }
    // Rows of the page that fall on anchor rows are remembered.
    for (int i = 0; i < rows.size(); ++i)
        noteRow(first + i, rows.at(i));
    return rows;
}

TableComponent::Bookmark TableModel::walk(int fromRow, const TableComponent::Bookmark &from, int toRow) const
{
    // Moves a bookmark from fromRow to toRow in batches of max(m_pageSize, WalkStep) keys: from -1
    // to 2499 with 100-row pages it fetches 1000, 1000 and 500 keys. fromRow -1 starts before the
    // first row, and every key passed on an anchor row is remembered.
    TableComponent::Bookmark mark = from;
    int row = fromRow;
    const int step = std::max(m_pageSize, WalkStep);
    while (row < toRow) {
        const int n = std::min(step, toRow - row);
        // Keys only: the walk needs where it is, not what the rows hold.
        const QList<TableComponent::Bookmark> keys = m_component.fetchBookmarksAfter(row < 0 ? nullptr : &mark, n);
        for (int i = 0; i < keys.size(); ++i)
            noteMark(row + 1 + i, keys.at(i));
        // A short batch means the view has fewer rows than counted, so the walk stops with an
        // error.
        if (keys.size() < n)
            throw DatabaseError(0, QStringLiteral("La tabla ha cambiado; vuelva a cargar la vista."));
        mark = keys.last();
        row += n;
    }
    while (row > toRow) {
        const int n = std::min(step, row - toRow);
        // Walking back from the exact count starts at the end without a bookmark.
        const QList<TableComponent::Bookmark> keys = m_component.fetchBookmarksBefore(row >= exactCount() ? nullptr : &mark, n);
        for (int i = 0; i < keys.size(); ++i)
            noteMark(row - 1 - i, keys.at(i));
        if (keys.size() < n)
            throw DatabaseError(0, QStringLiteral("La tabla ha cambiado; vuelva a cargar la vista."));
        mark = keys.last();
        row -= n;
    }
    return mark;
}

int TableModel::cachedRowCount() const
{
    // Sums the rows held in cached pages, short pages counted as read.
    int n = 0;
    for (const Page *page : m_pages)
        n += int(page->rows.size());
    return n;
}

// -------------------------------------------------------------- records ---

TableComponent::Bookmark TableModel::bookmarkAt(int row) const
{
    // Rows outside the view give an empty bookmark; so do database failures, with their message
    // recorded.
    if (row < 0 || row >= m_count)
        return {};
    if (m_mode == Mode::Simple) {
        // Rows hold their identity only: the key is read when asked for.
        try {
            return m_component.bookmarkOfRow(m_rowIds.at(size_t(row)));
        } catch (const DatabaseError &e) {
            m_lastError = e.message();
            return {};
        }
    }
    const Page *page = pageFor(row);
    const int at = row % m_pageSize;
    if (!page || at >= page->rows.size())
        return {};
    return m_component.bookmarkOf(page->rows.at(at));
}

Record TableModel::currentRecord(int row) const
{
    // Advanced mode answers from the page cache; simple mode moves the component to the row's
    // bookmark and returns the record there, read from the database.
    if (row < 0 || row >= m_count)
        return Record();
    if (m_mode == Mode::Advanced) {
        const Page *page = pageFor(row);
        const int at = row % m_pageSize;
        if (!page || at >= page->rows.size())
            return Record();
        return page->rows.at(at);
    }
    try {
        if (m_component.gotoBookmark(bookmarkAt(row)))
            return m_component.record();
    } catch (const DatabaseError &e) {
        m_lastError = e.message();
    }
    return Record();
}

int TableModel::locateRow(const TableComponent::Bookmark &mark) const
{
    if (!mark.isValid())
        return -1;
    // Rows already in memory are found without a query; in simple mode m_rowIds holds every row,
    // so a miss there is final.
    const int cached = rowOf(mark);
    if (cached >= 0 || m_mode == Mode::Simple)
        return cached;
    try {
        // The number of records before the mark is its row in the view.
        const qint64 before = m_component.countBefore(mark);
        // Past the rows known to exist, the row is shown among the exact
        // count's rows.
        if (!m_countExact && before >= m_atLeast)
            const_cast<TableModel *>(this)->settleCount();
        // At or past the count the mark has no row.
        if (before >= m_count)
            return -1;
        const int row = int(before);
        // The mark must still be in the view (it may have been filtered
        // out): the record after its predecessor is the mark itself.
        const int first = (row / m_pageSize) * m_pageSize;
        // back holds up to row - first + 1 keys before the mark, nearest first, reaching back to
        // row first - 1; its first key is the mark's predecessor.
        const QList<TableComponent::Bookmark> back = m_component.fetchBookmarksBefore(&mark, row - first + 1);
        const QList<TableComponent::Bookmark> self = back.isEmpty()
            ? m_component.fetchBookmarksAfter(nullptr, 1)
            : m_component.fetchBookmarksAfter(&back.first(), 1);
        if (self.isEmpty() || self.first().rowId != mark.rowId)
            return -1;
        // When back reached row first - 1, that key is kept as an anchor, so reading the mark's
        // page starts right next to it.
        if (first > 0 && back.size() == row - first + 1)
            m_anchors[first - 1] = back.last();
        return row;
    } catch (const DatabaseError &e) {
        m_lastError = e.message();
        return -1;
    }
}

int TableModel::rowOf(const TableComponent::Bookmark &mark) const
{
    // Simple mode searches every row identity; advanced mode finds only rows of cached pages.
    if (m_mode == Mode::Simple) {
        const auto it = std::find(m_rowIds.begin(), m_rowIds.end(), mark.rowId);
        return it == m_rowIds.end() ? -1 : int(it - m_rowIds.begin());
    }
    for (auto it = m_pages.constBegin(); it != m_pages.constEnd(); ++it) {
        const QList<Record> &rows = it.value()->rows;
        for (int i = 0; i < rows.size(); ++i)
            if (rows.at(i).rowId() == mark.rowId)
                return it.key() * m_pageSize + i;
    }
    return -1;
}

} // namespace molvar
