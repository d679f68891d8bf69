/*
 * Shows the cash movements of one day. The date picker limits the table to a range from that day
 * to that day and reloads the grid on every change. "Nuevo" prepares the next Autonum after the
 * day's last, the picked date, Tipocta "O" and Fpago 1, then opens Tdlgcaixa. The toggle action
 * hands the current movement to CashBook::toggleAccounted, ignores its errors and reloads.
 */
#include "tbrwcaixa.h"

#include "cashbook.h"
#include "databaseerror.h"
#include "listcontexts.h"
#include "tablecomponent.h"
#include "tdlgcaixa.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace molvar {

LookupWindowDef Tbrwcaixa::declaration(CompanySession &session)
{
    constexpr auto Left = Qt::AlignLeft | Qt::AlignVCenter;
    constexpr auto Right = Qt::AlignRight | Qt::AlignVCenter;
    LookupWindowDef s;
    // Using kind() keeps the definition's name identical to the one the registry uses.
    s.kind = kind();
    s.windowName = QStringLiteral("brwcaixa");
    s.caption = QStringLiteral("Movimientos de caja");
    s.component = QStringLiteral("caixa");
    s.columns = {
        {QStringLiteral("Cuenta"), QStringLiteral("Cuenta"), Left, GridColumn::Format::Text},
        {QStringLiteral("Concept"), QStringLiteral("Concepto"), Left, GridColumn::Format::Text},
        {QStringLiteral("Debe"), QStringLiteral("Entrada"), Right, GridColumn::Format::Money},
        {QStringLiteral("Haber"), QStringLiteral("Salida"), Right, GridColumn::Format::Money},
        {QStringLiteral("Fpago"), QStringLiteral("Forma de pago"), Right, GridColumn::Format::Text},
        {QStringLiteral("Contabil"), QStringLiteral("Conta"), Left, GridColumn::Format::Text},
        {QStringLiteral("nomcta"), QStringLiteral("Cuenta"), Left, GridColumn::Format::Text},
    };
    // Captures the session by reference, so it must outlive this window.
    s.editor = [&session](TableComponent &table, QWidget *parent) -> QDialog * {
        return new Tdlgcaixa(session, table, parent);
    };
    // The day is set by the window before it shows.
    s.onShow = [](TableComponent &table) { table.first(); };
    return s;
}

Tbrwcaixa::Tbrwcaixa(CompanySession &session, QWidget *parent)
    : Twndbrowers(declaration(session), ListContexts::company(session), false, parent)
{
    searchBox()->hide();
    orderSelector()->hide();
    auto *row = new QHBoxLayout;
    m_date = new QDateEdit(QDate::currentDate(), this);
    m_date->setObjectName(QStringLiteral("Fecha"));
    m_date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_date->setCalendarPopup(true);
    row->addWidget(new QLabel(QStringLiteral("Fecha"), this));
    row->addWidget(m_date);
    row->addStretch(1);
    // Places the date row second in the base window's vertical layout, below whatever sits at
    // index 0.
    static_cast<QVBoxLayout *>(layout())->insertLayout(1, row);
    // Every change reloads the movements, including changes made through setDay.
    connect(m_date, &QDateEdit::dateChanged, this, [this] { showDay(); });
    // Once the date is confirmed, focus moves to the grid so the keyboard goes straight to the
    // movements.
    connect(m_date, &QDateEdit::editingFinished, this, [this] { grid()->setFocus(Qt::OtherFocusReason); });

    auto *toggle = new QAction(QStringLiteral("Cambiar estado contable"), this);
    toggle->setObjectName(toggle->text());
    toolBar()->insertAction(action(QStringLiteral("Salir")), toggle);
    grid()->addAction(toggle);
    connect(toggle, &QAction::triggered, this, &Tbrwcaixa::toggleAccounted);
    // The date was set in QDateEdit's constructor, before the connect, so no dateChanged fired.
    // This call applies today's range and loads the grid.
    showDay();
}

QDate Tbrwcaixa::day() const
{
    return m_date->date();
}

void Tbrwcaixa::setDay(const QDate &day)
{
    m_date->setDate(day);
}

void Tbrwcaixa::showDay()
{
    // Errors from the range are handled by guarded. The grid is reloaded afterwards either way.
    guarded([this] {
        table().setRange({day()}, {day()});
        table().first();
    });
    reloadGrid();
}

void Tbrwcaixa::newRecord()
{
    const bool prepared = guarded([this] {
        table().last();
        // last() lands on the day's final movement within the range. An empty day gives 1; if the
        // last Autonum is 7, the new one is 8.
        const double next = table().isEmpty() ? 1 : table().asFloat(QStringLiteral("Autonum")) + 1;
        table().append();
        table().setValue(QStringLiteral("Autonum"), next);
        table().setValue(QStringLiteral("Fecha"), day());
        table().setValue(QStringLiteral("Tipocta"), QStringLiteral("O"));
        table().setValue(QStringLiteral("Fpago"), 1.0);
    });
    // If any step threw, a pending insert is cancelled so the table does not stay in insert state,
    // and the editor is not opened.
    if (!prepared) {
        if (table().state() == TableComponent::State::Insert)
            guarded([this] { table().cancel(); });
        focusGrid();
        return;
    }
    runEditor();
}

void Tbrwcaixa::toggleAccounted()
{
    if (!hasCurrentRecord())
        return;
    try {
        // Database and abort errors are swallowed. The reload below runs either way, so the grid
        // shows whatever state was stored.
        CashBook::toggleAccounted(table());
    } catch (const DatabaseError &) {
        // failures are ignored: the mark stays as it was
    } catch (const AbortError &) {
    }
    reloadGrid();
    focusGrid();
}

} // namespace molvar
