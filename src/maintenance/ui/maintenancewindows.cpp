/*
 * Registers a factory for each of the two maintenance dialogs under its kind name. Each lambda
 * builds a new dialog for the given CompanySession and parent widget when the registry is asked
 * for that kind.
 */
#include "maintenancewindows.h"

#include "tdlgcopias.h"
#include "tregendb.h"
#include "windowregistry.h"

namespace molvar {

void MaintenanceWindows::registerAll()
{
    WindowRegistry::registerKind(QStringLiteral("Tdlgcopias"), [](CompanySession &session, QWidget *parent) {
        return new Tdlgcopias(session, parent);
    });
    WindowRegistry::registerKind(QStringLiteral("Tregendb"), [](CompanySession &session, QWidget *parent) {
        return new Tregendb(session, parent);
    });
}

} // namespace molvar
