#pragma once

namespace molvar {

class Database;
class TableComponent;

// Expense concepts (`conceptosgi`): the groups supplier invoices are filed
// under.
class ExpenseConcepts
{
public:
    // The highest code + 1 (1 for the first), whatever order a window
    // shows the concepts in.
    static double nextCode(Database &db);
    // Appends a concept with the next code to `concepts`.
    static void appendNew(TableComponent &concepts);
};

} // namespace molvar
