/*
 * Checks the characters one by one and rejects the whole input at the first one not allowed; it
 * never answers Intermediate and never changes the input.
 */
#include "numbervalidator.h"

namespace molvar {

NumberValidator::NumberValidator(QObject *parent)
    : QValidator(parent)
{
}

QValidator::State NumberValidator::validate(QString &input, int &) const
{
    for (qsizetype i = 0; i < input.size(); ++i) {
        const QChar c = input.at(i);
        // Only ASCII digits pass.
        if (c.isDigit() && c.unicode() < 128)
            continue;
        if (m_decimals && (c == QLatin1Char(',') || c == QLatin1Char('.')))
            continue;
        if (m_negative && i == 0 && c == QLatin1Char('-'))
            continue;
        return Invalid;
    }
    return Acceptable;
}

} // namespace molvar
