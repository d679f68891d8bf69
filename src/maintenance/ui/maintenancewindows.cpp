#include "maintenancewindows.h"

#include "tdlgcopias.h"
#include "windowregistry.h"

namespace molvar {

void MaintenanceWindows::registerAll()
{
    WindowRegistry::registerKind(QStringLiteral("Tdlgcopias"), [](CompanySession &session, QWidget *parent) {
        return new Tdlgcopias(session, parent);
    });
}

} // namespace molvar
