#pragma once

#include "selectionvalues.h"

#include <QString>

namespace molvar {

class TableComponent;

// What a list window in selection mode hands back to its opener: the kind
// of value, the field written as the chosen code and, for the kinds that
// carry one, the field written as its name or description.
struct ListSelection
{
    SelectionValues::Kind kind = SelectionValues::Kind::ClientPatient;
    QString codeField;
    QString nameField;  // empty: the kind carries no name

    // Writes the current record of `table` as the chosen value of the kind.
    void choose(const TableComponent &table,
                SelectionValues &values = SelectionValues::instance()) const;
};

} // namespace molvar
