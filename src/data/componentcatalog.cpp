/*
 * Builds the component list once and indexes it by lower-cased name. Every component is indexed
 * under "owner.name", and also under its bare name where that name is unique or the component
 * belongs to a data module.
 */
#include "componentcatalog.h"

namespace molvar {

const ComponentCatalog &ComponentCatalog::instance()
{
    static const ComponentCatalog catalog;
    return catalog;
}

ComponentCatalog::ComponentCatalog()
    : m_components(declareComponents())
{
    QHash<QString, int> bareCount;
    for (const ComponentDef &c : m_components)
        bareCount[c.name.toLower()] += 1;
    for (int i = 0; i < m_components.size(); ++i) {
        const ComponentDef &c = m_components.at(i);
        m_byName.insert(c.owner.toLower() + QLatin1Char('.') + c.name.toLower(), i);
        // Data-module components win a bare-name clash with window components.
        const bool module = c.owner.startsWith(QLatin1String("Tdm"));
        // When several components share a bare name, it goes to the first declared component whose
        // owner starts with "Tdm". A window component that shares it is found only as
        // "owner.name".
        if (bareCount.value(c.name.toLower()) == 1 || (module && !m_byName.contains(c.name.toLower())))
            m_byName.insert(c.name.toLower(), i);
    }
}

const ComponentDef *ComponentCatalog::component(const QString &name) const
{
    const auto it = m_byName.constFind(name.toLower());
    return it == m_byName.constEnd() ? nullptr : &m_components.at(*it);
}

const ComponentDef *ComponentCatalog::mainComponentOf(const QString &table) const
{
    // Declaration order decides: table cabalb gives alb.
    for (const ComponentDef &c : m_components) {
        if (c.table.compare(table, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

} // namespace molvar
