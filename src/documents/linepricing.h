#pragma once

#include <QString>

#include <optional>

namespace molvar {

class Database;
class Record;

// What a document line takes from its article when the article is chosen:
// the description, the price of the clinic's price list, the cost and the
// VAT rate of the article's class; and the stock check of the quantity.
class LinePricing
{
public:
    struct Article
    {
        QString code;           // `Codigo` as stored
        QString description;
        double price = 0;       // from the price list, else `Pvp1`
        double cost = 0;        // `Pcoste`
        double rate = 0;        // the parameter rate of the article's class
        bool descriptionEditable = false; // `Editar` "S"
        bool stockControlled = false;     // `Cstock` "S"
        bool composite = false;           // `Compuesto` "S"
        double stock = 0;
    };

    // The article with that code (`Ref` as typed, upper case); none for an
    // empty code or an unknown article. `priceList` is the clinic's
    // `Tarifa` ("1" gives `Pvp1`, "2" `Pvp2`, "3" `Pvp3`); an empty list, a
    // list naming no column or an empty price gives `Pvp1`.
    static std::optional<Article> article(Database &db, const QString &code, const QString &priceList,
                                          const Record &parameters);

    // "Stock insuficiente" is due when a positive quantity of a
    // stock-controlled article exceeds its stock plus what the line already
    // took of that same article (`previousQuantity` counts only when
    // `previousCode` is this article).
    static bool stockShort(const Article &article, double quantity, const QString &previousCode,
                           double previousQuantity);

    static QString unknownArticleMessage() { return QStringLiteral("Referencia no existe"); }
    static QString stockShortMessage() { return QStringLiteral("Stock insuficiente"); }
};

} // namespace molvar
