#pragma once

#include "smsgateway.h"

namespace molvar {

class SmsSettings;

// The SMS gateway's REST service over HTTPS: each message is one POST of
// JSON to <base address>/v1.0/messagedispatcher with basic authentication
// (the account's user and password) and the account reference in the body:
//
//   {"accountreference": "EX0000000",
//    "messages": [{"from": "Molvar", "to": "600111222", "body": "..."}]}
//
// A 2xx answer is accepted; any other answer is refused with its status
// and the text the gateway returned.
class HttpSmsGateway : public SmsGateway
{
public:
    HttpSmsGateway(QString baseAddress, QString user, QString password, QString account);
    explicit HttpSmsGateway(const SmsSettings &settings);

    Result send(const QString &sender, const QString &phone, const QString &text) override;

    QString endpoint() const;

private:
    QString m_base;
    QString m_user;
    QString m_password;
    QString m_account;
};

} // namespace molvar
