#pragma once

#include "promptservice.h"

#include <memory>

class QMessageBox;
class QWidget;

namespace molvar {

// The prompt service of the running program: modal QMessageBoxes over the
// active window, with the Spanish button texts "Sí", "No", "Aceptar" and
// "Cancelar". Enter presses the default button asked for; Escape (and the
// window's close button) answers No or Cancel.
class MessageBoxPromptService : public PromptService
{
public:
    Answer ask(const QString &caption, const QString &text, Icon icon, Buttons buttons,
               Answer defaultButton) override;
    void showMessage(const QString &caption, const QString &text, Icon icon,
                     Alignment alignment = Alignment::Natural) override;

    // The boxes built but not shown, so that their buttons, defaults and
    // keys can be checked without entering a modal loop.
    static std::unique_ptr<QMessageBox> questionBox(const QString &caption, const QString &text, Icon icon,
                                                    Buttons buttons, Answer defaultButton,
                                                    QWidget *parent = nullptr);
    static std::unique_ptr<QMessageBox> messageBox(const QString &caption, const QString &text, Icon icon,
                                                   Alignment alignment, QWidget *parent = nullptr);
    // The answer a finished box gives: its clicked button, or its escape
    // button when it was closed without one.
    static Answer answerOf(const QMessageBox &box);
};

} // namespace molvar
