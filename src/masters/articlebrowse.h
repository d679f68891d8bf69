#pragma once

#include <QString>

namespace molvar {

class TableComponent;

// What the articles' lookup window shows of the articles: its order, the
// article type of the type order ("Familia"), the letter of the alphabet
// tabs in the description order and the toggle "Solo articulos en stock".
// apply() puts the component in that view.
//
// The component filters only by a range over the leading fields of its
// order, so the stock condition (Stock > 0) leads the order while it is on:
// Stock, then the fields of the chosen order (after the type when a type is
// chosen). The articles shown are exactly those with stock; their order is
// by stock until the toggle is released. A letter of the description
// order is a range on the description too, and wins over the stock
// condition (one range cannot hold both).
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
