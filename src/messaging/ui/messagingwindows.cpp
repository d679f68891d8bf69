#include "messagingwindows.h"

#include "database.h"
#include "databaseerror.h"
#include "messagerecipients.h"
#include "patientmailing.h"
#include "promptservice.h"
#include "tdlgsmsv.h"
#include "windowregistry.h"
#include "workfolder.h"

namespace molvar {

void MessagingWindows::registerAll()
{
    // No window (null) when the recipients cannot be read: the error has
    // been shown and the opener goes on.
    WindowRegistry::registerKind(QStringLiteral("Tdlgsmsv"), [](CompanySession &session, QWidget *parent) -> QWidget * {
        QList<MessageRecipient> recipients;
        try {
            std::unique_ptr<Database> work = PatientMailing::openWorkDatabase(WorkFolder::fromEnvironment().path());
            recipients = MessageRecipients::read(*work);
        } catch (const DatabaseError &e) {
            PromptService::instance().showError(e);
            return nullptr;
        }
        return new Tdlgsmsv(session, recipients, parent);
    });
}

} // namespace molvar
