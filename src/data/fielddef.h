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
    // An amount of money (a float): shown "#,0.00" and edited with a
    // decimal comma. Codes, quantities and percentages are not.
    bool money = false;
};

} // namespace molvar
