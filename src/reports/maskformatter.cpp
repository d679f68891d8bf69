/*
 * Turns values into report text. A mask is split into up to three sections on ';' outside quotes,
 * and each section is parsed into a NumberSection holding its prefix, digit places and suffix. The
 * value is then rounded and laid out with "." grouping and "," decimals. Masks with date letters
 * and no digit placeholders go to formatDateTime instead, which walks runs of letters and emits
 * Spanish names. format converts the value to a number or date-time and picks the path, and
 * display renders values when no mask is given.
 */
#include "maskformatter.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace molvar {

namespace {

// One section of a number mask as parsed: the literal text around the digits, how many integer and
// decimal places are forced, the most decimals shown, and whether thousands are grouped.
struct NumberSection
{
    QString prefix;
    QString suffix;
    // Integer places from the first '0' up to the decimal point, so "#,#00" gives 2.
    int minInt = 0;
    int minDec = 0;
    int maxDec = 0;
    bool grouped = false;
    // False when the section has no placeholder, in which case it prints only its literal text.
    bool hasDigits = false;
};

bool isPlaceholder(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('#');
}

// Splits on ';' outside quotes.
QStringList sections(const QString &mask)
{
    QStringList out;
    QString current;
    // The quote character currently open, null outside quotes; quotes stay in each section for
    // parseSection to strip.
    QChar quote;
    for (const QChar c : mask) {
        if (!quote.isNull()) {
            current += c;
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            current += c;
        } else if (c == QLatin1Char(';')) {
            out.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    // The last section is appended even when empty, so "0;" yields two sections with the second
    // empty.
    out.append(current);
    return out;
}

NumberSection parseSection(const QString &text)
{
    NumberSection s;
    bool inNumber = false;
    bool afterPoint = false;
    bool numberEnded = false;
    int intPlaces = 0;
    int firstZero = -1; // position among the integer places
    QString literal;
    QChar quote;
    for (const QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                literal += c;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            continue;
        }
        // A '.' starts the number even before any placeholder, so ".00" is a number with two
        // decimals, while ',' counts only once inside the number.
        const bool numeric = isPlaceholder(c) || (inNumber && !numberEnded
                                                  && (c == QLatin1Char(',') || c == QLatin1Char('.')))
            || (!inNumber && c == QLatin1Char('.'));
        // Once literal text has followed the number, later placeholders become suffix text; only
        // the first run of digits is read.
        if (numeric && !numberEnded) {
            if (!inNumber) {
                s.prefix = literal;
                literal.clear();
                inNumber = true;
            }
            if (c == QLatin1Char('.')) {
                afterPoint = true;
            } else if (c == QLatin1Char(',')) {
                // A ',' after the point neither groups nor counts as a place.
                if (!afterPoint)
                    s.grouped = true;
            } else if (afterPoint) {
                ++s.maxDec;
                // minDec is the position of the last '0' after the point, so "0.0#" forces one
                // decimal and allows two.
                if (c == QLatin1Char('0'))
                    s.minDec = s.maxDec;
            } else {
                if (c == QLatin1Char('0') && firstZero < 0)
                    firstZero = intPlaces;
                ++intPlaces;
            }
            s.hasDigits = true;
            continue;
        }
        if (inNumber)
            numberEnded = true;
        literal += c;
    }
    if (inNumber)
        s.suffix = literal;
    else
        s.prefix = literal;
    // Worked case: "#,##0.00" has four integer places with the first '0' at position 3, so minInt
    // is 4 - 3 = 1.
    s.minInt = firstZero < 0 ? 0 : intPlaces - firstZero;
    return s;
}

// |value| rounded to `decimals` places, half away from zero on its
// shortest decimal form, as integer digits and decimal digits.
void roundedDigits(double magnitude, int decimals, QString *intDigits, QString *decDigits)
{
    // Fifteen significant digits drop binary noise, so 1.005, stored as 1.00499999…, prints as
    // "1.005" before scaling.
    const QString shortest = QString::number(magnitude, 'g', 15);
    const long double exact = shortest.toDouble();
    long double scaled = exact * std::pow(10.0L, decimals);
    // the shortest form again, so that 1.005 * 100 is 100.5 and not 100.4999
    scaled = QString::number(double(scaled), 'g', 15).toDouble();
    // std::round rounds halves away from zero; the magnitude is never negative here, so 100.5
    // becomes 101 and 1.005 ends as "1" and "01".
    const long double whole = std::round(scaled);
    QString digits = QString::number(double(whole), 'f', 0);
    // Left-pads so that at least one integer digit stays: 5 at two decimals becomes "005", split
    // into "0" and "05".
    if (digits.size() <= decimals)
        digits = QString(decimals - digits.size() + 1, QLatin1Char('0')) + digits;
    *intDigits = digits.left(digits.size() - decimals);
    *decDigits = digits.right(decimals);
}

QString applySection(double magnitude, const NumberSection &s)
{
    if (!s.hasDigits)
        return s.prefix + s.suffix;
    QString intDigits;
    QString decDigits;
    roundedDigits(magnitude, s.maxDec, &intDigits, &decDigits);
    // Optional decimals beyond minDec are dropped while zero, so "0.0#" shows 2.50 as "2,5".
    while (decDigits.size() > s.minDec && decDigits.endsWith(QLatin1Char('0')))
        decDigits.chop(1);
    // A lone zero integer is removed and returns only if minInt asks for it, which is how "##,###"
    // shows 0 as nothing.
    if (intDigits == QLatin1String("0"))
        intDigits.clear();
    if (intDigits.size() < s.minInt)
        intDigits = QString(s.minInt - intDigits.size(), QLatin1Char('0')) + intDigits;
    if (s.grouped) {
        // Inserts a '.' every three digits from the right, so "1234567" becomes "1.234.567".
        for (qsizetype i = intDigits.size() - 3; i > 0; i -= 3)
            intDigits.insert(i, QLatin1Char('.'));
    }
    QString number = intDigits;
    if (!decDigits.isEmpty())
        number += QLatin1Char(',') + decDigits;
    return s.prefix + number + s.suffix;
}

// True when the value shows only zeros at the positive section's decimals, e.g. 0.004 under
// "0.00"; such values take the zero section and lose any minus sign.
bool roundsToZero(double magnitude, const NumberSection &s)
{
    QString i;
    QString d;
    roundedDigits(magnitude, s.maxDec, &i, &d);
    const QString digits = i + d;
    return digits.count(QLatin1Char('0')) == digits.size();
}

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

// Any '0' or '#' makes the mask numeric even when it also holds date letters. Otherwise any of d,
// m, y, h, n or s, in either case, makes it a date mask.
bool MaskFormatter::isDateMask(const QString &mask)
{
    bool letters = false;
    for (const QChar c : mask) {
        if (isPlaceholder(c))
            return false;
        const QChar l = c.toLower();
        if (l == QLatin1Char('d') || l == QLatin1Char('m') || l == QLatin1Char('y') || l == QLatin1Char('h')
            || l == QLatin1Char('n') || l == QLatin1Char('s'))
            letters = true;
    }
    return letters;
}

QString MaskFormatter::formatNumber(double value, const QString &mask)
{
    const QStringList parts = sections(mask);
    const NumberSection positive = parseSection(parts.at(0));
    const double magnitude = std::fabs(value);
    // The zero section is used only when present and non-empty, and is applied to 0.0 so its own
    // placeholders print zeros.
    if (parts.size() >= 3 && !parts.at(2).isEmpty() && roundsToZero(magnitude, positive))
        return applySection(0.0, parseSection(parts.at(2)));
    // A negative value that rounds to zero goes through the positive section with no sign. A
    // non-empty negative section replaces the '-' entirely, so it must carry its own sign or
    // brackets.
    if (value < 0 && !roundsToZero(magnitude, positive)) {
        if (parts.size() >= 2 && !parts.at(1).isEmpty())
            return applySection(magnitude, parseSection(parts.at(1)));
        return QLatin1Char('-') + applySection(magnitude, positive);
    }
    return applySection(magnitude, positive);
}

QString MaskFormatter::formatDateTime(const QDateTime &value, const QString &mask)
{
    if (!value.isValid())
        return QString();
    // Built once; day and month names come out in Spanish.
    static const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    const QDate date = value.date();
    const QTime time = value.time();
    QString out;
    // Set after an hour run so that the next m-run reads as minutes; any other letter run clears
    // it.
    bool afterHour = false;
    qsizetype i = 0;
    while (i < mask.size()) {
        const QChar c = mask.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = mask.indexOf(c, i + 1);
            // An unclosed quote copies the rest of the mask verbatim.
            out += mask.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? mask.size() : end + 1;
            continue;
        }
        const QChar l = c.toLower();
        qsizetype run = 1;
        // Letters are grouped case-insensitively, so "DDmm" is the two runs "DD" and "mm".
        while (i + run < mask.size() && mask.at(i + run).toLower() == l)
            ++run;
        if (l == QLatin1Char('d')) {
            if (run == 1)
                out += QString::number(date.day());
            else if (run == 2)
                out += twoDigits(date.day());
            else if (run == 3)
                out += spanish.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else
                out += spanish.dayName(date.dayOfWeek(), QLocale::LongFormat);
        } else if (l == QLatin1Char('m') && afterHour) {
            // After h or hh, one m gives the minute unpadded and more give two digits, so "hh:mm"
            // prints 09:05.
            out += run == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
            afterHour = false;
        } else if (l == QLatin1Char('m')) {
            if (run == 1)
                out += QString::number(date.month());
            else if (run == 2)
                out += twoDigits(date.month());
            else if (run == 3)
                out += spanish.monthName(date.month(), QLocale::ShortFormat);
            else
                out += spanish.monthName(date.month(), QLocale::LongFormat);
        } else if (l == QLatin1Char('y')) {
            // One or two y give the year modulo 100 padded to two digits; three or more give the
            // full year.
            out += run <= 2 ? twoDigits(date.year() % 100) : QString::number(date.year());
        } else if (l == QLatin1Char('h')) {
            out += run == 1 ? QString::number(time.hour()) : twoDigits(time.hour());
            afterHour = true;
            // Skips the reset below so that afterHour stays set for the next run.
            i += run;
            continue;
        } else if (l == QLatin1Char('n')) {
            out += run == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
        } else if (l == QLatin1Char('s')) {
            out += run == 1 ? QString::number(time.second()) : twoDigits(time.second());
        } else {
            // The whole run is copied as literal text, including runs of letters the mask does not
            // know.
            out += mask.mid(i, run);
            i += run;
            continue; // a separator keeps "h:mm" reading minutes
        }
        afterHour = false;
        i += run;
    }
    return out;
}

QDateTime MaskFormatter::asDateTime(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        // A date alone becomes midnight of that day.
        return QDateTime(value.toDate(), QTime(0, 0));
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QTime:
        // A bare time is placed on a fixed base day, so a mask reads only its time parts
        // meaningfully.
        return QDateTime(QDate(1899, 12, 30), value.toTime());
    case QMetaType::QString: {
        // Matches "YYYY-MM-DD", optionally followed by 'T' or a space and hh:mm with optional :ss;
        // text after the match is ignored.
        static const QRegularExpression iso(
            QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:[T ](\\d{2}):(\\d{2})(?::(\\d{2}))?)?"));
        const QRegularExpressionMatch m = iso.match(value.toString());
        if (!m.hasMatch())
            return QDateTime();
        const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        // Missing time groups capture empty text, which toInt reads as 0, giving midnight.
        const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        // An impossible date such as month 13 gives an invalid QDateTime, which formats as empty
        // text.
        return date.isValid() ? QDateTime(date, time) : QDateTime();
    }
    default:
        return QDateTime();
    }
}

double MaskFormatter::asNumber(const QVariant &value, bool *ok)
{
    bool good = false;
    double n = 0.0;
    if (!value.isNull()) {
        if (value.metaType().id() == QMetaType::QString) {
            QString text = value.toString().trimmed();
            // Text with a comma is read the Spanish way: dots are dropped as thousand separators
            // and the comma becomes the point, so "1.234,5" reads 1234.5. Text without a comma is
            // read as it stands.
            if (text.contains(QLatin1Char(','))) {
                text.remove(QLatin1Char('.'));
                text.replace(QLatin1Char(','), QLatin1Char('.'));
            }
            n = text.toDouble(&good);
        } else {
            n = value.toDouble(&good);
        }
    }
    if (ok)
        *ok = good;
    // A failed read returns 0 rather than a partial value.
    return good ? n : 0.0;
}

QString MaskFormatter::format(const QVariant &value, const QString &mask)
{
    if (mask.isEmpty())
        return display(value);
    if (value.isNull())
        return QString();
    // A date mask on a value that is not a date gives an invalid date-time, and so empty text.
    if (isDateMask(mask))
        return formatDateTime(asDateTime(value), mask);
    bool ok = false;
    const double n = asNumber(value, &ok);
    // A value that does not read as a number prints as its own text, unmasked.
    return ok ? formatNumber(n, mask) : value.toString();
}

QString MaskFormatter::display(const QVariant &value)
{
    if (value.isNull())
        return QString();
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("hh:mm"));
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // Up to 15 significant digits; an exponent form such as 1e+20 falls back to two fixed
        // decimals instead.
        QString text = QString::number(d, 'g', 15);
        if (text.contains(QLatin1Char('e')))
            text = QString::number(d, 'f', 2);
        return text.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    case QMetaType::Bool:
        // Booleans show as "S" or "N".
        return value.toBool() ? QStringLiteral("S") : QStringLiteral("N");
    case QMetaType::QString: {
        const QString text = value.toString();
        static const QRegularExpression isoDate(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
        // Only exactly ten-character ISO dates are converted; longer date-time text stays as it
        // is.
        if (text.size() == 10 && isoDate.match(text).hasMatch()) {
            const QDate date = QDate::fromString(text, Qt::ISODate);
            if (date.isValid())
                return date.toString(QStringLiteral("dd/MM/yyyy"));
        }
        return text;
    }
    default:
        return value.toString();
    }
}

} // namespace molvar
