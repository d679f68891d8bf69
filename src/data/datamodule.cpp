#include "datamodule.h"

#include "componentcatalog.h"
#include "database.h"
#include "databaseerror.h"
#include "dataerrors.h"
#include "deletionlog.h"
#include "tablecomponent.h"

namespace molvar {

DataModule::DataModule(std::unique_ptr<Database> db, const QString &owner)
    : m_db(std::move(db))
    , m_owner(owner)
{
    if (!m_db->isOpen())
        m_db->open();
}

DataModule::~DataModule()
{
    // A component unhooks itself from its master and its details.
    qDeleteAll(m_components);
}

bool DataModule::hasComponent(const QString &name) const
{
    const ComponentDef *def = ComponentCatalog::instance().component(m_owner + QLatin1Char('.') + name);
    return def != nullptr;
}

void DataModule::refreshAll()
{
    for (TableComponent *c : std::as_const(m_components)) {
        if (c->state() == TableComponent::State::Edit || c->state() == TableComponent::State::Insert)
            c->post();
    }
    for (TableComponent *c : std::as_const(m_components)) {
        if (c->isOpen() && !c->master())
            c->refresh();
    }
}

TableComponent &DataModule::component(const QString &name)
{
    const QString key = name.toLower();
    if (TableComponent *c = m_components.value(key))
        return *c;
    const ComponentDef *def = ComponentCatalog::instance().component(m_owner + QLatin1Char('.') + name);
    if (!def)
        throw DatabaseError(OtherError, QStringLiteral("Componente '%1' no declarado").arg(name));

    auto *c = new TableComponent(*m_db, *def);
    m_components.insert(key, c);
    DataErrors::install(*c);
    if (!def->logLabel.isEmpty()) {
        c->setBeforeDelete([this, def](TableComponent &t) {
            DeletionLog::write(*m_db, def->logLabel, DeletionLog::describe(t.record(), def->logFields),
                               m_activeWindow);
        });
    }
    if (!def->master.isEmpty()) {
        TableComponent &master = component(def->master);
        c->setMaster(&master, def->masterFields, def->detailFields);
    }
    c->open();
    return *c;
}

} // namespace molvar
