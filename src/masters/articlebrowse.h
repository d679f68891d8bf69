#pragma once

#include <QString>

namespace molvar {

class TableComponent;

// What the articles' lookup window shows of the articles: its order, the
// article type of the type order ("Familia"), the letter of the alphabet
// tabs in the description order and the toggle "Solo articulos en stock".
// apply() puts the component in that view.
//
// The type and the letter are ranges over the leading field of their order;
// the stock toggle is a condition (Stock > 0) on top of any of them, so the
// articles keep the chosen order.
class ArticleBrowse
{
public:
    enum class Order { Code, Description, Type };

    Order order = Order::Code;
    // The type of the type order; 0: every type. Ignored in the other orders.
    double type = 0;
    // The tab of the description order: descriptions from the letter up to
    // the letter followed by "zzz"; empty ("*"): every description.
    QString letter;
    bool inStockOnly = false;

    void apply(TableComponent &articles) const;
    // The component back to its own order, without range.
    static void release(TableComponent &articles);
};

} // namespace molvar
