/*
 * Turns the prompt service's icons, button sets and answers into QMessageBox settings and back.
 * Every box starts in questionBox: newBox gives it the caption, plain text, icon and a parent,
 * then the Spanish buttons are added, along with an escape button and a default. messageBox is a
 * question box with the single Ok button, optionally with its label centred. ask and showMessage
 * build a box and run it modally, and ask reads the result through answerOf.
 */
#include "messageboxpromptservice.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace molvar {

namespace {

QMessageBox::Icon boxIcon(PromptService::Icon icon)
{
    switch (icon) {
    case PromptService::Icon::Information:
        return QMessageBox::Information;
    case PromptService::Icon::Warning:
        return QMessageBox::Warning;
    case PromptService::Icon::Error:
        return QMessageBox::Critical;
    case PromptService::Icon::Question:
        return QMessageBox::Question;
    }
    // Reached only by a value outside the enumeration; the box then shows no icon.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton boxButton(PromptService::Answer answer)
{
    switch (answer) {
    case PromptService::Answer::Yes:
        return QMessageBox::Yes;
    case PromptService::Answer::No:
        return QMessageBox::No;
    case PromptService::Answer::Ok:
        return QMessageBox::Ok;
    case PromptService::Answer::Cancel:
        return QMessageBox::Cancel;
    }
    // Reached only by a value outside the enumeration; no standard button matches it.
    return QMessageBox::NoButton;
}

// Adds a standard button (it keeps its role, so Enter and Escape behave as
// usual) under its Spanish text.
void addButton(QMessageBox &box, QMessageBox::StandardButton which, const QString &text)
{
    box.addButton(which);
    box.button(which)->setText(text);
}

std::unique_ptr<QMessageBox> newBox(const QString &caption, const QString &text, PromptService::Icon icon,
                                    QWidget *parent)
{
    // The returned pointer owns the box, so each box is destroyed when its caller's pointer goes
    // out of scope, even though it also has a Qt parent.
    auto box = std::make_unique<QMessageBox>(parent ? parent : QApplication::activeWindow());
    box->setWindowTitle(caption);
    box->setText(text);
    // Plain text keeps characters such as "<" or "&" in a message from being read as rich-text
    // markup.
    box->setTextFormat(Qt::PlainText);
    box->setIcon(boxIcon(icon));
    return box;
}

} // namespace

std::unique_ptr<QMessageBox> MessageBoxPromptService::questionBox(const QString &caption, const QString &text,
                                                                  Icon icon, Buttons buttons,
                                                                  Answer defaultButton, QWidget *parent)
{
    auto box = newBox(caption, text, icon, parent);
    switch (buttons) {
    case Buttons::YesNo:
        addButton(*box, QMessageBox::Yes, QStringLiteral("Sí"));
        addButton(*box, QMessageBox::No, QStringLiteral("No"));
        // With No as the escape button, Escape or the window's close button makes answerOf report
        // No.
        box->setEscapeButton(QMessageBox::No);
        break;
    case Buttons::OkCancel:
        addButton(*box, QMessageBox::Ok, QStringLiteral("Aceptar"));
        addButton(*box, QMessageBox::Cancel, QStringLiteral("Cancelar"));
        box->setEscapeButton(QMessageBox::Cancel);
        break;
    case Buttons::Ok:
        addButton(*box, QMessageBox::Ok, QStringLiteral("Aceptar"));
        // A box with a single Ok button answers Ok however it is closed.
        box->setEscapeButton(QMessageBox::Ok);
        break;
    }
    // A default that is not among the buttons falls back to the first one.
    if (offers(buttons, defaultButton))
        box->setDefaultButton(boxButton(defaultButton));
    else
        box->setDefaultButton(qobject_cast<QPushButton *>(box->buttons().constFirst()));
    return box;
}

std::unique_ptr<QMessageBox> MessageBoxPromptService::messageBox(const QString &caption, const QString &text,
                                                                 Icon icon, Alignment alignment, QWidget *parent)
{
    // A message has exactly one button, so Ok is both its default and its escape answer.
    auto box = questionBox(caption, text, icon, Buttons::Ok, Answer::Ok, parent);
    if (alignment == Alignment::Centred) {
        // QMessageBox has no alignment of its own; its text label carries
        // this object name.
        if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
            label->setAlignment(Qt::AlignCenter);
    }
    return box;
}

PromptService::Answer MessageBoxPromptService::answerOf(const QMessageBox &box)
{
    QAbstractButton *clicked = box.clickedButton();
    // A box closed without a click falls back to its escape button. For example, a YesNo box
    // closed from its title bar gives No.
    if (!clicked)
        clicked = box.escapeButton();
    switch (box.standardButton(clicked)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    case QMessageBox::No:
    // Any other button, or none at all, counts as No.
    default:
        return Answer::No;
    }
}

PromptService::Answer MessageBoxPromptService::ask(const QString &caption, const QString &text, Icon icon,
                                                   Buttons buttons, Answer defaultButton)
{
    auto box = questionBox(caption, text, icon, buttons, defaultButton);
    // exec blocks in a modal loop until the box closes, and the answer is read before the box is
    // destroyed at the end of the scope.
    box->exec();
    return answerOf(*box);
}

void MessageBoxPromptService::showMessage(const QString &caption, const QString &text, Icon icon,
                                          Alignment alignment)
{
    auto box = messageBox(caption, text, icon, alignment);
    box->exec();
}

} // namespace molvar
