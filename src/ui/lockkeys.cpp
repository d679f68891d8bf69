#include "lockkeys.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>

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
    // A key press reaches the filter for the widget it is sent to and
    // again, the same event, for each parent it propagates to: it counts
    // once, for the first widget.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        const bool propagated = event == m_lastEvent && m_lastReceiver && widget->isAncestorOf(m_lastReceiver);
        m_lastEvent = event;
        m_lastReceiver = widget;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (!propagated && !key->isAutoRepeat()) {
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
