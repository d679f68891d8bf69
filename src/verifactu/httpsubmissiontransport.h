#pragma once

#include "submissiontransport.h"

namespace molvar {

// A submission over HTTPS with libcurl, identified by the company's client
// certificate (a PKCS#12 file and its password; none over plain HTTP, as
// for a service on the loopback address).
class HttpSubmissionTransport : public SubmissionTransport
{
public:
    HttpSubmissionTransport(const QString &certificateFile, const QString &password);
    Reply post(const QString &endpoint, const QByteArray &envelope) override;

private:
    QString m_certificate;
    QString m_password;
};

} // namespace molvar
