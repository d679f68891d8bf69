/*
 * Wires the money module into the program. It registers a company rule that installs MoneyRules on
 * each company's data module, then one factory per window kind. registerAll has to run before any
 * of these kinds is opened by name. The factories build list windows from the MoneyLists
 * definitions, or construct the cash-book and pending-collection windows directly.
 */
#include "moneywindows.h"

#include "companysession.h"
#include "listcontexts.h"
#include "moneylists.h"
#include "moneyrules.h"
#include "selectionvalues.h"
#include "tbrw2007.h"
#include "tbrwcaixa.h"
#include "tbrwpen.h"
#include "twndbrowers.h"
#include "windowregistry.h"

namespace molvar {

void MoneyWindows::registerAll()
{
    // The rule is registered under the name "money". Its lambda only forwards the data module to
    // MoneyRules::install.
    CompanySession::setCompanyRule(QStringLiteral("money"), [](DataModule &module) { MoneyRules::install(module); });

    // Each factory takes the selection flag first: a window that fails to
    // open must not leave it set for the next one.
    WindowRegistry::registerKind(QStringLiteral("Tbrwfpagos"), [](CompanySession &session, QWidget *parent) -> QWidget * {
        // The flag taken here decides whether the grid list opens to choose a code.
        const bool selection = SelectionValues::instance().takeSelectionFlag();
        return new Tbrw2007(MoneyLists::paymentMethods(session), ListContexts::company(session), selection, parent);
    });
    WindowRegistry::registerKind(QStringLiteral("Tbrwfpag"), [](CompanySession &session, QWidget *parent) -> QWidget * {
        const bool selection = SelectionValues::instance().takeSelectionFlag();
        return new Twndbrowers(MoneyLists::paymentPicker(session), ListContexts::company(session), selection, parent);
    });
    WindowRegistry::registerKind(QStringLiteral("Tbrwcuent"), [](CompanySession &session, QWidget *parent) -> QWidget * {
        const bool selection = SelectionValues::instance().takeSelectionFlag();
        return new Twndbrowers(MoneyLists::accounts(session), ListContexts::company(session), selection, parent);
    });
    WindowRegistry::registerKind(Tbrwcaixa::kind(), [](CompanySession &session, QWidget *parent) -> QWidget * {
        // The flag is taken and discarded, so it cannot leak to the next window. Tbrwcaixa and
        // Tbrwpen pass false to their base themselves.
        SelectionValues::instance().takeSelectionFlag();
        return new Tbrwcaixa(session, parent);
    });
    WindowRegistry::registerKind(Tbrwpen::kind(), [](CompanySession &session, QWidget *parent) -> QWidget * {
        SelectionValues::instance().takeSelectionFlag();
        return new Tbrwpen(session, parent);
    });
}

} // namespace molvar
