#include "masterswindows.h"

#include "codetables.h"
#include "companysession.h"
#include "listcontexts.h"
#include "selectionvalues.h"
#include "tbrw2007.h"
#include "tdm2.h"
#include "tfprovincia.h"
#include "windowregistry.h"

namespace molvar {

void MastersWindows::registerAll()
{
    for (const CodeTables::Member &member : CodeTables::members()) {
        WindowRegistry::registerKind(member.listKind, [member](CompanySession &session, QWidget *parent) -> QWidget * {
            // The flag is taken first: a window that fails to open must not
            // leave it set for the next one.
            const bool selection = SelectionValues::instance().takeSelectionFlag();
            return new Tbrw2007(CodeTables::spec(member), ListContexts::company(session), selection, parent);
        });
    }
    WindowRegistry::registerKind(QStringLiteral("Tfprovincia"), [](CompanySession &session, QWidget *parent) -> QWidget * {
        return new Tfprovincia(session.globals(), parent);
    });
}

} // namespace molvar
