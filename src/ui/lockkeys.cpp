#include "lockkeys.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace molvar {

LockKeys::LockKeys(QObject *parent)
    : QObject(parent)
{
}

bool LockKeys::capsLock() const
{
    if (const std::optional<State> s = platformState())
        return s->caps;
    return m_caps;
}

bool LockKeys::numLock() const
{
    if (const std::optional<State> s = platformState())
        return s->num;
    return m_num;
}

bool LockKeys::eventFilter(QObject *watched, QEvent *event)
{
    // Key presses reach the filter once per target widget and again for
    // its parents: only the spontaneous event of the focused widget counts.
    if (event->type() == QEvent::KeyPress && event->spontaneous()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (!key->isAutoRepeat() && watched == QGuiApplication::focusObject()) {
            if (key->key() == Qt::Key_CapsLock)
                m_caps = !m_caps;
            else if (key->key() == Qt::Key_NumLock)
                m_num = !m_num;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace molvar

// Last in the file: X11's headers define macros (KeyPress, Status, ...)
// that would break the Qt code above.
#if MOLVAR_HAVE_X11
#include <X11/XKBlib.h>
#endif

namespace molvar {

std::optional<LockKeys::State> LockKeys::platformState()
{
#if MOLVAR_HAVE_X11
    if (auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        Display *display = x11->display();
        unsigned int indicators = 0;
        if (display && XkbGetIndicatorState(display, XkbUseCoreKbd, &indicators) == Success) {
            // Caps Lock is the first indicator, Num Lock the second, on
            // every keyboard map X ships.
            return State{(indicators & 0x01) != 0, (indicators & 0x02) != 0};
        }
    }
#endif
    return std::nullopt;
}

} // namespace molvar
