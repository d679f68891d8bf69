#include "spanishformat.h"

#include <QDate>
#include <QRegularExpression>

#include <cmath>

namespace molvar {

namespace {

// The amount in whole cents, rounded half away from zero on the value's
// shortest decimal form (15 significant digits), so that 1.005, which is
// stored a hair below, still rounds up as it reads.
qint64 toCents(double value)
{
    // Printing 15 significant digits drops the binary error: 1.005 * 100 is 100.49999999999999,
    // which prints as 100.5 and so rounds to 101 cents.
    const double scaled = QString::number(value * 100.0, 'g', 15).toDouble();
    return qint64(std::round(scaled));
}

QString withCents(qint64 cents, bool grouped)
{
    const bool negative = cents < 0;
    // Written this way so that the most negative qint64 also converts without overflowing, which
    // plain negation would do.
    const quint64 magnitude = negative ? quint64(-(cents + 1)) + 1 : quint64(cents);
    QString units = QString::number(magnitude / 100);
    if (grouped) {
        // Dots go in from the right every three digits: "1234567" gets one at 4 and then at 1,
        // giving "1.234.567"; fewer than four digits get none.
        for (qsizetype i = units.size() - 3; i > 0; i -= 3)
            units.insert(i, QLatin1Char('.'));
    }
    const QString fraction = QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    return (negative ? QStringLiteral("-") : QString()) + units + QLatin1Char(',') + fraction;
}

bool groupsOfThree(const QString &digits, QChar separator)
{
    const QStringList groups = digits.split(separator);
    // The leading group takes one to three digits and each later group exactly three: "1.234.567"
    // passes, while "12345.678" and ".234" fail.
    if (groups.constFirst().isEmpty() || groups.constFirst().size() > 3)
        return false;
    for (qsizetype i = 1; i < groups.size(); ++i) {
        if (groups.at(i).size() != 3)
            return false;
    }
    return true;
}

} // namespace

QString SpanishFormat::formatDate(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QDate SpanishFormat::parseDate(const QString &text, bool *ok)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4}|\\d{2})$"));
    const QString trimmed = text.trimmed();
    // Set true for an empty text and false otherwise, so every early return below reports failure.
    if (ok)
        *ok = trimmed.isEmpty();
    if (trimmed.isEmpty())
        return QDate();
    const QRegularExpressionMatch m = form.match(trimmed);
    if (!m.hasMatch())
        return QDate();
    int year = m.captured(3).toInt();
    if (m.capturedLength(3) == 2) {
        const int thisYear = QDate::currentDate().year();
        // Two digits take the current century, then move by a century to land within 50 years.
        // With a current year of 2030, "85" first gives 2085, more than 50 ahead, so 1985.
        year += thisYear - thisYear % 100;
        if (year > thisYear + 50)
            year -= 100;
        else if (year <= thisYear - 50)
            year += 100;
    }
    // QDate rejects impossible days such as 31/02, so *ok follows the date's validity.
    const QDate date(year, m.captured(2).toInt(), m.captured(1).toInt());
    if (ok)
        *ok = date.isValid();
    return date;
}

QString SpanishFormat::formatMoney(double value)
{
    return withCents(toCents(value), true);
}

QString SpanishFormat::formatEditAmount(double value)
{
    return withCents(toCents(value), false);
}

double SpanishFormat::parseAmount(const QString &text, bool *ok)
{
    if (ok)
        *ok = false;
    QString s = text.trimmed();
    if (s.isEmpty()) {
        if (ok)
            *ok = true;
        return 0.0;
    }
    QString sign;
    if (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+'))) {
        sign = s.left(1);
        s = s.mid(1);
    }
    static const QRegularExpression allowed(QStringLiteral("^[0-9.,]*[0-9][0-9.,]*$"));
    if (!allowed.match(s).hasMatch())
        return 0.0;

    // With both separators present, the last one is decimal. A single separator is always decimal,
    // so "1.234" is 1.234. A repeated lone separator only groups, as in "1.234.567".
    const qsizetype commas = s.count(QLatin1Char(','));
    const qsizetype dots = s.count(QLatin1Char('.'));
    QString integral = s;
    QString fraction;
    QChar grouping;
    if (commas > 0 && dots > 0) {
        // The separator that comes last is the decimal one, and only once.
        const QChar decimal = s.lastIndexOf(QLatin1Char(',')) > s.lastIndexOf(QLatin1Char('.'))
                                  ? QLatin1Char(',') : QLatin1Char('.');
        if (s.count(decimal) != 1)
            return 0.0;
        grouping = decimal == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
        const qsizetype at = s.indexOf(decimal);
        integral = s.left(at);
        fraction = s.mid(at + 1);
    } else if (commas + dots == 1) {
        const qsizetype at = commas ? s.indexOf(QLatin1Char(',')) : s.indexOf(QLatin1Char('.'));
        integral = s.left(at);
        fraction = s.mid(at + 1);
    } else if (commas + dots > 1) {
        grouping = commas ? QLatin1Char(',') : QLatin1Char('.');
    }
    if (!grouping.isNull()) {
        if (!groupsOfThree(integral, grouping))
            return 0.0;
        integral.remove(grouping);
    }
    if (fraction.contains(QLatin1Char(',')) || fraction.contains(QLatin1Char('.')))
        return 0.0;
    if (integral.isEmpty() && fraction.isEmpty())
        return 0.0;

    bool converted = false;
    const QString plain = sign + (integral.isEmpty() ? QStringLiteral("0") : integral) + QLatin1Char('.')
                          + (fraction.isEmpty() ? QStringLiteral("0") : fraction);
    const double value = plain.toDouble(&converted);
    if (ok)
        *ok = converted;
    return converted ? value : 0.0;
}

} // namespace molvar
