/*
 * Converts field values to and from one locale-free text form. format works from the declared
 * FieldType, and formatVariant from the QVariant's own type, handing booleans, dates, times,
 * date-times and bytes on to format. Numbers take a char-buffer path in writeNumber, and
 * appendNumber falls back to formatNumber when that returns 0. parse goes the other way: it checks
 * the text against anchored regular expressions before converting, and reports bad text as a
 * returned message instead of throwing. kDate and kTime keep one pattern for both directions.
 */
#include "valuetext.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

#include <charconv>
#include <cmath>
#include <limits>

namespace molvar {

namespace {

const QString kDate = QStringLiteral("yyyy-MM-dd");
const QString kTime = QStringLiteral("HH:mm:ss");

// Wraps the offending text in guillemets for the error messages.
QString quoted(const QString &text)
{
    return QStringLiteral("«") + text + QStringLiteral("»");
}

// Plain decimal or scientific notation with '.'; no grouping, no comma, no
// "inf" or "nan": a value the other side may have meant differently is
// refused rather than guessed.
bool readDouble(const QString &s, double &out)
{
    // Accepts "12", "12.", ".5", "1e3" and "-1.5E-2", and refuses "1,5", "inf" and "1 000". An
    // exponent such as 1e999 passes the pattern but is refused by ok or by isfinite.
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!re.match(s).hasMatch())
        return false;
    bool ok = false;
    out = QLocale::c().toDouble(s, &ok);
    return ok && std::isfinite(out);
}

bool readInteger(const QString &s, qint64 low, qint64 high, qint64 &out)
{
    // Digits only, so "1.0" and "1e3" are refused. A string beyond qint64 fails ok before the
    // range check.
    static const QRegularExpression re(QStringLiteral("^[+-]?\\d+$"));
    if (!re.match(s).hasMatch())
        return false;
    bool ok = false;
    out = s.toLongLong(&ok);
    return ok && out >= low && out <= high;
}

QTime readTime(const QString &s)
{
    // The fraction is padded on the right to milliseconds, so ".5" becomes 500 ms and ".05"
    // becomes 50 ms. An impossible time such as 25:00:00 passes the pattern, but fromString makes
    // it invalid.
    static const QRegularExpression re(QStringLiteral("^\\d{2}:\\d{2}:\\d{2}(\\.\\d{1,3})?$"));
    if (!re.match(s).hasMatch())
        return QTime();
    const qsizetype dot = s.indexOf(QLatin1Char('.'));
    QTime t = QTime::fromString(s.left(8), kTime);
    if (t.isValid() && dot > 0)
        t = t.addMSecs(QStringView(s).mid(dot + 1).toString().leftJustified(3, QLatin1Char('0')).toInt());
    return t;
}

QDate readDate(const QString &s)
{
    static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    // The pattern fixes the shape, and fromString then rejects impossible days such as month 13 or
    // day 30 of February.
    return re.match(s).hasMatch() ? QDate::fromString(s, kDate) : QDate();
}

} // namespace

QString ValueText::formatNumber(double value)
{
    // Fixed notation where amounts and codes live, so that 1000000 is not
    // written 1e+06; scientific notation only for the extremes. Both are the
    // shortest text that reads back as the same double.
    const double magnitude = std::fabs(value);
    // 1000000 stays "1000000" rather than 1e+06, while 1e-6 and 1e16 go to 'g' notation.
    if (value == 0 || (magnitude >= 1e-5 && magnitude < 1e16))
        return QString::number(value, 'f', QLocale::FloatingPointShortest);
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

int ValueText::writeNumber(char *buf, double value)
{
    // Negative zero fails both range checks below and returns 0, so formatNumber writes it.
    if (value == 0 && !std::signbit(value)) {
        buf[0] = '0';
        return 1;
    }
    const double magnitude = std::fabs(value);
    if (magnitude >= 0.01 && magnitude < 1e13) {
        // Amounts in cents (and whole codes): when cents/100 reads back as
        // the value, it is the shortest text that does (any other text of as
        // few digits is at least a cent away, and doubles this size are
        // much closer together than a cent), so it is written directly.
        const double scaled = value * 100.0;
        // Rounds half away from zero. For 12.34, cents is 1234, and 1234/100.0 equals 12.34, so
        // the text is "12.34". For 0.125, cents is 13, and 0.13 differs from 0.125, so the fixed
        // path below writes it. The 1e13 bound keeps cents below 1e15, where doubles hold every
        // integer exactly.
        const auto cents = static_cast<long long>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
        if (double(cents) / 100.0 == value) {
            char *p = buf;
            if (cents < 0)
                *p++ = '-';
            const unsigned long long c = cents < 0 ? 0ull - static_cast<unsigned long long>(cents)
                                                   : static_cast<unsigned long long>(cents);
            // The end bound buf + 64 matches the 64 bytes of room the caller must give.
            p = std::to_chars(p, buf + 64, c / 100).ptr;
            const unsigned rest = unsigned(c % 100);
            // 1250 cents writes "12.5", 1205 writes "12.05" and 1200 writes "12". Trailing zeros
            // never appear.
            if (rest != 0) {
                *p++ = '.';
                *p++ = char('0' + rest / 10);
                if (rest % 10 != 0)
                    *p++ = char('0' + rest % 10);
            }
            return int(p - buf);
        }
    }
    // to_chars with a format and no precision gives the shortest text that round-trips in that
    // format.
    if (value != 0 && magnitude >= 1e-5 && magnitude < 1e16) {
        // Shortest fixed notation that reads back as the same double, as
        // QString::number(…, 'f', FloatingPointShortest) writes it.
        const auto [end, ec] = std::to_chars(buf, buf + 64, value, std::chars_format::fixed);
        if (ec == std::errc())
            return int(end - buf);
    }
    // A return of 0 tells appendNumber to fall back to formatNumber.
    return 0;
}

void ValueText::appendNumber(QByteArray &out, double value)
{
    char buf[64];
    if (const int n = writeNumber(buf, value)) {
        out.append(buf, n);
        return;
    }
    out.append(formatNumber(value).toUtf8());
}

QString ValueText::formatDateTime(const QDateTime &value, QChar separator)
{
    // kTime has no milliseconds, so any fraction in the time is dropped, even though parse accepts
    // one.
    return value.date().toString(kDate) + separator + value.time().toString(kTime);
}

QString ValueText::format(FieldType type, const QVariant &value)
{
    // Null and invalid both give empty text, the form parse reads back as an invalid value.
    if (!value.isValid() || value.isNull())
        return QString();
    switch (type) {
    case FieldType::Float:
        return formatNumber(value.toDouble());
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
        return QString::number(value.toLongLong());
    case FieldType::Boolean:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case FieldType::Date:
        return value.toDate().toString(kDate);
    case FieldType::Time:
        return value.toTime().toString(kTime);
    case FieldType::DateTime:
        return formatDateTime(value.toDateTime());
    case FieldType::Picture:
    case FieldType::Bytes:
        // Base64 output is ASCII, so the Latin-1 conversion is exact.
        return QString::fromLatin1(value.toByteArray().toBase64());
    case FieldType::Text:
    case FieldType::Memo:
    case FieldType::FmtMemo:
        break;
    }
    // Text types, and any enum value the switch does not name, end here.
    return value.toString();
}

QString ValueText::formatVariant(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return formatNumber(value.toDouble());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        // Integers of every width come out as plain decimal digits.
        return value.toString();
    case QMetaType::Bool:
        return format(FieldType::Boolean, value);
    case QMetaType::QDate:
        return format(FieldType::Date, value);
    case QMetaType::QTime:
        return format(FieldType::Time, value);
    case QMetaType::QDateTime:
        return format(FieldType::DateTime, value);
    case QMetaType::QByteArray:
        return format(FieldType::Bytes, value);
    default:
        return value.toString();
    }
}

QString ValueText::parse(FieldType type, const QString &text, QVariant &value)
{
    // The value is cleared first, so every error return leaves it invalid.
    value = QVariant();
    const bool isText = type == FieldType::Text || type == FieldType::Memo || type == FieldType::FmtMemo;
    // Text fields keep their blanks. For other types, blank-only text trims to empty and gives an
    // invalid value, and so does empty text in a text field.
    const QString s = isText ? text : text.trimmed();
    if (s.isEmpty())
        return QString();

    switch (type) {
    case FieldType::Text:
    case FieldType::Memo:
    case FieldType::FmtMemo:
        value = s;
        return QString();
    case FieldType::Float: {
        double d = 0;
        if (!readDouble(s, d))
            return QStringLiteral("número no válido %1 (se espera un número con punto decimal)").arg(quoted(s));
        value = d;
        return QString();
    }
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc: {
        const bool small = type == FieldType::SmallInt;
        // SmallInt allows -32768 to 32767; Integer and AutoInc allow the 32-bit range.
        const qint64 low = small ? std::numeric_limits<qint16>::min() : std::numeric_limits<qint32>::min();
        const qint64 high = small ? std::numeric_limits<qint16>::max() : std::numeric_limits<qint32>::max();
        qint64 n = 0;
        if (!readInteger(s, low, high, n))
            return QStringLiteral("entero no válido %1 (se espera un entero entre %2 y %3)").arg(quoted(s)).arg(low).arg(high);
        // After the range check, n always fits in an int.
        value = int(n);
        return QString();
    }
    case FieldType::Boolean: {
        const QString b = s.toLower();
        // Lower-casing first also accepts "S", "N", "TRUE" and "False".
        if (b == QLatin1String("true") || b == QLatin1String("1") || b == QLatin1String("s"))
            value = true;
        else if (b == QLatin1String("false") || b == QLatin1String("0") || b == QLatin1String("n"))
            value = false;
        else
            return QStringLiteral("valor lógico no válido %1 (se espera true, false, 1, 0, S o N)").arg(quoted(s));
        return QString();
    }
    case FieldType::Date: {
        const QDate d = readDate(s);
        if (!d.isValid())
            return QStringLiteral("fecha no válida %1 (se espera AAAA-MM-DD)").arg(quoted(s));
        value = d;
        return QString();
    }
    case FieldType::Time: {
        const QTime t = readTime(s);
        if (!t.isValid())
            return QStringLiteral("hora no válida %1 (se espera HH:MM:SS)").arg(quoted(s));
        value = t;
        return QString();
    }
    case FieldType::DateTime: {
        // Index 10 is the separator right after YYYY-MM-DD, read as a space or 'T'. Text of 10
        // characters or fewer leaves both parts invalid and gets the error.
        const qsizetype sep = s.size() > 10 ? 10 : -1;
        const QChar c = sep > 0 ? s.at(sep) : QChar();
        const QDate d = sep > 0 ? readDate(s.left(sep)) : QDate();
        const QTime t = sep > 0 && (c == QLatin1Char(' ') || c == QLatin1Char('T')) ? readTime(s.mid(sep + 1)) : QTime();
        if (!d.isValid() || !t.isValid())
            return QStringLiteral("fecha y hora no válidas %1 (se espera AAAA-MM-DD HH:MM:SS)").arg(quoted(s));
        value = QDateTime(d, t);
        return QString();
    }
    case FieldType::Picture:
    case FieldType::Bytes: {
        const auto decoded = QByteArray::fromBase64Encoding(s.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        // Decoding aborts on any non-base64 character, and the length check also refuses text
        // missing its '=' padding.
        if (!decoded || s.size() % 4 != 0)
            return QStringLiteral("contenido binario no válido (se espera base64)");
        value = *decoded;
        return QString();
    }
    }
    // Reached only for an enum value the switch does not name, which leaves the value invalid and
    // reports no error.
    return QString();
}

} // namespace molvar
