/*
 * Lists pending collections with a clinic filter and a running balance. Leaving the code box runs
 * leaveClient, which validates the code and calls restrictTo. restrictTo stores m_restriction,
 * sets or clears the range on index clifec, and reloads. updateBalance reads the same
 * m_restriction, so "Saldo" always follows the listed clinic. "Nuevo", "Editar", "Suprimir" and
 * "Cobrar" each finish by recomputing the balance. "Histórico de cobros" opens a separate Tbrwcob.
 */
#include "tbrwpen.h"

#include "codebox.h"
#include "collections.h"
#include "databaseerror.h"
#include "headerlookups.h"
#include "listcontexts.h"
#include "modalrunner.h"
#include "promptservice.h"
#include "selectionvalues.h"
#include "spanishformat.h"
#include "tablecomponent.h"
#include "tbrwcob.h"
#include "tdlgpend.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace molvar {

LookupWindowDef Tbrwpen::declaration(CompanySession &session)
{
    constexpr auto Left = Qt::AlignLeft | Qt::AlignVCenter;
    constexpr auto Right = Qt::AlignRight | Qt::AlignVCenter;
    LookupWindowDef s;
    s.kind = kind();
    s.windowName = QStringLiteral("brwpen");
    s.caption = QStringLiteral("Cobros pendientes");
    s.component = QStringLiteral("pen");
    s.columns = {
        {QStringLiteral("Cliente"), QStringLiteral("Cliente"), Right, GridColumn::Format::Text},
        {QStringLiteral("Nomcli"), QStringLiteral("Nombre"), Left, GridColumn::Format::Text},
        {QStringLiteral("Fechafra"), QStringLiteral("Fecha"), Left, GridColumn::Format::Date},
        {QStringLiteral("Vto"), QStringLiteral("Vencimiento"), Left, GridColumn::Format::Date},
        {QStringLiteral("Serie"), QStringLiteral("Serie"), Left, GridColumn::Format::Text},
        {QStringLiteral("Factura"), QStringLiteral("Factura"), Right, GridColumn::Format::Text},
        {QStringLiteral("Total"), QStringLiteral("Importe"), Right, GridColumn::Format::Money},
        {QStringLiteral("Pendiente"), QStringLiteral("Pendiente"), Right, GridColumn::Format::Money},
    };
    s.editor = [&session](TableComponent &table, QWidget *parent) -> QDialog * {
        // The editor opens on the Pending page; collect opens the same dialog on the Collection
        // page.
        return new Tdlgpend(session, table, Tdlgpend::Page::Pending, parent);
    };
    s.onShow = [](TableComponent &table) { table.first(); };
    return s;
}

Tbrwpen::Tbrwpen(CompanySession &session, QWidget *parent)
    : Twndbrowers(declaration(session), ListContexts::company(session), false, parent)
    , m_session(session)
{
    searchBox()->hide();
    orderSelector()->hide();

    auto *row = new QHBoxLayout;
    m_client = new CodeBox(QStringLiteral("Cliente"), nullptr, this);
    m_client->edit()->setMaxLength(7);
    m_client->edit()->setText(QStringLiteral("0"));
    m_client->edit()->setToolTip(QStringLiteral("Pulse F2 para consultar cliente"));
    m_client->button()->setText(QStringLiteral("Consultar cliente"));
    m_clientName = new QLineEdit(allClients(), this);
    m_clientName->setObjectName(QStringLiteral("Nomcli"));
    m_clientName->setReadOnly(true);
    m_clientName->setFocusPolicy(Qt::NoFocus);
    m_all = new QPushButton(QStringLiteral("Todos los clientes"), this);
    m_all->setObjectName(QStringLiteral("todos"));
    m_balance = new QLineEdit(this);
    m_balance->setObjectName(QStringLiteral("Saldo"));
    m_balance->setReadOnly(true);
    m_balance->setFocusPolicy(Qt::NoFocus);
    m_balance->setAlignment(Qt::AlignRight);
    m_balance->setMaximumWidth(140);
    row->addWidget(new QLabel(QStringLiteral("Cliente"), this));
    row->addWidget(m_client);
    row->addWidget(m_clientName, 1);
    row->addWidget(m_all);
    row->addWidget(new QLabel(QStringLiteral("Saldo"), this));
    row->addWidget(m_balance);
    static_cast<QVBoxLayout *>(layout())->insertLayout(1, row);

    m_client->setPicker(
        session, QStringLiteral("Tbrwdentistas"), SelectionValues::Kind::Clinic,
        [this](const SelectionValues &values) {
            // A picked clinic is remembered in m_lastPicked for history and written without
            // decimals. leaveClient then applies the restriction as if the code had been typed.
            const double code = values.number(SelectionValues::Kind::Clinic);
            m_lastPicked = code;
            m_client->edit()->setText(QString::number(code, 'f', 0));
            leaveClient();
        },
        QStringLiteral("Consultar cliente"));
    // The check returns whatever leaveClient does: false for an unreadable or unknown code, or
    // when the lookup fails.
    m_client->setCheck([this] { return leaveClient(); });
    connect(m_all, &QPushButton::clicked, this, &Tbrwpen::showAllClients);

    // Each entry pairs the action's text with its slot. Each action goes before "Salir" on the
    // toolbar and is also added to the grid's actions.
    for (const auto &[text, slot] : {std::pair{QStringLiteral("Cobrar"), &Tbrwpen::collect},
                                     std::pair{QStringLiteral("Histórico de cobros"), &Tbrwpen::history}}) {
        auto *a = new QAction(text, this);
        a->setObjectName(text);
        toolBar()->insertAction(action(QStringLiteral("Salir")), a);
        grid()->addAction(a);
        connect(a, &QAction::triggered, this, slot);
    }

    // restrictTo's ranges are keyed on this index, so it is set once before any restriction is
    // applied.
    guarded([this] { table().setIndexName(QStringLiteral("clifec")); });
    updateBalance();
}

void Tbrwpen::showEvent(QShowEvent *event)
{
    Twndbrowers::showEvent(event);
    // m_shown ensures the code box takes focus only on the first show, not each time the window is
    // shown again.
    if (m_shown)
        return;
    m_shown = true;
    m_client->edit()->setFocus(Qt::OtherFocusReason);
}

void Tbrwpen::restrictTo(std::optional<double> clinic)
{
    m_restriction = clinic;
    guarded([this] {
        // A single clinic is a range from its code to itself. With no restriction the range is
        // removed, and first() then starts the whole list.
        if (m_restriction)
            table().setRange({*m_restriction}, {*m_restriction});
        else
            table().cancelRange();
        table().first();
    });
    reloadGrid();
    updateBalance();
}

bool Tbrwpen::leaveClient()
{
    const QString text = m_client->edit()->text().trimmed();
    // An empty box is valid and lifts the restriction.
    if (text.isEmpty()) {
        m_clientName->setText(allClients());
        restrictTo(std::nullopt);
        return true;
    }
    bool ok = false;
    // Text that does not parse leaves clinic empty. It then gets the same "unknown client" warning
    // as a code with no clinic, for example "abc".
    const double code = SpanishFormat::parseAmount(text, &ok);
    std::optional<HeaderLookups::Clinic> clinic;
    if (ok) {
        try {
            clinic = HeaderLookups::clinic(table().database(), code);
        } catch (const DatabaseError &e) {
            // On a database error the message is shown and false is returned, with the filter left
            // unchanged.
            PromptService::instance().showError(e);
            return false;
        }
    }
    if (!clinic) {
        PromptService::instance().showMessage(QStringLiteral("Aviso"), Tdlgpend::unknownClientMessage(),
                                              PromptService::Icon::Warning);
        return false;
    }
    m_clientName->setText(clinic->name);
    restrictTo(code);
    return true;
}

void Tbrwpen::showAllClients()
{
    m_client->edit()->clear();
    m_clientName->setText(allClients());
    restrictTo(std::nullopt);
}

void Tbrwpen::updateBalance()
{
    double balance = 0;
    // If Collections::balance throws, balance stays 0, so "Saldo" shows zero formatted as money.
    guarded([this, &balance] { balance = Collections::balance(table().database(), m_restriction); });
    m_balance->setText(SpanishFormat::formatMoney(balance));
}

void Tbrwpen::newRecord()
{
    const bool prepared = guarded([this] {
        table().append();
        // Autonum is always 1 here. The numbering of a hand-entered pending collection is
        // installed on the "pen" cursor through MoneyRules.
        table().setValue(QStringLiteral("Autonum"), 1.0);
        table().setValue(QStringLiteral("Fechafra"), QDate::currentDate());
        bool ok = false;
        const QString text = m_client->edit()->text().trimmed();
        const double code = SpanishFormat::parseAmount(text, &ok);
        // Cliente and Nomcli are copied only when the box holds text that parses as a number.
        // Otherwise the editor opens with both fields unset.
        if (ok && !text.isEmpty()) {
            table().setValue(QStringLiteral("Cliente"), code);
            table().setValue(QStringLiteral("Nomcli"), m_clientName->text());
        }
    });
    if (!prepared) {
        // A failed preparation cancels a pending insert and skips the editor, as in the cash book.
        if (table().state() == TableComponent::State::Insert)
            guarded([this] { table().cancel(); });
        focusGrid();
        return;
    }
    runEditor();
    // The balance is recomputed after the editor closes, whether or not anything was saved.
    updateBalance();
}

void Tbrwpen::editRecord()
{
    Twndbrowers::editRecord();
    updateBalance();
}

void Tbrwpen::deleteRecord()
{
    Twndbrowers::deleteRecord();
    updateBalance();
}

void Tbrwpen::collect()
{
    if (!hasCurrentRecord())
        return;
    // A window of its own, as a picker is: the collection page works on
    // values and takes the keyboard whole while it is open.
    std::unique_ptr<Tdlgpend> editor;
    // The dialog is built inside guarded with no parent, and it runs modally only if construction
    // succeeded.
    if (guarded([this, &editor] { editor = std::make_unique<Tdlgpend>(m_session, table(), Tdlgpend::Page::Collection, nullptr); }))
        ModalRunner::run(*editor);
    // The dialog is destroyed before the grid reloads.
    editor.reset();
    reloadGrid();
    updateBalance();
    focusGrid();
}

void Tbrwpen::history()
{
    // The clinic comes from the current record first. Failing that, it is the last picked code
    // with the name field's text. With neither, nothing opens.
    double clinic = 0;
    QString name;
    if (hasCurrentRecord()) {
        clinic = table().asFloat(QStringLiteral("Cliente"));
        name = table().asString(QStringLiteral("Nomcli"));
    } else if (m_lastPicked) {
        clinic = *m_lastPicked;
        name = m_clientName->text();
    } else {
        return;
    }
    Tbrwcob *window = nullptr;
    // Each call creates a new window owned by this one, so it is destroyed with it. Its Qt::Window
    // flag still makes it show on its own.
    if (!guarded([&] { window = new Tbrwcob(m_session, clinic, name, this); }))
        return;
    window->show();
}

} // namespace molvar
