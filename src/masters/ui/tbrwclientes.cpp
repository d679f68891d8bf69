/*
 * The patients' lookup list window, built on the Twndbrowers family from a declaration: four
 * columns, three orders, a start order, the patient selection and the new-record and editor
 * callbacks. The constructor adds four toolbar commands, puts an alphabet tab bar under the grid
 * and restores the column layout from an ini file. A letter tab puts a name range on the module's
 * table component and forces name order, and leaving name order resets it to "*". The destructor
 * takes the range and the word filter off that shared component. Commands run their dialogs
 * through ModalRunner, wrap table work in guarded(), then reload and refocus the grid; the layout
 * is written on the first close.
 */
#include "tbrwclientes.h"

#include "companysession.h"
#include "database.h"
#include "databaseerror.h"
#include "gridlayout.h"
#include "headerlayout.h"
#include "listcontexts.h"
#include "modalrunner.h"
#include "patientcolumnsdialog.h"
#include "patientdefaults.h"
#include "patientfilterdialog.h"
#include "patientletters.h"
#include "patientmailing.h"
#include "promptservice.h"
#include "record.h"
#include "selectionvalues.h"
#include "tablecomponent.h"
#include "tablemodel.h"
#include "tclientesdlg.h"
#include "tdlgcli2.h"
#include "tdm1.h"
#include "windowregistry.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QSettings>
#include <QTabBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace molvar {

namespace {

// Each command text is also the action's object name and the key command() looks it up by.
const QString kConfigure = QStringLiteral("Configurar");
const QString kFilter = QStringLiteral("Filtrar registro según criterios");
const QString kMessages = QStringLiteral("E-mail / Sms");
const QString kAtypical = QStringLiteral("Busquedas atípicas");
// The ini group that holds the keys Columnas, Anchos and Ocultas.
const QString kGridSection = QStringLiteral("Grid1");

// Indexes into s.orders; selectLetter and orderChanged depend on index 1 being the "Nombre" order.
constexpr int kCodeOrder = 0;
constexpr int kNameOrder = 1;

// The column title is the field name itself.
GridColumn column(const QString &field, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    return {field, field, alignment, GridColumn::Format::Text};
}

} // namespace

LookupWindowDef Tbrwclientes::declaration(CompanySession &session, bool selectionMode)
{
    LookupWindowDef s;
    s.kind = kind();
    s.windowName = QStringLiteral("brwclientes");
    s.caption = QStringLiteral("Clientes - Pacientes");
    s.component = QStringLiteral("clientes");
    s.columns = {column(QStringLiteral("Codigo"), Qt::AlignRight | Qt::AlignVCenter), column(QStringLiteral("Nombre")),
                 column(QStringLiteral("Nif")), column(QStringLiteral("Tel1"))};
    // The code order names no index; the name and Nif orders use the indexes NOM and nifcli.
    s.orders = {
        {QStringLiteral("Código "), QString(), {}, QStringLiteral("Codigo")},
        {QStringLiteral("Nombre"), QStringLiteral("NOM"), {}, QStringLiteral("Nombre")},
        {QStringLiteral("Nif"), QStringLiteral("nifcli"), {}, QStringLiteral("Nif")},
    };
    // Parsed as (!selectionMode || codeOrder()) ? code : name. Outside selection mode it always
    // starts by code; in selection mode it starts by name only when codeOrder() is false.
    s.startOrder = !selectionMode || SelectionValues::instance().codeOrder() ? kCodeOrder : kNameOrder;
    s.selection = ListSelection{SelectionValues::Kind::ClientPatient, QStringLiteral("Codigo"), QStringLiteral("Nombre")};
    CompanySession *sessionPtr = &session;
    // New patients take their defaults from the company's parametros component; the session is
    // captured by pointer, so it must outlive the window.
    s.prepareNew = [sessionPtr](TableComponent &t) {
        PatientDefaults::appendNew(t, sessionPtr->company()->component(QStringLiteral("parametros")));
    };
    s.editor = [sessionPtr](TableComponent &t, QWidget *parent) -> QDialog * {
        return new Tclientesdlg(*sessionPtr, t, parent);
    };
    return s;
}

QWidget *Tbrwclientes::create(CompanySession &session, QWidget *parent)
{
    // As in Tbrwcli, the flag is taken before the window is built, so a failed construction still
    // clears it.
    const bool selection = SelectionValues::instance().takeSelectionFlag();
    return new Tbrwclientes(session, selection, parent);
}

// m_columns is copied from the model the base class has already built from the declaration.
Tbrwclientes::Tbrwclientes(CompanySession &session, bool selectionMode, QWidget *parent)
    : Twndbrowers(declaration(session, selectionMode), ListContexts::company(session), selectionMode, parent)
    , m_session(session)
    , m_columns(model().columns())
{
    // The folders come from a second company context: clientes.ini is read from the program folder
    // and the messaging database is opened in the work folder.
    const ListWindowContext context = ListContexts::company(session);
    m_programFolder = context.programFolder;
    m_workFolder = context.workFolder;

    // Several rows can be selected, which is what selectedRecords and the messaging command work
    // on.
    grid()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    toolBar()->addSeparator();
    addCommand(kConfigure, &Tbrwclientes::configureColumns);
    addCommand(kFilter, &Tbrwclientes::configureFilter);
    addCommand(kMessages, &Tbrwclientes::sendMessages);
    addCommand(kAtypical, &Tbrwclientes::atypicalSearch);

    m_letters = new QTabBar(this);
    m_letters->setObjectName(QStringLiteral("letras"));
    m_letters->setShape(QTabBar::RoundedSouth);
    m_letters->setExpanding(false);
    m_letters->setUsesScrollButtons(true);
    for (const QString &tab : PatientLetters::tabs())
        m_letters->addTab(tab);
    // Tab changes made by the user arrive here by tab text; selectLetter blocks this signal when
    // it moves the tab itself, so it is not re-entered.
    connect(m_letters, &QTabBar::currentChanged, this, [this](int index) { selectLetter(m_letters->tabText(index)); });
    // The tab bar is placed only when the base layout is a QVBoxLayout.
    if (auto *box = qobject_cast<QVBoxLayout *>(layout()))
        box->addWidget(m_letters);

    // Queued after the family's own reaction, which applies the order.
    connect(orderSelector(), &QComboBox::currentIndexChanged, this, &Tbrwclientes::orderChanged);
    // The saved layout is applied to the header once the columns exist; updateCommands then
    // enables messaging only if its window kind is registered.
    loadLayout();
    updateCommands();
}

Tbrwclientes::~Tbrwclientes()
{
    // The component is the module's: the letter and the filter of this
    // window must not stay on it for the next one.
    try {
        // DatabaseError is swallowed here so that the destructor does not throw.
        if (m_letterRange)
            table().cancelRange();
        if (!m_filterField.isEmpty())
            table().clearWordFilter();
    } catch (const DatabaseError &) {
    }
}

QAction *Tbrwclientes::addCommand(const QString &text, void (Tbrwclientes::*slot)())
{
    auto *a = new QAction(text, this);
    a->setObjectName(text);
    // The action calls the member through its pointer, so any no-argument member can become a
    // command.
    connect(a, &QAction::triggered, this, [this, slot] { (this->*slot)(); });
    toolBar()->addAction(a);
    // Each action is added to both the toolbar and the grid, and kept in m_commands for command().
    grid()->addAction(a);
    m_commands.append(a);
    return a;
}

QAction *Tbrwclientes::command(const QString &text) const
{
    // The window's own commands are searched first, then the family's actions through action().
    for (QAction *a : m_commands) {
        if (a->text() == text)
            return a;
    }
    return action(text);
}

void Tbrwclientes::updateCommands()
{
    if (QAction *a = command(kMessages))
        a->setEnabled(WindowRegistry::has(messagingKind()));
}

// ---------------------------------------------------------------- letters --

QString Tbrwclientes::currentLetter() const
{
    // Returns an empty string when no tab is current.
    return m_letters->tabText(m_letters->currentIndex());
}

void Tbrwclientes::selectLetter(const QString &tab)
{
    // A text that is not one of the tabs is ignored.
    const int index = int(PatientLetters::tabs().indexOf(tab));
    if (index < 0)
        return;
    if (m_letters->currentIndex() != index) {
        const QSignalBlocker block(m_letters);
        m_letters->setCurrentIndex(index);
    }
    const std::optional<PatientLetters::Range> range = PatientLetters::range(tab);
    // A letter range is over names, so the name order is selected before the range is set;
    // orderChanged then sees entry 1 and keeps the state.
    if (range && currentOrder() != kNameOrder)
        selectOrder(kNameOrder);
    guarded([this, &range] {
        if (range) {
            // For example, tab "M" yields a range whose bounds run from "M" up to "M" + "zzz", per
            // the class description; m_letterRange records that the component carries a range.
            table().setRange({range->low}, {range->high});
            m_letterRange = true;
        } else if (m_letterRange) {
            m_letterRange = false;
            table().cancelRange();
        }
        // The cursor goes to the first record of the new range, or of the whole table for "*".
        table().first();
    });
    reloadGrid();
}

void Tbrwclientes::orderChanged(int entry)
{
    // For example, with letter "M" shown and "Nif" chosen, entry 2 resets to "*": the range is
    // cancelled and the Nif order stays.
    if (entry == kNameOrder || !m_letterRange)
        return;
    selectLetter(QStringLiteral("*"));
}

// --------------------------------------------------------------- commands --

void Tbrwclientes::newRecord()
{
    // A new patient may fall outside the letter shown, so the range is dropped before the code
    // order is chosen.
    if (m_letterRange)
        selectLetter(QStringLiteral("*"));
    selectOrder(kCodeOrder);
    Twndbrowers::newRecord();
}

QList<Record> Tbrwclientes::selectedRecords() const
{
    QList<int> rows;
    // selectedRows() comes in selection order; sorting gives row order, and rows with no valid
    // record are skipped.
    for (const QModelIndex &index : grid()->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    QList<Record> records;
    for (int row : std::as_const(rows)) {
        const Record r = model().currentRecord(row);
        if (r.isValid())
            records.append(r);
    }
    return records;
}

void Tbrwclientes::configureColumns()
{
    QHeaderView *header = grid()->horizontalHeader();
    // The dialog starts from the header's current layout; it is applied only if accepted.
    PatientColumnsDialog dialog(m_columns, HeaderLayout::read(*header, m_columns), this);
    if (ModalRunner::run(dialog) == QDialog::Accepted)
        HeaderLayout::apply(*header, m_columns, dialog.layout());
    focusGrid();
}

void Tbrwclientes::configureFilter()
{
    QList<GridColumn> textColumns;
    // The code column is left out of the filter's field choices.
    for (const GridColumn &c : m_columns) {
        if (c.field != QStringLiteral("Codigo"))
            textColumns.append(c);
    }
    PatientFilterDialog dialog(textColumns, m_filterField, m_filterText, this);
    const int result = ModalRunner::run(dialog);
    if (result == QDialog::Accepted && !dialog.text().isEmpty()) {
        const QString field = dialog.field();
        const QString text = dialog.text();
        // The field and text are remembered only when the filter was applied, so the next dialog
        // opens with the filter in force.
        if (guarded([this, &field, &text] { table().setWordFilter({field}, text); })) {
            m_filterField = field;
            m_filterText = text;
        }
    } else if (result == PatientFilterDialog::Removed
               || (result == QDialog::Accepted && dialog.text().isEmpty())) {
        guarded([this] { table().clearWordFilter(); });
        m_filterField.clear();
        m_filterText.clear();
    }
    reloadGrid();
    focusGrid();
}

void Tbrwclientes::sendMessages()
{
    if (!WindowRegistry::has(messagingKind()))
        return;
    // The selection is read before any work, so it is the rows selected when the command ran.
    const QList<Record> records = selectedRecords();
    const bool filled = guarded([this, &records] {
        std::unique_ptr<Database> work = PatientMailing::openWorkDatabase(m_workFolder);
        // recipients is declared after work and so is destroyed before it, and the work database
        // is closed when the lambda ends.
        TableComponent recipients(*work, QStringLiteral("tmpenvio"));
        recipients.open();
        PatientMailing::fill(recipients, records);
    });
    // The messaging window is not opened when tmpenvio could not be filled.
    if (!filled)
        return;
    const WindowRegistry::Factory factory = WindowRegistry::factory(messagingKind());
    std::unique_ptr<QWidget> window(factory(m_session, this));
    if (auto *dialog = qobject_cast<QDialog *>(window.get())) {
        // The unique_ptr is the window's only owner, so deletion on close is turned off and the
        // window is deleted when this method ends.
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        ModalRunner::run(*dialog);
    }
    focusGrid();
}

void Tbrwclientes::atypicalSearch()
{
    Tdlgcli2 dialog(m_session.company()->database(), this);
    ModalRunner::run(dialog);
    SelectionValues &values = SelectionValues::instance();
    // Tdlgcli2 hands its choice back through SelectionValues, not through the dialog's result.
    if (values.isChosen(SelectionValues::Kind::ClientPatient)) {
        const double code = values.number(SelectionValues::Kind::ClientPatient);
        // A patient outside the letter or the filter shown is still found.
        if (m_letterRange)
            selectLetter(QStringLiteral("*"));
        guarded([this, code] { table().locate({QStringLiteral("Codigo")}, {code}); });
        showCurrentRecord();
    }
    focusGrid();
}

// ----------------------------------------------------------------- layout --

QString Tbrwclientes::layoutFile() const
{
    // The layout file is clientes.ini in the program folder.
    return QDir(m_programFolder).filePath(QStringLiteral("clientes.ini"));
}

void Tbrwclientes::loadLayout()
{
    QSettings s(layoutFile(), QSettings::IniFormat);
    if (s.status() != QSettings::NoError)
        return;
    s.beginGroup(kGridSection);
    GridLayout layout;
    layout.order = s.value(QStringLiteral("Columnas")).toStringList();
    // Empty entries are dropped; with no column names nothing is applied and the header keeps the
    // declared layout.
    layout.order.removeAll(QString());
    if (layout.order.isEmpty())
        return;
    const QStringList widths = s.value(QStringLiteral("Anchos")).toStringList();
    // Widths pair with names by position and stop at the shorter list; a width that is zero,
    // negative or not a number is skipped, so for Columnas=Codigo,Nombre and Anchos=80,x Codigo
    // gets 80 and Nombre keeps its width.
    for (int i = 0; i < widths.size() && i < layout.order.size(); ++i) {
        const int w = widths.at(i).toInt();
        if (w > 0)
            layout.widths.insert(layout.order.at(i), w);
    }
    layout.hidden = s.value(QStringLiteral("Ocultas")).toStringList();
    layout.hidden.removeAll(QString());
    HeaderLayout::apply(*grid()->horizontalHeader(), m_columns, layout);
}

bool Tbrwclientes::saveLayout() const
{
    const GridLayout layout = HeaderLayout::read(*grid()->horizontalHeader(), m_columns);
    QSettings s(layoutFile(), QSettings::IniFormat);
    // The whole group is removed first, so no stale keys survive.
    s.remove(kGridSection);
    s.beginGroup(kGridSection);
    QStringList widths;
    for (const QString &field : layout.order)
        widths.append(QString::number(layout.widths.value(field, 0)));
    s.setValue(QStringLiteral("Columnas"), layout.order);
    s.setValue(QStringLiteral("Anchos"), widths);
    s.setValue(QStringLiteral("Ocultas"), layout.hidden);
    s.endGroup();
    // sync() writes the file now, so the status reports whether the write succeeded.
    s.sync();
    return s.status() == QSettings::NoError;
}

void Tbrwclientes::closeEvent(QCloseEvent *event)
{
    // The layout is written on the first close event only, even if the base class keeps the window
    // open.
    if (!m_layoutSaved) {
        m_layoutSaved = true;
        saveLayout();
    }
    Twndbrowers::closeEvent(event);
}

} // namespace molvar
