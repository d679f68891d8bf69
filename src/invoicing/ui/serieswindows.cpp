#include "serieswindows.h"

#include "companysession.h"
#include "listcontexts.h"
#include "selectionvalues.h"
#include "serieslists.h"
#include "tbrw2007.h"
#include "windowregistry.h"

namespace molvar {

void SeriesWindows::registerAll()
{
    // The factory takes the selection flag first: a window that fails to
    // open must not leave it set for the next one.
    WindowRegistry::registerKind(SeriesLists::kind(), [](CompanySession &session, QWidget *parent) -> QWidget * {
        const bool selection = SelectionValues::instance().takeSelectionFlag();
        return new Tbrw2007(SeriesLists::series(session), ListContexts::company(session), selection, parent);
    });
}

} // namespace molvar
