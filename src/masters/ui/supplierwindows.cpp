#include "supplierwindows.h"

#include "selectionvalues.h"
#include "tbrwproveedor.h"
#include "tbrwprov.h"
#include "windowregistry.h"

namespace molvar {

void SupplierWindows::registerAll()
{
    WindowRegistry::registerKind(Tbrwprov::kind(), [](CompanySession &session, QWidget *parent) -> QWidget * {
        // The flag is taken first: a window that fails to open must not
        // leave it set for the next one.
        const bool selection = SelectionValues::instance().takeSelectionFlag();
        return new Tbrwprov(session, selection, parent);
    });
    WindowRegistry::registerKind(Tbrwproveedor::kind(), [](CompanySession &session, QWidget *parent) -> QWidget * {
        const bool selection = SelectionValues::instance().takeSelectionFlag();
        return new Tbrwproveedor(session, selection, parent);
    });
}

} // namespace molvar
