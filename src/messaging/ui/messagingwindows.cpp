#include "messagingwindows.h"

#include "database.h"
#include "messagerecipients.h"
#include "patientmailing.h"
#include "tdlgsmsv.h"
#include "windowregistry.h"
#include "workfolder.h"

namespace molvar {

void MessagingWindows::registerAll()
{
    WindowRegistry::registerKind(QStringLiteral("Tdlgsmsv"), [](CompanySession &session, QWidget *parent) {
        std::unique_ptr<Database> work = PatientMailing::openWorkDatabase(WorkFolder::fromEnvironment().path());
        return new Tdlgsmsv(session, MessageRecipients::read(*work), parent);
    });
}

} // namespace molvar
