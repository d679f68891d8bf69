#include "invoicewindows.h"

#include "companysession.h"
#include "invoicelists.h"
#include "issuedinvoiceguard.h"
#include "tdlgfradir.h"
#include "listcontexts.h"
#include "selectionvalues.h"
#include "tbrw2007.h"
#include "windowregistry.h"

#include <QPushButton>
#include <QTableView>

namespace molvar {

void InvoiceWindows::registerAll()
{
    // The header of an invoice with its VERI*FACTU record keeps what the
    // record covers, whatever cursor of the company posts it.
    CompanySession::setCompanyRule(QStringLiteral("issuedinvoices"),
                                   [](DataModule &module) { IssuedInvoiceGuard::install(module); });
    // "Añadir" and "Modificar" of a direct invoice open its editor on the
    // list's own cursor, with the defaults of a new direct invoice.
    InvoiceLists::setDirectEditor(
        [](CompanySession &session, TableComponent &header, QWidget *parent) -> QDialog * {
            return new Tdlgfradir(session, header, parent);
        });
    // The factory takes the selection flag first: a window that fails to
    // open must not leave it set for the next one.
    WindowRegistry::registerKind(InvoiceLists::kind(), [](CompanySession &session, QWidget *parent) -> QWidget * {
        const bool selection = SelectionValues::instance().takeSelectionFlag();
        auto *list = new Tbrw2007(InvoiceLists::invoices(session), ListContexts::company(session), selection, parent);
        if (QPushButton *add = list->button(QStringLiteral("Añadir")))
            add->setEnabled(InvoiceLists::hasDirectEditor());
        // Several rows may be selected; the commands act on the focused one.
        list->grid()->setSelectionMode(QAbstractItemView::ExtendedSelection);
        return list;
    });
}

} // namespace molvar
