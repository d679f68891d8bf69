#pragma once

#include "leavefieldcheck.h"
#include "selectionvalues.h"

#include <QWidget>

#include <functional>

class QLineEdit;
class QToolButton;

namespace molvar {

class CompanySession;

// A code box of a document editor: the code's text box with the button
// beside it that picks the code from its list window in selection mode
// (F2 in the box does the same), and the look-up made when the box is
// left. The look-up does not run when the box is left for the editor's
// "Cancelar"; a look-up that fails has told the user why, and the focus
// goes back to the box (LeaveFieldCheck).
//
// The box binds nothing itself: the editor binds edit() to its field and
// says, in the picker's and the look-up's functions, what the choice and
// the code found write into the record.
class CodeBox : public QWidget
{
    Q_OBJECT

public:
    // `cancel` is the editor's cancel button, which the user leaves for
    // without a look-up. The text box is named `objectName`, the whole box
    // `objectName` + "Box", the button `objectName` + "_buscar".
    CodeBox(const QString &objectName, QWidget *cancel, QWidget *parent = nullptr);

    QLineEdit *edit() const { return m_edit; }
    QToolButton *button() const { return m_button; }

    // What a choice writes: called with the chosen values when the user
    // chose a record (a code other than 0 or empty).
    using Chosen = std::function<void(const SelectionValues &values)>;
    // The list window of `windowKind` picks the code of `kind`; `hint` is
    // the button's tooltip. The button is disabled while that window is
    // not registered.
    void setPicker(CompanySession &session, const QString &windowKind, SelectionValues::Kind kind, Chosen chosen,
                   const QString &hint);
    // The look-up on leaving: returns whether the code may stay.
    void setCheck(LeaveFieldCheck::Check check);

    // Opens the picker (nothing when the box is disabled or read-only);
    // the focus comes back to the box. Returns whether a record was chosen.
    bool pick();
    // Runs the look-up now (an editor's "Aceptar" while the focus is still
    // in the box); true when there is none.
    bool check();
    // Whether the focus is on its way back after a failed look-up, whose
    // message has just been shown.
    bool isRefocusPending() const;

    void setReadOnly(bool readOnly);
    // Whether F2 in the box opens the picker (it does unless told).
    void setF2Picks(bool picks) { m_f2Picks = picks; }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_edit = nullptr;
    QToolButton *m_button = nullptr;
    QWidget *m_cancel = nullptr;
    LeaveFieldCheck *m_check = nullptr;
    CompanySession *m_session = nullptr;
    QString m_windowKind;
    SelectionValues::Kind m_kind = SelectionValues::Kind::Clinic;
    Chosen m_chosen;
    bool m_readOnly = false;
    bool m_f2Picks = true;
};

} // namespace molvar
