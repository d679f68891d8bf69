#pragma once

#include <QString>

namespace molvar {

class SecretStore;

// The account of the SMS service, read from sms.ini of the program folder
// at start and held for the whole run:
//
//   [General]  Usuario  user name
//              Clave    password (never kept in the file, see below)
//              Cuenta   account reference
//              Pasarela base address of the gateway's REST service
//                       (defaultGateway() when absent)
//
// A missing file or key leaves the value empty. The password is a secret:
// it lives in a SecretStore under passwordKey(). A Clave still written in
// the file (by older versions, or by hand) is moved to the store the first
// time the file is read and removed from the file; when the store refuses
// it, it stays in the file and is used from there.
class SmsSettings
{
public:
    QString user;
    QString password;
    QString account;
    QString gateway = defaultGateway();

    // Returns false only when a password found in the file could not be
    // moved out of it (the value is still loaded).
    bool load(const QString &programFolder, const SecretStore &store);

    static QString defaultGateway() { return QStringLiteral("https://api.esendex.com"); }
    static QString fileName() { return QStringLiteral("sms.ini"); }
    static QString iniFile(const QString &programFolder);
    // The store key of the password of the file in programFolder.
    static QString passwordKey(const QString &programFolder);
};

} // namespace molvar
