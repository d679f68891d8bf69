/*
 * Maps each declared field type to the Qt value type its values are read as, and tells which types
 * are numeric and so read as 0 when empty.
 */
#include "fieldtype.h"

namespace molvar {

QMetaType::Type fieldValueType(FieldType type)
{
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo:
    case FieldType::FmtMemo:
        return QMetaType::QString;
    case FieldType::Float:
        return QMetaType::Double;
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
        return QMetaType::Int;
    case FieldType::Boolean:
        return QMetaType::Bool;
    case FieldType::Date:
        return QMetaType::QDate;
    case FieldType::Time:
        return QMetaType::QTime;
    case FieldType::DateTime:
        return QMetaType::QDateTime;
    case FieldType::Picture:
    case FieldType::Bytes:
        return QMetaType::QByteArray;
    }
    // Reached only for a value outside the enumerators, since every case above returns.
    return QMetaType::UnknownType;
}

bool isNumericType(FieldType type)
{
    switch (type) {
    case FieldType::Float:
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
        return true;
    // Boolean, date, time, text and byte types fall here.
    default:
        return false;
    }
}

} // namespace molvar
