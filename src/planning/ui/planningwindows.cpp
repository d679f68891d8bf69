/*
 * Registers the planning agenda window under the kind name "Tdlgplaning", built by a factory from
 * the session and parent.
 */
#include "planningwindows.h"

#include "tdlgplaning.h"
#include "windowregistry.h"

namespace molvar {

void PlanningWindows::registerAll()
{
    WindowRegistry::registerKind(QStringLiteral("Tdlgplaning"), [](CompanySession &session, QWidget *parent) {
        return new Tdlgplaning(session, parent);
    });
}

} // namespace molvar
