#pragma once

#include "twnddatos.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;

namespace molvar {

class CodeBox;
class CompanySession;
class LeaveFieldCheck;

// The movement editor "Movimientos de caja" (document editor base) over
// the current record of a `caixa` cursor:
//  - "Fecha", shown disabled;
//  - "Cuenta contable": ticked when `Tipocta` is "O"; a click stores "O"
//    (ticked) or "C" and returns to "Cuenta";
//  - "Cuenta" with "Buscar cliente - F2": ticked, the accounts' list picks
//    (`Cuenta` := its code); not ticked, the clinics' list (`Cuenta` := the
//    clinic's code as text). A typed value is kept as typed, unlooked-up;
//  - "Concepto";
//  - "Entrada" and "Salida": leaving one (unless towards "Cancelar") with
//    an amount other than 0 empties the other and disables it; with 0
//    enables it again (both open enabled). The save refuses both
//    (CashBook);
//  - "Forma de pago" with its picker; leaving it with a code that is no
//    method gives the stop box "Forma de pago no válida", the focus stays;
//  - a check box without caption, `Ne`.
// The focus starts on "Cuenta" and returns there after a refused save.
class Tdlgcaixa : public TWndDatos
{
    Q_OBJECT

public:
    Tdlgcaixa(CompanySession &session, TableComponent &table, QWidget *parent = nullptr);
    ~Tdlgcaixa() override;

    QDateEdit *dateEdit() const { return m_date; }
    QCheckBox *accountKindBox() const { return m_accountKind; }
    CodeBox *accountBox() const { return m_account; }
    QLineEdit *accountNameEdit() const { return m_accountName; }
    QLineEdit *conceptEdit() const { return m_concept; }
    QLineEdit *entryEdit() const { return m_entry; }
    QLineEdit *exitEdit() const { return m_exit; }
    CodeBox *methodBox() const { return m_method; }
    QLineEdit *methodNameEdit() const { return m_methodName; }
    QCheckBox *markBox() const { return m_mark; }

    static QString unknownMethodMessage() { return QStringLiteral("Forma de pago no válida"); }

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void focusOnShow() override;
    void focusAfterRefusedClose() override;

private:
    // Leaving "Entrada" (entry) or "Salida": the other amount follows.
    bool leaveAmount(bool entry);
    void setAccountPicker();
    bool checkMethod();

    CompanySession &m_session;
    QDateEdit *m_date = nullptr;
    QCheckBox *m_accountKind = nullptr;
    CodeBox *m_account = nullptr;
    QLineEdit *m_accountName = nullptr;
    QLineEdit *m_concept = nullptr;
    QLineEdit *m_entry = nullptr;
    QLineEdit *m_exit = nullptr;
    CodeBox *m_method = nullptr;
    QLineEdit *m_methodName = nullptr;
    QCheckBox *m_mark = nullptr;
    LeaveFieldCheck *m_entryCheck = nullptr;
    LeaveFieldCheck *m_exitCheck = nullptr;
};

} // namespace molvar
