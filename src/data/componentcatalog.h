#pragma once

#include "componentdef.h"

#include <QHash>
#include <QList>

namespace molvar {

// The declaration of every table component of the data modules.
class ComponentCatalog
{
public:
    static const ComponentCatalog &instance();

    const QList<ComponentDef> &components() const { return m_components; }
    // By name, ignoring case; components of windows are found as
    // "owner.name" ("dlgdinf.Table1") as well as by bare name when unique.
    const ComponentDef *component(const QString &name) const;
    // The component the tools use for a table: the first declared one.
    const ComponentDef *mainComponentOf(const QString &table) const;

private:
    ComponentCatalog();
    static QList<ComponentDef> declareComponents(); // componentcatalog_components.cpp

    QList<ComponentDef> m_components;
    QHash<QString, int> m_byName;
};

} // namespace molvar
