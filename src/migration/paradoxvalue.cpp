/*
 * Decides which Paradox field types may feed each declared field type. It also turns one value
 * read by ParadoxTable into the value stored for a declared field, or into the reason that value
 * is refused. compatible() judges types only; convert() checks each value against its field: text
 * length and NUL characters, finite and whole numbers within the integer ranges, dates from year 1
 * to 9999, and valid times. An invalid input value counts as empty and is never refused.
 */
#include "paradoxvalue.h"

#include "fielddef.h"
#include "record.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>
#include <limits>

namespace molvar {

namespace {

bool isText(ParadoxType t)
{
    return t == ParadoxType::Alpha || t == ParadoxType::Memo || t == ParadoxType::FmtMemo;
}

bool isNumber(ParadoxType t)
{
    return t == ParadoxType::Short || t == ParadoxType::Long || t == ParadoxType::AutoInc
           || t == ParadoxType::Number || t == ParadoxType::Currency || t == ParadoxType::Bcd;
}

bool isBinary(ParadoxType t)
{
    return t == ParadoxType::Blob || t == ParadoxType::Ole || t == ParadoxType::Graphic || t == ParadoxType::Bytes;
}

// Dates the engines and the ISO text of both hold.
bool dateFits(const QDate &date)
{
    return date.isValid() && date.year() >= 1 && date.year() <= 9999;
}

QString wholeNumber(const QVariant &value, qint64 low, qint64 high, QVariant &out)
{
    // Every value is judged as a double. For example, 3.5 is refused as not whole, 40000 for a
    // SmallInt is outside -32768 to 32767, and 7.0 becomes the int 7. The int cast is exact
    // because both ranges used fit in an int.
    const double d = value.toDouble();
    if (!std::isfinite(d) || d != std::trunc(d))
        return QStringLiteral("no cabe en el campo: %1 no es un número entero").arg(d, 0, 'g', 17);
    if (d < double(low) || d > double(high))
        return QStringLiteral("no cabe en el campo: %1 está fuera del intervalo %2 a %3").arg(d, 0, 'g', 17).arg(low).arg(high);
    out = int(d);
    return QString();
}

} // namespace

// Any numeric Paradox type feeds any numeric field, so a number with decimals passes here and is
// refused per value by convert. A timestamp may feed a date or a time field, and a date may feed a
// date-and-time field.
bool ParadoxValue::compatible(ParadoxType from, FieldType to)
{
    switch (to) {
    case FieldType::Text:
    case FieldType::Memo:
    case FieldType::FmtMemo:
        return isText(from);
    case FieldType::Float:
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
        return isNumber(from);
    case FieldType::Boolean:
        return from == ParadoxType::Logical;
    case FieldType::Date:
        return from == ParadoxType::Date || from == ParadoxType::Timestamp;
    case FieldType::Time:
        return from == ParadoxType::Time || from == ParadoxType::Timestamp;
    case FieldType::DateTime:
        return from == ParadoxType::Timestamp || from == ParadoxType::Date;
    case FieldType::Picture:
    case FieldType::Bytes:
        return isBinary(from);
    }
    // Reached only for a FieldType value outside the listed cases.
    return false;
}

QString ParadoxValue::convert(const QVariant &value, const FieldDef &field, QVariant &out)
{
    // out is cleared first, so an empty input, or an empty text, leaves the field empty.
    out = QVariant();
    if (!value.isValid())
        return QString();
    switch (field.type) {
    case FieldType::Text:
    case FieldType::Memo:
    case FieldType::FmtMemo: {
        const QString text = value.toString();
        if (text.contains(QChar(0)))
            return QStringLiteral("contiene un carácter nulo (NUL)");
        // Only Text fields have a width. A text is refused when Record::cutToWidth(text, width)
        // returns anything other than the text itself; memos have no such limit.
        if (field.type == FieldType::Text && Record::cutToWidth(text, field.width) != text) {
            return QStringLiteral("no cabe en el campo: texto de %1 caracteres, más largo que el campo (%2)")
                .arg(text.size())
                .arg(field.width);
        }
        if (!text.isEmpty())
            out = text;
        return QString();
    }
    case FieldType::Float: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return QStringLiteral("no cabe en el campo: no es un número");
        out = d;
        return QString();
    }
    case FieldType::SmallInt:
        return wholeNumber(value, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max(), out);
    case FieldType::Integer:
    case FieldType::AutoInc:
        return wholeNumber(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), out);
    case FieldType::Boolean:
        // Any value becomes true or false; a Logical value read by ParadoxTable is already a bool.
        out = value.toBool();
        return QString();
    case FieldType::Date: {
        // A timestamp gives its date, and its time is dropped.
        const QDate date = value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
        if (!dateFits(date))
            return QStringLiteral("fecha no válida");
        out = date;
        return QString();
    }
    case FieldType::Time: {
        // A timestamp gives its time of day, and its date is dropped.
        const QTime time = value.typeId() == QMetaType::QDateTime ? value.toDateTime().time() : value.toTime();
        if (!time.isValid())
            return QStringLiteral("hora no válida");
        out = time;
        return QString();
    }
    case FieldType::DateTime: {
        // A plain date becomes that day at midnight. An invalid QDateTime, or one outside years 1
        // to 9999, is refused.
        const QDateTime dt = value.typeId() == QMetaType::QDate ? QDateTime(value.toDate(), QTime(0, 0))
                                                                 : value.toDateTime();
        if (!dt.isValid() || !dateFits(dt.date()))
            return QStringLiteral("fecha no válida");
        out = dt;
        return QString();
    }
    case FieldType::Picture:
    case FieldType::Bytes:
        // Binary values are stored as bytes without any size check.
        out = value.toByteArray();
        return QString();
    }
    return QStringLiteral("tipo de campo desconocido");
}

} // namespace molvar
