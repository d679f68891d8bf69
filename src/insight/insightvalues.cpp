/*
 * Converts values between what the engines store and what the readers show: dates from columns,
 * typed text and parameters, amounts to cents and grouped text, and float codes to text.
 */
#include "insightvalues.h"

#include "documenttotals.h"

#include <cmath>

namespace molvar {

QDate InsightValues::date(const QVariant &value)
{
    if (value.isNull())
        return QDate();
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate();
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().date();
    // Other values are treated as text whose first ten characters must form an ISO date; anything
    // else gives an invalid date.
    return QDate::fromString(value.toString().left(10), Qt::ISODate);
}

QVariant InsightValues::dateParameter(Engine engine, const QDate &date)
{
    // SQLite keeps dates as ISO text, so the comparison is between texts.
    if (engine == Engine::Sqlite)
        return date.toString(Qt::ISODate);
    return date;
}

qint64 InsightValues::cents(double amount)
{
    return std::llround(DocumentTotals::rnd2(amount) * 100);
}

QString InsightValues::money(qint64 cents)
{
    // Grouped by thousands always ("1.234,56"), as the mask "#,0.00" shows.
    const QString digits = QString::number(std::llabs(cents / 100));
    QString text;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A dot goes before each digit that starts a three-digit group from the right, so 1234567
        // cents gives "12.345,67".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += QLatin1Char('.');
        text += digits.at(i);
    }
    // Both parts use absolute values and the sign is added once, so -5 cents gives "-0,05".
    text += QLatin1Char(',') + QStringLiteral("%1").arg(std::llabs(cents % 100), 2, 10, QLatin1Char('0'));
    if (cents < 0)
        text.prepend(QLatin1Char('-'));
    return text;
}

QString InsightValues::code(double value)
{
    return value == double(qint64(value)) ? QString::number(qint64(value)) : QString::number(value, 'g', 15);
}

QDate InsightValues::parseDate(const QString &text)
{
    const QString t = text.trimmed();
    // The padded day-first form is tried first, then the unpadded form, then ISO.
    QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(t, Qt::ISODate);
    return d;
}

} // namespace molvar
