/*
 * Registers both insight window kinds by name, each with a factory that builds it on the company
 * session under the given parent.
 */
#include "insightwindows.h"

#include "tantsaldos.h"
#include "tbuscalote.h"
#include "windowregistry.h"

namespace molvar {

void InsightWindows::registerAll()
{
    WindowRegistry::registerKind(QStringLiteral("Tbuscalote"), [](CompanySession &session, QWidget *parent) {
        return new Tbuscalote(session, parent);
    });
    WindowRegistry::registerKind(QStringLiteral("Tantsaldos"), [](CompanySession &session, QWidget *parent) {
        auto *window = new Tantsaldos(session, parent);
        // The ageing window is calculated at once, at today's date, so it opens already filled; a
        // refused calculation shows its message and the window is still returned.
        window->calculate();
        return window;
    });
}

} // namespace molvar
