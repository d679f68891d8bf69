/*
 * Posts a SOAP envelope with libcurl and reports the outcome: whether an answer came back, its
 * HTTP status and its body. Each call builds its own easy handle and header list and frees them on
 * every return path. The client certificate is set only when a file name was given. A transport
 * failure fills the error text and returns before delivered is set. Any HTTP response, even an
 * error status, marks the reply delivered, and the caller judges the status and the body.
 */
#include "httpsubmissiontransport.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace molvar {

namespace {

size_t collect(char *data, size_t size, size_t count, void *out)
{
    // Libcurl's write callback appends each chunk to the reply body. Returning the full byte count
    // tells libcurl the chunk was taken; any other count would abort the transfer.
    static_cast<QByteArray *>(out)->append(data, qsizetype(size * count));
    return size * count;
}

} // namespace

HttpSubmissionTransport::HttpSubmissionTransport(const QString &certificateFile, const QString &password)
    : m_certificate(certificateFile), m_password(password)
{
}

SubmissionTransport::Reply HttpSubmissionTransport::post(const QString &endpoint, const QByteArray &envelope)
{
    // libcurl's process-wide set-up, once; never undone.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    // The deleter runs curl_easy_cleanup on every exit, including the early returns.
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl)
        return {false, 0, {}, QStringLiteral("No se puede iniciar el envío")};
    CURL *h = curl.get();
    const QByteArray url = endpoint.toUtf8();
    const QByteArray certificate = m_certificate.toLocal8Bit();
    const QByteArray password = m_password.toUtf8();
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, &curl_slist_free_all);
    // curl_slist_append returns the list's new head, so the pointer gives up the old head and
    // takes the new one back.
    headers.reset(curl_slist_append(headers.release(), "Content-Type: text/xml; charset=utf-8"));
    headers.reset(curl_slist_append(headers.release(), "SOAPAction: \"\""));
    Reply reply;
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    // With CURLOPT_POSTFIELDS libcurl reads the caller's buffer without copying it. The envelope
    // therefore has to outlive curl_easy_perform, which it does as a reference argument. The
    // explicit size stops libcurl from measuring it as a C string.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, envelope.constData());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(envelope.size()));
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    // Without a certificate file the request goes out unauthenticated, as over plain HTTP.
    if (!m_certificate.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_SSLCERT, certificate.constData());
        curl_easy_setopt(h, CURLOPT_SSLCERTTYPE, "P12");
        curl_easy_setopt(h, CURLOPT_KEYPASSWD, password.constData());
    }
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
    // No signals are used for timeouts, which keeps libcurl usable off the main thread.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // 30 seconds to connect and 120 for the whole exchange; exceeding either ends in the error
    // branch.
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, 120L);
    const CURLcode code = curl_easy_perform(h);
    if (code != CURLE_OK) {
        const QString reason = QString::fromUtf8(error).trimmed();
        // libcurl's specific text in the error buffer is preferred; if it is empty, the generic
        // message for the code is used.
        reply.error = reason.isEmpty() ? QString::fromUtf8(curl_easy_strerror(code)) : reason;
        return reply;
    }
    reply.delivered = true;
    // The status is read only after a completed exchange.
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &reply.status);
    return reply;
}

} // namespace molvar
