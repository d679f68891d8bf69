/*
 * Builds a line's article data from its `articulos` row, taking the price from the clinic's price
 * list and the rate from the company parameters, and checks a quantity against stock. article()
 * reads one row by trimmed code, and stockShort() works on the Article it returns.
 */
#include "linepricing.h"

#include "documentparameters.h"
#include "record.h"
#include "storedrow.h"

namespace molvar {

namespace {

// "S" or "s", with or without padding, counts as set; anything else, including an empty value,
// counts as not set.
bool yes(const Record &r, const QString &field)
{
    return r.asString(field).trimmed().compare(QStringLiteral("S"), Qt::CaseInsensitive) == 0;
}

} // namespace

std::optional<LinePricing::Article> LinePricing::article(Database &db, const QString &code,
                                                         const QString &priceList, const Record &parameters)
{
    const QString key = code.trimmed();
    if (key.isEmpty())
        return std::nullopt;
    const auto found = StoredRow::read(db, QStringLiteral("articulos"), {QStringLiteral("Codigo")}, {key});
    if (!found)
        return std::nullopt;
    const Record &r = *found;
    Article a;
    a.code = r.asString(QStringLiteral("Codigo"));
    a.description = r.asString(QStringLiteral("Descripcion"));
    const QString list = priceList.trimmed();
    const QString column = QStringLiteral("Pvp") + list;
    const bool named = !list.isEmpty() && r.hasField(column);
    // For example, list "2" reads `Pvp2` when that column exists and is not null, while list "" or
    // a list naming no column reads `Pvp1`.
    a.price = named && !r.isNull(column) ? r.asFloat(column) : r.asFloat(QStringLiteral("Pvp1"));
    a.cost = r.asFloat(QStringLiteral("Pcoste"));
    a.rate = DocumentParameters::rateForClass(parameters, r.asString(QStringLiteral("Iva")));
    a.descriptionEditable = yes(r, QStringLiteral("Editar"));
    a.stockControlled = yes(r, QStringLiteral("Cstock"));
    a.composite = yes(r, QStringLiteral("Compuesto"));
    a.stock = r.asFloat(QStringLiteral("Stock"));
    return a;
}

bool LinePricing::stockShort(const Article &article, double quantity, const QString &previousCode,
                             double previousQuantity)
{
    if (quantity <= 0 || !article.stockControlled)
        return false;
    const bool sameArticle = previousCode.trimmed().compare(article.code.trimmed(), Qt::CaseInsensitive) == 0;
    // Editing a line that already took 3 of an article whose stock is 2 makes 5 available, so a
    // quantity of 5 passes and 6 is short.
    const double available = article.stock + (sameArticle ? previousQuantity : 0.0);
    return available - quantity < 0;
}

} // namespace molvar
