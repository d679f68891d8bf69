#pragma once

#include "emailsettings.h"

#include <QString>

namespace molvar {

class MailMessage;

// Sends one message with the company's SMTP settings (EmailSettings, its
// password already read from the secret store) through libcurl.
//
// Security by the settings' Modo:
//   "Implicito"   TLS from the first byte (smtps, port 465 by default)
//   "Explicito"   STARTTLS required: the message never goes in clear
//   "Automatico"  STARTTLS when the server offers it; port 465 means TLS
//   "Ninguno"     no TLS
//   empty         "Explicito" when "Usar TLS" is ticked, else "Automatico"
// A port of 0 is the mode's usual port (465 implicit, 587 with STARTTLS
// required, else 25). "Gmail" with no server names Google's server.
//
// The result is Sent only when the server accepted the message (its reply
// to the end of the data); a failure carries the server's last reply, or
// the transfer's error when no reply came. With no server configured the
// message is handed to the user's mail program (xdg-email, run without a
// shell), which shows it for the user to send: HandedOver, never Sent.
class MailSender
{
public:
    enum class Outcome { Sent, HandedOver, Failed };
    struct Result
    {
        Outcome outcome = Outcome::Failed;
        // The server's reply on success and failure, the reason when
        // refused before sending, what the mail program was given.
        QString detail;
    };

    explicit MailSender(EmailSettings settings);

    Result send(const MailMessage &message) const;

    // The mail program of the hand-over; tests point it at a stand-in.
    void setMailProgram(const QString &program) { m_mailProgram = program; }
    // Whether a server is configured: otherwise messages are handed over.
    bool hasServer() const;
    // The sender used when a message names none: the SMTP user when it is
    // an address.
    QString defaultSender() const;

    // The URL libcurl is given for these settings ("smtp://host:port").
    QString url() const;

    static QString sentText() { return QStringLiteral("Correo enviado"); }
    static QString handedOverText()
    {
        return QStringLiteral("El mensaje se ha pasado al programa de correo: no se ha enviado todavía.");
    }

private:
    enum class Security { Implicit, Required, Optional, None };
    Security security() const;
    QString host() const;
    int port() const;

    Result sendSmtp(const MailMessage &message) const;
    Result handOver(const MailMessage &message) const;

    EmailSettings m_settings;
    QString m_mailProgram = QStringLiteral("xdg-email");
};

} // namespace molvar
