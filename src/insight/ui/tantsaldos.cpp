/*
 * Dialog showing receivables ageing at a chosen date. The constructor builds the date box, the
 * grid and the buttons; calculate opens the read-only session on first use, asks ReceivablesAgeing
 * for the table and keeps it in m_ageing, and showTable fills one row per clinic followed by a
 * bold totals row. openStatement maps the grid's current row back into m_ageing.clinics by index,
 * so grid rows must stay in that list's order with the totals row last.
 */
#include "tantsaldos.h"

#include "companysession.h"
#include "databaseerror.h"
#include "insightsession.h"
#include "insightvalues.h"
#include "modalrunner.h"
#include "promptservice.h"
#include "readonlysession.h"
#include "textracto.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace molvar {

namespace {

// A right-aligned cell with the cents amount formatted by InsightValues::money.
QTableWidgetItem *amountItem(qint64 cents)
{
    auto *item = new QTableWidgetItem(InsightValues::money(cents));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

Tantsaldos::Tantsaldos(CompanySession &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setWindowTitle(caption());
    m_date = new QDateEdit(QDate::currentDate(), this);
    m_date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_date->setCalendarPopup(true);
    auto *calculateButton = new QPushButton(QStringLiteral("Calcular"), this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Fecha"), this));
    top->addWidget(m_date);
    top->addWidget(calculateButton);
    top->addStretch(1);

    // Headers are code, name, one per bucket in enum order and Total, so bucket b sits in column 2
    // + b and the total in the last column, which showTable relies on.
    QStringList titles = {QStringLiteral("Clínica"), QStringLiteral("Nombre")};
    for (int b = 0; b < ReceivablesAgeing::BucketCount; ++b)
        titles.append(ReceivablesAgeing::bucketTitle(ReceivablesAgeing::Bucket(b)));
    titles.append(QStringLiteral("Total"));
    m_table = new QTableWidget(0, int(titles.size()), this);
    m_table->setHorizontalHeaderLabels(titles);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->hide();

    m_statement = new QPushButton(QStringLiteral("Extracto"), this);
    auto *closeButton = new QPushButton(QStringLiteral("Salir"), this);
    // No button becomes the dialog's default, so Enter in the date box does not press one.
    for (QPushButton *b : {calculateButton, m_statement, closeButton})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_statement);
    buttons->addWidget(closeButton);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);
    resize(900, 500);

    connect(calculateButton, &QPushButton::clicked, this, &Tantsaldos::calculate);
    connect(m_statement, &QPushButton::clicked, this, &Tantsaldos::openStatement);
    // A double click on any cell opens the statement of that row; the totals row is ignored by
    // openStatement.
    connect(m_table, &QTableWidget::cellDoubleClicked, this, &Tantsaldos::openStatement);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

Tantsaldos::~Tantsaldos() = default;

// The session is opened only once and kept for later calculations. On a DatabaseError the message
// is shown, false returned, and the previous table and grid stay as they were.
bool Tantsaldos::calculate()
{
    try {
        if (!m_reader)
            m_reader = InsightSession::open(m_session);
        m_ageing = ReceivablesAgeing::at(*m_reader, m_date->date());
    } catch (const DatabaseError &e) {
        PromptService::instance().showMessage(QStringLiteral("Error"), e.message(), PromptService::Icon::Error);
        return false;
    }
    showTable();
    return true;
}

void Tantsaldos::showTable()
{
    // The grid is emptied before refilling, so recalculating replaces rows instead of appending.
    m_table->setRowCount(0);
    // Adds one grid row: code and name, the five bucket amounts, then the total; a bold row has
    // every cell's font made bold.
    const auto addRow = [this](const QString &code, const QString &name, const ReceivablesAgeing::Amounts &amounts,
                               qint64 total, bool bold) {
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        m_table->setItem(row, 0, new QTableWidgetItem(code));
        m_table->setItem(row, 1, new QTableWidgetItem(name));
        for (int b = 0; b < ReceivablesAgeing::BucketCount; ++b)
            m_table->setItem(row, 2 + b, amountItem(amounts[size_t(b)]));
        m_table->setItem(row, 2 + ReceivablesAgeing::BucketCount, amountItem(total));
        if (bold) {
            // Every column was given an item just above, so item() is never null here.
            for (int c = 0; c < m_table->columnCount(); ++c) {
                QFont f = m_table->item(row, c)->font();
                f.setBold(true);
                m_table->item(row, c)->setFont(f);
            }
        }
    };
    for (const ReceivablesAgeing::Clinic &c : std::as_const(m_ageing.clinics))
        addRow(InsightValues::code(c.clinic), c.name, c.buckets, c.total, false);
    // The totals row, with an empty code, is always added, even with no clinics, so the grid never
    // ends empty after a calculation.
    addRow(QString(), QStringLiteral("Total"), m_ageing.totals, m_ageing.total, true);
    m_table->resizeColumnsToContents();
    // Selecting the first clinic lets "Extracto" work without a click; with no clinics nothing is
    // selected.
    if (!m_ageing.clinics.isEmpty())
        m_table->selectRow(0);
}

bool Tantsaldos::openStatement()
{
    // Grid row i is clinic i of m_ageing; the totals row has index clinics.size() and, like no
    // selection (-1), is refused.
    const int row = m_table->currentRow();
    if (row < 0 || row >= m_ageing.clinics.size())
        return false;
    const ReceivablesAgeing::Clinic &c = m_ageing.clinics.at(row);
    // The date of the computed table is used, not the date box, so a date changed without
    // recalculating does not move the statement; the period runs from the first of January of that
    // year to that date.
    const QDate to = m_ageing.date;
    // The statement dialog loads its data in its own constructor, then runs modally.
    Textracto statement(m_session, c.clinic, QDate(to.year(), 1, 1), to, this);
    ModalRunner::run(statement);
    return true;
}

} // namespace molvar
