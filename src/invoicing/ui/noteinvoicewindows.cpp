/*
 * Registers the kind "Tdlgfactura" with the window registry; its factory builds a new Tdlgfactura
 * for the given session and parent widget.
 */
#include "noteinvoicewindows.h"

#include "tdlgfactura.h"
#include "windowregistry.h"

namespace molvar {

void NoteInvoiceWindows::registerAll()
{
    WindowRegistry::registerKind(QStringLiteral("Tdlgfactura"), [](CompanySession &session, QWidget *parent) {
        return new Tdlgfactura(session, parent);
    });
}

} // namespace molvar
