#pragma once

#include <QString>

class QDate;

namespace molvar {

// The program's number and date forms, fixed whatever the locale of the
// machine: dates "dd/mm/yyyy", amounts "#,0.00" with "." grouping the
// thousands and "," before the cents, and the plain "0.00" form (comma,
// no grouping) in which an amount is edited.
class SpanishFormat
{
public:
    // "dd/mm/yyyy"; empty for an invalid (empty) date.
    static QString formatDate(const QDate &date);
    // Day, month and year separated by "/". Day and month take one or two
    // digits; a two-digit year is the one within 50 years of today's. An
    // empty text gives a null date with *ok true; anything else that is
    // not a date gives a null date with *ok false.
    static QDate parseDate(const QString &text, bool *ok = nullptr);

    // "#,0.00": 1234567.5 is "1.234.567,50", -0.5 is "-0,50". Amounts are
    // rounded to cents half away from zero on their shortest decimal form,
    // so 1.005 shows "1,01"; an amount that rounds to zero shows "0,00".
    static QString formatMoney(double value);
    // "0.00" with a comma: the form of an amount in an edit box ("1234,50").
    static QString formatEditAmount(double value);
    // An amount as typed: optional sign, digits, and a decimal separator
    // that is either "," or "."; when both appear, or one appears several
    // times in groups of three digits, the other one (or the repeated one)
    // groups thousands ("1.234,5", "1,234.5", "1.234.567"). Blanks around
    // the text are ignored; an empty text is 0 with *ok true.
    static double parseAmount(const QString &text, bool *ok = nullptr);
};

} // namespace molvar
