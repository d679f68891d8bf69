#pragma once

#include <QValidator>

namespace molvar {

// What a number box lets the user type: digits, a minus in front where the
// field allows one and, for decimals, the separators of a Spanish amount
// ("," as typed or from the keypad, and "." that groups thousands or
// stands for the comma, as SpanishFormat::parseAmount reads them). Any
// other character never enters the box: letters are refused as they are
// typed or pasted.
//
// The validator only judges the characters: a text made of them is
// acceptable even while it is not a number yet ("-", "1,"), so that the
// box may be left at any moment; the field binder writes the number once
// it is one and shows the field again when the box is left.
class NumberValidator : public QValidator
{
    Q_OBJECT

public:
    explicit NumberValidator(QObject *parent = nullptr);

    // Whole numbers take no separator at all.
    void setDecimals(bool decimals) { m_decimals = decimals; }
    bool decimals() const { return m_decimals; }
    void setNegative(bool negative) { m_negative = negative; }
    bool negative() const { return m_negative; }

    State validate(QString &input, int &pos) const override;

private:
    bool m_decimals = true;
    bool m_negative = true;
};

} // namespace molvar
