#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace molvar {

// The check an editor makes when the user leaves one of its fields (a code
// that must exist elsewhere): it runs when the focus moves from the field
// to another control of the same window, except to the window's cancel
// button, so that the user can always give up. A check that fails has
// told the user why; the focus then goes back to the field.
//
// The focus returns once the focus change under way has ended, so the
// field is focused again after the event loop has run.
class LeaveFieldCheck : public QObject
{
    Q_OBJECT

public:
    // Returns whether the value may stay as it is.
    using Check = std::function<bool()>;

    LeaveFieldCheck(QWidget *field, QWidget *cancel, Check check);

    // Runs the check now (the editor's "Aceptar" while the field still has
    // the focus); on failure the focus is put back on the field.
    bool run();
    // Whether the focus is about to return to the field after a failed
    // check, whose message has therefore just been shown.
    bool isRefocusPending() const { return m_refocusPending; }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refocus();

    QPointer<QWidget> m_field;
    QPointer<QWidget> m_cancel;
    Check m_check;
    bool m_running = false;
    bool m_refocusPending = false;
};

} // namespace molvar
