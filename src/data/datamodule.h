#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace molvar {

class Database;
class TableChanges;
class TableComponent;
struct ComponentDef;

// Holds the table components of one database, created from their
// declarations on first use: master links wired to the module's own
// components, deletion-log and data-error hooks installed. Tdm1 holds the
// current company's components, Tdm2 the global ones.
//
// Windows do not share those named components: each opens cursors of its
// own (openCursor), built from the same declaration with the same hooks,
// and gives them up when it closes. The named components stay for the
// logic tied to them. A write through any of them is told to the views
// over the table by changes().
class DataModule
{
public:
    DataModule(std::unique_ptr<Database> db, const QString &owner);
    virtual ~DataModule();
    DataModule(const DataModule &) = delete;
    DataModule &operator=(const DataModule &) = delete;

    Database &database() const { return *m_db; }
    const QString &owner() const { return m_owner; }

    // The component of that name, open. Throws DatabaseError when the
    // module declares no such component.
    TableComponent &component(const QString &name);
    bool hasComponent(const QString &name) const;

    // A new cursor on the component `name`, owned by the caller, open on
    // its first record: the component's declaration (order, lookups,
    // calculated fields), its data-error reactions, its deletion log and
    // every set-up added for that name. A declared master link follows
    // `master` when given (an editor's own record cursor), else the
    // module's named master component. Throws DatabaseError when the
    // module declares no such component.
    std::unique_ptr<TableComponent> openCursor(const QString &name, TableComponent *master = nullptr);

    // A rule of the data that every cursor of component `name` gets: the
    // module's named component at once (when it exists) or when it is
    // created, and every cursor opened later. Set-ups add to the hooks
    // (TableComponent::addBeforeDelete), never replace them.
    using CursorSetup = std::function<void(TableComponent &)>;
    void addCursorSetup(const QString &name, CursorSetup setup);

    // The change signal of the module's tables (the database's).
    TableChanges &changes() const;

    // Posts every pending edit, then re-reads every browsing component.
    void refreshAll();

    // Name of the window the user works in, written to the deletion log.
    void setActiveWindowName(const QString &name) { m_activeWindow = name; }
    const QString &activeWindowName() const { return m_activeWindow; }

private:
    const ComponentDef &declaration(const QString &name) const;
    // The hooks every cursor of the declaration gets, master link aside.
    void prepare(TableComponent &cursor, const ComponentDef &def);

    std::unique_ptr<Database> m_db;
    QString m_owner;
    QString m_activeWindow;
    QHash<QString, TableComponent *> m_components;
    QHash<QString, QList<CursorSetup>> m_setups; // by lower-case component name
};

} // namespace molvar
