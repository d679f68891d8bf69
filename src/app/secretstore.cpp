#include "secretstore.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSettings>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace molvar {

namespace {

constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Keys may hold '/' (folder paths): QSettings would read them as groups, so
// they are hex-encoded into one flat key of the group "Secretos".
QString fileKey(const QString &key)
{
    return QStringLiteral("Secretos/") + QString::fromLatin1(key.toUtf8().toHex());
}

// Runs a started keychain job to its end or to the timeout. Returns false on
// timeout; the job deletes itself whenever it ends.
bool waitFor(QKeychain::Job *job, int timeoutMs)
{
    QEventLoop loop;
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&finished, &loop] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    if (!finished)
        loop.exec();
    return finished;
}

} // namespace

SecretStore::SecretStore(const QString &userFolder, Backend backend, int timeoutMs)
    : m_userFolder(userFolder), m_backend(backend), m_timeoutMs(timeoutMs)
{
}

QString SecretStore::fallbackFile() const
{
    return QDir(m_userFolder).filePath(fallbackFileName());
}

QString SecretStore::read(const QString &key) const
{
    if (m_backend != Backend::File) {
        QString secret;
        const KeychainResult r = keychainRead(key, &secret);
        if (r == KeychainResult::Ok)
            return secret;
        // A running keychain that lacks the key may still leave an older
        // fallback entry (written while the keychain was down).
        if (m_backend == Backend::Keychain)
            return QString();
    }
    return fileRead(key);
}

bool SecretStore::write(const QString &key, const QString &secret) const
{
    if (secret.isEmpty())
        return remove(key);
    if (m_backend != Backend::File) {
        if (keychainWrite(key, secret) == KeychainResult::Ok) {
            // The keychain now holds it: no copy may stay in the file.
            fileRemove(key);
            return true;
        }
        if (m_backend == Backend::Keychain)
            return false;
    }
    return fileWrite(key, secret);
}

bool SecretStore::remove(const QString &key) const
{
    if (m_backend != Backend::File) {
        const KeychainResult r = keychainRemove(key);
        if (m_backend == Backend::Keychain)
            return r != KeychainResult::Unavailable;
    }
    // Automatic: a fallback copy may exist whatever the keychain said.
    return fileRemove(key);
}

SecretStore::KeychainResult SecretStore::keychainRead(const QString &key, QString *secret) const
{
    auto *job = new QKeychain::ReadPasswordJob(serviceName());
    job->setAutoDelete(true);
    job->setKey(key);
    // Results are copied out inside the finished handler: after a timeout the
    // job may outlive this call.
    KeychainResult result = KeychainResult::Unavailable;
    QObject::connect(job, &QKeychain::Job::finished, job, [job, secret, &result] {
        if (job->error() == QKeychain::NoError) {
            *secret = job->textData();
            result = KeychainResult::Ok;
        } else if (job->error() == QKeychain::EntryNotFound) {
            result = KeychainResult::NotFound;
        }
    });
    if (!waitFor(job, m_timeoutMs)) {
        QObject::disconnect(job, nullptr, nullptr, nullptr);
        return KeychainResult::Unavailable;
    }
    return result;
}

SecretStore::KeychainResult SecretStore::keychainWrite(const QString &key, const QString &secret) const
{
    auto *job = new QKeychain::WritePasswordJob(serviceName());
    job->setAutoDelete(true);
    job->setKey(key);
    job->setTextData(secret);
    KeychainResult result = KeychainResult::Unavailable;
    QObject::connect(job, &QKeychain::Job::finished, job, [job, &result] {
        if (job->error() == QKeychain::NoError)
            result = KeychainResult::Ok;
    });
    if (!waitFor(job, m_timeoutMs)) {
        QObject::disconnect(job, nullptr, nullptr, nullptr);
        return KeychainResult::Unavailable;
    }
    return result;
}

SecretStore::KeychainResult SecretStore::keychainRemove(const QString &key) const
{
    auto *job = new QKeychain::DeletePasswordJob(serviceName());
    job->setAutoDelete(true);
    job->setKey(key);
    KeychainResult result = KeychainResult::Unavailable;
    QObject::connect(job, &QKeychain::Job::finished, job, [job, &result] {
        if (job->error() == QKeychain::NoError)
            result = KeychainResult::Ok;
        else if (job->error() == QKeychain::EntryNotFound)
            result = KeychainResult::NotFound;
    });
    if (!waitFor(job, m_timeoutMs)) {
        QObject::disconnect(job, nullptr, nullptr, nullptr);
        return KeychainResult::Unavailable;
    }
    return result;
}

QString SecretStore::fileRead(const QString &key) const
{
    if (!QFile::exists(fallbackFile()))
        return QString();
    QSettings file(fallbackFile(), QSettings::IniFormat);
    return file.value(fileKey(key)).toString();
}

bool SecretStore::fileWrite(const QString &key, const QString &secret) const
{
    const QString path = fallbackFile();
    if (!QDir().mkpath(m_userFolder))
        return false;
    // Created empty and owner-only before any secret goes in; the rewrite by
    // QSettings keeps the permissions of the existing file.
    if (!QFile::exists(path)) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.close();
    }
    if (!QFile::setPermissions(path, OwnerOnly))
        return false;
    {
        QSettings file(path, QSettings::IniFormat);
        file.setValue(fileKey(key), secret);
        file.sync();
        if (file.status() != QSettings::NoError)
            return false;
    }
    return QFile::setPermissions(path, OwnerOnly);
}

bool SecretStore::fileRemove(const QString &key) const
{
    const QString path = fallbackFile();
    if (!QFile::exists(path))
        return true;
    QSettings file(path, QSettings::IniFormat);
    file.remove(fileKey(key));
    file.sync();
    QFile::setPermissions(path, OwnerOnly);
    return file.status() == QSettings::NoError;
}

} // namespace molvar
