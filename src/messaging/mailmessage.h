#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace molvar {

// One e-mail: one sender, one recipient, a subject, a plain-text body and
// the paths of the files attached.
//
// check() refuses what could smuggle headers into the message or make the
// server misroute it: addresses that are not a plain local@domain, and
// subjects with line breaks or other control characters. toMime() builds
// the whole RFC 5322 message: the subject RFC 2047-encoded when it is not
// plain ASCII, the body in UTF-8 and every attachment base64-encoded, so
// no text of the user ever reaches a header line unencoded.
class MailMessage
{
public:
    QString from;
    QString to;
    QString subject;
    QString body;
    QStringList attachments;

    // Empty when the message can be sent, else the reason in Spanish.
    QString check() const;
    // The message ready for the SMTP DATA step (CRLF line ends). Throws
    // std::runtime_error when an attachment cannot be read; call check()
    // first.
    QByteArray toMime() const;

    static bool isValidAddress(const QString &address);
    // The subject as a header value: unchanged when printable ASCII of at
    // most 900 characters, else RFC 2047 encoded words of at most 75
    // characters, folded.
    static QByteArray encodeSubject(const QString &subject);
};

} // namespace molvar
