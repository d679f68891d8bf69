/*
 * Holds the table declarations built once, on the first call to instance(), and finds a table by
 * either of its names. The constructor records each table's position under its SQL name and under
 * its lower-cased file name. table() lower-cases the query before looking it up. tables(kind)
 * filters the list in declaration order.
 */
#include "schemacatalog.h"

namespace molvar {

const SchemaCatalog &SchemaCatalog::instance()
{
    static const SchemaCatalog catalog;
    return catalog;
}

SchemaCatalog::SchemaCatalog()
    : m_tables(declareTables())
{
    for (int i = 0; i < m_tables.size(); ++i) {
        // Both names map to the same position, so when the two coincide the second insert just
        // writes the same value again.
        m_byName.insert(m_tables.at(i).sqlName(), i);
        m_byName.insert(m_tables.at(i).fileName.toLower(), i);
    }
}

QList<const TableDef *> SchemaCatalog::tables(DatabaseKind kind) const
{
    QList<const TableDef *> out;
    for (const TableDef &t : m_tables) {
        if (t.database == kind)
            out.append(&t);
    }
    return out;
}

const TableDef *SchemaCatalog::table(const QString &name) const
{
    const auto it = m_byName.constFind(name.toLower());
    return it == m_byName.constEnd() ? nullptr : &m_tables.at(*it);
}

} // namespace molvar
