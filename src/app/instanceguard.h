#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace molvar {

// One running program per user: a lock file in the user's runtime folder
// (the temporary folder when the platform has none), held until the guard
// is destroyed. A lock left by a program that died is taken over.
class InstanceGuard
{
public:
    enum class State { Acquired, AlreadyRunning, Failed };

    // `folder` empty: the runtime folder of this user.
    explicit InstanceGuard(const QString &folder = QString());
    ~InstanceGuard();
    InstanceGuard(const InstanceGuard &) = delete;
    InstanceGuard &operator=(const InstanceGuard &) = delete;

    // Tries once, without waiting.
    State acquire();
    State state() const { return m_state; }

    // The message of a state that stops the program; empty for Acquired.
    static QString message(State state);
    static QString defaultFolder();

private:
    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    State m_state = State::Failed;
};

} // namespace molvar
