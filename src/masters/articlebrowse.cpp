#include "articlebrowse.h"

#include "tablecomponent.h"

#include <QVariantList>

namespace molvar {

namespace {

const QString kStock = QStringLiteral("Stock");

} // namespace

void ArticleBrowse::apply(TableComponent &articles) const
{
    // The range and the stock condition are dropped first: a range left
    // from the previous view would be read against the fields of the new
    // order.
    articles.cancelRange();
    articles.clearConditions();
    switch (order) {
    case Order::Code:
        articles.setPrimaryOrder();
        break;
    case Order::Description:
        articles.setIndexName(QStringLiteral("des"));
        if (!letter.isEmpty())
            articles.setRange({QVariant(letter)}, {QVariant(letter + QStringLiteral("zzz"))});
        break;
    case Order::Type:
        articles.setIndexName(QStringLiteral("fami"));
        if (type != 0)
            articles.setRange({type}, {type});
        break;
    }
    if (inStockOnly)
        articles.addCondition(kStock, TableComponent::Comparison::Greater, 0.0);
}

void ArticleBrowse::release(TableComponent &articles)
{
    articles.cancelRange();
    articles.clearConditions();
    articles.setPrimaryOrder();
}

} // namespace molvar
