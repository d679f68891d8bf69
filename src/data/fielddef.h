#pragma once

#include "fieldtype.h"

#include <QString>

namespace molvar {

// One stored column of a table, spelt exactly as declared.
struct FieldDef
{
    QString name;
    FieldType type = FieldType::Text;
    int width = 0; // characters of a Text field; 0 for the other types
};

} // namespace molvar
