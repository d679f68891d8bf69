#pragma once

#include <QString>

namespace molvar {

// What became of one recipient of a mailing.
struct DeliveryResult
{
    enum class Status {
        Sent,          // accepted (and, for SMS, recorded)
        SentUnrecorded,// SMS accepted by the gateway whose record failed
        HandedOver,    // given to the user's mail program, not sent yet
        Failed,        // not sent; reason says why
    };

    QString name;
    QString address; // phone or e-mail
    Status status = Status::Failed;
    QString reason;

    // The status as the result list shows it.
    static QString statusText(Status status)
    {
        switch (status) {
        case Status::Sent:
            return QStringLiteral("Enviado");
        case Status::SentUnrecorded:
            return QStringLiteral("Enviado, sin registrar");
        case Status::HandedOver:
            return QStringLiteral("Pasado al programa de correo");
        case Status::Failed:
            break;
        }
        return QStringLiteral("No enviado");
    }
};

} // namespace molvar
