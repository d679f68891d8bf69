#pragma once

#include <QString>

namespace molvar {

// A service that delivers SMS. send() returns only when the gateway has
// answered (or could not be reached): accepted, or refused with its reason.
class SmsGateway
{
public:
    struct Result
    {
        bool accepted = false;
        QString reason; // the gateway's reason when refused
    };

    virtual ~SmsGateway() = default;
    virtual Result send(const QString &sender, const QString &phone, const QString &text) = 0;
};

} // namespace molvar
