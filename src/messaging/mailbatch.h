#pragma once

#include "deliveryresult.h"
#include "messagerecipient.h"

#include <QList>
#include <QStringList>

namespace molvar {

class Database;
class MailSender;

// One e-mail per recipient, each with the same subject, body and
// attachments; a recipient refused (a bad address, the server's refusal)
// does not stop the others. E-mails leave no record.
class MailBatch
{
public:
    explicit MailBatch(const MailSender &sender);

    QList<DeliveryResult> send(const QString &from, const QString &subject, const QString &body,
                               const QStringList &attachments, const QList<MessageRecipient> &recipients);

    // The company's own address (Email of the company parameters), the
    // sender of its messages; empty when there is none.
    static QString companyAddress(Database &company);

private:
    const MailSender &m_sender;
};

} // namespace molvar
