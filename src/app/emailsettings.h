#pragma once

#include <QString>

namespace molvar {

class SecretStore;

// The SMTP values of internet_molvar.ini, section [Smtp], with which
// MailSender sends the company's e-mail.
//
//   Email generico  bool  true   read and written only in the program folder
//   Servidor        text  empty
//   Puerto          int   0
//   Usuario         text  empty
//   Password        text  empty  never in an ini file (see below)
//   Gmail           bool  false
//   Ssl             bool  false  ("Usar TLS")
//   Modo            text  empty  "Automatico", "Implicito", "Explicito",
//                                "Ninguno" or empty
//
// When Email generico is true the other keys live in internet_molvar.ini of
// the program folder (shared by all users); otherwise in the file of the same
// name in the user's application-data folder. Missing files and keys are not
// errors: every value keeps its default.
//
// The password is a secret: it goes to a SecretStore under a key naming the
// folder of the file it belongs to (passwordKey()), never to either ini file.
// A Password key still present in an ini file (written by older versions) is
// read once, moved to the store and removed from the file by load().
class EmailSettings
{
public:
    bool genericEmail = true;
    QString server;
    int port = 0;
    QString user;
    QString password;
    bool gmail = false;
    bool ssl = false;
    QString mode;

    // Reads Email generico from programFolder's file, then the other keys from
    // the file it designates and the password from store. Returns false only
    // when a legacy password could not be moved out of the ini file (the
    // value is still loaded).
    bool load(const QString &programFolder, const QString &userFolder, const SecretStore &store);
    // Same with the default store: keychain, else the owner-only file in
    // userFolder.
    bool load(const QString &programFolder, const QString &userFolder);

    // Writes Email generico to programFolder's file, then the other keys to
    // the file genericEmail now designates, and the password to store.
    // Returns false when a file or the store could not be written.
    bool save(const QString &programFolder, const QString &userFolder,
              const SecretStore &store) const;
    bool save(const QString &programFolder, const QString &userFolder) const;

    // True for the accepted values of Modo (including empty).
    static bool isValidMode(const QString &mode);

    static QString fileName() { return QStringLiteral("internet_molvar.ini"); }
    // The ini file of folder.
    static QString iniFile(const QString &folder);
    // The store key of the password whose other keys live in folder.
    static QString passwordKey(const QString &folder);
};

} // namespace molvar
