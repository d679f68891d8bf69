#include "reportswindows.h"

#include "companysession.h"
#include "tdlgimp.h"
#include "windowregistry.h"

namespace molvar {

void ReportsWindows::registerAll()
{
    WindowRegistry::registerKind(QStringLiteral("Tdlgimp"), [](CompanySession &session, QWidget *parent) {
        auto *dialog = new Tdlgimp(session.settings(), session.printing(), parent);
        // The running program prints with what was chosen from now on.
        QObject::connect(dialog, &QDialog::finished, dialog,
                         [&session, dialog] { session.setPrinting(dialog->printing()); });
        return dialog;
    });
}

} // namespace molvar
