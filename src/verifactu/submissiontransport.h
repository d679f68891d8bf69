#pragma once

#include <QByteArray>
#include <QString>

namespace molvar {

// How a submission reaches the agency's service: one POST of a SOAP
// envelope. The program's is HttpSubmissionTransport.
class SubmissionTransport
{
public:
    struct Reply
    {
        bool delivered = false; // false: the service could not be reached
        long status = 0;        // HTTP status
        QByteArray body;
        QString error;          // why it was not delivered
    };

    virtual ~SubmissionTransport() = default;
    virtual Reply post(const QString &endpoint, const QByteArray &envelope) = 0;
};

} // namespace molvar
