#pragma once

#include <QString>

namespace molvar {

class DatabaseError;

// The one way every question and message box of the program reaches the
// user. Windows never build message boxes themselves: they ask the current
// service, so that tests can install a scripted one, answer its questions
// and read the exact texts that would have been shown.
//
// The service is process-wide: instance() is the one set by setInstance(),
// or a MessageBoxPromptService when none was set.
class PromptService
{
public:
    enum class Icon { Information, Warning, Error, Question };
    // The button sets of a box. Questions offer YesNo or OkCancel; messages
    // always carry the single Ok button.
    enum class Buttons { YesNo, OkCancel, Ok };
    enum class Answer { Yes, No, Ok, Cancel };
    enum class Alignment { Natural, Centred };

    PromptService() = default;
    virtual ~PromptService();
    PromptService(const PromptService &) = delete;
    PromptService &operator=(const PromptService &) = delete;

    // Asks a question and waits for the answer, which is one of `buttons`.
    // `defaultButton` is the one Enter presses; Escape answers No or Cancel.
    virtual Answer ask(const QString &caption, const QString &text, Icon icon, Buttons buttons,
                       Answer defaultButton) = 0;
    // Shows a message with an Ok button and waits until it is closed.
    virtual void showMessage(const QString &caption, const QString &text, Icon icon,
                             Alignment alignment = Alignment::Natural) = 0;

    // A Yes/No question; true on Yes.
    bool askYesNo(const QString &caption, const QString &text, Icon icon, Answer defaultButton);
    // The stop dialog of the data-error reactions: caption "Aviso", stop
    // (error) icon, the text centred.
    void showStopDialog(const QString &text);
    // Shows a database failure: a reaction's own caption ("Aviso" is the
    // stop dialog), "Error" for an engine error, and the message text.
    void showError(const DatabaseError &error);

    // The current service. Never null.
    static PromptService &instance();
    // Makes `service` current (not owned; it must outlive its use) and
    // returns the previous one; nullptr restores the message-box service.
    static PromptService *setInstance(PromptService *service);

    // Whether `answer` is one of the buttons of `buttons`.
    static bool offers(Buttons buttons, Answer answer);
};

} // namespace molvar
