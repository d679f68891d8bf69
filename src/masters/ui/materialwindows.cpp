/*
 * Registers four list window kinds with WindowRegistry, each a Tbrw2007 built by a factory that
 * first takes the selection flag from SelectionValues and then joins one MaterialLists list with
 * the session's company list context. The kinds differ only in the list they show.
 */
#include "materialwindows.h"

#include "companysession.h"
#include "listcontexts.h"
#include "materiallists.h"
#include "selectionvalues.h"
#include "tbrw2007.h"
#include "tdm1.h"
#include "windowregistry.h"

namespace molvar {

void MaterialWindows::registerAll()
{
    // Each factory takes the selection flag first: a window that fails to
    // open must not leave it set for the next one.
    WindowRegistry::registerKind(QStringLiteral("Tbrwclotes"), [](CompanySession &session, QWidget *parent) -> QWidget * {
        const bool selection = SelectionValues::instance().takeSelectionFlag();
        return new Tbrw2007(MaterialLists::materials(session), ListContexts::company(session), selection, parent);
    });
    WindowRegistry::registerKind(QStringLiteral("Tbrwtipolotes"), [](CompanySession &session, QWidget *parent) -> QWidget * {
        const bool selection = SelectionValues::instance().takeSelectionFlag();
        // Unlike the other three lists, batchTypes() takes no session; the session still reaches
        // the window through ListContexts::company.
        return new Tbrw2007(MaterialLists::batchTypes(), ListContexts::company(session), selection, parent);
    });
    WindowRegistry::registerKind(QStringLiteral("Tbrwproto"), [](CompanySession &session, QWidget *parent) -> QWidget * {
        const bool selection = SelectionValues::instance().takeSelectionFlag();
        return new Tbrw2007(MaterialLists::protocols(session), ListContexts::company(session), selection, parent);
    });
    WindowRegistry::registerKind(QStringLiteral("Tbrwprescrip"), [](CompanySession &session, QWidget *parent) -> QWidget * {
        const bool selection = SelectionValues::instance().takeSelectionFlag();
        return new Tbrw2007(MaterialLists::prescribers(session), ListContexts::company(session), selection, parent);
    });
}

} // namespace molvar
