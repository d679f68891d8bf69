/*
 * Sends the same message to each recipient in turn through the MailSender passed in, and turns
 * each outcome into a DeliveryResult with the recipient's name and address. The batch only refers
 * to that sender, so the sender must outlive it. The batch can also read the company's own address
 * from the parameters table.
 */
#include "mailbatch.h"

#include "database.h"
#include "dialect.h"
#include "mailmessage.h"
#include "mailsender.h"

#include <QVariant>

namespace molvar {

MailBatch::MailBatch(const MailSender &sender) : m_sender(sender) {}

QList<DeliveryResult> MailBatch::send(const QString &from, const QString &subject, const QString &body,
                                      const QStringList &attachments,
                                      const QList<MessageRecipient> &recipients)
{
    QList<DeliveryResult> results;
    // Results come back in recipient order, one per recipient, duplicates included.
    for (const MessageRecipient &recipient : recipients) {
        MailMessage message;
        message.from = from;
        message.to = recipient.mail;
        message.subject = subject;
        message.body = body;
        message.attachments = attachments;
        const MailSender::Result sent = m_sender.send(message);

        DeliveryResult result;
        result.name = recipient.name;
        result.address = recipient.mail;
        switch (sent.outcome) {
        case MailSender::Outcome::Sent:
            result.status = DeliveryResult::Status::Sent;
            break;
        case MailSender::Outcome::HandedOver:
            result.status = DeliveryResult::Status::HandedOver;
            break;
        case MailSender::Outcome::Failed:
            result.status = DeliveryResult::Status::Failed;
            // Only a failure carries a reason; a sent or handed-over message keeps an empty one.
            result.reason = sent.detail;
            break;
        }
        results << result;
    }
    return results;
}

} // namespace molvar

namespace molvar {

QString MailBatch::companyAddress(Database &company)
{
    // Column and table names are quoted through Dialect for the database in use. A null value
    // converts to an empty string.
    return company.scalar(QStringLiteral("SELECT %1 FROM %2").arg(Dialect::quote(QStringLiteral("Email")),
                                                               Dialect::quote(QStringLiteral("parametros"))))
        .toString()
        .trimmed();
}

} // namespace molvar
