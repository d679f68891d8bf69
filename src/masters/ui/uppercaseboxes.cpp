/*
 * Turns text boxes to capitals by giving each one a validator that rewrites the typed text in
 * upper case and accepts it, whatever it holds.
 */
#include "uppercaseboxes.h"

#include <QLineEdit>
#include <QValidator>

namespace molvar {

namespace {

// Accepts any text, in capitals.
class CapitalsValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &) const override
    {
        // The text is rewritten in place, so "abc" shows as "ABC" while it is typed; nothing is
        // ever refused. The validator is parented to the box, so it goes when the box goes.
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace

void UpperCaseBoxes::apply(QLineEdit *edit)
{
    if (edit)
        edit->setValidator(new CapitalsValidator(edit));
}

void UpperCaseBoxes::apply(const QList<QLineEdit *> &edits)
{
    for (QLineEdit *edit : edits)
        apply(edit);
}

} // namespace molvar
