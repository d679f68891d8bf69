/*
 * Builds a three-section supplier invoice editor over the table's current record. Widgets are tied
 * to record fields through the base's binder, and edits go back through set(), which reports
 * refusals. Leaving a base or surcharge rate recomputes that band's quotas in the record, reloads
 * the widgets and redisplays the totals read from the record. The supplier, payment method and
 * account boxes each get a picker and a leave check. done() reruns any pending check before
 * saving. A new invoice's supplier, group, method and surcharge rates are kept in
 * SupplierEntryMemory, which checkSupplier reads to prefill the next new invoice of that supplier.
 */
#include "tdlgfraprov.h"

#include "codebox.h"
#include "companysession.h"
#include "database.h"
#include "databaseerror.h"
#include "documenttotals.h"
#include "expenselookups.h"
#include "fieldbinder.h"
#include "promptservice.h"
#include "record.h"
#include "screenplacement.h"
#include "selectionvalues.h"
#include "spanishformat.h"
#include "supplierentrymemory.h"
#include "supplierinvoices.h"
#include "tablecomponent.h"
#include "uppercaseboxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace molvar {

namespace {

// Field names shared by each code box, its binding and the checks that read the record, so all
// three refer to the same column.
const QString kSupplier = QStringLiteral("PROVEEDOR");
const QString kMethod = QStringLiteral("Fpago");
const QString kAccount = QStringLiteral("Contable");

// Display-only box that is skipped by tabbing as well as read-only, so the focus chain only visits
// editable fields.
QLineEdit *readOnlyBox(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

// Right-aligned, width-capped box for money and rate values; unlike readOnlyBox it stays editable
// and focusable.
QLineEdit *amountBox(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAlignment(Qt::AlignRight);
    edit->setMaximumWidth(110);
    return edit;
}

QDateEdit *dateBox(QWidget *parent, const QString &name)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return edit;
}

// Shows a plain error prompt through the shared PromptService; used for lookup failures that are
// not database exceptions.
void showError(const QString &text)
{
    PromptService::instance().showMessage(QStringLiteral("Error"), text, PromptService::Icon::Error);
}

} // namespace

Tdlgfraprov::Tdlgfraprov(CompanySession &session, TableComponent &table, QWidget *parent)
    : TWndDatos(table, parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("Tdlgfraprov"));
    setWindowTitle(QStringLiteral("Registro de compras y gastos"));
    auto *layout = new QVBoxLayout(body());

    // ---- header
    auto *header = new QGroupBox(body());
    header->setObjectName(QStringLiteral("cabecera"));
    auto *h = new QGridLayout(header);
    // Each code box receives the cancel button so it can treat a move to "Cancelar" differently
    // from leaving the box for any other widget.
    m_supplier = new CodeBox(kSupplier, cancelButton(), header);
    m_supplierName = readOnlyBox(header, QStringLiteral("Nompro"));
    m_supplierName->setMinimumWidth(260);
    h->addWidget(new QLabel(QStringLiteral("Proveedor"), header), 0, 0);
    h->addWidget(m_supplier, 0, 1);
    h->addWidget(m_supplierName, 0, 2, 1, 3);
    m_group = new QComboBox(header);
    m_group->setObjectName(QStringLiteral("Grupo"));
    h->addWidget(new QLabel(QStringLiteral("Grupo de\nGastos"), header), 1, 0);
    h->addWidget(m_group, 1, 1, 1, 2);
    m_number = new QLineEdit(header);
    m_number->setObjectName(QStringLiteral("FACTURA"));
    h->addWidget(new QLabel(QStringLiteral("Nº Factura"), header), 2, 0);
    h->addWidget(m_number, 2, 1);
    m_invoiceDate = dateBox(header, QStringLiteral("Fechafra"));
    h->addWidget(new QLabel(QStringLiteral("Fecha Fra"), header), 2, 2);
    h->addWidget(m_invoiceDate, 2, 3);
    m_description = new QLineEdit(header);
    m_description->setObjectName(QStringLiteral("Des"));
    h->addWidget(new QLabel(QStringLiteral("Descripción"), header), 3, 0);
    h->addWidget(m_description, 3, 1, 1, 4);
    m_entry = readOnlyBox(header, QStringLiteral("Orden"));
    h->addWidget(new QLabel(QStringLiteral("Apunte Nº"), header), 4, 0);
    h->addWidget(m_entry, 4, 1);
    m_entryDate = dateBox(header, QStringLiteral("FECHA"));
    h->addWidget(new QLabel(QStringLiteral("Fecha Apunte"), header), 4, 2);
    h->addWidget(m_entryDate, 4, 3);
    m_account = new CodeBox(kAccount, cancelButton(), header);
    h->addWidget(new QLabel(QStringLiteral("Cuenta\ncompras - gastos"), header), 5, 0);
    h->addWidget(m_account, 5, 1);
    layout->addWidget(header);

    // ---- amounts
    auto *amounts = new QGroupBox(body());
    amounts->setObjectName(QStringLiteral("importes"));
    auto *a = new QGridLayout(amounts);
    const QStringList titles{QStringLiteral("% Iva"), QStringLiteral("Base Imponible"), QStringLiteral("Cuota Iva"),
                             QStringLiteral("% Re"), QStringLiteral("Cuota Re")};
    for (int c = 0; c < titles.size(); ++c)
        a->addWidget(new QLabel(titles.at(c), amounts), 0, c);
    // One grid row per VAT band, rows 1 to 3. Object and field names carry the band number
    // starting at 1, so band index 0 maps to `Iva1`, `Base1`, `Cuotai1`, `Re1` and `Cuotar1`.
    for (int n = 0; n < 3; ++n) {
        const QString i = QString::number(n + 1);
        m_vat[n] = readOnlyBox(amounts, QStringLiteral("Iva") + i);
        m_vat[n]->setAlignment(Qt::AlignRight);
        m_base[n] = amountBox(amounts, QStringLiteral("Base") + i);
        m_vatQuota[n] = amountBox(amounts, QStringLiteral("Cuotai") + i);
        m_surcharge[n] = amountBox(amounts, QStringLiteral("Re") + i);
        m_surchargeQuota[n] = amountBox(amounts, QStringLiteral("Cuotar") + i);
        const std::array<QLineEdit *, 5> row{m_vat[n], m_base[n], m_vatQuota[n], m_surcharge[n], m_surchargeQuota[n]};
        for (int c = 0; c < 5; ++c)
            a->addWidget(row[c], n + 1, c);
    }
    m_exempt = amountBox(amounts, QStringLiteral("Baseexe"));
    a->addWidget(new QLabel(QStringLiteral("Base exenta"), amounts), 4, 0);
    a->addWidget(m_exempt, 4, 1);
    m_withholding = amountBox(amounts, QStringLiteral("Retencion"));
    m_withholdingAmount = readOnlyBox(amounts, QStringLiteral("iretencion"));
    a->addWidget(new QLabel(QStringLiteral("Retención"), amounts), 5, 0);
    a->addWidget(m_withholding, 5, 1);
    a->addWidget(m_withholdingAmount, 5, 2);
    m_totalBases = readOnlyBox(amounts, QStringLiteral("totb"));
    m_totalVat = readOnlyBox(amounts, QStringLiteral("toti"));
    m_totalSurcharge = readOnlyBox(amounts, QStringLiteral("totr"));
    m_total = readOnlyBox(amounts, QStringLiteral("totalfra"));
    // The four totals sit in rows 6 to 9, columns 3 and 4, below the bands, the exempt base (row
    // 4) and the withholding (row 5).
    const QList<std::pair<QString, QLineEdit *>> totals{{QStringLiteral("TOTAL BASES"), m_totalBases},
                                                        {QStringLiteral("TOTAL IVA"), m_totalVat},
                                                        {QStringLiteral("TOTAL R.E."), m_totalSurcharge},
                                                        {QStringLiteral("TOTAL FACTURA"), m_total}};
    for (int t = 0; t < totals.size(); ++t) {
        totals.at(t).second->setAlignment(Qt::AlignRight);
        a->addWidget(new QLabel(totals.at(t).first, amounts), 6 + t, 3);
        a->addWidget(totals.at(t).second, 6 + t, 4);
    }
    layout->addWidget(amounts);

    // ---- payment
    m_payment = new QGroupBox(body());
    m_payment->setObjectName(QStringLiteral("fpago"));
    auto *p = new QGridLayout(m_payment);
    m_method = new CodeBox(kMethod, cancelButton(), m_payment);
    m_methodName = readOnlyBox(m_payment, QStringLiteral("nomfpago"));
    p->addWidget(new QLabel(QStringLiteral("Forma de pago"), m_payment), 0, 0);
    p->addWidget(m_method, 0, 1);
    p->addWidget(m_methodName, 0, 2);
    m_due = dateBox(m_payment, QStringLiteral("Vto"));
    p->addWidget(new QLabel(QStringLiteral("Vencimiento"), m_payment), 1, 0);
    p->addWidget(m_due, 1, 1);
    m_payables = new QCheckBox(QStringLiteral("Añadir a pagos pendientes"), m_payment);
    m_payables->setObjectName(QStringLiteral("Pagada"));
    p->addWidget(m_payables, 1, 2);
    layout->addWidget(m_payment);

    // The concepts, by description, storing the code.
    try {
        // Each combo item shows the concept's description and carries its code as item data. A
        // failed query leaves the list empty after showing the error, and the editor still opens.
        for (const auto &[code, description] : ExpenseLookups::concepts(table.database()))
            m_group->addItem(description, code);
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }

    UpperCaseBoxes::apply({m_number, m_description, m_account->edit()});
    FieldBinder &b = binder();
    b.bindLineEdit(m_supplier->edit(), kSupplier);
    // ItemData makes the binder store the selected item's data, the concept code, in `Grupo`, not
    // its displayed text.
    b.bindComboBox(m_group, QStringLiteral("Grupo"), FieldBinder::ComboStore::ItemData);
    b.bindLineEdit(m_number, QStringLiteral("FACTURA"));
    b.bindDateEdit(m_invoiceDate, QStringLiteral("Fechafra"));
    b.bindLineEdit(m_description, QStringLiteral("Des"));
    b.bindLineEdit(m_entry, QStringLiteral("Orden"));
    b.bindDateEdit(m_entryDate, QStringLiteral("FECHA"));
    b.bindLineEdit(m_account->edit(), kAccount);
    for (int n = 0; n < 3; ++n) {
        const QString i = QString::number(n + 1);
        b.bindLineEdit(m_vat[n], QStringLiteral("Iva") + i);
        b.bindLineEdit(m_base[n], QStringLiteral("Base") + i);
        b.bindLineEdit(m_vatQuota[n], QStringLiteral("Cuotai") + i);
        b.bindLineEdit(m_surcharge[n], QStringLiteral("Re") + i);
        b.bindLineEdit(m_surchargeQuota[n], QStringLiteral("Cuotar") + i);
        // Only the base and surcharge rate recompute a band. The rate is read-only, and the quotas
        // trigger only a totals refresh, so a quota typed by hand is kept until its base or
        // surcharge rate is edited again.
        connect(m_base[n], &QLineEdit::editingFinished, this, [this, n] { computeQuotas(n); });
        connect(m_surcharge[n], &QLineEdit::editingFinished, this, [this, n] { computeQuotas(n); });
        connect(m_vatQuota[n], &QLineEdit::editingFinished, this, &Tdlgfraprov::showTotals);
        connect(m_surchargeQuota[n], &QLineEdit::editingFinished, this, &Tdlgfraprov::showTotals);
    }
    b.bindLineEdit(m_exempt, QStringLiteral("Baseexe"));
    b.bindLineEdit(m_withholding, QStringLiteral("Retencion"));
    connect(m_exempt, &QLineEdit::editingFinished, this, &Tdlgfraprov::showTotals);
    connect(m_withholding, &QLineEdit::editingFinished, this, &Tdlgfraprov::showTotals);
    b.bindLineEdit(m_method->edit(), kMethod);
    b.bindDateEdit(m_due, QStringLiteral("Vto"));
    // The ticked state is written as "N" and the unticked one as "S".
    b.bindCheckBox(m_payables, QStringLiteral("Pagada"), QStringLiteral("N"), QStringLiteral("S"));

    // The picked supplier code must parse as a number. Otherwise the pick is rejected with an
    // error, and the record is left unchanged.
    m_supplier->setPicker(
        session, QStringLiteral("Tbrwproveedor"), SelectionValues::Kind::Supplier,
        [this](const SelectionValues &values) {
            const QString code = values.text(SelectionValues::Kind::Supplier).trimmed();
            bool ok = false;
            const double number = code.toDouble(&ok);
            if (!ok) {
                showError(QStringLiteral("Proveedor no existe"));
                return;
            }
            // The name is copied only when the record accepted the new code, so a refused code
            // cannot leave a name belonging to another supplier.
            if (set(kSupplier, number))
                set(QStringLiteral("Nompro"), values.name(SelectionValues::Kind::Supplier));
            // Reloads the bound widgets from the record so the picked code shows in the box.
            binder().load();
            m_supplierName->setText(this->table().asString(QStringLiteral("Nompro")));
        },
        QStringLiteral("Consultar cliente"));
    m_supplier->button()->setText(QStringLiteral("Consultar cliente"));
    // Check run when the box is left and, from done(), for a box still holding the focus.
    m_supplier->setCheck([this] { return checkSupplier(); });

    m_method->setPicker(
        session, QStringLiteral("Tbrwfpag"), SelectionValues::Kind::PaymentMethod,
        [this](const SelectionValues &values) {
            set(kMethod, values.number(SelectionValues::Kind::PaymentMethod));
            binder().load();
            showNames();
        },
        QStringLiteral("Consultar forma de pago"));
    m_method->button()->setText(QStringLiteral("Consultar forma de pago"));
    m_method->setCheck([this] { return checkMethod(); });

    m_account->setPicker(
        session, QStringLiteral("Tbrwcuent"), SelectionValues::Kind::Account,
        [this](const SelectionValues &values) {
            set(kAccount, values.text(SelectionValues::Kind::Account));
            binder().load();
        },
        QStringLiteral("Consultar cuenta contable"));
    m_account->button()->setText(QStringLiteral("Consultar cuenta contable"));
    m_account->setCheck([this] { return checkAccount(); });

    // A new invoice has no supplier of its own yet, whatever the list
    // proposed.
    m_openedSupplier = isNew() ? 0.0 : table.asFloat(kSupplier);
    // Once a payment is recorded the payables may not change: neither may
    // what they are made from.
    if (!isNew()) {
        // Looked up by the record's supplier and invoice number. If the query fails, the error is
        // shown and the payment section stays enabled.
        try {
            m_payment->setEnabled(!SupplierInvoices::hasPayments(table.database(), table.asFloat(kSupplier),
                                                                  table.asString(QStringLiteral("FACTURA"))));
        } catch (const DatabaseError &e) {
            PromptService::instance().showError(e);
        }
    }
    resize(720, 640);
}

bool Tdlgfraprov::isNew() const
{
    return table().state() == TableComponent::State::Insert;
}

// Spontaneous show events come from the window system, for example when restoring a minimised
// window. Only a programmatic show refreshes the names and totals from the record and re-centres
// the editor.
void Tdlgfraprov::showEvent(QShowEvent *event)
{
    TWndDatos::showEvent(event);
    if (!event->spontaneous()) {
        showNames();
        showTotals();
        ScreenPlacement::centre(*this);
    }
}

void Tdlgfraprov::focusOnShow()
{
    m_entryDate->setFocus(Qt::OtherFocusReason);
}

void Tdlgfraprov::focusAfterRefusedClose()
{
    m_entryDate->setFocus(Qt::OtherFocusReason);
}

// Only DatabaseError is caught and shown; any other exception from setValue propagates to the
// caller.
bool Tdlgfraprov::set(const QString &field, const QVariant &value)
{
    try {
        table().setValue(field, value);
        return true;
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        return false;
    }
}

// The supplier name comes straight from the record's `Nompro`. The method name is looked up by
// code each time, and it stays empty when the lookup fails or finds nothing.
void Tdlgfraprov::showNames()
{
    m_supplierName->setText(table().asString(QStringLiteral("Nompro")));
    QString method;
    try {
        if (const auto found = ExpenseLookups::paymentMethod(table().database(), table().asFloat(kMethod)))
            method = found->asString(QStringLiteral("Nombre"));
    } catch (const DatabaseError &) {
        // The name is only shown: the look-up on leaving the box reports.
    }
    m_methodName->setText(method);
}

// Withholding amount and the three subtotals are read as stored in the record. Only the invoice
// total is derived here, by SupplierInvoices::totalOf, and each value is formatted with
// SpanishFormat::formatMoney.
void Tdlgfraprov::showTotals()
{
    const Record &r = table().record();
    m_withholdingAmount->setText(SpanishFormat::formatMoney(r.asFloat(QStringLiteral("iretencion"))));
    m_totalBases->setText(SpanishFormat::formatMoney(r.asFloat(QStringLiteral("totb"))));
    m_totalVat->setText(SpanishFormat::formatMoney(r.asFloat(QStringLiteral("toti"))));
    m_totalSurcharge->setText(SpanishFormat::formatMoney(r.asFloat(QStringLiteral("totr"))));
    m_total->setText(SpanishFormat::formatMoney(SupplierInvoices::totalOf(r)));
}

// Example: band 0 with `Base1` 100, `Iva1` 21 and `Re1` 5.2 gives rate times base over 100. That
// sets `Cuotai1` to 21 and `Cuotar1` to 5.2, after rounding by DocumentTotals::rnd2.
void Tdlgfraprov::computeQuotas(int band)
{
    const QString i = QString::number(band + 1);
    const Record &r = table().record();
    const long double base = r.asFloat(QStringLiteral("Base") + i);
    const auto quota = [&](const QString &rate) {
        const long double q = DocumentTotals::rnd2(r.asFloat(rate + i) * base / 100);
        // A non-finite quota, from values too large for a double, is stored as 0 instead.
        return std::isfinite(double(q)) ? double(q) : 0.0;
    };
    const double vat = quota(QStringLiteral("Iva"));
    const double surcharge = quota(QStringLiteral("Re"));
    set(QStringLiteral("Cuotai") + i, vat);
    set(QStringLiteral("Cuotar") + i, surcharge);
    // Refused sets are only reported, so the reload shows whatever the record now holds before the
    // totals are redrawn.
    binder().load();
    showTotals();
}

// Fails, keeping the focus in the box, when the lookup throws or finds no supplier.
bool Tdlgfraprov::checkSupplier()
{
    const double code = table().asFloat(kSupplier);
    std::optional<Record> supplier;
    try {
        supplier = ExpenseLookups::supplier(table().database(), code);
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        return false;
    }
    if (!supplier) {
        showError(QStringLiteral("Proveedor no existe"));
        return false;
    }
    // Example: an invoice opened with supplier 12. Leaving the box with 12 changes nothing, while
    // 15 brings in supplier 15's name and, when not blank, its account.
    if (code != m_openedSupplier) {
        set(QStringLiteral("Nompro"), supplier->asString(QStringLiteral("Nombre")));
        // A blank supplier account keeps the account already on the invoice.
        const QString account = supplier->asString(QStringLiteral("Contable")).trimmed();
        if (!account.isEmpty())
            set(kAccount, account);
        const SupplierEntryMemory &memory = SupplierEntryMemory::instance();
        // Prefilling needs both a new invoice and the same supplier as the last invoice created.
        // For example, after creating an invoice for supplier 40 in group 3, a new invoice for 40
        // gets group 3, its method and its rates; one for 41 does not.
        if (isNew() && code == memory.supplier) {
            set(QStringLiteral("Grupo"), memory.group);
            set(kMethod, memory.method);
            for (int n = 0; n < 3; ++n)
                set(QStringLiteral("Re%1").arg(n + 1), memory.surcharges.at(n));
        }
        binder().load();
        showNames();
    }
    // Runs on every path that returns true, so the name box matches the record even when the
    // supplier did not change.
    m_supplierName->setText(table().asString(QStringLiteral("Nompro")));
    return true;
}

// Code 0 means no payment method and is accepted with an empty name. A failed lookup or an unknown
// code is refused.
bool Tdlgfraprov::checkMethod()
{
    const double code = table().asFloat(kMethod);
    if (code == 0) {
        m_methodName->clear();
        return true;
    }
    std::optional<Record> method;
    try {
        method = ExpenseLookups::paymentMethod(table().database(), code);
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        return false;
    }
    if (!method) {
        m_methodName->clear();
        showError(QStringLiteral("Forma de pago inexistente"));
        return false;
    }
    m_methodName->setText(method->asString(QStringLiteral("Nombre")));
    return true;
}

// A blank account is accepted; any other code must be found by the account lookup.
bool Tdlgfraprov::checkAccount()
{
    const QString code = table().asString(kAccount).trimmed();
    if (code.isEmpty())
        return true;
    try {
        if (ExpenseLookups::account(table().database(), code))
            return true;
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        return false;
    }
    showError(QStringLiteral("Cuenta contable no existe"));
    return false;
}

// Any result other than Accepted closes through the base without checks or saving.
void Tdlgfraprov::done(int result)
{
    if (result != QDialog::Accepted) {
        TWndDatos::done(result);
        return;
    }
    // Boxes are visited in the order supplier, method, account, and the first one that is waiting
    // to take the focus back or fails its check keeps the editor open.
    for (CodeBox *box : {m_supplier, m_method, m_account}) {
        if (box->isRefocusPending())
            return;
        // A box that still has the focus is validated here, before saving.
        if (box->edit()->hasFocus() && !box->check())
            return;
    }
    // Captured before saving, since isNew() reads the table's state and the save may change it.
    const bool created = isNew();
    try {
        // With no group selected, the stored group description is blank.
        table().setValue(QStringLiteral("Nomgrupo"), m_group->currentIndex() >= 0 ? m_group->currentText() : QString());
        SupplierInvoices::save(table());
    } catch (const AbortError &) {
        focusAfterRefusedClose();
        return;
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        focusAfterRefusedClose();
        return;
    }
    // Only newly created invoices update SupplierEntryMemory, and the values are read back from
    // the saved record.
    if (created) {
        const Record &r = table().record();
        SupplierEntryMemory &memory = SupplierEntryMemory::instance();
        memory.supplier = r.asFloat(kSupplier);
        memory.group = r.asFloat(QStringLiteral("Grupo"));
        memory.method = r.asFloat(kMethod);
        for (int n = 0; n < 3; ++n)
            memory.surcharges[n] = r.asFloat(QStringLiteral("Re%1").arg(n + 1));
    }
    // Stored: the close step has nothing left to post.
    TWndDatos::done(result);
}

} // namespace molvar
