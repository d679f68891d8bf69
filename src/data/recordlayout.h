#pragma once

#include "fieldtype.h"

#include <QHash>
#include <QList>
#include <QString>

namespace molvar {

struct TableDef;
struct ComponentDef;

// The fields a component shows, in order: the stored fields of its table,
// then its calculated fields, then its lookup fields. Names are found
// ignoring case.
class RecordLayout
{
public:
    enum class Kind { Stored, Calculated, Lookup };

    struct Field
    {
        QString name;
        FieldType type = FieldType::Text;
        int width = 0;
        Kind kind = Kind::Stored;
        // An amount: a money field of the table (or of a lookup's source),
        // and every calculated field, which are all document amounts.
        bool money = false;
    };

    RecordLayout(const TableDef &table, const ComponentDef *component);

    const QList<Field> &fields() const { return m_fields; }
    int count() const { return int(m_fields.size()); }
    int storedCount() const { return m_storedCount; }
    int indexOf(const QString &name) const; // -1 when absent
    const Field &at(int i) const { return m_fields.at(i); }

private:
    QList<Field> m_fields;
    QHash<QString, int> m_exact;  // as declared: most callers spell it so
    QHash<QString, int> m_byName; // lower case
    int m_storedCount = 0;
};

} // namespace molvar
