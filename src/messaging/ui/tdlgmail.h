#pragma once

#include <QDialog>

#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace molvar {

class MailSender;

// "Enviar Mail": one e-mail with one attached file (a printed document's
// PDF), filled by its opener and sent with the company's SMTP settings.
// "Enviar" says "Correo enviado" and closes only when the server accepted
// the message; a refusal shows the server's reply and the window stays
// open for the user to correct it. With no server configured the message
// goes to the user's mail program, and the window says so.
//
// "De :" proposes the sender last used (molvar.ini, [Email] De) before the
// address its opener gives, and "Enviar" keeps the one used.
class Tdlgmail : public QDialog
{
    Q_OBJECT

public:
    // `sender` sends the message (the company's settings: see
    // fromSettings()).
    // `settingsFile`: the molvar.ini that keeps the last sender; empty for
    // the user's own.
    explicit Tdlgmail(std::unique_ptr<MailSender> sender, QWidget *parent = nullptr,
                      const QString &settingsFile = QString());
    ~Tdlgmail() override;

    // The sender of the company's SMTP settings of the data folder
    // `programFolder`, the password from the user's secret store.
    static std::unique_ptr<MailSender> fromSettings(const QString &programFolder);

    void setTo(const QString &to);
    // The opener's sender (the company's address): shown unless a sender
    // was kept from the last message.
    void setFrom(const QString &from);
    void setSubject(const QString &subject);
    void setText(const QString &text);
    void setAttachment(const QString &pdfPath);

    static QString caption() { return QStringLiteral("Enviar Mail"); }

    // "Enviar".
    void send();

    QLineEdit *toBox() const { return m_to; }
    QLineEdit *fromBox() const { return m_from; }
    QLineEdit *subjectBox() const { return m_subject; }
    QPlainTextEdit *textBox() const { return m_text; }
    QLineEdit *attachmentBox() const { return m_attachment; }
    QPushButton *sendButton() const { return m_send; }

private:
    void chooseAttachment();

    std::unique_ptr<MailSender> m_sender;
    QString m_settingsFile;
    QLineEdit *m_to = nullptr;
    QLineEdit *m_from = nullptr;
    QLineEdit *m_subject = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QLineEdit *m_attachment = nullptr;
    QPushButton *m_send = nullptr;
};

} // namespace molvar
