#pragma once

namespace molvar {

class TableComponent;

// The stock counters of an article ("Stock", "Entradas", "Salidas"), moved
// one unit at a time from the articles' lookup window. Each operation
// works on the current record of the component (in browse state), posts
// it, and on a failure cancels the edit and passes the error on.
class ArticleStock
{
public:
    // One unit in: Stock + 1, Entradas + 1.
    static void addUnit(TableComponent &articles);
    // One unit out: Stock − 1, Salidas + 1.
    static void removeUnit(TableComponent &articles);
    // Stock, Entradas and Salidas back to 0.
    static void reset(TableComponent &articles);
};

} // namespace molvar
