/*
 * Builds the ordered field list of a component's records from its table definition and component
 * definition, and answers name lookups against it. The constructor appends the stored, calculated
 * and lookup fields in that order, then indexes every position twice: by exact name and by
 * lower-case name. indexOf tries the exact map first and falls back to the case-insensitive one.
 */
#include "recordlayout.h"

#include "componentdef.h"
#include "schemacatalog.h"
#include "tabledef.h"

namespace molvar {

RecordLayout::RecordLayout(const TableDef &table, const ComponentDef *component)
{
    for (const FieldDef &f : table.fields)
        m_fields.append({f.name, f.type, f.width, Kind::Stored, f.money});
    // The stored fields take indexes 0 to m_storedCount - 1; the fields appended later never move
    // them.
    m_storedCount = int(m_fields.size());
    if (component) {
        for (const QString &name : component->calculated)
            m_fields.append({name, FieldType::Float, 0, Kind::Calculated, true});
        for (const LookupDef &l : component->lookups) {
            FieldType type = FieldType::Text;
            int width = 0;
            bool money = false;
            // A lookup whose source table or result field is not in the catalog stays a text field
            // of width 0 that is not an amount.
            if (const TableDef *src = SchemaCatalog::instance().table(l.sourceTable)) {
                if (const FieldDef *f = src->field(l.resultField)) {
                    type = f->type;
                    width = f->width;
                    money = f->money;
                }
            }
            m_fields.append({l.name, type, width, Kind::Lookup, money});
        }
    }
    // With duplicate names, QHash::insert keeps the last index, so a later field shadows an
    // earlier one with the same name or the same lower-case name.
    for (int i = 0; i < m_fields.size(); ++i) {
        m_exact.insert(m_fields.at(i).name, i);
        m_byName.insert(m_fields.at(i).name.toLower(), i);
    }
}

int RecordLayout::indexOf(const QString &name) const
{
    // The exact match spares lowering the name for the usual spelling: "Total" is found directly,
    // while "TOTAL" is found only through the lower-case map.
    const auto it = m_exact.constFind(name);
    if (it != m_exact.constEnd())
        return *it;
    return m_byName.value(name.toLower(), -1);
}

} // namespace molvar
