#pragma once

#include "twnddonnee.h"

class QLineEdit;
class QToolButton;

namespace molvar {

class CompanySession;
class LeaveFieldCheck;

// "Dentistas - Prescriptores": one dentist of a clinic (a row of the
// ldentis view, already in insert or edit state), its prescriber code and
// name. The code is editable only for a new row.
//
// F2 in the code, or the button beside it, picks a prescriber in the
// prescribers' list window ("Tbrwprescrip") and takes its code and name;
// the button is disabled while that window does not exist. Leaving the
// code (except towards "Cancelar") looks it up among the prescribers:
// found, "Nombre" takes the prescriber's name; otherwise "Dentista no
// existe" is shown and the focus stays in the code. "Aceptar" makes the
// same check while the code is editable.
class Tdlgdentista1 : public Twnddonnee
{
    Q_OBJECT

public:
    static QString prescribersWindow() { return QStringLiteral("Tbrwprescrip"); }

    Tdlgdentista1(TableComponent &dentists, CompanySession &session, QWidget *parent = nullptr);

    QLineEdit *codeEdit() const { return m_code; }
    QLineEdit *nameEdit() const { return m_name; }
    QToolButton *pickButton() const { return m_pick; }

    // The picker of F2 and of the button.
    void pickPrescriber();
    // The look-up made when the code is left; true when the prescriber
    // exists (its name is then taken).
    bool checkCode();

    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    void focusOnShow() override;

private:
    CompanySession &m_session;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_name = nullptr;
    QToolButton *m_pick = nullptr;
    LeaveFieldCheck *m_codeCheck = nullptr;
};

} // namespace molvar
