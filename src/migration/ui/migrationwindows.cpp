/*
 * Registers the import dialog under the kind Tdlgmigrar, so the registry can build it for a
 * company session.
 */
#include "migrationwindows.h"

#include "tdlgmigrar.h"
#include "windowregistry.h"

namespace molvar {

void MigrationWindows::registerAll()
{
    WindowRegistry::registerKind(QStringLiteral("Tdlgmigrar"), [](CompanySession &session, QWidget *parent) {
        return new Tdlgmigrar(session, parent);
    });
}

} // namespace molvar
