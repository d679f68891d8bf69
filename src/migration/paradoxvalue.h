#pragma once

#include "fieldtype.h"
#include "paradoxfield.h"

#include <QString>
#include <QVariant>

namespace molvar {

struct FieldDef;

// How a value read from a Paradox field becomes a value of a declared field.
class ParadoxValue
{
public:
    // Whether a field of type `from` can hold values of a field of `to`.
    static bool compatible(ParadoxType from, FieldType to);

    // Converts `value` (as ParadoxTable reads it) into `out` for `field`.
    // Returns an empty string, or why the value cannot be stored there.
    static QString convert(const QVariant &value, const FieldDef &field, QVariant &out);
};

} // namespace molvar
