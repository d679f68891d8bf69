#pragma once

#include <QString>

namespace molvar {

class TableComponent;

// The codes of the master tables that number their records themselves.
class MasterCodes
{
public:
    // The code a new record takes: the last code of the table in its
    // primary order plus 1, or 1 when the table is empty. Read from the
    // whole table, whatever range or filter the component shows.
    static double next(TableComponent &table, const QString &codeField = QStringLiteral("Codigo"));

    // "Añadir" of the code tables: goes to the last record and appends a
    // record with the next code. The component is left in insert state.
    static void appendWithNextCode(TableComponent &table, const QString &codeField = QStringLiteral("Codigo"));
};

} // namespace molvar
