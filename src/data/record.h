#pragma once

#include "recordlayout.h"

#include <QDate>
#include <QList>
#include <QVariant>

#include <memory>

namespace molvar {

// The values of one record of a component, stored, calculated and lookup
// fields alike, found by name ignoring case. An empty field holds an
// invalid QVariant and reads as 0 through asFloat()/asInt().
class Record
{
public:
    Record() = default;
    explicit Record(std::shared_ptr<const RecordLayout> layout);

    bool isValid() const { return bool(m_layout); }
    const RecordLayout &layout() const { return *m_layout; }
    std::shared_ptr<const RecordLayout> sharedLayout() const { return m_layout; }

    qint64 rowId() const { return m_rowId; }
    void setRowId(qint64 id) { m_rowId = id; }

    // Throws DatabaseError for a field the layout does not have.
    int indexOf(const QString &name) const;
    bool hasField(const QString &name) const;

    QVariant value(const QString &name) const { return m_values.at(indexOf(name)); }
    QVariant value(int i) const { return m_values.at(i); }
    bool isNull(const QString &name) const;

    // Stores the value converted to the field's type; a text longer than
    // its declared width is cut to the width; an empty text is empty.
    void setValue(const QString &name, const QVariant &value);
    void setValue(int i, const QVariant &value);
    // Stores without conversion (values read from the engine).
    void setRaw(int i, const QVariant &value) { m_values[i] = value; }
    void clear(const QString &name) { m_values[indexOf(name)] = QVariant(); }

    double asFloat(const QString &name) const;
    int asInt(const QString &name) const;
    QString asString(const QString &name) const;
    QDate asDate(const QString &name) const;
    bool asBool(const QString &name) const;

    // The plain text form of a value: dates "dd/mm/yyyy", numbers without
    // trailing zeros and with a decimal comma, empty as "".
    QString displayText(const QString &name) const;
    static QString plainText(FieldType type, const QVariant &value);
    // The text cut to `width` characters, never inside a surrogate pair.
    static QString cutToWidth(const QString &text, int width);

    const QList<QVariant> &values() const { return m_values; }

    // Whether the document amounts of this record could not be calculated
    // (an amount beyond what rounding to cents can take): its calculated
    // fields are then not to be trusted, and grids show them as an error.
    bool calculationFailed() const { return m_calculationFailed; }
    void setCalculationFailed(bool failed) { m_calculationFailed = failed; }

private:
    std::shared_ptr<const RecordLayout> m_layout;
    QList<QVariant> m_values;
    qint64 m_rowId = 0;
    bool m_calculationFailed = false;
};

} // namespace molvar
