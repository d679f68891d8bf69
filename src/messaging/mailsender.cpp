/*
 * Sends a MailMessage over SMTP with libcurl when the settings give a server or choose Gmail, and
 * otherwise hands it to an external mail program. send() fills in a missing sender, runs
 * MailMessage::check() and picks the path. host(), security(), port() and url() derive the
 * connection from the settings, each building on the one before. The SMTP path builds the MIME
 * text once and streams it through a read callback. It collects the server's replies from
 * libcurl's debug output and reports either the final reply or the refusal that ended the session.
 */
#include "mailsender.h"

#include "curlglobal.h"
#include "mailmessage.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <curl/curl.h>

#include <exception>
#include <memory>

namespace molvar {

namespace {

// Holds the MIME text and how much of it libcurl has already taken.
struct Upload
{
    QByteArray data;
    qsizetype offset = 0;
};

size_t readUpload(char *buffer, size_t size, size_t count, void *user)
{
    auto *upload = static_cast<Upload *>(user);
    const qsizetype left = upload->data.size() - upload->offset;
    // Copies at most the buffer size libcurl offers. Once offset reaches the end it returns 0,
    // which tells libcurl the upload is complete.
    const qsizetype n = qMin<qsizetype>(left, qsizetype(size * count));
    memcpy(buffer, upload->data.constData() + upload->offset, size_t(n));
    upload->offset += n;
    return size_t(n);
}

// Keeps the server's replies: libcurl hands SMTP replies to the debug
// callback as incoming header lines.
int collectReplies(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    // Only incoming lines are kept; outgoing commands and data are ignored. The callback must
    // return 0 for libcurl to carry on.
    if (type == CURLINFO_HEADER_IN) {
        auto *replies = static_cast<QStringList *>(user);
        const QString line = QString::fromUtf8(data, qsizetype(size)).trimmed();
        if (!line.isEmpty())
            replies->append(line);
    }
    return 0;
}

// The last reply of the server (the last refusal when `refusal`: libcurl
// says goodbye after one), its final line with the continuation lines of
// the same reply before it ("550-..." then "550 ...").
QString lastReply(const QStringList &replies, bool refusal)
{
    // Example: with replies "250 OK", "550-No such user", "550 Rejected", "221 Bye" and refusal
    // set, the search skips "221 Bye" and stops at "550 Rejected". It then takes the "550-" line
    // before it, giving "550-No such user\n550 Rejected".
    qsizetype end = replies.size() - 1;
    if (refusal)
        while (end >= 0 && !replies.at(end).startsWith(QLatin1Char('4')) && !replies.at(end).startsWith(QLatin1Char('5')))
            --end;
    // No replies at all, or no reply starting with 4 or 5 when looking for a refusal, gives an
    // empty text.
    if (end < 0)
        return {};
    QStringList lines{replies.at(end)};
    const QString code = replies.at(end).left(3);
    for (qsizetype i = end - 1; i >= 0; --i) {
        if (!replies.at(i).startsWith(code + QLatin1Char('-')))
            break;
        lines.prepend(replies.at(i));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

MailSender::MailSender(EmailSettings settings) : m_settings(std::move(settings)) {}

bool MailSender::hasServer() const
{
    return !host().isEmpty();
}

QString MailSender::defaultSender() const
{
    // A user name that is a valid address serves as the sender; otherwise no sender is proposed.
    return MailMessage::isValidAddress(m_settings.user) ? m_settings.user : QString();
}

QString MailSender::host() const
{
    const QString server = m_settings.server.trimmed();
    // With Gmail chosen and no server named, Gmail's SMTP host is used; a named server always
    // wins.
    if (server.isEmpty() && m_settings.gmail)
        return QStringLiteral("smtp.gmail.com");
    return server;
}

MailSender::Security MailSender::security() const
{
    const QString mode = m_settings.mode;
    // The three modes are matched exactly as stored. Any other non-empty mode falls through to the
    // port rule at the end.
    if (mode == QLatin1String("Implicito"))
        return Security::Implicit;
    if (mode == QLatin1String("Explicito"))
        return Security::Required;
    if (mode == QLatin1String("Ninguno"))
        return Security::None;
    if (mode.isEmpty() && (m_settings.ssl || m_settings.gmail))
        return Security::Required;
    // Port 465 means TLS from the first byte. Any other port means STARTTLS is tried but not
    // required.
    return m_settings.port == 465 ? Security::Implicit : Security::Optional;
}

int MailSender::port() const
{
    // A configured port always wins, even when it does not match the security mode.
    if (m_settings.port > 0)
        return m_settings.port;
    switch (security()) {
    case Security::Implicit:
        return 465;
    case Security::Required:
        return 587;
    default:
        return 25;
    }
}

QString MailSender::url() const
{
    const QString scheme = security() == Security::Implicit ? QStringLiteral("smtps") : QStringLiteral("smtp");
    QString name = host();
    if (name.contains(QLatin1Char(':')) && !name.startsWith(QLatin1Char('[')))
        name = QLatin1Char('[') + name + QLatin1Char(']'); // IPv6 literal
    return QStringLiteral("%1://%2:%3").arg(scheme, name).arg(port());
}

MailSender::Result MailSender::send(const MailMessage &message) const
{
    // The caller's message is copied, so filling in the sender leaves the original unchanged.
    MailMessage checked = message;
    if (checked.from.isEmpty())
        checked.from = defaultSender();
    if (!hasServer()) {
        // The mail program asks for the sender itself.
        if (checked.from.isEmpty())
            checked.from = checked.to;
        const QString refused = checked.check();
        if (!refused.isEmpty())
            return {Outcome::Failed, refused};
        return handOver(checked);
    }
    // A message refused by check() never reaches the network.
    const QString refused = checked.check();
    if (!refused.isEmpty())
        return {Outcome::Failed, refused};
    return sendSmtp(checked);
}

MailSender::Result MailSender::sendSmtp(const MailMessage &message) const
{
    Upload upload;
    try {
        // The MIME text is built before any handle exists. An unreadable attachment ends the send
        // here, with the exception's text as the reason.
        upload.data = message.toMime();
    } catch (const std::exception &e) {
        return {Outcome::Failed, QString::fromStdString(e.what())};
    }

    CurlGlobal::ensure();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl)
        return {Outcome::Failed, QStringLiteral("No se puede iniciar el envío de correo")};
    CURL *h = curl.get();

    const QByteArray url = this->url().toUtf8();
    // SMTP expects angle brackets around the MAIL FROM and RCPT TO addresses. check() allowed only
    // ASCII addresses, so toLatin1 loses nothing.
    const QByteArray from = '<' + message.from.toLatin1() + '>';
    const QByteArray to = '<' + message.to.toLatin1() + '>';
    const QByteArray user = m_settings.user.toUtf8();
    const QByteArray password = m_settings.password.toUtf8();
    // The recipient list, the upload, the reply list and the error buffer must outlive
    // curl_easy_perform, because libcurl uses them in place.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> recipients(
        curl_slist_append(nullptr, to.constData()), &curl_slist_free_all);
    QStringList replies;
    char error[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, &readUpload);
    curl_easy_setopt(h, CURLOPT_READDATA, &upload);
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(upload.data.size()));
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
    // Verbose output is switched on so that the debug callback receives the server's replies.
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, &collectReplies);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, &replies);
    // Without a user name, no authentication is attempted.
    if (!user.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
    }
    // Implicit and Required both demand TLS and fail the transfer without it. Optional uses
    // STARTTLS when the server offers it and otherwise goes on in clear.
    switch (security()) {
    case Security::Implicit:
    case Security::Required:
        curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        break;
    case Security::Optional:
        curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
        break;
    case Security::None:
        curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_NONE));
        break;
    }

    const CURLcode code = curl_easy_perform(h);
    if (code == CURLE_OK)
        return {Outcome::Sent, lastReply(replies, false)};
    const QString reply = lastReply(replies, true);
    // A refusal of the server speaks for itself; otherwise the transfer's
    // own error (no connection, TLS refused, ...).
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    // A 4xx or 5xx status with a refusal reply makes that reply the whole reason. Otherwise
    // libcurl's error comes first, with any refusal on the next line.
    if (status >= 400 && !reply.isEmpty())
        return {Outcome::Failed, reply};
    QString reason = QString::fromUtf8(error).trimmed();
    if (reason.isEmpty())
        reason = QString::fromUtf8(curl_easy_strerror(code));
    if (!reply.isEmpty())
        reason += QLatin1Char('\n') + reply;
    return {Outcome::Failed, reason};
}

MailSender::Result MailSender::handOver(const MailMessage &message) const
{
    // The program is looked up on the PATH. When it is not found there, the name is used as given.
    const QString program = QStandardPaths::findExecutable(m_mailProgram).isEmpty()
                                ? m_mailProgram
                                : QStandardPaths::findExecutable(m_mailProgram);
    QStringList args{QStringLiteral("--utf8"), QStringLiteral("--subject"), message.subject,
                     QStringLiteral("--body"), message.body};
    for (const QString &path : message.attachments)
        args << QStringLiteral("--attach") << path;
    // The recipient goes last, after all the options.
    args << message.to;
    // No shell: every text is one argument, whatever it holds.
    QProcess process;
    process.setProgram(program);
    process.setArguments(args);
    process.start();
    // waitForStarted uses QProcess's default timeout. A program that cannot be found or started
    // fails here, and the message gives its configured name.
    if (!process.waitForStarted())
        return {Outcome::Failed,
                QStringLiteral("No se puede abrir el programa de correo (%1)").arg(m_mailProgram)};
    // No timeout: the call blocks until the mail program exits, so a program that waits for the
    // user holds the send until then.
    process.waitForFinished(-1);
    // A crash or a non-zero exit code counts as a failure, and its reason is the program's
    // standard error output, trimmed.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {Outcome::Failed, QStringLiteral("El programa de correo no ha aceptado el mensaje (%1)")
                                     .arg(QString::fromLocal8Bit(process.readAllStandardError()).trimmed())};
    return {Outcome::HandedOver, handedOverText()};
}

} // namespace molvar
