/*
 * Builds and drives the "Clinicas" master editor over a clinics record already in insert or edit
 * state. The constructor opens its own cursors on the clinic's dentists (ldentis) and invoices
 * (cfra) against the clinics component, wraps the record in a DraftRecord, and binds each control
 * to its field through the base class's binder. The dentist commands move the dentists cursor and
 * run Tdlgdentista1 modally, and the grid selection and that cursor are kept in step both ways.
 * Moving between clinics drops the draft, cancels, moves, re-enters edit and reloads every control
 * and grid through showRecord. "Forma_pago" is checked on leaving the field, on F2 or the pick
 * button, and again on accept in done.
 */
#include "tdentistadlg.h"

#include "clinicrules.h"
#include "companysession.h"
#include "databaseerror.h"
#include "draftrecord.h"
#include "fieldbinder.h"
#include "leavefieldcheck.h"
#include "masterchoices.h"
#include "modalrunner.h"
#include "picker.h"
#include "promptservice.h"
#include "recordnavigator.h"
#include "selectionvalues.h"
#include "standardquestions.h"
#include "tablecomponent.h"
#include "tablemodel.h"
#include "tdlgdentista1.h"
#include "tdm1.h"
#include "tdm2.h"
#include "windowregistry.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

namespace molvar {

namespace {

// Alignments used in the grid column lists: numbers and codes to the right, text to the left, both
// vertically centred.
constexpr auto Right = Qt::AlignRight | Qt::AlignVCenter;
constexpr auto Left = Qt::AlignLeft | Qt::AlignVCenter;

// Every grid of this editor is read-only with whole-row, single selection, so a click always picks
// exactly one record, and the last column takes the spare width.
QTableView *readOnlyGrid(QWidget *parent, const QString &name)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

// Each entry gives the field, the column title, the alignment and the display format. The first
// three columns of the clinic's dentists grid.
QList<GridColumn> dentistColumns()
{
    return {
        {QStringLiteral("Codigo"), QStringLiteral("Código"), Right, GridColumn::Format::Text},
        {QStringLiteral("Nombre"), QStringLiteral("Nombre"), Left, GridColumn::Format::Text},
        {QStringLiteral("colegiado"), QStringLiteral("Colegiado"), Right, GridColumn::Format::Text},
    };
}

// Columns of the clinic's invoices grid. Only the amount columns use the Money format and only
// FECHA uses Date, so DTO, IVA and Irpf percentages show as plain text.
QList<GridColumn> invoiceColumns()
{
    using F = GridColumn::Format;
    return {
        {QStringLiteral("SERIE"), QStringLiteral("Serie"), Left, F::Text},
        {QStringLiteral("Numfra"), QStringLiteral("NºFra"), Right, F::Text},
        {QStringLiteral("FECHA"), QStringLiteral("Fecha"), Left, F::Date},
        {QStringLiteral("IMPORTE"), QStringLiteral("Importe"), Right, F::Money},
        {QStringLiteral("DTO"), QStringLiteral("Dto"), Right, F::Text},
        {QStringLiteral("IVA"), QStringLiteral("Iva"), Right, F::Text},
        {QStringLiteral("Codpaciente"), QStringLiteral("Cod.Paciente"), Left, F::Text},
        {QStringLiteral("Paciente"), QStringLiteral("Nombre paciente"), Left, F::Text},
        {QStringLiteral("Compensacion"), QStringLiteral("Compensación"), Left, F::Text},
        {QStringLiteral("Sustitucion"), QStringLiteral("Sustitución"), Left, F::Text},
        {QStringLiteral("Nomdentista"), QStringLiteral("Nombre prescriptor"), Left, F::Text},
        {QStringLiteral("Tipoprotesis"), QStringLiteral("Protesis"), Left, F::Text},
        {QStringLiteral("Tecnico"), QStringLiteral("Nombre Tecnico"), Left, F::Text},
        {QStringLiteral("Irpf"), QStringLiteral("% Irpf"), Right, F::Text},
        {QStringLiteral("idto"), QStringLiteral("Imp.dto"), Right, F::Money},
        {QStringLiteral("iiva"), QStringLiteral("Cuota Iva"), Right, F::Money},
        {QStringLiteral("base"), QStringLiteral("Base imp."), Right, F::Money},
        {QStringLiteral("total"), QStringLiteral("Total Fra"), Right, F::Money},
        {QStringLiteral("iirpf"), QStringLiteral("Cuota Irpf"), Right, F::Money},
        {QStringLiteral("nprescriptor"), QStringLiteral("Prescriptor"), Right, F::Text},
        {QStringLiteral("ntecnico"), QStringLiteral("Tecnico"), Right, F::Text},
        {QStringLiteral("ntipoprot"), QStringLiteral("Tipo Protesis"), Right, F::Text},
        {QStringLiteral("color"), QStringLiteral("Color"), Right, F::Text},
        {QStringLiteral("ncolor"), QStringLiteral("Nombre color"), Left, F::Text},
    };
}

// True while the component holds unposted changes, either a modified record or a new one.
bool isEditing(const TableComponent &t)
{
    return t.state() == TableComponent::State::Edit || t.state() == TableComponent::State::Insert;
}

} // namespace

// The clinics component must already be in edit or insert state. The dentists and invoices cursors
// are opened before any page is built because the grid models built below need them.
Tdentistadlg::Tdentistadlg(TableComponent &clinics, CompanySession &session, QWidget *parent)
    : Twnddonnee(clinics, parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("Tdentistadlg"));
    setWindowTitle(QStringLiteral("Clinicas"));

    Tdm1 &company = *session.company();
    // Both cursors are given the clinics component, so their contents follow the edited clinic
    // rather than the whole table.
    m_dentistsCursor = company.openCursor(QStringLiteral("ldentis"), &table());
    m_invoicesCursor = company.openCursor(QStringLiteral("cfra"), &table());
    m_dentists = m_dentistsCursor.get();
    m_invoices = m_invoicesCursor.get();
    // The draft is given the dentists cursor so that a clinic stored only to hold dentists can be
    // removed together with the dentists added under it.
    m_draft = std::make_unique<DraftRecord>(table(), QList<TableComponent *>{m_dentists});
    setDraft(m_draft.get());
    // The clinic's invoices, by clinic.
    if (m_invoices->indexName().compare(QLatin1String("denti"), Qt::CaseInsensitive) != 0)
        m_invoices->setIndexName(QStringLiteral("denti"));

    // The pages are added to the base dialog's body area.
    auto *layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);

    auto *header = new QHBoxLayout;
    m_code = new QLineEdit(body());
    m_code->setObjectName(QStringLiteral("Codigo"));
    m_code->setMaximumWidth(90);
    m_name = new QLineEdit(body());
    m_name->setObjectName(QStringLiteral("Nombre"));
    m_name->setMinimumWidth(320);
    header->addWidget(new QLabel(QStringLiteral("Código"), body()));
    header->addWidget(m_code);
    header->addWidget(new QLabel(QStringLiteral("Nombre"), body()));
    header->addWidget(m_name, 1);
    layout->addLayout(header);
    binder().bindLineEdit(m_code, QStringLiteral("Codigo"));
    binder().bindLineEdit(m_name, QStringLiteral("Nombre"));
    // The two header edits are handed to the base class as the record's code and name controls.
    setCodeAndName(m_code, m_name);

    m_pages = new QTabWidget(body());
    m_pages->addTab(buildGeneralPage(), QStringLiteral("General"));
    auto *notesPage = new QWidget(m_pages);
    auto *notesLayout = new QVBoxLayout(notesPage);
    m_notes = new QTextEdit(notesPage);
    m_notes->setObjectName(QStringLiteral("Observaciones"));
    m_notes->setAcceptRichText(true);
    notesLayout->addWidget(m_notes);
    binder().bindTextEdit(m_notes, QStringLiteral("Observaciones"));
    m_pages->addTab(notesPage, QStringLiteral(" Observaciones "));
    m_pages->addTab(buildInvoicesPage(), QStringLiteral(" Facturas "));
    layout->addWidget(m_pages, 1);

    auto *moves = new QHBoxLayout;
    // Each caption is paired with its move. moveButton later finds these buttons by the same
    // caption.
    const QList<QPair<QString, void (Tdentistadlg::*)()>> steps = {
        {QStringLiteral("Principio"), &Tdentistadlg::goFirst},
        {QStringLiteral("Anterior"), &Tdentistadlg::goPrevious},
        {QStringLiteral("Siguiente"), &Tdentistadlg::goNext},
        {QStringLiteral("Final"), &Tdentistadlg::goLast},
    };
    for (const auto &step : steps) {
        auto *button = new QPushButton(step.first, body());
        // Not auto-default, so pressing Enter in a field never triggers a move, which would
        // silently drop the changes.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, step.second);
        moves->addWidget(button);
        m_moveButtons.append(button);
    }
    moves->addStretch();
    layout->addLayout(moves);

    // Created last because m_payment only exists once buildGeneralPage has run. Leaving towards
    // the cancel button skips the check.
    m_paymentCheck = new LeaveFieldCheck(m_payment, cancelButton(), [this] { return checkPaymentMethod(); });
}

Tdentistadlg::~Tdentistadlg() = default;

// Adds an edit bound to `field`. A positive maxWidth caps its width, and 0 leaves it free. It is
// also recorded in m_lines, which edit() searches.
QLineEdit *Tdentistadlg::addLine(QWidget *parent, const QString &field, int maxWidth)
{
    // Created in the order of the page, which is the order of the tab key.
    auto *line = new QLineEdit(parent);
    line->setObjectName(field);
    if (maxWidth > 0)
        line->setMaximumWidth(maxWidth);
    binder().bindLineEdit(line, field);
    m_lines.append(line);
    return line;
}

QWidget *Tdentistadlg::buildGeneralPage()
{
    auto *page = new QWidget(m_pages);
    auto *columns = new QHBoxLayout(page);

    auto *data = new QFormLayout;
    // Rows are added in tab order, so the first edit created, Colegiado, is the first to receive
    // focus on this page.
    data->addRow(QStringLiteral("NºColegiado"), addLine(page, QStringLiteral("Colegiado"), 120));
    data->addRow(QStringLiteral("Cif/Dni"), addLine(page, QStringLiteral("Nif"), 120));
    data->addRow(QStringLiteral("Razón social"), addLine(page, QStringLiteral("Razonsoc")));
    data->addRow(QStringLiteral("Dirección"), addLine(page, QStringLiteral("Direccion")));
    data->addRow(QStringLiteral("C.P."), addLine(page, QStringLiteral("Cp"), 70));
    data->addRow(QStringLiteral("Población"), addLine(page, QStringLiteral("Poblacion")));
    // Editable, so that a stored name no longer among the provinces still
    // shows; the name is what is stored.
    m_province = new QComboBox(page);
    m_province->setObjectName(QStringLiteral("Provincia"));
    m_province->setEditable(true);
    m_province->setInsertPolicy(QComboBox::NoInsert);
    // If the province names cannot be read, the error is shown and the box stays empty, but it is
    // still bound, so a stored name can still be shown and typed.
    try {
        m_province->addItems(MasterChoices::provinceNames(m_session.globals().database()));
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    binder().bindComboBox(m_province, QStringLiteral("Provincia"));
    data->addRow(QStringLiteral("Provincia"), m_province);
    // Four rows, Teléfono 1 to Teléfono 4, bound to Tel1 to Tel4.
    for (int i = 1; i <= 4; ++i)
        data->addRow(QStringLiteral("Teléfono %1").arg(i), addLine(page, QStringLiteral("Tel%1").arg(i), 120));
    data->addRow(QStringLiteral("Fax"), addLine(page, QStringLiteral("Fax"), 120));
    data->addRow(QStringLiteral("Email"), addLine(page, QStringLiteral("Email")));
    data->addRow(QStringLiteral("Web"), addLine(page, QStringLiteral("Url")));
    columns->addLayout(data, 1);

    auto *right = new QVBoxLayout;
    // Builds one group box of radio buttons for `field`. Each button carries its stored value in
    // the "stores" property, which ivaButton and tariffButton search, and the same pairs are
    // handed to the binder.
    const auto radioGroup = [&](const QString &title, const QString &field,
                                const QList<QPair<QString, QString>> &choices, QList<QRadioButton *> &buttons) {
        auto *box = new QGroupBox(title, page);
        box->setObjectName(field);
        auto *row = new QHBoxLayout(box);
        auto *group = new QButtonGroup(box);
        QList<QPair<QAbstractButton *, QVariant>> bound;
        for (const auto &choice : choices) {
            auto *button = new QRadioButton(choice.first, box);
            button->setProperty("stores", choice.second);
            group->addButton(button);
            row->addWidget(button);
            buttons.append(button);
            bound.append({button, choice.second});
        }
        binder().bindRadioButtons(field, bound);
        return box;
    };
    auto *radios = new QHBoxLayout;
    radios->addWidget(radioGroup(QStringLiteral(" Iva "), QStringLiteral("Iva"),
                                 {{QStringLiteral("General"), QStringLiteral("G")},
                                  {QStringLiteral("Recargo"), QStringLiteral("R")},
                                  {QStringLiteral("Exento"), QStringLiteral("E")}},
                                 m_ivaButtons));
    radios->addWidget(radioGroup(QStringLiteral(" Tarifa "), QStringLiteral("Tarifa"),
                                 {{QStringLiteral("1"), QStringLiteral("1")},
                                  {QStringLiteral("2"), QStringLiteral("2")},
                                  {QStringLiteral("3"), QStringLiteral("3")}},
                                 m_tariffButtons));
    right->addLayout(radios);
    // The dentists group takes the spare height of the right column.
    right->addWidget(buildDentistsGroup(page), 1);
    right->addWidget(buildPaymentGroup(page));
    columns->addLayout(right, 1);
    return page;
}

// The dentists model and grid live on the clinic's own dentists cursor. Selecting a row moves that
// cursor, and a double click or "Modificar" edits the current dentist.
QWidget *Tdentistadlg::buildDentistsGroup(QWidget *parent)
{
    auto *box = new QGroupBox(QStringLiteral(" Dentistas / Prescriptores "), parent);
    box->setObjectName(QStringLiteral("dentistas"));
    auto *layout = new QVBoxLayout(box);

    m_dentistsModel = new TableModel(*m_dentists, dentistColumns(), this);
    m_dentistsGrid = readOnlyGrid(box, QStringLiteral("ldentis"));
    m_dentistsGrid->setModel(m_dentistsModel);
    // Connected after setModel, since setting a model replaces the view's selection model.
    connect(m_dentistsGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { dentistRowChanged(current.row()); });
    connect(m_dentistsGrid, &QTableView::doubleClicked, this, &Tdentistadlg::editDentist);
    layout->addWidget(m_dentistsGrid, 1);

    auto *commands = new QHBoxLayout;
    m_addDentist = new QPushButton(QStringLiteral("Añadir"), box);
    m_addDentist->setToolTip(QStringLiteral("Añadir declaración conformidad"));
    m_deleteDentist = new QPushButton(QStringLiteral("Borrar"), box);
    m_editDentist = new QPushButton(QStringLiteral("Modificar"), box);
    for (QPushButton *b : {m_addDentist, m_deleteDentist, m_editDentist}) {
        b->setAutoDefault(false);
        commands->addWidget(b);
    }
    connect(m_addDentist, &QPushButton::clicked, this, &Tdentistadlg::addDentist);
    connect(m_deleteDentist, &QPushButton::clicked, this, &Tdentistadlg::deleteDentist);
    connect(m_editDentist, &QPushButton::clicked, this, &Tdentistadlg::editDentist);
    // The navigator moves the same dentists cursor, and its callback reselects the grid row so the
    // grid follows the navigator.
    m_navigator = new RecordNavigator(*m_dentists, [this] { showCurrentDentist(); }, box);
    commands->addStretch();
    commands->addWidget(m_navigator);
    layout->addLayout(commands);
    return box;
}

QWidget *Tdentistadlg::buildPaymentGroup(QWidget *parent)
{
    auto *box = new QGroupBox(QStringLiteral(" Cobros "), parent);
    box->setObjectName(QStringLiteral("cobros"));
    auto *form = new QFormLayout(box);
    form->addRow(QStringLiteral("Día de pago"), addLine(box, QStringLiteral("Dia_pago"), 60));
    m_payment = addLine(box, QStringLiteral("Forma_pago"), 60);
    // The filter catches F2 on the payment code; see eventFilter.
    m_payment->installEventFilter(this);
    m_paymentName = new QLineEdit(box);
    m_paymentName->setObjectName(QStringLiteral("nfpago"));
    m_paymentName->setReadOnly(true);
    // Neither the payment name nor the pick button takes focus, so clicking the button does not
    // move the focus off "Forma_pago".
    m_paymentName->setFocusPolicy(Qt::NoFocus);
    m_paymentPick = new QPushButton(QStringLiteral("Selección forma de pagos"), box);
    m_paymentPick->setAutoDefault(false);
    m_paymentPick->setFocusPolicy(Qt::NoFocus);
    connect(m_paymentPick, &QPushButton::clicked, this, &Tdentistadlg::pickPaymentMethod);
    auto *row = new QHBoxLayout;
    row->addWidget(m_payment);
    row->addWidget(m_paymentName, 1);
    row->addWidget(m_paymentPick);
    form->addRow(QStringLiteral("Forma de pago"), row);
    return box;
}

QWidget *Tdentistadlg::buildInvoicesPage()
{
    auto *page = new QWidget(m_pages);
    auto *layout = new QVBoxLayout(page);
    m_invoicesModel = new TableModel(*m_invoices, invoiceColumns(), this);
    m_invoicesGrid = readOnlyGrid(page, QStringLiteral("cfra"));
    m_invoicesGrid->setModel(m_invoicesModel);
    layout->addWidget(m_invoicesGrid);
    return page;
}

// The search ignores case: both "tel1" and "Tel1" find the Tel1 edit. It returns null for a field
// that has no line edit, such as Provincia or the radio groups.
QLineEdit *Tdentistadlg::edit(const QString &field) const
{
    for (QLineEdit *line : m_lines)
        if (line->objectName().compare(field, Qt::CaseInsensitive) == 0)
            return line;
    return nullptr;
}

// Compares the stored value ("G", "R", "E") with each button's "stores" property, not with its
// caption.
QRadioButton *Tdentistadlg::ivaButton(const QString &value) const
{
    for (QRadioButton *b : m_ivaButtons)
        if (b->property("stores").toString() == value)
            return b;
    return nullptr;
}

QRadioButton *Tdentistadlg::tariffButton(const QString &value) const
{
    for (QRadioButton *b : m_tariffButtons)
        if (b->property("stores").toString() == value)
            return b;
    return nullptr;
}

// Matches the exact caption, so "final" finds nothing.
QPushButton *Tdentistadlg::moveButton(const QString &text) const
{
    for (QPushButton *b : m_moveButtons)
        if (b->text() == text)
            return b;
    return nullptr;
}

// Spontaneous shows, such as restoring the window from minimized, leave everything as it is. A
// programmatic show re-reads which pick window is registered, the payment name and both grids.
void Tdentistadlg::showEvent(QShowEvent *event)
{
    Twnddonnee::showEvent(event);
    if (event->spontaneous())
        return;
    m_paymentPick->setEnabled(WindowRegistry::has(paymentMethodsWindow()));
    m_paymentName->setText(table().asString(QStringLiteral("nfpago")));
    m_dentistsModel->reload();
    m_invoicesModel->reload();
    showCurrentDentist();
}

// Called after each move between clinics, so every bound control, the payment name and both grids
// reflect the newly current clinic.
void Tdentistadlg::showRecord()
{
    binder().load();
    m_paymentName->setText(table().asString(QStringLiteral("nfpago")));
    m_dentistsModel->reload();
    m_invoicesModel->reload();
    m_navigator->clearMark();
    showCurrentDentist();
    focusOnShow();
}

// ---------------------------------------------------------------- dentists --

void Tdentistadlg::dentistRowChanged(int row)
{
    // While showCurrentDentist sets the row itself, the change must not move the cursor again. Row
    // -1 means no current row, which has no bookmark to go to.
    if (m_followingDentists || row < 0)
        return;
    try {
        m_dentists->gotoBookmark(m_dentistsModel->bookmarkAt(row));
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
}

void Tdentistadlg::showCurrentDentist()
{
    m_followingDentists = true;
    // With no dentists, row is -1 and the selection is cleared. Otherwise the row holding the
    // cursor's bookmark is selected and scrolled into view. The flag is up around this so that
    // dentistRowChanged ignores the change.
    const int row = m_dentists->isEmpty() ? -1 : m_dentistsModel->locateRow(m_dentists->bookmark());
    if (row >= 0) {
        const QModelIndex index = m_dentistsModel->index(row, 0);
        m_dentistsGrid->setCurrentIndex(index);
        m_dentistsGrid->scrollTo(index);
    } else {
        m_dentistsGrid->setCurrentIndex(QModelIndex());
    }
    m_followingDentists = false;
}

void Tdentistadlg::runDentistEditor()
{
    {
        // The editor is scoped so that it is destroyed before the state of the dentists cursor is
        // examined.
        Tdlgdentista1 editor(*m_dentists, m_session, this);
        ModalRunner::run(editor);
    }
    // An editor that neither posted nor cancelled leaves nothing half-done.
    if (isEditing(*m_dentists))
        m_dentists->cancel();
    // The grid is reloaded after any outcome, so a posted, cancelled or new dentist shows and the
    // row follows the cursor.
    m_dentistsModel->reload();
    showCurrentDentist();
    m_dentistsGrid->setFocus(Qt::OtherFocusReason);
}

void Tdentistadlg::addDentist()
{
    // The dentists belong to a stored clinic: a new one is stored first.
    const bool wasNew = table().state() == TableComponent::State::Insert;
    // A refused store, such as a rejected code, adds nothing.
    if (!storeDraft())
        return;
    // Once a new clinic is stored, the dentists and invoices views now follow its code, so they
    // are read again.
    if (wasNew) {
        m_dentistsModel->reload();
        m_invoicesModel->reload();
    }
    try {
        // The new dentist line is keyed on the clinic's code, read as a number.
        ClinicRules::appendDentist(*m_dentists, table().asFloat(QStringLiteral("Codigo")));
    } catch (const DatabaseError &e) {
        // A failed append may leave a half-made insert; it is cancelled so that the cursor is not
        // left editing.
        if (isEditing(*m_dentists))
            m_dentists->cancel();
        PromptService::instance().showError(e);
        return;
    }
    runDentistEditor();
}

void Tdentistadlg::deleteDentist()
{
    // After guarding the cursor, an empty list or a cursor past the end has no dentist to delete.
    m_dentists->guardCursor();
    if (m_dentists->isEmpty() || m_dentists->eof())
        return;
    if (!StandardQuestions::confirmDelete())
        return;
    try {
        m_dentists->remove();
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    // Reloaded even after a failed delete, so the grid shows what the table really holds.
    m_dentistsModel->reload();
    showCurrentDentist();
}

void Tdentistadlg::editDentist()
{
    m_dentists->guardCursor();
    if (m_dentists->isEmpty())
        return;
    try {
        m_dentists->edit();
    } catch (const AbortError &) {
        return;
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        return;
    }
    runDentistEditor();
}

// ---------------------------------------------------------- payment method --

void Tdentistadlg::pickPaymentMethod()
{
    constexpr auto kind = SelectionValues::Kind::PaymentMethod;
    // False when the user closes the list without choosing, and the field is then left unchanged.
    if (!Picker::pick(m_session, paymentMethodsWindow(), kind, this))
        return;
    // The chosen payment method's number is written back as its code text, then looked up like a
    // typed code so its name shows.
    m_payment->setText(MasterChoices::paymentCodeText(SelectionValues::instance().number(kind)));
    checkPaymentMethod();
    m_payment->setFocus(Qt::OtherFocusReason);
}

bool Tdentistadlg::checkPaymentMethod()
{
    // Surrounding spaces are ignored. A blank code is valid and clears the shown name.
    const QString code = m_payment->text().trimmed();
    if (code.isEmpty()) {
        m_paymentName->clear();
        return true;
    }
    std::optional<QString> name;
    try {
        // No value means the code exists in no payment method. A read error also refuses the
        // value, so the focus stays.
        name = ClinicRules::paymentMethodName(table().database(), code);
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        return false;
    }
    if (!name) {
        m_paymentName->clear();
        PromptService::instance().showMessage(QStringLiteral("Error"), QStringLiteral("Forma de pago no existe"),
                                              PromptService::Icon::Error);
        return false;
    }
    m_paymentName->setText(*name);
    return true;
}

// -------------------------------------------------------------- navigation --

void Tdentistadlg::navigate(const std::function<void(TableComponent &)> &move)
{
    // What was typed is dropped without a question, and so is a new
    // clinic stored for its dentists.
    if (!discardDraft())
        return;
    // The component is cancelled before the move so that the clinic being left is not posted.
    table().cancel();
    try {
        move(table());
        // The clinic reached is put straight into edit. An abort is ignored, and the controls are
        // still reloaded below whether or not the move succeeded.
        table().edit();
    } catch (const AbortError &) {
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    showRecord();
}

void Tdentistadlg::goFirst()
{
    navigate([](TableComponent &t) { t.first(); });
}

void Tdentistadlg::goPrevious()
{
    navigate([](TableComponent &t) { t.prior(); });
}

void Tdentistadlg::goNext()
{
    // Past the last clinic the last one stays current.
    navigate([](TableComponent &t) {
        // next() returns false when there is no following clinic.
        if (!t.next())
            t.guardCursor();
    });
}

void Tdentistadlg::goLast()
{
    navigate([](TableComponent &t) { t.last(); });
}

// ------------------------------------------------------------------ closing --

void Tdentistadlg::done(int result)
{
    // "Aceptar" checks the payment method the focus may never have left.
    if (result == QDialog::Accepted && (m_paymentCheck->isRefocusPending() || !m_paymentCheck->run()))
        return;
    // Any other result, such as a rejection, closes without checking "Forma_pago".
    Twnddonnee::done(result);
}

bool Tdentistadlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_payment && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F2) {
        // F2 is consumed even when the pick button is disabled, so it never reaches the field or
        // the base filter.
        if (m_paymentPick->isEnabled())
            pickPaymentMethod();
        return true;
    }
    return Twnddonnee::eventFilter(watched, event);
}

} // namespace molvar
