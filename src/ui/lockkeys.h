#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace molvar {

// The state of the Caps Lock and Num Lock keys, for the status bar's
// indicators. Read from the keyboard's indicators where the platform tells
// them (X11); elsewhere it follows the lock keys pressed in the program,
// starting from off.
class LockKeys : public QObject
{
    Q_OBJECT

public:
    explicit LockKeys(QObject *parent = nullptr);

    bool capsLock() const;
    bool numLock() const;

    // The indicators as the platform reports them; none where it cannot.
    struct State
    {
        bool caps = false;
        bool num = false;
    };
    static std::optional<State> platformState();

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_caps = false;
    bool m_num = false;
    // The last key press seen and the widget it was first seen for; only
    // compared, never dereferenced.
    const QEvent *m_lastEvent = nullptr;
    QPointer<QWidget> m_lastReceiver;
};

} // namespace molvar
