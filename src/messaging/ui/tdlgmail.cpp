/*
 * A modal dialog for composing and sending one e-mail. It shows To, From, subject, body and
 * attachment boxes. `send()` copies the boxes into a `MailMessage`, stores the From address
 * through `LastSender`, and hands the message to the owned `MailSender` under a wait cursor. It
 * then reports the outcome through `PromptService`: a sent or handed-over message closes the
 * dialog with `accept()`, while a failure keeps it open. `fromSettings()` builds the `MailSender`
 * a caller passes to the constructor, from `EmailSettings` loaded with a `SecretStore`.
 */
#include "tdlgmail.h"

#include "emailsettings.h"
#include "folderlists.h"
#include "lastsender.h"
#include "mailmessage.h"
#include "mailsender.h"
#include "promptservice.h"
#include "secretstore.h"
#include "startupsettings.h"

#include <QApplication>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace molvar {

// The dialog takes ownership of `sender`. An empty `settingsFile` is replaced by the ini file from
// `StartupSettings::fromEnvironment()`, so the constructor's read, `setFrom()` and `send()` all
// use the same file for the last sender.
Tdlgmail::Tdlgmail(std::unique_ptr<MailSender> sender, QWidget *parent, const QString &settingsFile)
    : QDialog(parent), m_sender(std::move(sender)),
      m_settingsFile(settingsFile.isEmpty() ? StartupSettings::fromEnvironment().iniFile() : settingsFile)
{
    setWindowTitle(caption());
    setModal(true);

    auto *form = new QFormLayout;
    m_to = new QLineEdit(this);
    form->addRow(QStringLiteral("Para"), m_to);
    // The From box starts with the stored last sender; a later `setFrom()` call only replaces it
    // when nothing was stored.
    m_from = new QLineEdit(LastSender(m_settingsFile).read(), this);
    form->addRow(QStringLiteral("De :"), m_from);
    m_subject = new QLineEdit(this);
    form->addRow(QStringLiteral("Asunto"), m_subject);
    m_text = new QPlainTextEdit(this);
    form->addRow(QStringLiteral("Texto"), m_text);
    m_attachment = new QLineEdit(this);
    auto *choose = new QToolButton(this);
    choose->setText(QStringLiteral("..."));
    // The "..." button opens a file chooser that fills the attachment box.
    connect(choose, &QToolButton::clicked, this, &Tdlgmail::chooseAttachment);
    auto *attachRow = new QHBoxLayout;
    attachRow->addWidget(m_attachment, 1);
    attachRow->addWidget(choose);
    form->addRow(QStringLiteral("Fichero Adjunto"), attachRow);

    m_send = new QPushButton(QStringLiteral("Enviar"), this);
    auto *close = new QPushButton(QStringLiteral("Cerrar"), this);
    connect(m_send, &QPushButton::clicked, this, &Tdlgmail::send);
    // "Cerrar" rejects the dialog without sending anything.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_send);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(buttons);
    resize(560, 420);
}

Tdlgmail::~Tdlgmail() = default;

// The settings folder comes from `FolderLists`. The e-mail settings load from both `programFolder`
// and that folder, with the secret store built on the settings folder. The caller owns the
// returned sender until it is given to the constructor.
std::unique_ptr<MailSender> Tdlgmail::fromSettings(const QString &programFolder)
{
    const QString settingsFolder = FolderLists::settingsFolder();
    EmailSettings settings;
    settings.load(programFolder, settingsFolder, SecretStore(settingsFolder));
    return std::make_unique<MailSender>(settings);
}

void Tdlgmail::setTo(const QString &to) { m_to->setText(to); }
void Tdlgmail::setFrom(const QString &from)
{
    // A stored sender wins over the caller's: with a kept address A and a caller's address B the
    // box shows A; with nothing kept it shows B.
    const QString kept = LastSender(m_settingsFile).read();
    m_from->setText(kept.isEmpty() ? from : kept);
}
void Tdlgmail::setSubject(const QString &subject) { m_subject->setText(subject); }
void Tdlgmail::setText(const QString &text) { m_text->setPlainText(text); }
void Tdlgmail::setAttachment(const QString &pdfPath) { m_attachment->setText(pdfPath); }

void Tdlgmail::send()
{
    MailMessage message;
    // To and From are trimmed, while the subject and body go exactly as typed.
    message.to = m_to->text().trimmed();
    message.from = m_from->text().trimmed();
    message.subject = m_subject->text();
    message.body = m_text->toPlainText();
    // At most one attachment is sent; a blank or whitespace-only path leaves the attachment list
    // empty.
    if (!m_attachment->text().trimmed().isEmpty())
        message.attachments = {m_attachment->text().trimmed()};
    // The sender is stored before sending, so it is kept even when the send fails; an empty From
    // never overwrites the stored one.
    if (!message.from.isEmpty())
        LastSender(m_settingsFile).write(message.from);

    // The send runs synchronously, so the wait cursor covers the whole call and is restored once
    // it returns.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const MailSender::Result result = m_sender->send(message);
    QApplication::restoreOverrideCursor();

    PromptService &prompts = PromptService::instance();
    switch (result.outcome) {
    case MailSender::Outcome::Sent:
        prompts.showMessage(caption(), MailSender::sentText(), PromptService::Icon::Information);
        accept();
        break;
    // `HandedOver` shows the sender's own detail text instead of the fixed sent text, and also
    // closes the dialog.
    case MailSender::Outcome::HandedOver:
        prompts.showMessage(caption(), result.detail, PromptService::Icon::Information);
        accept();
        break;
    // On failure there is no `accept()`, so the boxes stay filled for the user to correct and
    // press "Enviar" again.
    case MailSender::Outcome::Failed:
        prompts.showMessage(caption(), QStringLiteral("No se ha enviado el correo:\n") + result.detail,
                            PromptService::Icon::Error);
        break;
    }
}

void Tdlgmail::chooseAttachment()
{
    // The chooser opens at the current attachment path; cancelling returns an empty name, which
    // leaves the box unchanged.
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Choose Attachment File"),
                                                      m_attachment->text());
    if (!file.isEmpty())
        m_attachment->setText(file);
}

} // namespace molvar
