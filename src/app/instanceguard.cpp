/*
 * Stops a second copy of the program from running by trying once, without waiting, to take
 * molvar.lock in the guard's folder. acquire records the outcome in the guard's state, and message
 * turns a stopping state into the text shown to the user. The QLockFile belongs to the guard, so
 * the lock stays held until the guard is destroyed.
 */
#include "instanceguard.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace molvar {

// An empty folder is resolved here, once, so every later acquire uses the same path.
InstanceGuard::InstanceGuard(const QString &folder)
    : m_folder(folder.isEmpty() ? defaultFolder() : folder)
{
}

InstanceGuard::~InstanceGuard() = default;

QString InstanceGuard::defaultFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Some platforms report no runtime location, and the system temporary folder stands in for it
    // then.
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

InstanceGuard::State InstanceGuard::acquire()
{
    m_lock = std::make_unique<QLockFile>(m_folder + QStringLiteral("/molvar.lock"));
    // Never stale by age: a live program keeps its lock however long it runs.
    m_lock->setStaleLockTime(0);
    // tryLock(0) returns at once. LockFailedError means another process holds the lock; any other
    // lock error ends as Failed.
    if (m_lock->tryLock(0))
        m_state = State::Acquired;
    else if (m_lock->error() == QLockFile::LockFailedError)
        m_state = State::AlreadyRunning;
    else
        m_state = State::Failed;
    return m_state;
}

QString InstanceGuard::message(State state)
{
    switch (state) {
    case State::Acquired:
        return {};
    case State::AlreadyRunning:
        return QStringLiteral(" Molvar ya está ejecutándose ");
    case State::Failed:
        break;
    }
    // Failed falls out of the switch to this text.
    return QStringLiteral(" Error creando variable de entorno de la aplicación ");
}

} // namespace molvar
