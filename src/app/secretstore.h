#pragma once

#include <QString>

namespace molvar {

// Keeps secrets (such as the SMTP password) out of the plain settings files.
//
// The preferred place is the system keychain (QtKeychain, service "Molvar").
// Where no keychain service runs (no D-Bus secret service, as on build
// machines) the secret goes to a per-user file, fallbackFile(), that only its
// owner can read or write (permissions 0600). A secret is never written to
// any other file and never logged.
//
// Keychain jobs are asynchronous; each call here runs its job in a local
// event loop and gives up after the timeout, so a call never blocks for
// longer than that. A QCoreApplication must exist for the keychain backend.
class SecretStore
{
public:
    enum class Backend {
        Automatic, // keychain, and the file when no keychain answers
        Keychain,  // keychain only; failures are reported, never the file
        File,      // the owner-only file only (deterministic: tests, CI)
    };

    // userFolder: the user's application-data folder, home of the fallback
    // file. timeoutMs bounds each keychain job.
    explicit SecretStore(const QString &userFolder, Backend backend = Backend::Automatic,
                         int timeoutMs = 3000);

    Backend backend() const { return m_backend; }
    // The owner-only file of the fallback.
    QString fallbackFile() const;

    // The secret under key; empty when there is none or it cannot be read.
    QString read(const QString &key) const;
    // Stores secret under key; an empty secret removes the key. Returns false
    // when neither the keychain nor (where allowed) the file took it.
    bool write(const QString &key, const QString &secret) const;
    bool remove(const QString &key) const;

    static QString serviceName() { return QStringLiteral("Molvar"); }
    static QString fallbackFileName() { return QStringLiteral("molvar_secretos.ini"); }

private:
    enum class KeychainResult { Ok, NotFound, Unavailable };
    KeychainResult keychainRead(const QString &key, QString *secret) const;
    KeychainResult keychainWrite(const QString &key, const QString &secret) const;
    KeychainResult keychainRemove(const QString &key) const;

    QString fileRead(const QString &key) const;
    bool fileWrite(const QString &key, const QString &secret) const;
    bool fileRemove(const QString &key) const;

    QString m_userFolder;
    Backend m_backend;
    int m_timeoutMs;
};

} // namespace molvar
