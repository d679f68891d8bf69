#include "masterswindows.h"

#include "articlewindows.h"
#include "clinicwindows.h"
#include "codetables.h"
#include "companysession.h"
#include "listcontexts.h"
#include "materialwindows.h"
#include "patientwindows.h"
#include "protocolcascade.h"
#include "selectionvalues.h"
#include "supplierwindows.h"
#include "tbrw2007.h"
#include "tdm2.h"
#include "tfprovincia.h"
#include "windowregistry.h"

namespace molvar {

void MastersWindows::registerAll()
{
    // Whichever window deletes a protocol, its lines go with it.
    CompanySession::setCompanyRule(QStringLiteral("protocolos"), [](DataModule &module) { ProtocolCascade::install(module); });
    for (const CodeTables::Member &member : CodeTables::members()) {
        WindowRegistry::registerKind(member.listKind, [member](CompanySession &session, QWidget *parent) -> QWidget * {
            // The flag is taken first: a window that fails to open must not
            // leave it set for the next one.
            const bool selection = SelectionValues::instance().takeSelectionFlag();
            return new Tbrw2007(CodeTables::def(member), ListContexts::company(session), selection, parent);
        });
    }
    PatientWindows::registerAll();
    ClinicWindows::registerAll();
    ArticleWindows::registerAll();
    SupplierWindows::registerAll();
    MaterialWindows::registerAll();
    WindowRegistry::registerKind(QStringLiteral("Tfprovincia"), [](CompanySession &session, QWidget *parent) -> QWidget * {
        return new Tfprovincia(session.globals(), parent);
    });
}

} // namespace molvar
