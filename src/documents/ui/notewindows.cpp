#include "notewindows.h"

#include "companysession.h"
#include "selectionvalues.h"
#include "tablecomponent.h"
#include "tbrwalbaran.h"
#include "tdlgalb.h"
#include "tdm1.h"
#include "windowregistry.h"

namespace molvar {

void NoteWindows::registerAll()
{
    WindowRegistry::registerKind(Tbrwalbaran::kind(), [](CompanySession &session, QWidget *parent) -> QWidget * {
        // The flag is taken first: a window that fails to open must not
        // leave it set for the next one.
        const bool selection = SelectionValues::instance().takeSelectionFlag();
        return new Tbrwalbaran(session, selection, parent);
    });
    // The note editor over the module's `alb`, which its opener has put in
    // insert or edit state. A new note's proposed number is the one it
    // carries now; an opener may set the property "proposedNumber" too.
    WindowRegistry::registerKind(Tdlgalb::kind(), [](CompanySession &session, QWidget *parent) -> QWidget * {
        if (!session.company())
            return nullptr;
        TableComponent &notes = session.company()->component(QStringLiteral("alb"));
        const double proposed = notes.state() == TableComponent::State::Insert
            ? notes.asFloat(QStringLiteral("Albaran"))
            : 0.0;
        return new Tdlgalb(session, notes, proposed, parent);
    });
}

} // namespace molvar
