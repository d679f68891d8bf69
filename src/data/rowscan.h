#pragma once

#include "calculatedfields.h"
#include "record.h"
#include "totalskind.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

struct sqlite3_stmt;

namespace molvar {

class Database;

// One pass over every visible record of a view, in its order, read through
// the engine's own client interface on the view's connection: a prepared
// statement stepped with the SQLite C API, or a single-row-mode query
// through libpq on PostgreSQL. Nothing goes through QSqlQuery or a QVariant
// per cell unless asked for, so whole-table work (exports, "Modo simple")
// reads at the engine's pace.
//
// The scan reads the stored and lookup fields it was built with ("cells"),
// plus the fields the view's totals need when a calculated field is asked
// for. record() holds the typed values of the fields read and the
// calculated fields of the row, worked out by the view's own calculation
// (the same DocumentTotals functions as every fetched record); it is filled
// only when the scan was asked for it.
//
// A view whose only calculation is its totals family gives the scan that
// family instead: the amounts are then worked out from the cells' doubles
// (CalculatedFields::compute, no Record and no QVariant per row) and read
// with amount(); record() is then built only when asked for, from the same
// values.
//
// A scan holds its connection: finish or destroy it before the connection
// runs anything else. Errors are thrown as DatabaseError.
class RowScan
{
public:
    // A lookup field served from the values of a small table read once
    // before the scan, instead of a subquery per row: its cell's SQL column
    // is the local key (a number), and the cell reads as the text the
    // subquery would have given - that of the first row of the source, by
    // row identity, whose key equals it; empty when none does or the key is
    // empty or not a number.
    using LookupValues = std::unordered_map<double, std::optional<QByteArray>>;

    struct Column
    {
        int field = -1;           // layout index
        FieldType type = FieldType::Text;
        bool feedsRecord = false; // read into record() (what the totals need)
        std::shared_ptr<const LookupValues> lookup; // set: a lookup served from its values
    };
    using Calculate = std::function<void(Record &)>;

    // `sql` with '?' placeholders and their values as bound by the dialect;
    // its first column is the row identity, then one column ("cell") per
    // entry of `columns`, each a stored or lookup field.
    RowScan(Database &db, const QString &sql, const QVariantList &params, QList<Column> columns,
            std::shared_ptr<const RecordLayout> layout, Calculate calculate, bool fillRecord,
            TotalsKind totals = TotalsKind::None);
    ~RowScan();
    RowScan(const RowScan &) = delete;
    RowScan &operator=(const RowScan &) = delete;

    // The next row; false at the end.
    bool next();

    // Bounds the work of the statement to about `steps` steps of the
    // engine's virtual machine (SQLite only; returns false where the engine
    // has no such bound): past it next() returns false and overBudget() is
    // true, the rows read so far being only the first ones. Call before the
    // first next(). The budget is the connection's SQLite progress handler
    // while the scan runs, removed when it ends: not for a connection that
    // keeps a handler of its own (ReadOnlySession's time limit).
    bool setWorkBudget(int steps);
    bool overBudget() const;
    qint64 rowId() const;

    int cellCount() const { return int(m_columns.size()); }
    // The cell of a layout field; -1 when it is not read (calculated
    // fields are in record()).
    int cellOf(int field) const;
    const Column &column(int cell) const { return m_columns.at(cell); }
    bool isNull(int cell) const;
    double number(int cell) const;   // 0 for an empty cell
    // The bytes of a text cell as the engine holds them (UTF-8); dates and
    // times in their ISO text on both engines; empty for an empty cell.
    QByteArrayView text(int cell) const;
    // A cell read in one step: false for an empty cell, else its text as
    // text() gives it, or its number.
    bool readText(int cell, QByteArrayView &out) const;
    bool readNumber(int cell, double &out) const;
    // The cell as the data layer reads it (Dialect::fromEngine).
    QVariant value(int cell) const;

    // A calculated field of the row (a layout index); empty when the field
    // is empty.
    std::optional<double> amount(int field) const;
    // Whether a step of the row's totals failed (see DocumentTotals).
    bool calculationFailed() const;

    // The row as a record (see above).
    const Record &record() const;

private:
    class Source;
    class SqliteSource;
    class PostgresSource;

    Database &m_db;
    std::unique_ptr<Source> m_source;
    sqlite3_stmt *m_stmt = nullptr; // the SQLite statement, read directly cell by cell
    QList<Column> m_columns;
    void computeTotals();
    void fillRecord() const;
    void resolveLookups();
    // The looked-up text of a cell served from its values; null when the
    // row has none.
    const QByteArray *mapped(int cell) const { return m_mapped.at(cell); }
    bool isMapped(int cell) const { return m_hasLookups && m_columns.at(cell).lookup; }

    bool m_hasLookups = false;
    QList<const QByteArray *> m_mapped; // by cell

    mutable Record m_record;
    Calculate m_calculate;
    bool m_fill = false;
    QList<int> m_calculated;  // layout indexes of the calculated fields

    // Totals from the cells (see above)
    TotalsKind m_totals = TotalsKind::None;
    QList<int> m_inputCells;   // by input slot: the cell, or -1
    int m_regimeCell = -1;
    QList<int> m_slotOfField;  // by layout index: the amount's slot, or -1
    CalculatedFields::Values m_values;
    bool m_failed = false;
    QByteArray m_regimeBytes;  // the regime last made into a QString
    mutable bool m_recordStale = true;
};

} // namespace molvar
