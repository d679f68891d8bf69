/*
 * Builds the cash-movement editor on top of TWndDatos: the constructor lays out the form, binds
 * each control to a field of the table's current record through binder(), and wires the account
 * and payment-method CodeBoxes to their pickers and checks. Picker callbacks and leave handlers
 * write into table() and then call binder().load(), so the controls show the record again. Which
 * list the account picker opens depends on the "Cuenta contable" box and is rebuilt on each click
 * and on each non-spontaneous show. done() runs the focused box's pending check before handing the
 * close to TWndDatos.
 */
#include "tdlgcaixa.h"

#include "codebox.h"
#include "databaseerror.h"
#include "fieldbinder.h"
#include "leavefieldcheck.h"
#include "paymentmethods.h"
#include "promptservice.h"
#include "selectionvalues.h"
#include "spanishformat.h"
#include "tablecomponent.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>

namespace molvar {

namespace {

// Each string serves both as the object name of an amount box and as the field it is bound to, so
// the entry box and the `Debe` field share one name.
const QString kDebe = QStringLiteral("Debe");
const QString kHaber = QStringLiteral("Haber");

// Read-only and unfocusable, so Tab skips it; its text is only ever set from code.
QLineEdit *nameBox(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setMinimumWidth(220);
    return edit;
}

// The object name equals the bound field name passed in.
QLineEdit *amountBox(QWidget *parent, const QString &field)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(field);
    edit->setAlignment(Qt::AlignRight);
    edit->setMaximumWidth(120);
    return edit;
}

} // namespace

Tdlgcaixa::Tdlgcaixa(CompanySession &session, TableComponent &table, QWidget *parent)
    : TWndDatos(table, parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("Tdlgcaixa"));
    setWindowTitle(QStringLiteral("Movimientos de caja"));
    auto *form = new QFormLayout(body());

    m_date = new QDateEdit(body());
    m_date->setObjectName(QStringLiteral("Fecha"));
    m_date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // Disabled but still bound, so it only displays the record's `Fecha`.
    m_date->setEnabled(false);
    form->addRow(QStringLiteral("Fecha"), m_date);

    m_accountKind = new QCheckBox(QStringLiteral("Cuenta contable"), body());
    m_accountKind->setObjectName(QStringLiteral("Tipocta"));
    form->addRow(QString(), m_accountKind);

    auto *accountRow = new QHBoxLayout;
    m_account = new CodeBox(QStringLiteral("Cuenta"), cancelButton(), body());
    m_account->edit()->setMaxLength(12);
    m_account->button()->setText(QStringLiteral("Buscar cliente - F2"));
    m_accountName = nameBox(body(), QStringLiteral("nomcta"));
    accountRow->addWidget(m_account);
    accountRow->addWidget(m_accountName, 1);
    form->addRow(QStringLiteral("Cuenta"), accountRow);

    m_concept = new QLineEdit(body());
    m_concept->setObjectName(QStringLiteral("Concept"));
    m_concept->setMaxLength(40);
    m_concept->setMinimumWidth(320);
    form->addRow(QStringLiteral("Concepto"), m_concept);

    m_entry = amountBox(body(), kDebe);
    form->addRow(QStringLiteral("Entrada"), m_entry);
    m_exit = amountBox(body(), kHaber);
    form->addRow(QStringLiteral("Salida"), m_exit);

    auto *methodRow = new QHBoxLayout;
    m_method = new CodeBox(QStringLiteral("Fpago"), cancelButton(), body());
    m_methodName = nameBox(body(), QStringLiteral("nomfpago"));
    methodRow->addWidget(m_method);
    methodRow->addWidget(m_methodName, 1);
    form->addRow(QStringLiteral("Forma de pago"), methodRow);

    m_mark = new QCheckBox(body());
    m_mark->setObjectName(QStringLiteral("Ne"));
    form->addRow(QString(), m_mark);

    binder().bindDateEdit(m_date, QStringLiteral("Fecha"));
    // Ticked stores "O", unticked stores "C".
    binder().bindCheckBox(m_accountKind, QStringLiteral("Tipocta"), QStringLiteral("O"), QStringLiteral("C"));
    binder().bindLineEdit(m_account->edit(), QStringLiteral("Cuenta"));
    binder().bindLineEdit(m_concept, QStringLiteral("Concept"));
    binder().bindLineEdit(m_entry, kDebe);
    binder().bindLineEdit(m_exit, kHaber);
    binder().bindLineEdit(m_method->edit(), QStringLiteral("Fpago"));
    binder().bindCheckBox(m_mark, QStringLiteral("Ne"), QStringLiteral("S"), QStringLiteral("N"));

    // `clicked` fires only on user interaction, so loading the record into the box does not switch
    // the picker; showEvent does that instead.
    connect(m_accountKind, &QCheckBox::clicked, this, [this] {
        setAccountPicker();
        m_account->edit()->setFocus(Qt::OtherFocusReason);
    });
    // Set once for the box's initial state; showEvent sets it again after the record is shown.
    setAccountPicker();
    // The checks run leaveAmount when the focus leaves each amount box. done() later asks them
    // whether a refocus is still pending.
    m_entryCheck = new LeaveFieldCheck(m_entry, cancelButton(), [this] { return leaveAmount(true); });
    m_exitCheck = new LeaveFieldCheck(m_exit, cancelButton(), [this] { return leaveAmount(false); });

    m_method->edit()->setToolTip(QStringLiteral("Buscar forma de pago - F2"));
    m_method->setPicker(
        session, QStringLiteral("Tbrwfpag"), SelectionValues::Kind::PaymentMethod,
        [this](const SelectionValues &values) {
            // The picked method's code arrives as a number and is stored as such in `Fpago`.
            const double code = values.number(SelectionValues::Kind::PaymentMethod);
            try {
                this->table().setValue(QStringLiteral("Fpago"), code);
                const auto method = PaymentMethods::find(this->table().database(), code);
                // An unknown code leaves the name box empty rather than stale.
                m_methodName->setText(method ? method->name : QString());
            } catch (const DatabaseError &e) {
                PromptService::instance().showError(e);
            }
            // Reloads even after a failed setValue, so the controls fall back to what the record
            // holds.
            binder().load();
        },
        QStringLiteral("Buscar forma de pago - F2"));
    // A typed code is validated by checkMethod, which refuses codes that parse but match no
    // method.
    m_method->setCheck([this] { return checkMethod(); });
}

Tdlgcaixa::~Tdlgcaixa() = default;

// Ticked: the accounts list, storing its text code. Unticked: the clinics list, storing the clinic
// number formatted without decimals, e.g. 42.0 becomes "42".
void Tdlgcaixa::setAccountPicker()
{
    if (m_accountKind->isChecked()) {
        m_account->setPicker(
            m_session, QStringLiteral("Tbrwcuent"), SelectionValues::Kind::Account,
            [this](const SelectionValues &values) {
                try {
                    table().setValue(QStringLiteral("Cuenta"), values.text(SelectionValues::Kind::Account));
                } catch (const DatabaseError &e) {
                    PromptService::instance().showError(e);
                }
                binder().load();
                // The account name is read back from the record's `nomcta` after the reload, not
                // taken from the selection.
                m_accountName->setText(table().asString(QStringLiteral("nomcta")));
            },
            QStringLiteral("Buscar cliente - F2"));
    } else {
        m_account->setPicker(
            m_session, QStringLiteral("Tbrwdentistas"), SelectionValues::Kind::Clinic,
            [this](const SelectionValues &values) {
                const double code = values.number(SelectionValues::Kind::Clinic);
                try {
                    // With 'f' and precision 0 the number is rounded with no decimal part, so 7.0
                    // is stored as "7".
                    table().setValue(QStringLiteral("Cuenta"), QString::number(code, 'f', 0));
                } catch (const DatabaseError &e) {
                    PromptService::instance().showError(e);
                }
                binder().load();
                // The clinic branch takes the name from the selection itself.
                m_accountName->setText(values.name(SelectionValues::Kind::Clinic));
            },
            QStringLiteral("Buscar cliente - F2"));
    }
}

// Example: typing 50 in "Entrada" stores `Debe` = 50 and `Haber` = 0 and disables "Salida". Typing
// 0 stores `Debe` = 0, leaves `Haber` as it was and enables "Salida" again.
bool Tdlgcaixa::leaveAmount(bool entry)
{
    QLineEdit *own = entry ? m_entry : m_exit;
    bool ok = false;
    const double amount = SpanishFormat::parseAmount(own->text(), &ok);
    if (!ok)
        return true;  // the binder refuses what is no amount
    try {
        table().setValue(entry ? kDebe : kHaber, amount);
        if (amount != 0)
            table().setValue(entry ? kHaber : kDebe, 0.0);
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        // A database error refuses the leave, so the caller treats the field as not accepted.
        return false;
    }
    binder().load();
    (entry ? m_exit : m_entry)->setEnabled(amount == 0);
    return true;
}

// Both an unparsable code and a code that matches no method end in the stop dialog. A database
// error shows the error instead and also refuses.
bool Tdlgcaixa::checkMethod()
{
    bool ok = false;
    const double code = SpanishFormat::parseAmount(m_method->edit()->text(), &ok);
    std::optional<PaymentMethods::Method> method;
    if (ok) {
        try {
            method = PaymentMethods::find(table().database(), code);
        } catch (const DatabaseError &e) {
            PromptService::instance().showError(e);
            return false;
        }
    }
    if (!method) {
        m_methodName->clear();
        PromptService::instance().showStopDialog(unknownMethodMessage());
        return false;
    }
    m_methodName->setText(method->name);
    return true;
}

// Spontaneous shows, such as un-minimising, come from the window system and are ignored. Only a
// show by the program refreshes the picker and the two name boxes from the record.
void Tdlgcaixa::showEvent(QShowEvent *event)
{
    TWndDatos::showEvent(event);
    if (event->spontaneous())
        return;
    setAccountPicker();
    m_accountName->setText(table().asString(QStringLiteral("nomcta")));
    m_methodName->setText(table().asString(QStringLiteral("nomfpago")));
}

// The focus starts on the account code, whatever the record.
void Tdlgcaixa::focusOnShow()
{
    m_account->edit()->setFocus(Qt::OtherFocusReason);
}

void Tdlgcaixa::focusAfterRefusedClose()
{
    m_account->edit()->setFocus(Qt::OtherFocusReason);
}

void Tdlgcaixa::done(int result)
{
    if (result == QDialog::Accepted) {
        // A box still pulling the focus back means its value was refused, so the close is ignored.
        if (m_method->isRefocusPending() || m_entryCheck->isRefocusPending() || m_exitCheck->isRefocusPending())
            return;
        // A focused method box has not been left yet, so its check runs here and can stop the
        // close.
        if (m_method->edit()->hasFocus() && !m_method->check())
            return;
        // A focused amount box has not been left either. Its value is stored here so the save sees
        // it. The result is not checked.
        if (m_entry->hasFocus())
            leaveAmount(true);
        if (m_exit->hasFocus())
            leaveAmount(false);
    }
    // Reached on cancel, or once the focused field has been handled.
    TWndDatos::done(result);
}

} // namespace molvar
