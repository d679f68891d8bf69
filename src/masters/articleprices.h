#pragma once

namespace molvar {

class TableComponent;

// The supplier prices of an article (component "articulop"): what a price
// row costs once the supplier's discount is taken off.
class ArticlePrices
{
public:
    // Final cost: purchase − purchase × discount / 100, not rounded (the
    // discount is a whole percent).
    static double cost(double purchase, double discount);

    // Writes the cost of the row being edited or inserted from its
    // "Compra" and "Dto"; a row in browse state is left alone. Returns
    // whether the row was in edit state.
    static bool recomputeCost(TableComponent &prices);
};

} // namespace molvar
