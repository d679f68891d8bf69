/*
 * Tracks which sessions have a database open through per-session lock files, and derives the
 * PostgreSQL advisory key for a schema name. An instance holds its own session's file from
 * construction until `release` or destruction. The static probes test other sessions' files
 * without keeping them.
 */
#include "sessionregistry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QtEndian>

namespace molvar {

namespace {
const QString kSuffix = QStringLiteral(".lck");
}

int SessionRegistry::schemaKey(const QString &schema)
{
    const QByteArray digest = QCryptographicHash::hash(schema.toUtf8(), QCryptographicHash::Sha1);
    // The first four bytes of the SHA-1 digest are read big-endian as a signed 32-bit value, so
    // every process gets the same key for the same schema name.
    return qFromBigEndian<qint32>(digest.constData());
}

QString SessionRegistry::folderFor(const QString &databaseFile)
{
    return QFileInfo(databaseFile).absolutePath() + QStringLiteral("/sesiones");
}

QString SessionRegistry::fileFor(const QString &folder, const QString &session)
{
    return folder + QLatin1Char('/') + session + kSuffix;
}

SessionRegistry::SessionRegistry(const QString &folder, const QString &session)
{
    if (!QDir().mkpath(folder))
        return;
    m_file = std::make_unique<QLockFile>(fileFor(folder, session));
    // With a stale time of 0, age never makes the lock stale; only a holder process that no longer
    // exists does.
    m_file->setStaleLockTime(0);
    // A lock already held by a live process fails at once, and `m_file` is left null.
    if (!m_file->tryLock(0))
        m_file.reset();
}

SessionRegistry::~SessionRegistry()
{
    release();
}

bool SessionRegistry::isHeld() const
{
    return m_file && m_file->isLocked();
}

void SessionRegistry::release()
{
    // Calling this again is harmless, since `m_file` is already null.
    if (m_file)
        m_file->unlock();
    m_file.reset();
}

bool SessionRegistry::isAlive(const QString &folder, const QString &session)
{
    QLockFile probe(fileFor(folder, session));
    probe.setStaleLockTime(0);
    // This succeeds only when no live process holds the file, and unlocking it removes the file.
    if (probe.tryLock(0)) {
        probe.unlock(); // a dead session's file goes
        return false;
    }
    // Held by a live process, or unreadable for another reason: counted as
    // alive, so that nothing is removed from under it.
    return probe.error() != QLockFile::NoError && probe.error() != QLockFile::PermissionError;
}

bool SessionRegistry::anyAlive(const QString &folder, const QString &except)
{
    const QStringList files = QDir(folder).entryList({QStringLiteral("*") + kSuffix}, QDir::Files | QDir::Hidden);
    for (const QString &f : files) {
        // "abc.lck" gives the session "abc".
        const QString session = f.chopped(kSuffix.size());
        if (session != except && isAlive(folder, session))
            return true;
    }
    return false;
}

} // namespace molvar
