/*
 * Builds a search dialog with two text boxes, "Buscar" and "Cerrar" buttons, and a read-only
 * four-column grid filled from PatientSearch::find for the two texts. search rebuilds the grid on
 * each press and keeps each row's raw code in the first cell's UserRole data. chooseRow reads that
 * code and the second cell's text into SelectionValues under ClientPatient, then accepts the
 * dialog. A show started by the program clears that selection first, so after the dialog closes
 * the caller finds only a row chosen during this showing.
 */
#include "tdlgcli2.h"

#include "keyboardfilter.h"

#include "databaseerror.h"
#include "patientsearch.h"
#include "promptservice.h"
#include "record.h"
#include "selectionvalues.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace molvar {

Tdlgcli2::Tdlgcli2(Database &db, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
{
    setObjectName(QStringLiteral("Tdlgcli2"));
    setWindowTitle(QStringLiteral("Buscar clientes que contengan ..."));

    m_first = new QLineEdit(this);
    m_first->setObjectName(QStringLiteral("texto"));
    m_second = new QLineEdit(this);
    m_second->setObjectName(QStringLiteral("texto1"));
    // Enter in either box presses "Buscar".
    KeyboardFilter::keepEnter(m_first);
    KeyboardFilter::keepEnter(m_second);
    m_search = new QPushButton(QStringLiteral("Buscar"), this);
    m_search->setObjectName(QStringLiteral("Buscar"));
    // Return anywhere in the dialog presses "Buscar" as the default button.
    m_search->setDefault(true);
    m_close = new QPushButton(QStringLiteral("Cerrar"), this);
    m_close->setObjectName(QStringLiteral("Cerrar"));
    // Without this, tabbing onto "Cerrar" would make it the default, and Return would then close
    // the dialog instead of searching.
    m_close->setAutoDefault(false);
    connect(m_search, &QPushButton::clicked, this, &Tdlgcli2::search);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    // The grid starts with no rows; rows are added only by search.
    m_grid = new QTableWidget(0, 4, this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("codigo"), QStringLiteral("nombre"), QStringLiteral("nif"),
                                       QStringLiteral("tel1")});
    // The grid is read-only and selects one whole row at a time, so a double click always stands
    // for a single patient.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setColumnWidth(1, 260);
    // The signal passes both the row and the column; the lambda takes only the row, because the
    // column clicked does not matter.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row) { chooseRow(row); });

    auto *texts = new QHBoxLayout;
    texts->addWidget(m_first, 1);
    texts->addWidget(m_second, 1);
    texts->addWidget(m_search);
    texts->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(texts);
    layout->addWidget(m_grid, 1);
    resize(640, 420);
}

void Tdlgcli2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, for example restoring a minimized window.
    // They keep the current choice; only program-initiated shows clear it.
    if (!event->spontaneous())
        SelectionValues::instance().clear(SelectionValues::Kind::ClientPatient);
}

void Tdlgcli2::search()
{
    // With an empty first text the grid keeps its previous results.
    if (m_first->text().isEmpty())
        return;
    QList<PatientSearch::Found> found;
    try {
        found = PatientSearch::find(m_db, m_first->text(), m_second->text());
    } catch (const DatabaseError &e) {
        // On a database error the message is shown and the grid keeps its earlier rows.
        PromptService::instance().showError(e);
        return;
    }
    // Shrinking to zero first deletes every old item, so no cell from the previous search survives
    // into the new rows.
    m_grid->setRowCount(0);
    m_grid->setRowCount(int(found.size()));
    for (int row = 0; row < found.size(); ++row) {
        const PatientSearch::Found &f = found.at(row);
        // The cell shows the code formatted as a float. The unformatted value goes into UserRole
        // so that chooseRow returns the value itself, not the display text.
        auto *code = new QTableWidgetItem(Record::plainText(FieldType::Float, f.code));
        code->setData(Qt::UserRole, f.code);
        code->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_grid->setItem(row, 0, code);
        m_grid->setItem(row, 1, new QTableWidgetItem(f.name));
        m_grid->setItem(row, 2, new QTableWidgetItem(f.nif));
        m_grid->setItem(row, 3, new QTableWidgetItem(f.phone));
    }
}

void Tdlgcli2::chooseRow(int row)
{
    // Rejects -1 and any row past the end.
    if (row < 0 || row >= m_grid->rowCount())
        return;
    SelectionValues::instance().choose(SelectionValues::Kind::ClientPatient, m_grid->item(row, 0)->data(Qt::UserRole),
                                       m_grid->item(row, 1)->text());
    // The selection is stored before accept(), so it is already in place when exec() returns
    // Accepted.
    accept();
}

} // namespace molvar
