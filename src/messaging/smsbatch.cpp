/*
 * Sends one text to each recipient through an SmsGateway and logs each SMS the gateway accepted in
 * the company table sms, returning one DeliveryResult per recipient in the order of the
 * recipients. send asks the gateway first and calls record only after it accepts. alreadySent
 * queries the same table before a batch goes out, to detect a repeat of that day's batch.
 */
#include "smsbatch.h"

#include "database.h"
#include "databaseerror.h"
#include "dialect.h"
#include "smsgateway.h"
#include "tablecomponent.h"
#include "transaction.h"

#include <QVariant>

#include <exception>

namespace molvar {

// Both are held by reference, so the database and the gateway must outlive the batch.
SmsBatch::SmsBatch(Database &company, SmsGateway &gateway) : m_db(company), m_gateway(gateway) {}

QList<DeliveryResult> SmsBatch::send(const QString &sender, const QString &text,
                                     const QList<MessageRecipient> &recipients)
{
    QList<DeliveryResult> results;
    for (const MessageRecipient &recipient : recipients) {
        DeliveryResult result;
        result.name = recipient.name;
        result.address = recipient.phone;
        const SmsGateway::Result sent = m_gateway.send(sender, recipient.phone, text);
        if (!sent.accepted) {
            result.status = DeliveryResult::Status::Failed;
            result.reason = sent.reason;
            results << result;
            // A refused recipient gets no record, and the loop goes on to the next one.
            continue;
        }
        try {
            record(sender, recipient.phone, text);
            result.status = DeliveryResult::Status::Sent;
        } catch (const DatabaseError &e) {
            result.status = DeliveryResult::Status::SentUnrecorded;
            result.reason = e.message();
        } catch (const std::exception &e) {
            result.status = DeliveryResult::Status::SentUnrecorded;
            result.reason = QString::fromUtf8(e.what());
        }
        results << result;
    }
    return results;
}

void SmsBatch::record(const QString &sender, const QString &phone, const QString &text)
{
    TableComponent sms(m_db, QStringLiteral("sms"));
    Transaction tx(m_db);
    sms.open();
    try {
        sms.append();
        sms.setValue(QStringLiteral("Fecha"), QDate::currentDate());
        sms.setValue(QStringLiteral("De"), sender);
        sms.setValue(QStringLiteral("A"), phone);
        sms.setValue(QStringLiteral("Texto"), text);
        sms.post();
    } catch (...) {
        if (sms.state() == TableComponent::State::Insert)
            sms.cancel();
        throw;
    }
    tx.commit();
}

bool SmsBatch::alreadySent(const QString &sender, const QString &text,
                           const QList<MessageRecipient> &recipients, const QDate &day) const
{
    const auto q = [](const char *name) { return Dialect::quote(QLatin1String(name)); };
    const QString sql = QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ? AND %3 = ? AND %4 = ? AND %5 = ?")
                            .arg(q("sms"), q("Fecha"), q("De"), q("A"), q("Texto"));
    // Runs one count query per recipient and stops at the first match; an empty list gives false.
    for (const MessageRecipient &recipient : recipients)
        if (m_db.scalar(sql, {day, sender, recipient.phone, text}).toLongLong() > 0)
            return true;
    return false;
}

} // namespace molvar
