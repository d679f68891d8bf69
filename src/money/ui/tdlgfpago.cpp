/*
 * Builds the payment-method editor on TWndDatos: a code, a name, a three-button type group, a grid
 * of amount boxes with five share rows, an account and a cash box, each bound to the field named
 * like its object. Toggling a type button calls updateBoxes, which asks PaymentMethods::boxesFor
 * which boxes the type uses. A LeaveFieldCheck on the code refuses non-numeric text or zero.
 * done() runs PaymentMethods::beforePost before the base saves, and on a DatabaseError moves the
 * focus to the refused field's box where it can.
 */
#include "tdlgfpago.h"

#include "databaseerror.h"
#include "fieldbinder.h"
#include "leavefieldcheck.h"
#include "paymentmethods.h"
#include "promptservice.h"
#include "spanishformat.h"
#include "tablecomponent.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace molvar {

namespace {

// A right-aligned numeric box; the width defaults to 90 unless a caller passes another.
QLineEdit *numberBox(QWidget *parent, const QString &field, int width = 90)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(field);
    edit->setMaximumWidth(width);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

} // namespace

Tdlgfpago::Tdlgfpago(CompanySession &, TableComponent &table, QWidget *parent)
    : TWndDatos(table, parent)
{
    setObjectName(QStringLiteral("Tdlgfpago"));
    setWindowTitle(QStringLiteral("Formas de pago"));
    auto *layout = new QVBoxLayout(body());
    auto *form = new QFormLayout;
    layout->addLayout(form);

    m_code = numberBox(body(), QStringLiteral("Codigo"), 60);
    // At most three characters, so codes are typed up to 999.
    m_code->setMaxLength(3);
    form->addRow(QStringLiteral("Código"), m_code);
    m_name = new QLineEdit(body());
    m_name->setObjectName(QStringLiteral("Nombre"));
    m_name->setMinimumWidth(320);
    form->addRow(QStringLiteral("Nombre"), m_name);

    auto *types = new QGroupBox(QStringLiteral(" Tipo de aplazamiento "), body());
    types->setObjectName(QStringLiteral("Tipo"));
    auto *typeRow = new QHBoxLayout(types);
    m_fixedType = new QRadioButton(QStringLiteral("Importe fijo"), types);
    m_sharesType = new QRadioButton(QStringLiteral("Importe porcentual"), types);
    m_instalmentsType = new QRadioButton(QStringLiteral("Pagos a plazos"), types);
    // All three buttons share the group box as parent, so Qt's auto-exclusivity keeps at most one
    // checked.
    for (QRadioButton *b : {m_fixedType, m_sharesType, m_instalmentsType})
        typeRow->addWidget(b);
    layout->addWidget(types);

    auto *amounts = new QGridLayout;
    m_fixed = numberBox(body(), QStringLiteral("Importefijo"));
    m_days = numberBox(body(), QStringLiteral("Dias"));
    m_instalments = numberBox(body(), QStringLiteral("Plazos"));
    amounts->addWidget(new QLabel(QStringLiteral("Importe aplazado"), body()), 0, 0);
    amounts->addWidget(m_fixed, 0, 1);
    amounts->addWidget(new QLabel(QStringLiteral("Días"), body()), 0, 2);
    amounts->addWidget(m_days, 0, 3);
    amounts->addWidget(new QLabel(QStringLiteral("NºPlazos"), body()), 0, 4);
    amounts->addWidget(m_instalments, 0, 5);
    // Rows 1 to 5 hold shares 1 to 5, because row 0 holds the fixed amount, days and instalments.
    // For i = 0 the fields are `Porcenapla1` and `Diasapla1`.
    for (int i = 0; i < 5; ++i) {
        m_shares.append(numberBox(body(), QStringLiteral("Porcenapla%1").arg(i + 1)));
        m_shareDays.append(numberBox(body(), QStringLiteral("Diasapla%1").arg(i + 1)));
        amounts->addWidget(new QLabel(QStringLiteral("Aplazamiento #%1 %").arg(i + 1), body()), i + 1, 0);
        amounts->addWidget(m_shares.last(), i + 1, 1);
        amounts->addWidget(new QLabel(QStringLiteral("Días  aplazamiento #%1").arg(i + 1), body()), i + 1, 2);
        amounts->addWidget(m_shareDays.last(), i + 1, 3);
    }
    layout->addLayout(amounts);

    auto *bottom = new QFormLayout;
    m_account = new QLineEdit(body());
    m_account->setObjectName(QStringLiteral("Contable"));
    m_account->setMaxLength(12);
    bottom->addRow(QStringLiteral("Cuenta Contable"), m_account);
    m_cash = new QCheckBox(QStringLiteral("Añadir a caja"), body());
    m_cash->setObjectName(QStringLiteral("Caja"));
    bottom->addRow(QString(), m_cash);
    layout->addLayout(bottom);

    binder().bindLineEdit(m_code, QStringLiteral("Codigo"));
    binder().bindLineEdit(m_name, QStringLiteral("Nombre"));
    // The checked button stores "F", "P" or "Z" in `Tipo`.
    binder().bindRadioButtons(QStringLiteral("Tipo"), {{m_fixedType, QStringLiteral("F")},
                                                      {m_sharesType, QStringLiteral("P")},
                                                      {m_instalmentsType, QStringLiteral("Z")}});
    binder().bindLineEdit(m_fixed, QStringLiteral("Importefijo"));
    binder().bindLineEdit(m_days, QStringLiteral("Dias"));
    binder().bindLineEdit(m_instalments, QStringLiteral("Plazos"));
    for (int i = 0; i < 5; ++i) {
        binder().bindLineEdit(m_shares.at(i), QStringLiteral("Porcenapla%1").arg(i + 1));
        binder().bindLineEdit(m_shareDays.at(i), QStringLiteral("Diasapla%1").arg(i + 1));
    }
    binder().bindLineEdit(m_account, QStringLiteral("Contable"));
    binder().bindCheckBox(m_cash, QStringLiteral("Caja"), QStringLiteral("S"), QStringLiteral("N"));

    // `toggled` fires for both the button being unchecked and the one being checked, so a switch
    // calls updateBoxes twice. It only sets enabled states from the current buttons, so repeating
    // it is harmless.
    for (QRadioButton *b : {m_fixedType, m_sharesType, m_instalmentsType})
        connect(b, &QRadioButton::toggled, this, [this] { updateBoxes(); });

    // Example: "5" passes; "0", an empty box or "abc" shows "Codigo no válido" and refuses the
    // leave.
    m_codeCheck = new LeaveFieldCheck(m_code, cancelButton(), [this] {
        bool ok = false;
        const double code = SpanishFormat::parseAmount(m_code->text(), &ok);
        if (ok && code != 0)
            return true;
        PromptService::instance().showMessage(QStringLiteral("Error"), PaymentMethods::invalidCodeMessage(),
                                              PromptService::Icon::Error);
        return false;
    });
}

Tdlgfpago::~Tdlgfpago() = default;

// Returns nullptr for any letter other than F, P or Z.
QRadioButton *Tdlgfpago::typeButton(const QString &type) const
{
    if (type == QLatin1String("F"))
        return m_fixedType;
    if (type == QLatin1String("P"))
        return m_sharesType;
    if (type == QLatin1String("Z"))
        return m_instalmentsType;
    return nullptr;
}

bool Tdlgfpago::isNew() const
{
    return table().state() == TableComponent::State::Insert;
}

// With no button checked the empty type string is passed to boxesFor as it is.
void Tdlgfpago::updateBoxes()
{
    QString type;
    if (m_fixedType->isChecked())
        type = QStringLiteral("F");
    else if (m_sharesType->isChecked())
        type = QStringLiteral("P");
    else if (m_instalmentsType->isChecked())
        type = QStringLiteral("Z");
    const PaymentMethods::Boxes boxes = PaymentMethods::boxesFor(type);
    m_fixed->setEnabled(boxes.fixedAmount);
    m_days->setEnabled(boxes.days);
    // The five share boxes and their day boxes follow a single flag.
    for (int i = 0; i < 5; ++i) {
        m_shares.at(i)->setEnabled(boxes.shares);
        m_shareDays.at(i)->setEnabled(boxes.shares);
    }
    m_instalments->setEnabled(boxes.instalments);
}

void Tdlgfpago::showEvent(QShowEvent *event)
{
    // The code can be edited only while inserting; an existing method's code is fixed.
    m_code->setEnabled(isNew());
    TWndDatos::showEvent(event);
    // Runs after the base handler, so the enabled boxes match the buttons as they stand after it.
    updateBoxes();
}

void Tdlgfpago::focusOnShow()
{
    (isNew() ? m_code : m_name)->setFocus(Qt::OtherFocusReason);
}

void Tdlgfpago::focusAfterRefusedClose()
{
    (isNew() ? m_code : m_name)->setFocus(Qt::OtherFocusReason);
}

// Only a save in Insert or Edit state is checked; cancel and other states go straight to the base.
void Tdlgfpago::done(int result)
{
    if (result == QDialog::Accepted && (table().state() == TableComponent::State::Insert
                                        || table().state() == TableComponent::State::Edit)) {
        if (m_codeCheck->isRefocusPending())
            return;
        try {
            // beforePost throws a DatabaseError naming the refused field.
            PaymentMethods::beforePost(table());
        } catch (const DatabaseError &e) {
            PromptService::instance().showError(e);
            QWidget *control = fieldControl(e.field());
            // `Codigo` is excluded because its box is disabled for an existing method;
            // focusAfterRefusedClose then picks the code for a new method or the name otherwise.
            if (control && e.field() != QLatin1String("Codigo"))
                control->setFocus(Qt::OtherFocusReason);
            else
                focusAfterRefusedClose();
            return;
        }
    }
    TWndDatos::done(result);
}

} // namespace molvar
