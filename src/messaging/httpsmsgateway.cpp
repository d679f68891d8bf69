/*
 * Sends one SMS per call through a gateway's JSON REST service using libcurl. send() builds the
 * request body, posts it synchronously to endpoint() with basic authentication and turns the
 * outcome into a Result. A transport error becomes libcurl's message. A non-2xx answer becomes its
 * status plus a reason that reasonOf() pulls from the gateway's JSON or raw body. Each call opens
 * and frees its own handle, so calls share no transfer state.
 */
#include "httpsmsgateway.h"

#include "curlglobal.h"
#include "smssettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <curl/curl.h>

#include <memory>

namespace molvar {

namespace {

// libcurl write callback: appends each chunk to the QByteArray passed as WRITEDATA. Returning any
// count other than size * count would make libcurl abort the transfer.
size_t collect(char *data, size_t size, size_t count, void *user)
{
    static_cast<QByteArray *>(user)->append(data, qsizetype(size * count));
    return size * count;
}

// The reason a gateway gives in its answer: the text of a JSON "message"
// or "error" when there is one, else the body itself, shortened.
QString reasonOf(const QByteArray &body)
{
    // Example: {"errors":[{"description":"bad number"}]} has no string "message", "error" or
    // "description", so the first element of "errors" gives "bad number". A body that is not a
    // JSON object falls through to the raw text.
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (doc.isObject()) {
        const QJsonObject o = doc.object();
        for (const char *key : {"message", "error", "description"})
            if (o.value(QLatin1String(key)).isString())
                return o.value(QLatin1String(key)).toString();
        if (o.value(QLatin1String("errors")).isArray()) {
            const QJsonValue first = o.value(QLatin1String("errors")).toArray().first();
            if (first.isObject() && first.toObject().value(QLatin1String("description")).isString())
                return first.toObject().value(QLatin1String("description")).toString();
        }
    }
    // Runs of whitespace collapse to single spaces and the text is cut at 300 characters, so a
    // long error page stays readable. An empty body gives an empty reason.
    return QString::fromUtf8(body).simplified().left(300);
}

} // namespace

HttpSmsGateway::HttpSmsGateway(QString baseAddress, QString user, QString password, QString account)
    : m_base(std::move(baseAddress)), m_user(std::move(user)), m_password(std::move(password)),
      m_account(std::move(account))
{
}

HttpSmsGateway::HttpSmsGateway(const SmsSettings &settings)
    : HttpSmsGateway(settings.gateway, settings.user, settings.password, settings.account)
{
}

QString HttpSmsGateway::endpoint() const
{
    QString base = m_base;
    // Every trailing slash is dropped, so a base typed with one, several or none gives the same
    // single slash before the path.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QStringLiteral("/v1.0/messagedispatcher");
}

SmsGateway::Result HttpSmsGateway::send(const QString &sender, const QString &phone, const QString &text)
{
    QJsonObject message{{QStringLiteral("to"), phone}, {QStringLiteral("body"), text}};
    // An empty sender leaves "from" out entirely rather than sending it empty.
    if (!sender.isEmpty())
        message.insert(QStringLiteral("from"), sender);
    const QJsonObject request{{QStringLiteral("accountreference"), m_account},
                              {QStringLiteral("messages"), QJsonArray{message}}};
    const QByteArray payload = QJsonDocument(request).toJson(QJsonDocument::Compact);

    CurlGlobal::ensure();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl)
        return {false, QStringLiteral("No se puede iniciar el envío")};
    CURL *h = curl.get();
    // The payload, the header list, the answer buffer and the error buffer must outlive
    // curl_easy_perform, because libcurl uses POSTFIELDS, the header list and the error buffer in
    // place without copying them.
    const QByteArray url = endpoint().toUtf8();
    const QByteArray user = m_user.toUtf8();
    const QByteArray password = m_password.toUtf8();
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, &curl_slist_free_all);
    // Releasing before appending hands the current head to curl_slist_append; the unique_ptr then
    // owns the returned head, and freeing it frees the whole list.
    headers.reset(curl_slist_append(headers.release(), "Content-Type: application/json; charset=utf-8"));
    headers.reset(curl_slist_append(headers.release(), "Accept: application/json"));
    QByteArray answer;
    char error[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, payload.constData());
    // The size is given explicitly, so libcurl does not measure the payload with strlen.
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(payload.size()));
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(h, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
    curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
    // NOSIGNAL keeps libcurl from using signals for its timeouts, which matters when sending off
    // the main thread. Connecting may take up to 30 s and the whole request up to 120 s.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, 120L);

    const CURLcode code = curl_easy_perform(h);
    if (code != CURLE_OK) {
        const QString reason = QString::fromUtf8(error).trimmed();
        // On a transport failure the error buffer is preferred. When libcurl left it empty, the
        // generic text for the code is used instead.
        return {false, reason.isEmpty() ? QString::fromUtf8(curl_easy_strerror(code)) : reason};
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 200 && status < 300)
        return {true, {}};
    const QString reason = reasonOf(answer);
    // Example: a 401 whose body is {"message":"Unauthorized"} gives "HTTP 401: Unauthorized", and
    // a 500 with an empty body gives "HTTP 500". Only 200 to 299 counts as accepted, so a 3xx
    // answer is refused too.
    return {false, reason.isEmpty() ? QStringLiteral("HTTP %1").arg(status)
                                    : QStringLiteral("HTTP %1: %2").arg(status).arg(reason)};
}

} // namespace molvar
