#pragma once

#include <QObject>

class QKeyEvent;
class QWidget;

namespace molvar {

// The keyboard rules of the whole program, installed once on the
// application (qApp->installEventFilter) so that every key press passes
// here before any control sees it:
//
//  - the decimal key of the numeric keypad types a comma, the decimal
//    separator of every amount, in any control;
//  - multi-line editors (QTextEdit, QPlainTextEdit) keep every other key:
//    Enter breaks the line;
//  - single-line edits (QLineEdit, spin boxes): Enter moves to the next
//    control as Tab does, Up to the previous control, Down to the next,
//    and Escape closes the window that holds the edit: its MDI sub-window,
//    or its top-level window (a dialog is rejected, so an editor's close
//    rules apply); a search box (keepEnter()) keeps its Enter, which
//    searches;
//  - drop-downs (QComboBox), date editors, check boxes and radio buttons:
//    Enter moves to the next control.
//
// A converted key replaces the original one: the control receives the
// comma; Enter, Up and Down become the Tab (or Shift+Tab) that moves the
// focus; Escape becomes the close request. Every other key goes on to the
// control untouched.
class KeyboardFilter : public QObject
{
    Q_OBJECT

public:
    explicit KeyboardFilter(QObject *parent = nullptr);

    // Marks a single-line edit whose Enter is its own (a search box, whose
    // Enter runs the search): the filter lets Enter reach it unchanged.
    static void keepEnter(QWidget *edit);
    static bool keepsEnter(const QWidget *edit);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool filterKey(QWidget *target, QKeyEvent *key);
};

} // namespace molvar
