#include "reportswindows.h"

#include "companysession.h"
#include "selectionvalues.h"
#include "tbrwreport.h"
#include "tbrwrepor.h"
#include "tdlgimp.h"
#include "tdlginformes.h"
#include "windowregistry.h"

namespace molvar {

void ReportsWindows::registerAll()
{
    WindowRegistry::registerKind(QStringLiteral("Tdlgimp"), [](CompanySession &session, QWidget *parent) -> QWidget * {
        auto *dialog = new Tdlgimp(session.settings(), session.printing(), parent);
        // The running program prints with what was chosen from now on.
        QObject::connect(dialog, &QDialog::finished, dialog,
                         [&session, dialog] { session.setPrinting(dialog->printing()); });
        return dialog;
    });
    WindowRegistry::registerKind(QStringLiteral("Tdlginformes"), [](CompanySession &session, QWidget *parent) -> QWidget * {
        return new Tdlginformes(session, parent);
    });
    // The list factories take the selection flag first: a window that
    // fails to open must not leave it set for the next one.
    WindowRegistry::registerKind(Tbrwrepor::kind(), [](CompanySession &session, QWidget *parent) -> QWidget * {
        const bool selection = SelectionValues::instance().takeSelectionFlag();
        return new Tbrwrepor(session, selection, parent);
    });
    WindowRegistry::registerKind(Tbrwreport::kind(), [](CompanySession &session, QWidget *parent) -> QWidget * {
        const bool selection = SelectionValues::instance().takeSelectionFlag();
        return new Tbrwreport(session, selection, parent);
    });
}

} // namespace molvar
