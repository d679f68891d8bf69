#include "keyboardfilter.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>

namespace molvar {

namespace {

enum class ControlKind { Other, MultiLine, SingleLine, EnterMovesOn };

const char *const KeepsEnterProperty = "molvarKeepsEnter";

// The control a key press is meant for. The line edit inside a spin box or
// an editable drop-down belongs to that control.
QWidget *controlOf(QWidget *target)
{
    if (qobject_cast<QLineEdit *>(target)) {
        QWidget *parent = target->parentWidget();
        if (qobject_cast<QAbstractSpinBox *>(parent) || qobject_cast<QComboBox *>(parent))
            return parent;
    }
    return target;
}

ControlKind kindOf(QWidget *control)
{
    if (qobject_cast<QTextEdit *>(control) || qobject_cast<QPlainTextEdit *>(control))
        return ControlKind::MultiLine;
    // Date editors are spin boxes too, but their Up and Down step the date.
    if (qobject_cast<QDateTimeEdit *>(control) || qobject_cast<QComboBox *>(control)
        || qobject_cast<QCheckBox *>(control) || qobject_cast<QRadioButton *>(control))
        return ControlKind::EnterMovesOn;
    if (qobject_cast<QLineEdit *>(control) || qobject_cast<QAbstractSpinBox *>(control))
        return ControlKind::SingleLine;
    return ControlKind::Other;
}

// A key press reaches the focused control first and then, when ignored,
// each of its parents; only the first delivery is filtered, so that the
// line edit of a spin box and the spin box itself do not both convert it.
bool isFirstDelivery(QWidget *target)
{
    QWidget *focus = QApplication::focusWidget();
    return !focus || focus == target || !target->isAncestorOf(focus);
}

// Delivers `key` to `target` in place of the key that was pressed, keeping
// its modifiers apart from the keypad one.
void sendKey(QWidget *target, int key, Qt::KeyboardModifiers modifiers, const QString &text = QString())
{
    QKeyEvent converted(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(target, &converted);
}

// Moves the focus to the next (or previous) control of the window, as Tab
// (or Shift+Tab) does between controls. The Tab goes to the control's
// container, not to the control: a date editor would take it as a move to
// its next section.
void moveFocus(QWidget *control, bool next)
{
    QWidget *container = control->isWindow() ? control : control->parentWidget();
    if (next)
        sendKey(container, Qt::Key_Tab, Qt::NoModifier);
    else
        sendKey(container, Qt::Key_Backtab, Qt::ShiftModifier);
}

void closeWindowOf(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w)) {
            sub->close();
            return;
        }
        if (w->isWindow()) {
            if (auto *dialog = qobject_cast<QDialog *>(w))
                dialog->reject();
            else
                w->close();
            return;
        }
    }
}

} // namespace

KeyboardFilter::KeyboardFilter(QObject *parent)
    : QObject(parent)
{
}

void KeyboardFilter::keepEnter(QWidget *edit)
{
    if (edit)
        edit->setProperty(KeepsEnterProperty, true);
}

bool KeyboardFilter::keepsEnter(const QWidget *edit)
{
    return edit && edit->property(KeepsEnterProperty).toBool();
}

bool KeyboardFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *target = static_cast<QWidget *>(watched);
    if (!isFirstDelivery(target))
        return false;
    return filterKey(target, static_cast<QKeyEvent *>(event));
}

bool KeyboardFilter::filterKey(QWidget *target, QKeyEvent *key)
{
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    const bool plain = (modifiers & ~Qt::KeypadModifier) == Qt::NoModifier;

    if (keypad && key->key() == Qt::Key_Period) {
        sendKey(target, Qt::Key_Comma, modifiers & ~Qt::KeypadModifier, QStringLiteral(","));
        return true;
    }
    if (!plain)
        return false;

    QWidget *control = controlOf(target);
    const ControlKind kind = kindOf(control);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;

    switch (kind) {
    case ControlKind::Other:
    case ControlKind::MultiLine:
        return false;
    case ControlKind::EnterMovesOn:
        if (!enter)
            return false;
        moveFocus(control, true);
        return true;
    case ControlKind::SingleLine:
        if (enter && keepsEnter(control))
            return false;
        break;
    }

    if (enter || key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) {
        moveFocus(control, key->key() != Qt::Key_Up);
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        closeWindowOf(control);
        return true;
    }
    return false;
}

} // namespace molvar
