/*
 * Creates table components of one database from catalogue declarations looked up under the
 * module's owner. Named components are cached by lower-case name, while openCursor hands out
 * uncached ones. Both paths run prepare() for hooks and set-ups and wire a declared master before
 * open().
 */
#include "datamodule.h"

#include "componentcatalog.h"
#include "database.h"
#include "databaseerror.h"
#include "dataerrors.h"
#include "deletionlog.h"
#include "tablechanges.h"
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
    // Declarations are keyed by owner and name joined by a dot: owner "Tdm1" and name "alb" give
    // "Tdm1.alb".
    const ComponentDef *def = ComponentCatalog::instance().component(m_owner + QLatin1Char('.') + name);
    return def != nullptr;
}

void DataModule::refreshAll()
{
    for (TableComponent *c : std::as_const(m_components)) {
        // Pending edits are posted first so that no refresh discards them; after that, only open
        // components with no master are refreshed.
        if (c->state() == TableComponent::State::Edit || c->state() == TableComponent::State::Insert)
            c->post();
    }
    for (TableComponent *c : std::as_const(m_components)) {
        if (c->isOpen() && !c->master())
            c->refresh();
    }
}

const ComponentDef &DataModule::declaration(const QString &name) const
{
    const ComponentDef *def = ComponentCatalog::instance().component(m_owner + QLatin1Char('.') + name);
    if (!def)
        throw DatabaseError(OtherError, QStringLiteral("Componente '%1' no declarado").arg(name));
    return *def;
}

void DataModule::prepare(TableComponent &c, const ComponentDef &def)
{
    DataErrors::install(c);
    if (!def.logLabel.isEmpty()) {
        const ComponentDef *d = &def;
        // The hook keeps this module and the declaration by pointer, so both must outlive the
        // cursor; the window name is read when the delete happens, not now.
        c.addBeforeDelete([this, d](TableComponent &t) {
            DeletionLog::write(*m_db, d->logLabel, DeletionLog::describe(t.record(), d->logFields), m_activeWindow);
        });
    }
    for (const CursorSetup &setup : m_setups.value(def.name.toLower()))
        setup(c);
}

TableComponent &DataModule::component(const QString &name)
{
    const QString key = name.toLower();
    if (TableComponent *c = m_components.value(key))
        return *c;
    const ComponentDef &def = declaration(name);

    auto *c = new TableComponent(*m_db, def);
    // The component is stored before its master is resolved, so a declaration chain leading back
    // to this name finds the cached entry instead of recursing; a throw from open() leaves it
    // cached but unopened.
    m_components.insert(key, c);
    prepare(*c, def);
    if (!def.master.isEmpty()) {
        TableComponent &master = component(def.master);
        c->setMaster(&master, def.masterFields, def.detailFields);
    }
    c->open();
    return *c;
}

std::unique_ptr<TableComponent> DataModule::openCursor(const QString &name, TableComponent *master)
{
    const ComponentDef &def = declaration(name);
    auto c = std::make_unique<TableComponent>(*m_db, def);
    prepare(*c, def);
    if (!def.master.isEmpty())
        c->setMaster(master ? master : &component(def.master), def.masterFields, def.detailFields);
    c->open();
    return c;
}

void DataModule::addCursorSetup(const QString &name, CursorSetup setup)
{
    if (!setup)
        return;
    const QString key = name.toLower();
    m_setups[key].append(setup);
    // Cursors handed out earlier by openCursor are not in this map and do not get the new set-up.
    if (TableComponent *c = m_components.value(key))
        setup(*c);
}

TableChanges &DataModule::changes() const
{
    return m_db->changes();
}

} // namespace molvar
