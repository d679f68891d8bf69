#include "expenseswindows.h"

#include "companysession.h"
#include "conceptlists.h"
#include "listcontexts.h"
#include "selectionvalues.h"
#include "supplierinvoices.h"
#include "tbrw2007.h"
#include "tbrwfrasprov.h"
#include "tcalcinterdlg.h"
#include "tgrupfrasdlg.h"
#include "tprovfras.h"
#include "twndbrowers.h"
#include "windowregistry.h"

namespace molvar {

void ExpensesWindows::registerAll()
{
    // Whichever window deletes a supplier invoice, its payables go with it.
    CompanySession::setCompanyRule(QStringLiteral("fraprov"),
                                   [](DataModule &module) { SupplierInvoices::install(module); });

    // The factories take the selection flag first: a window that fails to
    // open must not leave it set for the next one.
    WindowRegistry::registerKind(ConceptLists::listKind(), [](CompanySession &session, QWidget *parent) -> QWidget * {
        const bool selection = SelectionValues::instance().takeSelectionFlag();
        return new Tbrw2007(ConceptLists::list(), ListContexts::company(session), selection, parent);
    });
    WindowRegistry::registerKind(ConceptLists::pickerKind(), [](CompanySession &session, QWidget *parent) -> QWidget * {
        const bool selection = SelectionValues::instance().takeSelectionFlag();
        return new Twndbrowers(ConceptLists::picker(selection), ListContexts::company(session), selection, parent);
    });
    WindowRegistry::registerKind(Tbrwfrasprov::kind(), &Tbrwfrasprov::create);
    WindowRegistry::registerKind(QStringLiteral("Tcalcinterdlg"), [](CompanySession &session, QWidget *parent) -> QWidget * {
        // The schedule is the user's, not the company's: no company is needed.
        return new Tcalcinterdlg(session, ListContexts::global(session).workFolder, parent);
    });
    WindowRegistry::registerKind(Tprovfras::kind(), [](CompanySession &session, QWidget *parent) -> QWidget * {
        return new Tprovfras(session, parent);
    });
    WindowRegistry::registerKind(Tgrupfrasdlg::kind(), [](CompanySession &session, QWidget *parent) -> QWidget * {
        return new Tgrupfrasdlg(session, parent);
    });
}

} // namespace molvar
