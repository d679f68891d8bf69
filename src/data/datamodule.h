#pragma once

#include <QHash>
#include <QString>

#include <memory>

namespace molvar {

class Database;
class TableComponent;

// Holds the table components of one database, created from their
// declarations on first use: master links wired to the module's own
// components, deletion-log and data-error hooks installed. Tdm1 holds the
// current company's components, Tdm2 the global ones.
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

    // Posts every pending edit, then re-reads every browsing component.
    void refreshAll();

    // Name of the window the user works in, written to the deletion log.
    void setActiveWindowName(const QString &name) { m_activeWindow = name; }
    const QString &activeWindowName() const { return m_activeWindow; }

private:
    std::unique_ptr<Database> m_db;
    QString m_owner;
    QString m_activeWindow;
    QHash<QString, TableComponent *> m_components;
};

} // namespace molvar
