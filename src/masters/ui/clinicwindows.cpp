#include "clinicwindows.h"

#include "selectionvalues.h"
#include "tbrwdentista.h"
#include "tbrwdentistas.h"
#include "windowregistry.h"

namespace molvar {

void ClinicWindows::registerAll()
{
    WindowRegistry::registerKind(Tbrwdentista::kind(), [](CompanySession &session, QWidget *parent) -> QWidget * {
        // The flag is taken first: a window that fails to open must not
        // leave it set for the next one.
        const bool selection = SelectionValues::instance().takeSelectionFlag();
        return new Tbrwdentista(session, selection, parent);
    });
    WindowRegistry::registerKind(Tbrwdentistas::kind(), [](CompanySession &session, QWidget *parent) -> QWidget * {
        const bool selection = SelectionValues::instance().takeSelectionFlag();
        return new Tbrwdentistas(session, selection, parent);
    });
}

} // namespace molvar
