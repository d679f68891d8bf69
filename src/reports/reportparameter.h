#pragma once

#include <QString>
#include <QVariant>

namespace molvar {

// A named, typed value a report's queries use as ":name". `defaultValue`
// is written as a user types it; empty means the caller must give it.
// A text list ("A,B" typed, a QStringList given) is bound as one value per
// element, where the query writes ":name" inside IN ( ).
struct ReportParameter
{
    enum class Type { Text, Number, Integer, Date, TextList };

    QString name;
    Type type = Type::Text;
    QString defaultValue;

    // The value of `text` (Spanish or ISO forms: "1.234,5", "1234.5",
    // "31/12/2024", "2024-12-31"). Throws ReportError naming the parameter
    // when the text is not a value of its type.
    QVariant convert(const QString &text) const;
    static QString typeName(Type type);
    static bool typeFromName(const QString &name, Type *type);
};

} // namespace molvar
