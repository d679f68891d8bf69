/*
 * Builds the "Cobros pendientes" editor with one of two pages, chosen by the Page given to the
 * constructor. The pending page binds its controls to the pending record and saves through
 * TWndDatos. Its client code is checked against HeaderLookups::clinic, and a typed total fills
 * `Pendiente` while `Pendiente` is zero. The collection page shows the record read-only, as it
 * stood when the page was built, and collects a comment, date, amount and payment method. On
 * accept it calls Collections::collect with the record's row id instead of posting the cursor, and
 * keeps the returned key in m_collectionKey.
 */
#include "tdlgpend.h"

#include "codebox.h"
#include "collections.h"
#include "databaseerror.h"
#include "fieldbinder.h"
#include "headerlookups.h"
#include "paymentmethods.h"
#include "promptservice.h"
#include "record.h"
#include "selectionvalues.h"
#include "spanishformat.h"
#include "tablecomponent.h"
#include "uppercaseboxes.h"

#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace molvar {

namespace {

// A zero maxLength or width leaves Qt's default in place.
QLineEdit *lineBox(QWidget *parent, const QString &name, int maxLength = 0, int width = 0)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    if (width > 0)
        edit->setMaximumWidth(width);
    return edit;
}

// A display-only box that Tab skips.
QLineEdit *shownBox(QWidget *parent, const QString &text)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

} // namespace

Tdlgpend::Tdlgpend(CompanySession &session, TableComponent &table, Page page, QWidget *parent)
    : TWndDatos(table, parent)
    , m_session(session)
    , m_page(page)
{
    setObjectName(QStringLiteral("Tdlgpend"));
    setWindowTitle(QStringLiteral("Cobros pendientes"));
    auto *layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(body());
    layout->addWidget(m_pages);
    // Only one page is ever built, so the other page's member pointers stay null. eventFilter
    // tests m_client and m_total for that reason.
    if (m_page == Page::Pending)
        m_pages->addWidget(buildPendingPage(session));
    else
        m_pages->addWidget(buildCollectionPage(session));
}

Tdlgpend::~Tdlgpend() = default;

QWidget *Tdlgpend::buildPendingPage(CompanySession &session)
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("pendiente"));
    auto *form = new QFormLayout(page);

    auto *clientRow = new QHBoxLayout;
    m_client = new CodeBox(QStringLiteral("Cliente"), cancelButton(), page);
    m_client->button()->setText(QStringLiteral("Consultar cliente"));
    m_clientName = lineBox(page, QStringLiteral("Nomcli"), 35);
    m_clientName->setMinimumWidth(260);
    clientRow->addWidget(m_client);
    clientRow->addWidget(m_clientName, 1);
    form->addRow(QStringLiteral("Cliente"), clientRow);
    auto *serie = lineBox(page, QStringLiteral("Serie"), 1, 40);
    form->addRow(QStringLiteral("Serie"), serie);
    auto *invoice = lineBox(page, QStringLiteral("Factura"), 0, 120);
    form->addRow(QStringLiteral("Factura"), invoice);
    auto *date = new QDateEdit(page);
    date->setObjectName(QStringLiteral("Fechafra"));
    date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    date->setCalendarPopup(true);
    form->addRow(QStringLiteral("Fecha factura"), date);
    auto *conceptBox = lineBox(page, QStringLiteral("Descripcion"), 25);
    form->addRow(QStringLiteral("Concepto"), conceptBox);
    m_total = lineBox(page, QStringLiteral("Total"), 0, 120);
    m_total->setAlignment(Qt::AlignRight);
    form->addRow(QStringLiteral("Importe total"), m_total);
    m_pending = lineBox(page, QStringLiteral("Pendiente"), 0, 120);
    m_pending->setAlignment(Qt::AlignRight);
    form->addRow(QStringLiteral("Importe pendiente"), m_pending);

    // The client name, series and concept are typed in upper case.
    UpperCaseBoxes::apply({m_clientName, serie, conceptBox});
    binder().bindLineEdit(m_client->edit(), QStringLiteral("Cliente"));
    binder().bindLineEdit(m_clientName, QStringLiteral("Nomcli"));
    binder().bindLineEdit(serie, QStringLiteral("Serie"));
    binder().bindLineEdit(invoice, QStringLiteral("Factura"));
    binder().bindDateEdit(date, QStringLiteral("Fechafra"));
    binder().bindLineEdit(conceptBox, QStringLiteral("Descripcion"));
    binder().bindLineEdit(m_total, QStringLiteral("Total"));
    binder().bindLineEdit(m_pending, QStringLiteral("Pendiente"));

    // The picked clinic's number goes into `Cliente`; the reload then shows it in the code box.
    m_client->setPicker(
        session, QStringLiteral("Tbrwdentistas"), SelectionValues::Kind::Clinic,
        [this](const SelectionValues &values) {
            try {
                table().setValue(QStringLiteral("Cliente"), values.number(SelectionValues::Kind::Clinic));
            } catch (const DatabaseError &e) {
                PromptService::instance().showError(e);
            }
            binder().load();
        },
        QStringLiteral("Consultar cliente"));
    m_client->setCheck([this] { return checkClient(); });
    // The filter notes the client code on focus-in and stores the total on focus-out.
    m_client->edit()->installEventFilter(this);
    m_total->installEventFilter(this);
    return page;
}

QWidget *Tdlgpend::buildCollectionPage(CompanySession &session)
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("cobro"));
    auto *form = new QFormLayout(page);
    // The values are read once here, so the shown boxes do not follow later changes to the record.
    const TableComponent &pen = table();
    const auto amount = [&](const QString &field) { return SpanishFormat::formatMoney(pen.asFloat(field)); };
    // Example: `Cliente` 42.0 with `Nomcli` "PEREZ" is shown as "42 PEREZ".
    form->addRow(QStringLiteral("Cliente"), shownBox(page, QString::number(pen.asFloat(QStringLiteral("Cliente")), 'f', 0)
                                                               + QLatin1Char(' ') + pen.asString(QStringLiteral("Nomcli"))));
    form->addRow(QStringLiteral("Serie"), shownBox(page, pen.asString(QStringLiteral("Serie"))));
    form->addRow(QStringLiteral("Factura"), shownBox(page, QString::number(pen.asFloat(QStringLiteral("Factura")), 'f', 0)));
    form->addRow(QStringLiteral("Fecha factura"),
                 shownBox(page, SpanishFormat::formatDate(pen.value(QStringLiteral("Fechafra")).toDate())));
    form->addRow(QStringLiteral("Concepto"), shownBox(page, pen.asString(QStringLiteral("Descripcion"))));
    form->addRow(QStringLiteral("Importe total"), shownBox(page, amount(QStringLiteral("Total"))));
    form->addRow(QStringLiteral("Importe pendiente"), shownBox(page, amount(QStringLiteral("Pendiente"))));

    m_comment = lineBox(page, QStringLiteral("Comentario"), 30);
    form->addRow(QStringLiteral("Comentario"), m_comment);
    m_collectionDate = new QDateEdit(QDate::currentDate(), page);
    m_collectionDate->setObjectName(QStringLiteral("Fecha"));
    m_collectionDate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_collectionDate->setCalendarPopup(true);
    form->addRow(QStringLiteral("Fecha cobro"), m_collectionDate);
    m_amount = lineBox(page, QStringLiteral("Importe"), 0, 120);
    m_amount->setAlignment(Qt::AlignRight);
    // The collected amount starts at the whole pending amount.
    m_amount->setText(SpanishFormat::formatEditAmount(pen.asFloat(QStringLiteral("Pendiente"))));
    form->addRow(QStringLiteral("Cobrado"), m_amount);
    auto *methodRow = new QHBoxLayout;
    m_method = new CodeBox(QStringLiteral("Fpago"), cancelButton(), page);
    m_method->button()->setText(QStringLiteral("Consultar forma de pago"));
    m_methodName = shownBox(page, QString());
    m_methodName->setObjectName(QStringLiteral("nomfpago"));
    methodRow->addWidget(m_method);
    methodRow->addWidget(m_methodName, 1);
    form->addRow(QStringLiteral("Forma de pago"), methodRow);

    m_method->setPicker(
        session, QStringLiteral("Tbrwfpag"), SelectionValues::Kind::PaymentMethod,
        [this](const SelectionValues &values) {
            const double code = values.number(SelectionValues::Kind::PaymentMethod);
            m_method->edit()->setText(QString::number(code, 'f', 0));
            checkMethod();
        },
        QStringLiteral("Consultar forma de pago"));
    m_method->setCheck([this] { return checkMethod(); });
    // A snapshot of the four editable values as first shown, with the date as an ISO string.
    // collectionModified compares against it.
    m_shownCollection = {m_comment->text(), m_collectionDate->date().toString(Qt::ISODate), m_amount->text(),
                         m_method->edit()->text()};
    return page;
}

bool Tdlgpend::eventFilter(QObject *watched, QEvent *event)
{
    // Remembers the client code held on entry, so checkClient can tell whether the user changed
    // it.
    if (m_client && watched == m_client->edit() && event->type() == QEvent::FocusIn)
        m_clientOnEntry = table().asFloat(QStringLiteral("Cliente"));
    if (m_total && watched == m_total && event->type() == QEvent::FocusOut)
        leaveTotal();
    return TWndDatos::eventFilter(watched, event);
}

// Acts only when the total parses and `Pendiente` is zero. Example: `Pendiente` 0 and "100" typed
// stores `Total` = 100 and `Pendiente` = 100. Once `Pendiente` is non-zero, nothing is written
// here.
void Tdlgpend::leaveTotal()
{
    bool ok = false;
    const double total = SpanishFormat::parseAmount(m_total->text(), &ok);
    if (!ok || table().asFloat(QStringLiteral("Pendiente")) != 0)
        return;
    try {
        table().setValue(QStringLiteral("Total"), total);
        table().setValue(QStringLiteral("Pendiente"), total);
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        return;
    }
    binder().load();
}

// Unparsable codes and codes with no clinic show "unknownClientMessage" in an error box and refuse
// the leave.
bool Tdlgpend::checkClient()
{
    bool ok = false;
    const double code = SpanishFormat::parseAmount(m_client->edit()->text(), &ok);
    std::optional<HeaderLookups::Clinic> clinic;
    if (ok) {
        try {
            clinic = HeaderLookups::clinic(table().database(), code);
        } catch (const DatabaseError &e) {
            PromptService::instance().showError(e);
            return false;
        }
    }
    if (!clinic) {
        PromptService::instance().showMessage(QStringLiteral("Error"), unknownClientMessage(), PromptService::Icon::Error);
        return false;
    }
    // Only a changed code rewrites `Cliente` and replaces `Nomcli` with the clinic's name in upper
    // case. Keeping the same code preserves a name the user edited.
    if (code != m_clientOnEntry) {
        try {
            table().setValue(QStringLiteral("Cliente"), code);
            table().setValue(QStringLiteral("Nomcli"), clinic->name.toUpper());
        } catch (const DatabaseError &e) {
            PromptService::instance().showError(e);
            return false;
        }
        binder().load();
        // Updated so a later check with the same code does not write the name again.
        m_clientOnEntry = code;
    }
    return true;
}

// Works like the cash editor's method check, but reports an unknown method in an error box and
// leaves `Fpago` in the record untouched.
bool Tdlgpend::checkMethod()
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
        PromptService::instance().showMessage(QStringLiteral("Error"), unknownMethodMessage(), PromptService::Icon::Error);
        return false;
    }
    m_methodName->setText(method->name);
    return true;
}

bool Tdlgpend::collectionModified() const
{
    return m_shownCollection
        != QList<QString>{m_comment->text(), m_collectionDate->date().toString(Qt::ISODate), m_amount->text(),
                          m_method->edit()->text()};
}

void Tdlgpend::showEvent(QShowEvent *event)
{
    TWndDatos::showEvent(event);
}

void Tdlgpend::focusOnShow()
{
    // The pending page starts on the client code; the collection page starts on the collection
    // date.
    QWidget *target = m_page == Page::Pending ? static_cast<QWidget *>(m_client->edit()) : m_collectionDate;
    target->setFocus(Qt::OtherFocusReason);
    // The page's controls show once the dialog has: the focus is given
    // again when they can take it.
    QMetaObject::invokeMethod(target, [target] { target->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
}

void Tdlgpend::focusAfterRefusedClose()
{
    focusOnShow();
}

// The pending page mirrors the cash editor's close: the pending checks, then the focused box's
// check, then the focused total is stored.
void Tdlgpend::done(int result)
{
    if (m_page == Page::Pending) {
        if (result == QDialog::Accepted) {
            if (m_client->isRefocusPending())
                return;
            if (m_client->edit()->hasFocus() && !m_client->check())
                return;
            if (m_total->hasFocus())
                leaveTotal();
        }
        TWndDatos::done(result);
        return;
    }
    // The collection page records on values; the pending collection's
    // cursor stays as it is.
    if (result != QDialog::Accepted) {
        // Cancelling with changed values asks for confirmation; answering no keeps the dialog
        // open.
        if (collectionModified()
            && !PromptService::instance().askYesNo(QStringLiteral("Atención"), QStringLiteral("¿ Cancelar edición ?"),
                                                   PromptService::Icon::Question, PromptService::Answer::Yes))
            return;
        // QDialog::done is called directly, so TWndDatos::done does not run for this page.
        QDialog::done(result);
        return;
    }
    if (m_method->isRefocusPending())
        return;
    if (m_method->edit()->hasFocus() && !m_method->check())
        return;
    Collections::Request request;
    // The collection refers to the pending record by its row id.
    request.pending = table().record().rowId();
    request.date = m_collectionDate->date();
    request.comment = m_comment->text();
    bool ok = false;
    request.amount = SpanishFormat::parseAmount(m_amount->text(), &ok);
    const double method = SpanishFormat::parseAmount(m_method->edit()->text(), &ok);
    // A method code that does not parse is sent as 0.
    request.method = ok ? method : 0;
    try {
        m_collectionKey = Collections::collect(table().database(), request).key;
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        focusAfterRefusedClose();
        return;
    } catch (const AbortError &) {
        return;
    }
    // Closes only after a successful collect, with the new key already stored.
    QDialog::done(result);
}

} // namespace molvar
