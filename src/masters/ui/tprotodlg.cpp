/*
 * Builds the protocol editor on the master editor base: a bound code and name header, and a grid
 * over a ProtocolLines object the dialog owns, shown through ProtocolLinesModel. Each operation on
 * the lines catches DatabaseError, shows it through PromptService and then refreshes the model, so
 * the grid shows whatever state the lines were left in. The lines are loaded for the table's code
 * when the program shows the dialog, and again when the bound code field changes. Grid moves the
 * dialog makes itself go through setCell and are ignored by cellEntered, which handles the user's
 * moves. done saves the pending line before the base close step and settles the lines only once
 * the table has left edit and insert.
 */
#include "tprotodlg.h"

#include "companysession.h"
#include "databaseerror.h"
#include "fieldbinder.h"
#include "materialcodedelegate.h"
#include "picker.h"
#include "promptservice.h"
#include "protocollinecolumns.h"
#include "protocollines.h"
#include "protocollinesmodel.h"
#include "selectionvalues.h"
#include "standardquestions.h"
#include "tablecomponent.h"
#include "tdm1.h"
#include "uppercaseboxes.h"
#include "windowregistry.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace molvar {

namespace {

const QString kMaterialList = QStringLiteral("Tbrwclotes");
// Used both to bind the code box and to recognise the code in fieldChanged, where it is compared
// case-insensitively.
const QString kCode = QStringLiteral("codigo");

} // namespace

Tprotodlg::Tprotodlg(CompanySession &session, TableComponent &table, QWidget *parent)
    : Twnddonnee(table, parent)
    , m_session(session)
    , m_lines(std::make_unique<ProtocolLines>(*session.company()))
{
    setObjectName(QStringLiteral("Tprotodlg"));
    setWindowTitle(QStringLiteral("Protocolos"));
    auto *layout = new QVBoxLayout(body());
    auto *form = new QFormLayout;
    m_code = new QLineEdit(body());
    m_code->setObjectName(QStringLiteral("codigo"));
    m_code->setMaximumWidth(90);
    m_name = new QLineEdit(body());
    m_name->setObjectName(QStringLiteral("nombre"));
    m_name->setMinimumWidth(260);
    form->addRow(QStringLiteral("Código"), m_code);
    form->addRow(QStringLiteral("Nombre"), m_name);
    layout->addLayout(form);
    UpperCaseBoxes::apply(m_name);
    binder().bindLineEdit(m_code, kCode);
    binder().bindLineEdit(m_name, QStringLiteral("nombre"));
    setCodeAndName(m_code, m_name);

    auto *tabs = new QTabWidget(body());
    auto *page = new QWidget(tabs);
    auto *pageLayout = new QVBoxLayout(page);
    auto *tools = new QHBoxLayout;
    m_add = new QToolButton(page);
    m_add->setObjectName(QStringLiteral("anadir"));
    m_add->setText(QStringLiteral("+"));
    m_add->setToolTip(QStringLiteral("Añadir"));
    m_delete = new QToolButton(page);
    m_delete->setObjectName(QStringLiteral("suprimir"));
    m_delete->setText(QStringLiteral("-"));
    m_delete->setToolTip(QStringLiteral("Suprimir"));
    tools->addWidget(m_add);
    tools->addWidget(m_delete);
    tools->addStretch(1);
    pageLayout->addLayout(tools);
    m_grid = new QTableView(page);
    m_grid->setObjectName(QStringLiteral("lineas"));
    m_model = new ProtocolLinesModel(*m_lines, this);
    m_grid->setModel(m_model);
    // Typing, a double click or the edit key opens a cell; single-cell selection keeps the current
    // index on one cell, whose column cellEntered relies on.
    m_grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                            | QAbstractItemView::EditKeyPressed);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    auto *codeDelegate = new MaterialCodeDelegate(m_grid);
    // Only the code column gets this delegate; its pickRequested is what reaches pickMaterial with
    // the row.
    m_grid->setItemDelegateForColumn(ProtocolLineColumns::Code, codeDelegate);
    m_grid->setColumnWidth(ProtocolLineColumns::Code, 80);
    m_grid->setColumnWidth(ProtocolLineColumns::Description, 220);
    pageLayout->addWidget(m_grid, 1);
    tabs->addTab(page, QStringLiteral(" Materiales / Lotes "));
    layout->addWidget(tabs, 1);
    resize(760, 480);

    connect(m_add, &QToolButton::clicked, this, &Tprotodlg::addLine);
    connect(m_delete, &QToolButton::clicked, this, &Tprotodlg::deleteLine);
    connect(codeDelegate, &MaterialCodeDelegate::pickRequested, this,
            [this](const QModelIndex &index) { pickMaterial(index.row()); });
    // Has to come after setModel, which gives the view the selection model connected here; setting
    // another model would lose this connection.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, &Tprotodlg::cellEntered);
    // A retyped code of a new protocol takes its lines along.
    connect(&binder(), &FieldBinder::fieldChanged, this, [this](const QString &field) {
        if (field.compare(kCode, Qt::CaseInsensitive) != 0)
            return;
        try {
            // The code is read from the table, not from the edit box, so it is the value the
            // binder already wrote.
            m_lines->setProtocol(this->table().asFloat(kCode), true);
        } catch (const DatabaseError &e) {
            PromptService::instance().showError(e);
        }
        // Refreshed even when the call threw.
        m_model->refresh();
    });
}

Tprotodlg::~Tprotodlg() = default;

void Tprotodlg::showEvent(QShowEvent *event)
{
    Twnddonnee::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimised window; only a
    // show requested by the program reloads the lines.
    if (!event->spontaneous())
        showLines();
}

void Tprotodlg::showLines()
{
    try {
        m_lines->setProtocol(table().asFloat(kCode));
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    m_model->refresh();
}

void Tprotodlg::setCell(int row, int column)
{
    // setCurrentIndex emits currentChanged at once; the flag makes cellEntered ignore that, so a
    // redirected move does not start another one.
    m_moving = true;
    m_grid->setCurrentIndex(m_model->index(row, column));
    m_moving = false;
}

void Tprotodlg::cellEntered(const QModelIndex &current, const QModelIndex &previous)
{
    if (m_moving || !current.isValid())
        return;
    try {
        // With no previous cell, as on the first click into the grid, the move counts as coming
        // from the code column.
        const int from = previous.isValid() ? previous.column() : ProtocolLineColumns::Code;
        // Saving here is only for moves within one row, and only for the column pairs
        // ProtocolLineColumns names.
        if (previous.isValid() && previous.row() == current.row()
            && ProtocolLineColumns::savesOnLeaving(from, current.column())) {
            m_lines->save();
        }
        // Another row: the pending line is saved first.
        m_lines->select(current.row());
        m_model->refresh();
        const double lineCode = m_lines->lines().at(current.row()).asFloat(QStringLiteral("Codigo"));
        // ProtocolLineColumns picks the column the cursor should land on from where it came from,
        // where it went and the line's code.
        const int column = ProtocolLineColumns::enter(from, current.column(), lineCode);
        if (column != current.column())
            setCell(current.row(), column);
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        // Resynchronises the grid with the lines after a failed save or select.
        m_model->refresh();
    }
}

void Tprotodlg::addLine()
{
    try {
        m_lines->append();
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    m_model->refresh();
    // A failed append on an empty protocol leaves no row to move to; otherwise, with three lines
    // after appending, the cursor goes to row 2's code cell.
    if (m_lines->count() > 0)
        setCell(m_lines->count() - 1, ProtocolLineColumns::Code);
    // Gives the keyboard back to the grid after the button click.
    m_grid->setFocus(Qt::OtherFocusReason);
}

void Tprotodlg::deleteLine()
{
    // Row is -1 when there is no current cell.
    const int row = m_grid->currentIndex().row();
    if (row < 0 || row >= m_lines->count())
        return;
    if (StandardQuestions::confirmDeleteLine()) {
        try {
            m_lines->remove(row);
        } catch (const DatabaseError &e) {
            PromptService::instance().showError(e);
        }
        m_model->refresh();
        // The cursor stays on the same row number, clamped to the last line: deleting row 4 of 5
        // leaves 4 lines and qMin(4, 3) puts it on row 3.
        if (m_lines->count() > 0)
            setCell(qMin(row, m_lines->count() - 1), ProtocolLineColumns::Code);
    }
    m_grid->setFocus(Qt::OtherFocusReason);
}

void Tprotodlg::pickMaterial(int row)
{
    if (row < 0 || row >= m_lines->count())
        return;
    try {
        // Picker returns true when a material was chosen; its number is then read from
        // SelectionValues under the Material kind.
        if (Picker::pick(m_session, kMaterialList, SelectionValues::Kind::Material, this))
            m_lines->fillFromMaterial(row, SelectionValues::instance().number(SelectionValues::Kind::Material));
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    m_model->refresh();
    setCell(row, ProtocolLineColumns::Code);
    m_grid->setFocus(Qt::OtherFocusReason);
}

void Tprotodlg::done(int result)
{
    // Taken before the base close step, which can change the table's state.
    const bool isNew = table().state() == TableComponent::State::Insert;
    if (result == QDialog::Accepted) {
        // The pending line is kept with the protocol.
        try {
            // On failure the base close step is skipped, so the editor stays open with the line
            // unsaved.
            m_lines->save();
        } catch (const DatabaseError &e) {
            PromptService::instance().showError(e);
            m_model->refresh();
            return;
        }
    }
    Twnddonnee::done(result);
    const TableComponent::State state = table().state();
    if (state == TableComponent::State::Edit || state == TableComponent::State::Insert)
        return; // the close step kept the editor open
    try {
        // Only a new protocol that is not accepted deletes its own lines; every other closing
        // cancels the pending line.
        if (result != QDialog::Accepted && isNew)
            m_lines->discardOwnLines();
        else
            m_lines->cancel();
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
}

} // namespace molvar
