#include "workorderwindows.h"

#include "selectionvalues.h"
#include "tbrwordenes.h"
#include "windowregistry.h"

namespace molvar {

void WorkOrderWindows::registerAll()
{
    WindowRegistry::registerKind(Tbrwordenes::kind(), [](CompanySession &session, QWidget *parent) -> QWidget * {
        // The flag is taken first: a window that fails to open must not
        // leave it set for the next one.
        const bool selection = SelectionValues::instance().takeSelectionFlag();
        return new Tbrwordenes(session, selection, parent);
    });
}

} // namespace molvar
