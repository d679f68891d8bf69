/*
 * Watches one field's focus-out events and runs a caller-supplied check when the focus moves to
 * another control of the same window, other than the cancel widget. On failure, a zero-delay timer
 * puts the focus back on the field. The object is parented to the field, so it is destroyed with
 * it.
 */
#include "leavefieldcheck.h"

#include <QApplication>
#include <QFocusEvent>
#include <QScopedValueRollback>
#include <QTimer>
#include <QWidget>

namespace molvar {

LeaveFieldCheck::LeaveFieldCheck(QWidget *field, QWidget *cancel, Check check)
    : QObject(field)
    , m_field(field)
    , m_cancel(cancel)
    , m_check(std::move(check))
{
    field->installEventFilter(this);
}

bool LeaveFieldCheck::run()
{
    // m_running stops a check that itself moves the focus, for example by showing a message, from
    // running again; having no check counts as passing.
    if (m_running || !m_check)
        return true;
    bool ok = true;
    {
        const QScopedValueRollback<bool> running(m_running, true);
        ok = m_check();
    }
    if (!ok)
        refocus();
    return ok;
}

void LeaveFieldCheck::refocus()
{
    m_refocusPending = true;
    // Deferred so that the focus change under way finishes first; the refocus is skipped if the
    // field is gone, hidden or disabled by then.
    QTimer::singleShot(0, this, [this] {
        m_refocusPending = false;
        if (m_field && m_field->isVisible() && m_field->isEnabled())
            m_field->setFocus(Qt::OtherFocusReason);
    });
}

bool LeaveFieldCheck::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Only a move inside the window: another window taking over (a
        // picker, a message box) or a menu is no leaving of the field.
        const bool withinWindow = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
            || reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason
            || reason == Qt::OtherFocusReason;
        QWidget *target = QApplication::focusWidget();
        const bool toCancel = target && m_cancel && target == m_cancel.data();
        const bool sameWindow = target && m_field && target->window() == m_field->window();
        // A disabled field is never checked.
        if (withinWindow && !toCancel && sameWindow && m_field->isEnabled())
            run();
    }
    // The event is never consumed, so the field still loses the focus as usual.
    return QObject::eventFilter(watched, event);
}

} // namespace molvar
