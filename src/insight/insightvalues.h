#pragma once

#include "engineconfig.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace molvar {

// The small conversions the readers of this folder share: dates as the
// engines give and take them, amounts in cents, codes as text.
class InsightValues
{
public:
    // A date column: ISO text on SQLite, a date on PostgreSQL.
    static QDate date(const QVariant &value);
    // A date as a bound parameter of the engine's date columns.
    static QVariant dateParameter(Engine engine, const QDate &date);
    // An amount rounded to the cent (halves to even, as the totals do).
    static qint64 cents(double amount);
    // Cents as "1.234,56".
    static QString money(qint64 cents);
    // A code held as a float: "120", or "12.5" when it has decimals.
    static QString code(double value);
    // A date typed on the command line or in a box: "dd/mm/yyyy" or
    // "yyyy-mm-dd"; invalid when it is neither.
    static QDate parseDate(const QString &text);

    InsightValues() = delete;
};

} // namespace molvar
