#pragma once

#include "record.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <QSqlQuery>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

struct pg_result;

namespace molvar {

class Database;
class DatabaseError;
class RowScan;
struct ComponentDef;
struct TableDef;

// A named view of one table with its own order, range, word filter, master
// link, calculated and lookup fields: the cursor every window and operation
// works through. Navigation reads keyed pages (the row after or before a
// key, in the view's order), never offsets, so it costs the same on a
// table of ten rows and of ten million.
//
// Errors are thrown as DatabaseError; a hook's "abort" is thrown as
// AbortError and leaves the component in the state it was in.
class TableComponent
{
public:
    enum class State { Inactive, Browse, Edit, Insert };
    enum class ErrorAction { Fail, Abort, Retry };

    using ErrorHook = std::function<ErrorAction(TableComponent &, const DatabaseError &)>;
    using RecordHook = std::function<void(TableComponent &)>;
    using CalcHook = std::function<void(Record &)>;

    // Where a bookmark points: the row and its place in the order.
    struct Bookmark
    {
        qint64 rowId = 0;
        QVariantList key;
        bool isValid() const { return rowId != 0; }
    };

    TableComponent(Database &db, const ComponentDef &def);
    // A plain view of a table without calculated or lookup fields.
    TableComponent(Database &db, const QString &table, const QString &name = QString());
    ~TableComponent();
    TableComponent(const TableComponent &) = delete;
    TableComponent &operator=(const TableComponent &) = delete;

    const QString &name() const { return m_name; }
    const TableDef &table() const { return *m_table; }
    const ComponentDef *definition() const { return m_def; }
    Database &database() const { return m_db; }
    std::shared_ptr<const RecordLayout> layout() const { return m_layout; }

    // --- opening -------------------------------------------------------
    void open();  // positions on the first record
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    void setPageSize(int rows) { m_pageSize = rows > 1 ? rows : 2; }

    // --- order, range, filter, master link -----------------------------
    void setPrimaryOrder();
    void setIndexName(const QString &index);  // a named secondary index
    void setOrderFields(const QStringList &fields);
    const QString &indexName() const { return m_indexName; }
    const QStringList &orderFields() const { return m_orderFields; }
    // Only records whose leading order fields lie between low and high
    // (compared field by field in order) are visible.
    void setRange(const QVariantList &low, const QVariantList &high);
    void cancelRange();
    // Only records whose folded `fields` contain every word of `text`. A
    // field may be a lookup field (the looked-up text is searched, with no
    // search index).
    void setWordFilter(const QStringList &fields, const QString &text);
    // Only records where at least one of the `alternatives` (each a list of
    // fields, read together) contains every word of `text`: {{"Nombre"},
    // {"Nompaciente"}} keeps the records whose one name or the other holds
    // all the words. The search index of all the fields together narrows
    // the rows first.
    void setWordFilterAny(const QList<QStringList> &alternatives, const QString &text);
    void clearWordFilter();

    // Conditions on single fields, joined with and to the range, the master
    // link and the word filter, whatever the order ("Stock > 0"). An empty
    // field compares as 0 or empty text, so "Stock > 0" hides it.
    enum class Comparison { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };
    void addCondition(const QString &field, Comparison comparison, const QVariant &value);
    void clearConditions();
    // Shows the records whose `detailFields` equal the master's current
    // `masterFields`, and follows the master as it moves.
    void setMaster(TableComponent *master, const QStringList &masterFields, const QStringList &detailFields);
    TableComponent *master() const { return m_master; }
    // Closes the cursor and unhooks it from its master and its details: a
    // window's cursor, given up when the window closes, then outlives the
    // data module it came from harmlessly until the window is deleted.
    void detach();

    // --- cursor ---------------------------------------------------------
    void first();
    void last();
    bool next();   // false (and eof()) at the last record
    bool prior();  // false (and bof()) at the first record
    int moveBy(int distance); // returns the distance moved
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    bool isEmpty() const { return m_rows.isEmpty(); }
    // Exact match of the leading order fields; unmoved when not found.
    bool findKey(const QVariantList &values);
    // First record at or after the values of the leading order fields; the
    // last record when there is none.
    bool findNearest(const QVariantList &values);
    // First record, in the view's order, with the given field values.
    bool locate(const QStringList &fields, const QVariantList &values);
    Bookmark bookmark() const;
    bool gotoBookmark(const Bookmark &mark);
    void refresh();
    // Cursor guard: a component past its last record (eof after a failed
    // next) makes that last record current again; an empty one stays at
    // its end, so the caller's end test still stops the command.
    void guardCursor();
    // The field of the last visible record in the view's order, read alone
    // (the next number of a series: the last number + 1); empty when none.
    QVariant lastValue(const QString &field);
    // Counts the visible records (a full count: for footers, not for paging).
    qint64 recordCount();
    // The number of visible records as a grid opens, without the full count
    // where it is costly: PostgreSQL keeps no row count, and counting a
    // table reads all of it. A view without conditions over more rows than
    // `probe` (counted exactly, a bounded count) is estimated from the
    // planner's statistics (rows per page times the table's pages now);
    // every other view is counted. `atLeast` rows are known to exist.
    struct CountEstimate
    {
        qint64 rows = 0;
        qint64 atLeast = 0;
        bool exact = true;
    };
    CountEstimate estimateCount(qint64 probe = 5000);
    // The number of visible records before the bookmarked one in the view's
    // order: its row in a grid. Counts over the order's index.
    qint64 countBefore(const Bookmark &mark);
    // The sum of a stored numeric field over the visible records (0 when
    // there are none): a footer's total without reading the rows.
    double sumOf(const QString &field);

    // Keyed pages for grids: up to `limit` records after (or before, nearest
    // first) the given key; from the start (or the end) without one.
    QList<Record> fetchAfter(const Bookmark *after, int limit);
    QList<Record> fetchBefore(const Bookmark *before, int limit);
    Bookmark bookmarkOf(const Record &record) const;
    // The bookmark of a visible row known by its identity (its key read
    // alone); invalid when the view does not show it.
    Bookmark bookmarkOfRow(qint64 rowId) const;
    // The same walk reading keys only (the row identity and the order's
    // fields, no lookups, no totals): for grids that move far in one go.
    QList<Bookmark> fetchBookmarksAfter(const Bookmark *after, int limit);
    QList<Bookmark> fetchBookmarksBefore(const Bookmark *before, int limit);

    // Every visible record in the view's order in one pass through the
    // engine's own client interface (see RowScan), for whole-view work.
    // `fields` are layout indexes (every field when empty); asking for a
    // calculated field reads what its totals need and fills the scan's
    // record() as a fetched record would be. The scan holds the connection
    // until it is destroyed.
    std::unique_ptr<RowScan> scan(const QList<int> &fields = {}) const;

    // --- current record ---------------------------------------------------
    // The current record (the edit buffer while editing or inserting).
    const Record &record() const;
    QVariant value(const QString &field) const { return record().value(field); }
    double asFloat(const QString &field) const { return record().asFloat(field); }
    QString asString(const QString &field) const { return record().asString(field); }
    // Throws DatabaseError, the field unchanged, for a value with which the
    // record's document amounts cannot be calculated (an amount too large).
    void setValue(const QString &field, const QVariant &value);
    bool isModified() const { return m_modified; }

    // --- editing ----------------------------------------------------------
    void append();
    void edit();
    void post();
    void cancel();
    void remove(); // delete the current record

    // The number an automatic field of `table` takes next (the largest + 1,
    // 1 for the first), inside the caller's write transaction, which on
    // PostgreSQL it holds as the table's numbering lock until it ends.
    static qint64 nextAutoIncrement(Database &db, const TableDef &table, const QString &field);
    // Inside the caller's write transaction: holds the numbering of
    // `scope` (a table and what it numbers by, "cabalb.Albaran.A") against
    // other sessions until the transaction ends, so that the largest number
    // read next is still the largest when the new one is stored.
    static void lockNumbering(Database &db, const QString &scope);

    // --- hooks ------------------------------------------------------------
    // Replaces every before-delete step.
    void setBeforeDelete(RecordHook hook) { m_beforeDelete = std::move(hook); }
    // Adds a before-delete step after the ones already there (the deletion
    // log, then the rules of the data): each runs in the delete's
    // transaction, and any that throws stops the delete.
    void addBeforeDelete(RecordHook hook);
    // Adds a step run by post() before the record is written, inside the
    // post's transaction, with the component in insert or edit state: it
    // may check the record (throwing refuses the post) or set fields from
    // what is stored now (a number taken under the write lock). Steps chain
    // in the order added.
    void addBeforePost(RecordHook hook);
    void setOnPostError(ErrorHook hook) { m_onPostError = std::move(hook); }
    void setOnEditError(ErrorHook hook) { m_onEditError = std::move(hook); }
    void setOnDeleteError(ErrorHook hook) { m_onDeleteError = std::move(hook); }
    // Runs after the built-in document amounts of the component.
    void setCalcFields(CalcHook hook) { m_calcFields = std::move(hook); }
    void setAfterScroll(RecordHook hook) { m_afterScroll = std::move(hook); }

private:
    struct Condition
    {
        QString sql;
        QVariantList params;
    };

    void init();
    void resolveOrder();
    // The word filter's fields, words and search index, without moving.
    void prepareWordFilter(const QStringList &fields, const QString &text);
    QString selectClause() const;
    QString lookupColumn(int lookup) const;
    int lookupIndex(const QString &name) const;
    std::shared_ptr<const std::unordered_map<double, std::optional<QByteArray>>> lookupValues(int lookup) const;
    bool searchDriven() const;
    QString matchExpression() const;
    // Which conditions of the view: all of them, or the word filter's
    // alone, or all but the word filter's.
    enum class Part { All, Words, NotWords };
    Condition baseCondition(Part part = Part::All) const;
    bool hasWordFilter() const;
    // The folded text the word filter searches (SQL over the row "t").
    QString wordHaystack() const;
    QString orderClause(bool descending) const;
    QList<Record> runSelect(const Condition &extra, bool descending, int limit) const;
    QList<Record> selectRows(const Condition &extra, bool descending, int limit) const;
    // The word search on PostgreSQL: the ordered scan on a budget of rows,
    // then, past it, the search index's matches sorted. False when the
    // view has no word filter (or the engine is SQLite).
    bool selectWords(const Condition &extra, bool descending, int limit, QList<Record> &rows) const;
    QList<Record> selectByIds(const QVariantList &ids, bool descending, int limit) const;
    QList<Condition> seekBands(const QVariantList &key, bool forward, bool inclusive) const;
    QList<Record> seek(const QVariantList &key, bool forward, bool inclusive, int limit) const;
    QList<Bookmark> selectKeys(const Condition &extra, bool descending, int limit) const;
    QList<Bookmark> seekKeys(const Bookmark *from, bool forward, int limit) const;
    // " WHERE …" of the view plus `extra` (empty when there is no
    // condition); appends the values to bind to `params`.
    QString whereClause(const Condition &extra, QVariantList &params) const;
    // " WHERE … ORDER BY … LIMIT n" of the view plus `extra`; appends the
    // values to bind to `params`.
    QString whereOrderLimit(const Condition &extra, bool descending, int limit, QVariantList &params) const;
    Record readRow(const QSqlQuery &q) const;
    // The records of a page read through libpq on PostgreSQL (same columns
    // as readRow), before their calculated fields.
    QList<Record> readRows(const pg_result *result) const;
    // False (the record marked) when its document amounts cannot be calculated.
    bool calculate(Record &record) const;
    QVariantList keyOf(const Record &record) const;
    QVariant toEngine(const QString &field, const QVariant &value) const;
    FieldType keyType(int i) const;
    // Order column i in SQL (its name sort key for a name) and a key value
    // as bound against it.
    QString keyTerm(int i) const;
    QVariant keyToEngine(int i, const QVariant &value) const;
    void setPage(QList<Record> rows, int pos);
    // Makes the first of `rows` current, with the rest as the page after it.
    void landOn(QList<Record> rows);
    void scrolled();
    void checkBrowse();
    void ensureBrowseForMove();
    void unlockCurrent();
    void positionOn(const Record &record);
    void doInsert();
    void doUpdate();
    void assignAutoIncrements();
    ErrorAction handle(const ErrorHook &hook, const DatabaseError &error);
    void addDetail(TableComponent *detail);
    void removeDetail(TableComponent *detail);
    void masterMoved();

    Database &m_db;
    const ComponentDef *m_def = nullptr;
    const TableDef *m_table = nullptr;
    QString m_name;
    std::shared_ptr<const RecordLayout> m_layout;

    State m_state = State::Inactive;
    int m_pageSize = 50;

    QString m_indexName;
    QStringList m_orderFields;   // declared order (table spelling)
    QStringList m_keyColumns;    // order fields plus the row identity when needed
    QList<bool> m_keyByName;     // per key column: ordered by its name sort key
    bool m_uniqueOrder = false;

    QVariantList m_rangeLow, m_rangeHigh;
    bool m_hasRange = false;
    struct FieldCondition
    {
        QString field;
        Comparison comparison;
        QVariant value;
    };
    QList<FieldCondition> m_conditions;
    QStringList m_filterFields;
    // Lookup fields of the word filter (indexes into the declaration's
    // lookups), searched through their subqueries after m_filterFields.
    QList<int> m_filterLookups;
    QStringList m_filterWords;
    // Set by the word filter of several alternatives (m_filterFields then
    // holds all their fields).
    QList<QStringList> m_filterAlternatives;
    const struct SearchIndex *m_searchIndex = nullptr;
    // Whether the trigram index drives the filtered query (few matches) or
    // the order's index is scanned and filtered (many): decided once per
    // filter, by a first page found on a budgeted scan or else by counting
    // the index's matches up to a bound.
    mutable int m_searchDriven = -1;
    // Rows the ordered scan of a word search may examine on PostgreSQL
    // before the search index serves the page instead.
    static constexpr int kWordScanBudget = 3000;

    TableComponent *m_master = nullptr;
    QStringList m_masterFields, m_detailFields;
    QList<TableComponent *> m_details;

    QList<Record> m_rows; // a window of consecutive records in order
    int m_pos = -1;
    bool m_bof = true, m_eof = true;

    Record m_buffer;      // edit buffer
    Record m_original;    // the record as it was before edit()
    QList<bool> m_dirty;
    bool m_modified = false;
    qint64 m_lockedRow = 0;

    RecordHook m_beforeDelete, m_afterScroll, m_beforePost;
    ErrorHook m_onPostError, m_onEditError, m_onDeleteError;
    CalcHook m_calcFields;
};

} // namespace molvar
