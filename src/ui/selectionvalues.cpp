/*
 * Keeps one process-wide slot per kind of record for the last choice made in a list window, plus
 * two flags passed from the opening window to the list window. The kind decides storage:
 * hasTextCode() sends a code to the text or the number field, and hasName() decides whether a name
 * is kept, so choose(), code() and isChosen() all read the field the kind selects.
 */
#include "selectionvalues.h"

namespace molvar {

SelectionValues &SelectionValues::instance()
{
    static SelectionValues values;
    return values;
}

SelectionValues::SelectionValues() = default;

bool SelectionValues::hasTextCode(Kind kind)
{
    switch (kind) {
    case Kind::Supplier:
    case Kind::Article:
    case Kind::Account:
    case Kind::Template:
    case Kind::InvoiceSeries:
        return true;
    default:
        return false;
    }
}

bool SelectionValues::hasName(Kind kind)
{
    switch (kind) {
    case Kind::ClientPatient:
    case Kind::Clinic:
    case Kind::Prescriber:
    case Kind::Article:
    case Kind::Technician:
    case Kind::Colour:
    case Kind::KindOfWork:
    case Kind::KindOfTest:
    case Kind::BatchType:
    case Kind::Protocol:
        return true;
    default:
        return false;
    }
}

void SelectionValues::setSelectionFlag(bool on)
{
    m_selectionFlag = on;
}

bool SelectionValues::selectionFlag() const
{
    return m_selectionFlag;
}

// Reads and resets in one step: after setSelectionFlag(), the first call returns true and every
// later call false until the flag is set again.
bool SelectionValues::takeSelectionFlag()
{
    const bool flag = m_selectionFlag;
    m_selectionFlag = false;
    return flag;
}

void SelectionValues::setCodeOrder(bool byCode)
{
    m_codeOrder = byCode;
}

bool SelectionValues::codeOrder() const
{
    return m_codeOrder;
}

void SelectionValues::clear(Kind kind)
{
    m_values[index(kind)] = Value();
}

void SelectionValues::clearAll()
{
    m_values.fill(Value());
}

void SelectionValues::choose(Kind kind, const QVariant &code, const QString &name)
{
    // A fresh Value, so choosing overwrites every field and leaves the one this kind does not use
    // empty.
    Value value;
    if (hasTextCode(kind))
        value.text = code.toString();
    else
        value.number = code.toDouble();
    if (hasName(kind))
        value.name = name;
    m_values[index(kind)] = value;
}

QVariant SelectionValues::code(Kind kind) const
{
    const Value &value = m_values[index(kind)];
    if (hasTextCode(kind))
        return QVariant(value.text);
    return QVariant(value.number);
}

double SelectionValues::number(Kind kind) const
{
    return m_values[index(kind)].number;
}

QString SelectionValues::text(Kind kind) const
{
    return m_values[index(kind)].text;
}

QString SelectionValues::name(Kind kind) const
{
    return m_values[index(kind)].name;
}

bool SelectionValues::isChosen(Kind kind) const
{
    const Value &value = m_values[index(kind)];
    if (hasTextCode(kind))
        return !value.text.isEmpty();
    return value.number != 0;
}

int SelectionValues::index(Kind kind)
{
    // The enum values run from 0 to KindCount - 1 in order, so each kind is its own array
    // position.
    return static_cast<int>(kind);
}

} // namespace molvar
