#pragma once

#include <QMetaType>

namespace molvar {

// Storage types of the declared fields. The SQL type of each engine is chosen
// by the dialect; the value type seen by callers is fieldValueType().
enum class FieldType {
    Text,      // character string of at most `width` characters
    Float,     // 8-byte floating point: codes, numbers, quantities, money
    SmallInt,  // 16-bit signed
    Integer,   // 32-bit signed
    AutoInc,   // 32-bit number assigned by the table at insertion
    Boolean,
    Date,
    Time,
    DateTime,
    Memo,      // free text
    FmtMemo,   // rich text
    Picture,   // an image, stored as bytes
    Bytes      // an uninterpreted byte string
};

// The QMetaType a value of this field has once read.
QMetaType::Type fieldValueType(FieldType type);

// True for the types that read as 0 when empty.
bool isNumericType(FieldType type);

} // namespace molvar
