#pragma once

#include <QString>

class QIODevice;

namespace molvar {

class Database;

// Writes every row of a table, in primary-key order (the table's natural
// order when it has no key), as CSV or as JSON.
//
// The columns are the stored fields in declared order, then the calculated
// and the lookup fields of the table's main component (the one the tools
// use, see ComponentCatalog::mainComponentOf); a table without component
// gives its stored fields only.
//
//   CSV   a header line with the field names, then one line per row, values
//         as ValueText writes them, an empty field as an empty cell; cells
//         are quoted when they hold a comma, a quote or a line break.
//   JSON  an array with one object per row, keyed by field name in column
//         order: numbers as JSON numbers with every digit that tells the
//         double apart, booleans as true/false, dates "YYYY-MM-DD", times
//         "HH:MM:SS", date-times "YYYY-MM-DDTHH:MM:SS", bytes in base64, an
//         empty field as null.
//
// The rows are read on the database's read-only twin in one pass through the
// engine's own client interface (TableComponent::scan: the SQLite C API, or
// libpq in single-row mode), with the totals worked out by the same
// functions as every fetched record, and written out a page of rows at a
// time, so memory does not grow with the table. One statement reads them
// all: the export is one consistent snapshot of the table.
class TableExporter
{
public:
    enum class Format { Csv, Json };

    explicit TableExporter(Database &db);

    // Rows per write to the device; 1000 unless told.
    void setPageSize(int rows) { m_pageSize = rows > 0 ? rows : 1; }

    // Returns the number of rows written. Throws DatabaseError for an
    // unknown table, a failed read or a failed write.
    qint64 exportTable(const QString &table, Format format, QIODevice &out);

private:
    Database &m_db;
    int m_pageSize = 1000;
};

} // namespace molvar
