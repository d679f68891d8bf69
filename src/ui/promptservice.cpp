/*
 * Holds the current service as a raw global pointer, falling back to a static
 * MessageBoxPromptService when it is null. The yes/no, stop and error helpers are built on the
 * virtual ask and showMessage.
 */
#include "promptservice.h"

#include "databaseerror.h"
#include "messageboxpromptservice.h"

namespace molvar {

namespace {

PromptService *g_current = nullptr;

PromptService &messageBoxes()
{
    static MessageBoxPromptService service;
    return service;
}

} // namespace

PromptService::~PromptService()
{
    // A service that goes away while current must not be left dangling.
    if (g_current == this)
        g_current = nullptr;
}

bool PromptService::askYesNo(const QString &caption, const QString &text, Icon icon, Answer defaultButton)
{
    return ask(caption, text, icon, Buttons::YesNo, defaultButton) == Answer::Yes;
}

void PromptService::showStopDialog(const QString &text)
{
    showMessage(QStringLiteral("Aviso"), text, Icon::Error, Alignment::Centred);
}

void PromptService::showError(const DatabaseError &error)
{
    // The caption "Aviso" goes to the stop dialog with centred text, an empty caption is shown as
    // "Error", and any other caption is kept as it is.
    if (error.caption() == QLatin1String("Aviso"))
        showStopDialog(error.message());
    else if (!error.caption().isEmpty())
        showMessage(error.caption(), error.message(), Icon::Error);
    else
        showMessage(QStringLiteral("Error"), error.message(), Icon::Error);
}

PromptService &PromptService::instance()
{
    return g_current ? *g_current : messageBoxes();
}

PromptService *PromptService::setInstance(PromptService *service)
{
    // The previous service is taken through instance(), so with no service set this returns the
    // message-box fallback rather than null.
    PromptService *previous = &instance();
    g_current = service;
    return previous;
}

bool PromptService::offers(Buttons buttons, Answer answer)
{
    switch (buttons) {
    case Buttons::YesNo:
        return answer == Answer::Yes || answer == Answer::No;
    case Buttons::OkCancel:
        return answer == Answer::Ok || answer == Answer::Cancel;
    case Buttons::Ok:
        return answer == Answer::Ok;
    }
    return false;
}

} // namespace molvar
