#pragma once

#include <QString>

namespace molvar {

class Database;
struct TableDef;

// The declared table a tool is asked to work on, checked against the
// database it was opened on: company tables live in a company's database,
// global tables in the global one, and the user's work tables are never
// reached by the tools.
class TableTarget
{
public:
    // By SQL name or file name, ignoring case. Throws DatabaseError with a
    // message for the user when the table is unknown or lives elsewhere.
    static const TableDef &resolve(const Database &db, const QString &name);
};

} // namespace molvar
