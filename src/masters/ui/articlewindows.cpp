/*
 * Registers a factory for each article window kind. Each factory consumes the selection flag, then
 * builds its window in the session's company context: from an ArticleLists declaration, or with
 * its own class for Tbrwarticulo.
 */
#include "articlewindows.h"

#include "articlelists.h"
#include "companysession.h"
#include "listcontexts.h"
#include "selectionvalues.h"
#include "tbrw2007.h"
#include "tbrwarticulo.h"
#include "windowregistry.h"

namespace molvar {

void ArticleWindows::registerAll()
{
    // Each factory takes the selection flag first: a window that fails to
    // open must not leave it set for the next one.
    WindowRegistry::registerKind(QStringLiteral("Tbrwmateriales"), [](CompanySession &session, QWidget *parent) -> QWidget * {
        // takeSelectionFlag() is read here, so the flag applies to this one window only.
        const bool selection = SelectionValues::instance().takeSelectionFlag();
        // Articles and article types share the Tbrw2007 window, built from their ListWindowDef.
        return new Tbrw2007(ArticleLists::articles(session), ListContexts::company(session), selection, parent);
    });
    WindowRegistry::registerKind(QStringLiteral("Tbrwarticulo"), [](CompanySession &session, QWidget *parent) -> QWidget * {
        const bool selection = SelectionValues::instance().takeSelectionFlag();
        return new Tbrwarticulo(session, ListContexts::company(session), selection, parent);
    });
    WindowRegistry::registerKind(QStringLiteral("Tbrwtipoart"), [](CompanySession &session, QWidget *parent) -> QWidget * {
        const bool selection = SelectionValues::instance().takeSelectionFlag();
        return new Tbrw2007(ArticleLists::articleTypes(), ListContexts::company(session), selection, parent);
    });
}

} // namespace molvar
