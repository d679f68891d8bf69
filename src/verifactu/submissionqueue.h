#pragma once

#include <QDateTime>
#include <QString>

namespace molvar {

class Database;
class SubmissionTransport;

// The submission of the registration records to the agency's service: the
// pending records (those without a state) in chain order, at most a
// thousand to a submission, one submission at a time and not before the
// wait the agency asked for in its last answer (`vfconfig.Proximo`). Each
// record answered keeps its state (`vfenvio`): accepted, accepted with
// errors, or rejected with the agency's code and text. When the service
// cannot be reached nothing changes and the records wait for the next try.
class SubmissionQueue
{
public:
    enum class Outcome { Sent, NothingPending, Waiting, NetworkDown, Refused };
    struct Result
    {
        Outcome outcome = Outcome::NothingPending;
        int sent = 0;
        int accepted = 0;
        int acceptedWithErrors = 0;
        int rejected = 0;
        int pendingLeft = 0;
        int waitSeconds = 0;  // Waiting: how long still; Sent: the agency's wait
        QString message;      // NetworkDown / Refused: why
        QString text() const; // Spanish, one line
    };

    // One submission (the Waiting outcome when it is too early). `now` is
    // the time it happens; `maxRecords` the agency's limit.
    static Result send(Database &db, SubmissionTransport &transport, const QDateTime &now = QDateTime::currentDateTime(),
                       int maxRecords = 1000);

    // The service: `Endpoint` of the setting, else the agency's test or
    // real one by `Produccion`.
    static QString endpoint(Database &db);
    static void setEndpoint(Database &db, const QString &endpoint);
    static QString certificateFile(Database &db);
    static void setCertificateFile(Database &db, const QString &file);

    // A record's state: "A", "E", "R", or "P" pending.
    static QString state(Database &db, double position);

    static QString testEndpoint()
    {
        return QStringLiteral("https://prewww1.aeat.es/wlpl/TIKE-CONT/ws/SistemaFacturacion/VerifactuSOAP");
    }
    static QString productionEndpoint()
    {
        return QStringLiteral("https://www1.agenciatributaria.gob.es/wlpl/TIKE-CONT/ws/SistemaFacturacion/VerifactuSOAP");
    }
    // The agency's wait between submissions when its answer names none.
    static constexpr int defaultWaitSeconds = 60;
    // How long a submission under way keeps others from starting.
    static constexpr int claimSeconds = 180;
};

} // namespace molvar
