/*
 * Registers four list window kinds with WindowRegistry, each as a lambda that builds the window
 * for a company session and parent widget when that kind is opened. Three build a Tbrw2007 over a
 * catalogue list from CatalogLists with the company list context. The fourth builds the template
 * catalogue Tbrwplantillas.
 */
#include "catalogwindows.h"

#include "cataloglists.h"
#include "listcontexts.h"
#include "selectionvalues.h"
#include "tbrw2007.h"
#include "tbrwplantillas.h"
#include "windowregistry.h"

namespace molvar {

void CatalogWindows::registerAll()
{
    // Each factory takes the selection flag first: a window that fails to
    // open must not leave it set for the next one.
    WindowRegistry::registerKind(QStringLiteral("Tbrwcontactos"), [](CompanySession &session, QWidget *parent) -> QWidget * {
        const bool selection = SelectionValues::instance().takeSelectionFlag();
        return new Tbrw2007(CatalogLists::contacts(session), ListContexts::company(session), selection, parent);
    });
    WindowRegistry::registerKind(QStringLiteral("Tbrwtcon"), [](CompanySession &session, QWidget *parent) -> QWidget * {
        const bool selection = SelectionValues::instance().takeSelectionFlag();
        return new Tbrw2007(CatalogLists::contactTypes(session), ListContexts::company(session), selection, parent);
    });
    WindowRegistry::registerKind(QStringLiteral("Tbrwpemail"), [](CompanySession &session, QWidget *parent) -> QWidget * {
        const bool selection = SelectionValues::instance().takeSelectionFlag();
        return new Tbrw2007(CatalogLists::emailTemplates(session), ListContexts::company(session), selection, parent);
    });
    WindowRegistry::registerKind(QStringLiteral("Tbrwplantillas"), [](CompanySession &session, QWidget *parent) -> QWidget * {
        // The flag is taken only to clear it: Tbrwplantillas always passes false as the selection
        // argument to Tbrwstd.
        SelectionValues::instance().takeSelectionFlag();
        return new Tbrwplantillas(session, ListContexts::company(session), parent);
    });
}

} // namespace molvar
