#pragma once

#include "gridcolumn.h"
#include "rowmark.h"
#include "tablecomponent.h"

#include <QAbstractTableModel>
#include <QList>
#include <QMap>
#include <QSet>

#include <functional>
#include <map>
#include <vector>

namespace molvar {

// The rows of a table component as a read-only grid model.
//
// Advanced mode (the default) never holds the whole view. Rows are read in
// keyed pages of pageSize() records (fetchAfter/fetchBefore), at most
// maxPages() pages are kept (least recently used first out), and the row
// count is one COUNT taken when the view is (re)set.
//
// Reaching a row far from every cached page: a page can only be read after
// or before a known record, so the model keeps sparse anchors, the
// bookmarks of the records on both sides of every block boundary (a block
// is anchorSpacing() rows, a multiple of the page size, chosen so that at
// most about 2,000 anchors exist whatever the size of the view). A page is
// read from the nearest known record: a cached page, an anchor, the start
// or the end of the view (the end is exact because the count is known).
// When that record is not next to the page, the model walks to it in big
// keyed steps, reading records and dropping them at once, and keeps the
// anchors it passes. So a jump costs the rows up to the nearest known
// record: the first jump into the middle of a big view reads half of it
// once, whole records with their lookups (tens of microseconds a row:
// seconds at 100,000 rows, far longer at a million), and later jumps
// anywhere already walked read at most one block. Rows are never addressed
// by OFFSET. Memory stays bounded whatever the size of the view: a few
// pages plus at most about 2,000 anchors. A read of the key columns alone
// in the component would make the walk many times cheaper; until then a
// far first jump is the price of exact row numbers.
//
// Opening does not wait for a full count where it is costly (PostgreSQL,
// a view without conditions over thousands of rows, see
// TableComponent::estimateCount): the row count starts as the planner's
// estimate, and the exact count is taken just after, when the event loop
// runs again (settleCount()), the difference then inserted or removed at
// the end as rows. Until then only the rows known to exist are read from
// the start of the view; a page past them, a row located by its bookmark
// or a read from the end takes the exact count first, so no row is ever
// placed by the estimate. countIsExact() tells the footer whether the
// count is final.
//
// Simple mode reads every record of the view once, in one pass through the
// engine's client interface (TableComponent::scan), and keeps only the shown
// columns' values, one typed vector per column (numbers as doubles, dates as
// 32-bit day numbers, texts as ids into a pool of distinct texts), plus the
// row identity of each row; sorting, filtering and grouping then happen in
// memory (SimpleViewProxy on top, which sorts on SortKeyRole and filters
// with rowMatches()). The load reports its progress and can be stopped.
//
// The model follows its table: a change posted through any cursor of the
// same database (another window, logic writing the table) makes it read
// its pages again (reload()), between aboutToRefresh() and refreshed(),
// so that the window can keep its current record. While its own cursor is
// in edit or insert state (an editor is open on it) the window reads again
// after the editor, and the model leaves the change alone.
//
// Database errors while reading are caught: the cells read empty and
// lastError() tells what happened, so a failing page never throws into
// the event loop.
class TableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum class Mode { Advanced, Simple };
    enum Role {
        RawValueRole = Qt::UserRole + 1, // the value as read: double, QDate, QString, or empty
        FormatRole,                     // headerData: the column's GridColumn::Format as int
        SortKeyRole                     // what simple mode sorts on: names in the lists' order
    };
    // Rows read so far and rows of the view; false stops the load.
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    // The columns as declared; the model shows them as shown() makes them.
    TableModel(TableComponent &component, QList<GridColumn> columns, QObject *parent = nullptr);
    ~TableModel() override;

    TableComponent &component() const { return m_component; }
    // The columns as the grid shows them (see shown()): what the header,
    // the order and group selectors and the export read.
    const QList<GridColumn> &columns() const { return m_columns; }
    // Replaces the columns and reloads (a grid that gains columns).
    void setColumns(QList<GridColumn> columns);
    // Declared columns as shown: a column without a title of its own (none,
    // or the field's name) takes the field's title (FieldTitles), and a
    // plain-text column over an amount (a money field, a calculated amount,
    // a lookup of a money field) shows "#,0.00" right aligned.
    QList<GridColumn> shown(QList<GridColumn> columns) const;

    Mode mode() const { return m_mode; }
    // Switches the mode and reloads. Returns false when the load of simple
    // mode was stopped through the progress callback (or failed): the
    // model is then back in advanced mode.
    bool setMode(Mode mode);
    // Called every few thousand rows while simple mode loads.
    void setProgress(Progress progress) { m_progress = std::move(progress); }
    // Whether a row of simple mode shows `folded` (TextFold::fold of the
    // filter text) in any column, compared folded as the word search does.
    bool rowMatches(int row, const QString &folded) const;
    int pageSize() const { return m_pageSize; }
    int maxPages() const { return m_maxPages; }
    // Both take effect at the next reload(); pages of at least 2 rows, at
    // least 2 pages.
    void setPageSize(int rows);
    void setMaxPages(int pages);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The whole record of a row (all the component's fields), read from the
    // cache in advanced mode and from its bookmark in simple mode (which
    // moves the component onto it). Invalid for a row out of range.
    Record currentRecord(int row) const;
    TableComponent::Bookmark bookmarkAt(int row) const;
    // The row of a bookmark when it is in a cached page (advanced) or in
    // memory (simple); -1 otherwise.
    int rowOf(const TableComponent::Bookmark &mark) const;
    // The row of any record of the view, cached or not: -1 when the view
    // does not hold it. In advanced mode a record outside the cached pages
    // is counted in the order's index, and the record just before its page
    // is kept as an anchor, so that showing the row reads one page.
    int locateRow(const TableComponent::Bookmark &mark) const;

    // Forgets every page, anchor and loaded row and counts the view again:
    // after a change of the data, order, range or filter of the component.
    void reload();
    // Whether rowCount() is the exact count of the view (see above).
    bool countIsExact() const { return m_countExact; }
    // Takes the exact count now if it is not known yet, and makes rowCount()
    // that count (rows inserted or removed at the end).
    void settleCount();
    // Rows counted exactly at open before an estimate may stand in for the
    // rest (see TableComponent::estimateCount); takes effect at reload().
    void setCountProbe(int rows) { m_countProbe = rows; }

    // Marks the records `mark.rows` names (see RowMark): grey, struck
    // through, and the mark's text in its column. Reloads.
    void setRowMark(RowMark mark);
    const RowMark &rowMark() const { return m_mark; }
    // Whether the record of a row is marked.
    bool isMarked(int row) const;

    // Whether a change of the table through another cursor reloads the
    // model (the default).
    void setFollowsTable(bool follow) { m_followsTable = follow; }

    // The value of a cell as shown by the grid.
    static QString formatValue(const GridColumn &column, const QVariant &raw);

    // Rows held in pages now (advanced) and the most it may hold.
    int cachedRowCount() const;
    int maxCachedRows() const { return m_pageSize * m_maxPages; }
    int anchorCount() const { return int(m_anchors.size()); }
    int anchorSpacing() const { return m_anchorSpacing; }
    QString lastError() const { return m_lastError; }

Q_SIGNALS:
    // Around the reload that a change of the table made by another cursor
    // causes: the window notes its current record before and shows it
    // again after.
    void aboutToRefresh();
    void refreshed();

private:
    struct Page;

    void tableChanged(const QString &table);
    struct ColumnStore;

    void resetAdvanced();
    bool loadSimple();
    const Page *pageFor(int row) const;
    QList<Record> readPage(int page) const;
    // Walks from the known record at `fromRow` (-1: before the start, m_count:
    // past the end) to `toRow` and returns its bookmark.
    TableComponent::Bookmark walk(int fromRow, const TableComponent::Bookmark &from, int toRow) const;
    void noteRow(int row, const Record &record) const;
    void noteMark(int row, const TableComponent::Bookmark &mark) const;
    bool isAnchorRow(int row) const;
    void evict() const;
    // The exact count, taken once (the rows are reported later, by
    // settleCount() from the event loop, when it differs).
    int exactCount() const;
    QVariant rawValue(const Record &record, int column) const;
    QVariant simpleValue(int row, int column) const;

    TableComponent &m_component;
    QList<GridColumn> m_columns;
    Mode m_mode = Mode::Advanced;
    int m_pageSize = 100;
    int m_maxPages = 5;
    int m_count = 0;
    // The count: exact, or an estimate with at least m_atLeast rows, the
    // exact count (m_total) taken when first needed.
    bool m_countExact = true;
    int m_atLeast = 0;
    mutable qint64 m_total = -1;
    int m_countProbe = 5000;
    int m_countGeneration = 0;

    // advanced mode
    mutable QMap<int, Page *> m_pages;   // by page number
    mutable QList<int> m_recent;          // page numbers, most recent last
    mutable std::map<int, TableComponent::Bookmark> m_anchors;
    int m_anchorSpacing = 0;

    // simple mode
    std::vector<ColumnStore> m_store;
    std::vector<qint64> m_rowIds;
    Progress m_progress;

    RowMark m_mark;
    QSet<qint64> m_marked; // row identities, read at each reload

    mutable QString m_lastError;
    bool m_followsTable = true;
};

} // namespace molvar
