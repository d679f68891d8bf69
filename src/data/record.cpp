/*
 * Holds one row's values in the order of a shared RecordLayout, finding fields by name through the
 * layout. setValue() normalises what is stored: null, empty text and empty bytes become an invalid
 * QVariant, and text fields are cut to their width. Other types are converted to the field's value
 * type or rejected. The as*() readers and displayText() read values back; displayText() formats
 * them as plainText() does.
 */
#include "record.h"

#include "databaseerror.h"

#include <QDateTime>
#include <QTime>

namespace molvar {

Record::Record(std::shared_ptr<const RecordLayout> layout)
    : m_layout(std::move(layout))
{
    // There is one slot per layout field, and every slot starts invalid, which reads as null.
    m_values.resize(m_layout->count());
}

int Record::indexOf(const QString &name) const
{
    // A Record without a layout throws just as an unknown name does.
    const int i = m_layout ? m_layout->indexOf(name) : -1;
    if (i < 0)
        throw DatabaseError(OtherError, QStringLiteral("Campo '%1' no encontrado").arg(name));
    return i;
}

bool Record::hasField(const QString &name) const
{
    return m_layout && m_layout->indexOf(name) >= 0;
}

bool Record::isNull(const QString &name) const
{
    const QVariant &v = m_values.at(indexOf(name));
    return !v.isValid() || v.isNull();
}

void Record::setValue(const QString &name, const QVariant &value)
{
    setValue(indexOf(name), value);
}

void Record::setValue(int i, const QVariant &value)
{
    const RecordLayout::Field &f = m_layout->at(i);
    if (!value.isValid() || value.isNull()) {
        m_values[i] = QVariant();
        return;
    }
    switch (f.type) {
    case FieldType::Text:
    case FieldType::Memo:
    case FieldType::FmtMemo: {
        QString s = value.toString();
        if (f.type == FieldType::Text)
            s = cutToWidth(s, f.width);
        // An empty string is stored as null, so isNull() is true after setting "".
        m_values[i] = s.isEmpty() ? QVariant() : QVariant(s);
        return;
    }
    case FieldType::Picture:
    case FieldType::Bytes: {
        const QByteArray b = value.toByteArray();
        m_values[i] = b.isEmpty() ? QVariant() : QVariant(b);
        return;
    }
    default:
        break;
    }
    QVariant v = value;
    const QMetaType target(fieldValueType(f.type));
    // convert() rewrites v in place; when it fails, the message quotes the value as it was given.
    if (v.metaType() != target && !v.convert(target)) {
        throw DatabaseError(OtherError, QStringLiteral("Valor no válido para el campo '%1': %2")
                                            .arg(f.name, value.toString()));
    }
    m_values[i] = v;
}

double Record::asFloat(const QString &name) const
{
    const QVariant &v = m_values.at(indexOf(name));
    return v.isValid() && !v.isNull() ? v.toDouble() : 0.0;
}

int Record::asInt(const QString &name) const
{
    const QVariant &v = m_values.at(indexOf(name));
    return v.isValid() && !v.isNull() ? v.toInt() : 0;
}

QString Record::asString(const QString &name) const
{
    return m_values.at(indexOf(name)).toString();
}

QDate Record::asDate(const QString &name) const
{
    return m_values.at(indexOf(name)).toDate();
}

bool Record::asBool(const QString &name) const
{
    return m_values.at(indexOf(name)).toBool();
}

QString Record::displayText(const QString &name) const
{
    const int i = indexOf(name);
    return plainText(m_layout->at(i).type, m_values.at(i));
}

QString Record::cutToWidth(const QString &text, int width)
{
    if (width <= 0 || text.size() <= width)
        return text;
    qsizetype n = width;
    // Width counts UTF-16 units. A cut that would keep only the first half of a surrogate pair
    // drops it: width 3 on "ab😀c" keeps "ab".
    if (text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

QString Record::plainText(FieldType type, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (type) {
    case FieldType::Float: {
        // This gives fifteen significant digits with a decimal comma and no grouping: 1234.5
        // becomes "1234,5".
        QString s = QString::number(value.toDouble(), 'g', 15);
        s.replace(QLatin1Char('.'), QLatin1Char(','));
        return s;
    }
    case FieldType::Date:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case FieldType::Time:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case FieldType::DateTime:
        return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case FieldType::Boolean:
        // True shows as S and false as N.
        return value.toBool() ? QStringLiteral("S") : QStringLiteral("N");
    default:
        return value.toString();
    }
}

} // namespace molvar
