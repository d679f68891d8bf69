#pragma once

#include "record.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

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
// A scan holds its connection: finish or destroy it before the connection
// runs anything else. Errors are thrown as DatabaseError.
class RowScan
{
public:
    struct Column
    {
        int field = -1;           // layout index
        FieldType type = FieldType::Text;
        bool feedsRecord = false; // read into record() (what the totals need)
    };
    using Calculate = std::function<void(Record &)>;

    // `sql` with '?' placeholders and their values as bound by the dialect;
    // its first column is the row identity, then one column ("cell") per
    // entry of `columns`, each a stored or lookup field.
    RowScan(Database &db, const QString &sql, const QVariantList &params, QList<Column> columns,
            std::shared_ptr<const RecordLayout> layout, Calculate calculate, bool fillRecord);
    ~RowScan();
    RowScan(const RowScan &) = delete;
    RowScan &operator=(const RowScan &) = delete;

    // The next row; false at the end.
    bool next();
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
    // The cell as the data layer reads it (Dialect::fromEngine).
    QVariant value(int cell) const;

    // The row as a record (see above).
    const Record &record() const { return m_record; }

private:
    class Source;
    class SqliteSource;
    class PostgresSource;

    Database &m_db;
    std::unique_ptr<Source> m_source;
    QList<Column> m_columns;
    Record m_record;
    Calculate m_calculate;
    bool m_fill = false;
    QList<int> m_calculated;  // layout indexes of the calculated fields
};

} // namespace molvar
