#pragma once

#include <QList>

class QLineEdit;

namespace molvar {

// The upper-case text boxes of the material, batch type, protocol and
// prescriber editors: what the user types is turned to capitals as it is
// typed, so the record stores capitals. Only for text fields: number boxes
// keep the validator the field binder gives them.
class UpperCaseBoxes
{
public:
    static void apply(QLineEdit *edit);
    static void apply(const QList<QLineEdit *> &edits);
};

} // namespace molvar
