#include "articlebrowse.h"

#include "tablecomponent.h"

#include <QStringList>
#include <QVariantList>

#include <limits>

namespace molvar {

namespace {

const QString kStock = QStringLiteral("Stock");

QStringList orderFields(ArticleBrowse::Order order)
{
    switch (order) {
    case ArticleBrowse::Order::Description:
        return {QStringLiteral("Descripcion"), QStringLiteral("Codigo")};
    case ArticleBrowse::Order::Type:
        return {QStringLiteral("Tipoarticulo"), QStringLiteral("Codigo")};
    case ArticleBrowse::Order::Code:
        break;
    }
    return {QStringLiteral("Codigo")};
}

} // namespace

void ArticleBrowse::apply(TableComponent &articles) const
{
    const bool byType = order == Order::Type && type != 0;
    // Stock > 0 as a closed range: the smallest positive double up to the
    // largest.
    const double minStock = std::numeric_limits<double>::min();
    const double maxStock = std::numeric_limits<double>::max();
    // The range is dropped first: one left from the previous view would be
    // read against the fields of the new order.
    articles.cancelRange();
    const bool byLetter = order == Order::Description && !letter.isEmpty();
    if (!inStockOnly || byLetter) {
        switch (order) {
        case Order::Code:
            articles.setPrimaryOrder();
            break;
        case Order::Description:
            articles.setIndexName(QStringLiteral("des"));
            break;
        case Order::Type:
            articles.setIndexName(QStringLiteral("fami"));
            break;
        }
        if (byType)
            articles.setRange({type}, {type});
        else if (byLetter)
            articles.setRange({QVariant(letter)}, {QVariant(letter + QStringLiteral("zzz"))});
        return;
    }
    if (byType) {
        articles.setOrderFields({QStringLiteral("Tipoarticulo"), kStock, QStringLiteral("Codigo")});
        articles.setRange({type, minStock}, {type, maxStock});
        return;
    }
    QStringList fields = orderFields(order);
    fields.prepend(kStock);
    articles.setOrderFields(fields);
    articles.setRange({minStock}, {maxStock});
}

void ArticleBrowse::release(TableComponent &articles)
{
    articles.cancelRange();
    articles.setPrimaryOrder();
}

} // namespace molvar
