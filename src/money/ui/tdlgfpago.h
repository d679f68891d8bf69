#pragma once

#include "twnddatos.h"

#include <QList>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace molvar {

class CompanySession;
class LeaveFieldCheck;

// The payment-method editor "Formas de pago" (document editor base) over
// the current record of an `fpagos` cursor:
//  - "Código": enabled and focused for a new method, disabled otherwise
//    (the focus then on "Nombre"); leaving it with 0, unless towards
//    "Cancelar", gives the error box "Codigo no válido" and the focus
//    stays;
//  - the radio group " Tipo de aplazamiento " ("Importe fijo" "F",
//    "Importe porcentual" "P", "Pagos a plazos" "Z") enables the boxes its
//    rule uses and greys the others (PaymentMethods::boxesFor); a method
//    without a type has every box enabled;
//  - "Cuenta Contable", "Añadir a caja" (`Caja` "S"/"N").
// "Aceptar" refuses code 0 and a number of instalments that is not whole
// before posting; a refused save focuses "Código" for a new method,
// "Nombre" otherwise (the box of the refused field when it names one).
class Tdlgfpago : public TWndDatos
{
    Q_OBJECT

public:
    Tdlgfpago(CompanySession &session, TableComponent &table, QWidget *parent = nullptr);
    ~Tdlgfpago() override;

    QLineEdit *codeEdit() const { return m_code; }
    QLineEdit *nameEdit() const { return m_name; }
    QRadioButton *typeButton(const QString &type) const;
    QLineEdit *fixedAmountEdit() const { return m_fixed; }
    QLineEdit *daysEdit() const { return m_days; }
    QLineEdit *shareEdit(int i) const { return m_shares.value(i); }      // 0..4
    QLineEdit *shareDaysEdit(int i) const { return m_shareDays.value(i); } // 0..4
    QLineEdit *instalmentsEdit() const { return m_instalments; }
    QLineEdit *accountEdit() const { return m_account; }
    QCheckBox *cashBox() const { return m_cash; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void focusOnShow() override;
    void focusAfterRefusedClose() override;

private:
    void updateBoxes();
    bool isNew() const;

    QLineEdit *m_code = nullptr;
    QLineEdit *m_name = nullptr;
    QRadioButton *m_fixedType = nullptr;
    QRadioButton *m_sharesType = nullptr;
    QRadioButton *m_instalmentsType = nullptr;
    QLineEdit *m_fixed = nullptr;
    QLineEdit *m_days = nullptr;
    QList<QLineEdit *> m_shares;
    QList<QLineEdit *> m_shareDays;
    QLineEdit *m_instalments = nullptr;
    QLineEdit *m_account = nullptr;
    QCheckBox *m_cash = nullptr;
    LeaveFieldCheck *m_codeCheck = nullptr;
};

} // namespace molvar
