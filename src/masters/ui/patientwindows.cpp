/*
 * Registers three patient window kinds with WindowRegistry: two through their classes' own kind()
 * and create(), and "Tdlgcli2" through a factory that requires an open company before building the
 * dialog on that company's database.
 */
#include "patientwindows.h"

#include "companysession.h"
#include "listcontexts.h"
#include "tbrwcli.h"
#include "tbrwclientes.h"
#include "tdlgcli2.h"
#include "tdm1.h"
#include "windowregistry.h"

namespace molvar {

void PatientWindows::registerAll()
{
    WindowRegistry::registerKind(Tbrwcli::kind(), &Tbrwcli::create);
    WindowRegistry::registerKind(Tbrwclientes::kind(), &Tbrwclientes::create);
    WindowRegistry::registerKind(QStringLiteral("Tdlgcli2"), [](CompanySession &session, QWidget *parent) -> QWidget * {
        ListContexts::company(session);  // throws when no company is open
        return new Tdlgcli2(session.company()->database(), parent);
    });
}

} // namespace molvar
