/*
 * A dialog that collects a rectifying-invoice request for one invoice, given by series and number.
 * The request holds a reason code, a method, a date and a base amount. issue() parses the amount
 * with the Spanish locale, fills a RectifyingInvoices::Request and passes it to
 * RectifyingInvoices::issue(). On success it keeps the printed number of the new invoice in
 * m_issued, reports it and accepts. An invalid amount or a database error keeps the dialog open.
 */
#include "tdlgrectifica.h"

#include "databaseerror.h"
#include "invoiceregistry.h"
#include "promptservice.h"
#include "rectifyinginvoices.h"
#include "screenplacement.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace molvar {

namespace {

// These are the button ids registered in m_method; issue() and setSubstitution() map them to and
// from the methods.
enum MethodId { Differences = 0, Substitution = 1 };

} // namespace

Tdlgrectifica::Tdlgrectifica(Database &db, const QString &series, double number, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_series(series)
    , m_number(number)
{
    setObjectName(QStringLiteral("Tdlgrectifica"));
    setWindowTitle(caption());
    // The title-bar help button is removed.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Factura rectificada"),
                 new QLabel(InvoiceRegistry::printedNumber(series, number), this));
    // Each item's data is the bare code, "R1" to "R5", and that code is what issue() sends as the
    // reason; the long text is only displayed.
    m_reason = new QComboBox(this);
    m_reason->setObjectName(QStringLiteral("motivo"));
    // The agency's reasons for a rectifying invoice.
    m_reason->addItem(QStringLiteral("R1 - Error fundado en derecho y art. 80 Uno, Dos y Seis LIVA"), QStringLiteral("R1"));
    m_reason->addItem(QStringLiteral("R2 - Art. 80 Tres LIVA (concurso)"), QStringLiteral("R2"));
    m_reason->addItem(QStringLiteral("R3 - Art. 80 Cuatro LIVA (créditos incobrables)"), QStringLiteral("R3"));
    m_reason->addItem(QStringLiteral("R4 - Resto de causas"), QStringLiteral("R4"));
    m_reason->addItem(QStringLiteral("R5 - Facturas simplificadas"), QStringLiteral("R5"));
    form->addRow(QStringLiteral("Motivo"), m_reason);

    auto *methods = new QHBoxLayout;
    m_method = new QButtonGroup(this);
    auto *differences = new QRadioButton(QStringLiteral("Por diferencias"), this);
    auto *substitution = new QRadioButton(QStringLiteral("Por sustitución"), this);
    m_method->addButton(differences, Differences);
    m_method->addButton(substitution, Substitution);
    // By differences is checked by default until setSubstitution(true) is called.
    differences->setChecked(true);
    methods->addWidget(differences);
    methods->addWidget(substitution);
    form->addRow(QStringLiteral("Método"), methods);

    // The date starts at today's date.
    m_date = new QDateEdit(QDate::currentDate(), this);
    m_date->setObjectName(QStringLiteral("fecha"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    form->addRow(QStringLiteral("Fecha"), m_date);
    m_amount = new QLineEdit(this);
    m_amount->setObjectName(QStringLiteral("importe"));
    form->addRow(QStringLiteral("Base imponible (diferencia o corregida)"), m_amount);

    m_accept = new QPushButton(QStringLiteral("Aceptar"), this);
    auto *cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    // With autoDefault off, neither button becomes the dialog's default when it takes the focus.
    for (QPushButton *b : {m_accept, cancel})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_accept);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(m_accept, &QPushButton::clicked, this, &Tdlgrectifica::issue);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The dialog is placed once its layout is complete.
    ScreenPlacement::centre(*this);
}

void Tdlgrectifica::setSubstitution(bool on)
{
    // The group is exclusive by default, so checking one button unchecks the other.
    m_method->button(on ? Substitution : Differences)->setChecked(true);
}

void Tdlgrectifica::issue()
{
    // Amounts are typed the Spanish way: "-10,50".
    const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    bool ok = false;
    // The Spanish locale reads "-10,50" as -10.5. Empty or unparsable text sets ok to false and
    // stops here with the focus on the amount.
    const double amount = spanish.toDouble(m_amount->text().trimmed(), &ok);
    if (!ok) {
        PromptService::instance().showMessage(QStringLiteral("Error"), badAmountMessage(), PromptService::Icon::Error);
        m_amount->setFocus();
        return;
    }
    RectifyingInvoices::Request request;
    // Only the one invoice this dialog was opened for is rectified.
    request.rectified = {{m_series, m_number}};
    request.reason = m_reason->currentData().toString();
    request.method = m_method->checkedId() == Substitution ? RectifyingInvoices::Method::Substitution
                                                           : RectifyingInvoices::Method::Differences;
    request.date = m_date->date();
    request.amount = amount;
    try {
        // m_issued changes only when issue() returns. A DatabaseError is shown, the dialog stays
        // open, and issued() keeps its previous value.
        const RectifyingInvoices::Result result = RectifyingInvoices::issue(m_db, request);
        m_issued = InvoiceRegistry::printedNumber(result.series, result.number);
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        return;
    }
    PromptService::instance().showMessage(caption(), QStringLiteral("Emitida la factura rectificativa %1").arg(m_issued),
                                          PromptService::Icon::Information);
    // The dialog is accepted only after the confirmation naming the new invoice has been shown.
    accept();
}

} // namespace molvar
