/*
 * Computes the cost of an article's price row as the purchase less its percent discount, and
 * writes it only into a row being edited or inserted.
 */
#include "articleprices.h"

#include "tablecomponent.h"

namespace molvar {

double ArticlePrices::cost(double purchase, double discount)
{
    // Compra 200 with Dto 15 gives 200 − 30 = 170.
    return purchase - purchase * discount / 100.0;
}

bool ArticlePrices::recomputeCost(TableComponent &prices)
{
    const TableComponent::State state = prices.state();
    if (state != TableComponent::State::Edit && state != TableComponent::State::Insert)
        return false;
    prices.setValue(QStringLiteral("Coste"),
                    cost(prices.asFloat(QStringLiteral("Compra")), prices.asFloat(QStringLiteral("Dto"))));
    return true;
}

} // namespace molvar
