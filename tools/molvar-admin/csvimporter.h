#pragma once

#include <QString>

class QIODevice;

namespace molvar {

class Database;

// Loads the rows of a UTF-8 CSV file into one table of a database (a
// company's tables, or the global ones).
//
// The first line names the fields, matched ignoring case against the
// table's declared fields; the fields it leaves out are empty. Columns
// named after a calculated or lookup field of the table's main component
// (those an export adds) are ignored, so an exported file imports back;
// any other name is refused. Values are
// read as ValueText describes; an empty cell is an empty field. An automatic
// number left empty continues from the highest one in the table.
//
// All or nothing: the rows go in through one prepared statement inside one
// transaction, and the first bad row - a value that is not of its field's
// type, a text longer than its field's width, a NUL character, a cell count
// that differs from the header, a duplicate key - stops
// the import and undoes it. The refusal throws DatabaseError naming the data
// row (1-based, the header not counted), the line of the file where that
// row begins, and the field when there is one. Entirely empty lines are
// skipped.
class CsvImporter
{
public:
    explicit CsvImporter(Database &db);

    // Returns the number of rows imported.
    qint64 importFile(const QString &table, const QString &path);
    qint64 import(const QString &table, QIODevice &input);

private:
    Database &m_db;
};

} // namespace molvar
