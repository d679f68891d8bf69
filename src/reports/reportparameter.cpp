/*
 * Turns the text a user types for a report parameter into a value of the parameter's type, and
 * maps types to and from their Spanish display names. Numbers go through MaskFormatter, integers
 * through QString, dates through a day/month/year pattern with ISO as the fallback, and text lists
 * through a comma split. Any text that does not give a value throws a ReportError that names the
 * parameter, its type and the text as given.
 */
#include "reportparameter.h"

#include "maskformatter.h"
#include "reporterror.h"

#include <QDate>
#include <QRegularExpression>

#include <cmath>

namespace molvar {

namespace {

QDate parseDate(const QString &text)
{
    // Day, month and year in that order, with a four-digit year: "31/12/2024" gives QDate(2024,
    // 12, 31); "31/02/2024" matches but gives an invalid date, which convert refuses without
    // trying ISO.
    static const QRegularExpression spanish(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    const QRegularExpressionMatch m = spanish.match(text);
    if (m.hasMatch())
        return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    return QDate::fromString(text, Qt::ISODate);
}

} // namespace

QVariant ReportParameter::convert(const QString &text) const
{
    const QString trimmed = text.trimmed();
    const auto refuse = [&]() {
        return ReportError(QStringLiteral("Valor no válido para el parámetro «%1» (%2): «%3»")
                               .arg(name, typeName(type), text));
    };
    switch (type) {
    case Type::Text:
        // Text is kept exactly as given, surrounding blanks included.
        return text;
    case Type::Number: {
        bool ok = false;
        const double n = MaskFormatter::asNumber(trimmed, &ok);
        // Infinity and NaN are refused along with unreadable text.
        if (!ok || !std::isfinite(n))
            throw refuse();
        return n;
    }
    case Type::Integer: {
        bool ok = false;
        // Only plain digits with an optional sign are read, so "1.000" is refused here although it
        // is a Number.
        const qlonglong n = trimmed.toLongLong(&ok);
        if (!ok)
            throw refuse();
        return n;
    }
    case Type::Date: {
        const QDate date = parseDate(trimmed);
        if (!date.isValid())
            throw refuse();
        return date;
    }
    case Type::TextList: {
        QStringList values;
        // Blank pieces are dropped and the rest trimmed: " A, ,B" gives ["A", "B"]; text with only
        // commas and blanks is refused.
        for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (!part.trimmed().isEmpty())
                values.append(part.trimmed());
        }
        if (values.isEmpty())
            throw refuse();
        return values;
    }
    }
    throw refuse();
}

QString ReportParameter::typeName(Type type)
{
    switch (type) {
    case Type::Text: return QStringLiteral("texto");
    case Type::Number: return QStringLiteral("número");
    case Type::Integer: return QStringLiteral("entero");
    case Type::Date: return QStringLiteral("fecha");
    case Type::TextList: return QStringLiteral("lista de textos");
    }
    return QString();
}

// Matches the exact Spanish name, case included; on no match *type is left unchanged.
bool ReportParameter::typeFromName(const QString &name, Type *type)
{
    for (const Type t : {Type::Text, Type::Number, Type::Integer, Type::Date, Type::TextList}) {
        if (typeName(t) == name) {
            *type = t;
            return true;
        }
    }
    return false;
}

} // namespace molvar
