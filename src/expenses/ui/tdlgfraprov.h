#pragma once

#include "twnddatos.h"

#include <QList>
#include <QString>

#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;

namespace molvar {

class CodeBox;
class CompanySession;

// The supplier invoice editor "Registro de compras y gastos" (document
// editor base) over the current record of an `fpro` cursor, centred, the
// focus on "Fecha Apunte" when it opens.
//
//  - Header: the supplier's code box ("Consultar cliente" and F2 pick from
//    the suppliers' list) with its name; leaving it looks the supplier up
//    ("Proveedor no existe", the focus stays); a supplier other than the
//    one the record opened with gives its name and, when it has one, its
//    account, and a new invoice of the supplier of the last invoice created
//    takes that invoice's group, payment method and surcharge rates. The
//    expense group drop-down (the concepts' descriptions, storing the
//    code), "Nº Factura", "Fecha Fra", "Descripción", "Apunte Nº"
//    (read-only), "Fecha Apunte", and the account box ("Consultar cuenta
//    contable"; "Cuenta contable no existe").
//  - Amounts: three VAT bands, "% Iva" read-only; leaving a base or a
//    surcharge rate works out its VAT and surcharge quotas, which stay
//    editable; "Base exenta", "Retención" with its amount, and the totals.
//  - Payment ("fpago"): "Forma de pago" ("Consultar forma de pago"; "Forma
//    de pago inexistente"), its name, "Vencimiento" and "Añadir a pagos
//    pendientes" (`Pagada` "N" when ticked). Disabled once a payment is
//    recorded against the invoice, whose payables may then not change.
//
// "Aceptar" copies the group's description, saves the invoice with its
// payables in one transaction (SupplierInvoices::save) and, for a new
// invoice, remembers its supplier, group, payment method and surcharge
// rates for the next one. A refused save keeps the editor open with the
// focus on "Fecha Apunte".
class Tdlgfraprov : public TWndDatos
{
    Q_OBJECT

public:
    Tdlgfraprov(CompanySession &session, TableComponent &table, QWidget *parent = nullptr);

    CodeBox *supplierBox() const { return m_supplier; }
    QLineEdit *supplierNameEdit() const { return m_supplierName; }
    QComboBox *groupCombo() const { return m_group; }
    QLineEdit *numberEdit() const { return m_number; }
    QLineEdit *descriptionEdit() const { return m_description; }
    QLineEdit *entryEdit() const { return m_entry; }
    QDateEdit *entryDateEdit() const { return m_entryDate; }
    CodeBox *accountBox() const { return m_account; }
    QLineEdit *baseEdit(int band) const { return m_base.at(band); }
    QLineEdit *vatQuotaEdit(int band) const { return m_vatQuota.at(band); }
    QLineEdit *surchargeEdit(int band) const { return m_surcharge.at(band); }
    QLineEdit *surchargeQuotaEdit(int band) const { return m_surchargeQuota.at(band); }
    QLineEdit *withholdingEdit() const { return m_withholding; }
    QLineEdit *totalEdit() const { return m_total; }
    QGroupBox *paymentGroup() const { return m_payment; }
    CodeBox *methodBox() const { return m_method; }
    QLineEdit *methodNameEdit() const { return m_methodName; }
    QCheckBox *payablesBox() const { return m_payables; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void focusOnShow() override;
    void focusAfterRefusedClose() override;

private:
    bool isNew() const;
    bool checkSupplier();
    bool checkMethod();
    bool checkAccount();
    void setSupplier(double code, const QString &name, const QString &account);
    // The VAT and surcharge quotas of band n from its rate and base.
    void computeQuotas(int band);
    void showTotals();
    void showNames();
    // Sets a field, showing a refusal; true when set.
    bool set(const QString &field, const QVariant &value);

    CompanySession &m_session;
    // The supplier the record had when the editor opened.
    double m_openedSupplier = 0;

    CodeBox *m_supplier = nullptr;
    QLineEdit *m_supplierName = nullptr;
    QComboBox *m_group = nullptr;
    QLineEdit *m_number = nullptr;
    QDateEdit *m_invoiceDate = nullptr;
    QLineEdit *m_description = nullptr;
    QLineEdit *m_entry = nullptr;
    QDateEdit *m_entryDate = nullptr;
    CodeBox *m_account = nullptr;
    std::array<QLineEdit *, 3> m_vat{};
    std::array<QLineEdit *, 3> m_base{};
    std::array<QLineEdit *, 3> m_vatQuota{};
    std::array<QLineEdit *, 3> m_surcharge{};
    std::array<QLineEdit *, 3> m_surchargeQuota{};
    QLineEdit *m_exempt = nullptr;
    QLineEdit *m_withholding = nullptr;
    QLineEdit *m_withholdingAmount = nullptr;
    QLineEdit *m_totalBases = nullptr;
    QLineEdit *m_totalVat = nullptr;
    QLineEdit *m_totalSurcharge = nullptr;
    QLineEdit *m_total = nullptr;
    QGroupBox *m_payment = nullptr;
    CodeBox *m_method = nullptr;
    QLineEdit *m_methodName = nullptr;
    QDateEdit *m_due = nullptr;
    QCheckBox *m_payables = nullptr;
};

} // namespace molvar
