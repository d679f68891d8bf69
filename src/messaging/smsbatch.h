#pragma once

#include "deliveryresult.h"
#include "messagerecipient.h"

#include <QDate>
#include <QList>

namespace molvar {

class Database;
class SmsGateway;

// Sends one text to every recipient through a gateway and records each SMS
// the gateway accepted in the company's table sms: Fecha the day it was
// sent, De the sender, A the phone, Texto the text.
//
// Each recipient is on its own: the gateway is asked first, and only an
// accepted message is recorded, in a transaction of its own, so a refused
// recipient leaves no record and the others still go. No transaction is
// held open while the gateway answers. A message the gateway accepted but
// whose record failed is SentUnrecorded, with the database's reason: the
// caller shows it, since the SMS went out all the same.
class SmsBatch
{
public:
    SmsBatch(Database &company, SmsGateway &gateway);

    QList<DeliveryResult> send(const QString &sender, const QString &text,
                               const QList<MessageRecipient> &recipients);

    // Whether `day`'s records already hold this text from this sender to
    // any of these recipients: sending it again would repeat the batch.
    bool alreadySent(const QString &sender, const QString &text,
                     const QList<MessageRecipient> &recipients, const QDate &day) const;

    static QString repeatQuestion()
    {
        return QStringLiteral("Este mensaje ya se ha enviado hoy a estos destinatarios. ¿Desea enviarlo otra vez?");
    }

private:
    void record(const QString &sender, const QString &phone, const QString &text);

    Database &m_db;
    SmsGateway &m_gateway;
};

} // namespace molvar
