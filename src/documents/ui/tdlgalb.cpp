/*
 * Builds and drives the delivery-note editor over the header component it is given. It shows a
 * header of code boxes and bound fields, an invoice and delivery row, and a detail page with the
 * note's lines and the batch records of the current line. It also shows the odontogram, the totals
 * and the note's commands. Lines and batch records come from cursors the module opens as details
 * of the header and of the lines cursor. Every line or batch command first stores the header
 * through enterLines and runs its editor modally; afterLineChange then stores or re-reads the
 * header and reloads grids and controls.
 */
#include "tdlgalb.h"

#include "batchrecords.h"
#include "codebox.h"
#include "companysession.h"
#include "databaseerror.h"
#include "deliverynotes.h"
#include "documentheaders.h"
#include "documentkind.h"
#include "documentlines.h"
#include "documentprintdialog.h"
#include "documentparameters.h"
#include "fieldbinder.h"
#include "headercodeboxes.h"
#include "headerlookups.h"
#include "modalrunner.h"
#include "noteinvoiceopener.h"
#include "odontogram.h"
#include "noteselection.h"
#include "promptservice.h"
#include "record.h"
#include "recordnavigator.h"
#include "spanishformat.h"
#include "standardquestions.h"
#include "tablecomponent.h"
#include "tablemodel.h"
#include "tdlgalb1.h"
#include "tdlgalb2.h"
#include "tdm1.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QValidator>
#include <QVBoxLayout>

namespace molvar {

namespace {

// A line carries its note's Serie and Albaran plus its own numlin, so these names are used on both
// header and lines.
const QString kNumber = QStringLiteral("Albaran");
const QString kSeries = QStringLiteral("Serie");
const QString kMark = QStringLiteral("Marca");
const QString kLineNumber = QStringLiteral("numlin");

const DocumentKind &noteKind()
{
    return DocumentKind::note();
}

// Both editing and inserting count as a pending change that must be stored or cancelled.
bool isEditing(const TableComponent &table)
{
    return table.state() == TableComponent::State::Edit || table.state() == TableComponent::State::Insert;
}

// The number box of a new note: a positive whole number of at most 8
// digits, as it is typed.
class NoteNumberValidator : public QValidator
{
public:
    using QValidator::QValidator;

    // An empty box is Intermediate so it can be cleared while typing; otherwise DocumentHeaders'
    // check decides, and Invalid rejects the keystroke.
    State validate(QString &input, int &) const override
    {
        if (input.isEmpty())
            return Intermediate;
        return DocumentHeaders::isValidNumberText(input) ? Acceptable : Invalid;
    }
};

// Only money columns are right-aligned; the title stays empty unless one is given.
GridColumn column(const QString &field, const QString &title = QString(),
                  GridColumn::Format format = GridColumn::Format::Text)
{
    const bool right = format == GridColumn::Format::Money;
    return {field, title, right ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter, format};
}

// The grid is read-only and selects one whole row at a time; edits go through the command buttons.
QTableView *newGrid(TableModel *model, const QString &name, QWidget *parent)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

// The navigator of a detail grid: first, prior, next and last.
void keepFourMoves(RecordNavigator *navigator)
{
    // A hint with no button is skipped, so a navigator lacking one of them is fine.
    for (const QString &hint : {QStringLiteral("Diez atrás"), QStringLiteral("Diez adelante"),
                                QStringLiteral("Marcar"), QStringLiteral("Ir a la marca")}) {
        if (QToolButton *b = navigator->button(hint))
            b->hide();
    }
}

// Focuses the grid's row of the component's current record.
void showCurrent(QTableView *grid, TableModel *model)
{
    // The model reloads first so the row search sees the component's present rows. A bookmark not
    // found falls back to row 0; an empty model leaves the current index unset.
    model->reload();
    int row = model->locateRow(model->component().bookmark());
    if (row < 0 && model->rowCount() > 0)
        row = 0;
    if (row >= 0)
        grid->setCurrentIndex(model->index(row, 0));
}

} // namespace

// Whether the note is new is fixed from the header's state at construction; m_proposed is the
// number later handed to DocumentHeaders::store.
Tdlgalb::Tdlgalb(CompanySession &session, TableComponent &header, double proposedNumber, QWidget *parent)
    : TWndDatos(header, parent)
    , m_session(session)
    , m_proposed(proposedNumber)
    , m_isNew(header.state() == TableComponent::State::Insert)
{
    setObjectName(QStringLiteral("Tdlgalb"));
    setWindowTitle(QStringLiteral("Albaranes a clinicas"));

    Tdm1 &module = *session.company();
    // The batch cursor is opened as a detail of the lines cursor, so m_lines must exist first;
    // moving the lines cursor changes which records it holds.
    m_lines = module.openCursor(noteKind().linesComponent, &header);
    m_batches = module.openCursor(QStringLiteral("carac1"), m_lines.get());
    m_linesModel = new TableModel(*m_lines,
                                  {column(QStringLiteral("Ref")), column(QStringLiteral("Concepto")),
                                   column(QStringLiteral("Cantidad")), column(QStringLiteral("Precio")),
                                   column(QStringLiteral("Dto")),
                                   column(QStringLiteral("importe"), QStringLiteral("Importe"),
                                          GridColumn::Format::Money)},
                                  this);
    m_batchesModel = new TableModel(*m_batches,
                                    {column(QStringLiteral("codigo"), QStringLiteral("Código")),
                                     column(QStringLiteral("Descripcion")), column(QStringLiteral("Distribuidor")),
                                     column(QStringLiteral("Marca")), column(QStringLiteral("Modelo")),
                                     column(QStringLiteral("Lote"))},
                                    this);

    // The code boxes must exist before buildHeader asks them for its boxes. Their reload is
    // reloadControls, so a box change also refreshes the times, totals and protocol name, not only
    // the bound fields.
    m_boxes = new HeaderCodeBoxes(session, *this, noteKind());
    m_boxes->setReload([this] { reloadControls(); });

    // Tight margins: the whole note stands on a 1366x768 screen.
    auto *layout = new QVBoxLayout(body());
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(buildHeader());
    layout->addWidget(buildInvoiceRow());
    // Created before the pages are built, since both pages take it as parent.
    m_pages = new QTabWidget(body());
    m_pages->setObjectName(QStringLiteral("paginas"));
    m_pages->addTab(buildDetailPage(), QStringLiteral(" Detalle albarán "));
    m_pages->addTab(buildTeethPage(), QStringLiteral(" Odontograma anatomico "));
    // The totals and the commands stand beside the pages.
    auto *lower = new QHBoxLayout;
    lower->addWidget(m_pages, 1);
    auto *side = new QVBoxLayout;
    side->addWidget(buildTotals());
    side->addWidget(buildCommands());
    side->addStretch(1);
    lower->addLayout(side);
    layout->addLayout(lower, 1);
}

Tdlgalb::~Tdlgalb() = default;

// ---------------------------------------------------------------- building --

QPushButton *Tdlgalb::addButton(const QString &name, const QString &text, QWidget *parent)
{
    // Auto-default is off so Return in a field does not press a button; m_buttons is what button()
    // searches by name.
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    m_buttons.append(b);
    return b;
}

QLineEdit *Tdlgalb::addLine(const QString &name, const QString &field, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    binder().bindLineEdit(edit, field);
    return edit;
}

QDateEdit *Tdlgalb::addDate(const QString &name, const QString &field, QWidget *parent)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(name);
    edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edit->setCalendarPopup(true);
    binder().bindDateEdit(edit, field);
    return edit;
}

QTimeEdit *Tdlgalb::addTime(const QString &name, const QString &field, QWidget *parent)
{
    // The binder has no time controls: the box writes its field itself.
    // Midnight, the minimum, stands for no time.
    auto *edit = new QTimeEdit(parent);
    // The special text shows the minimum time as a blank box.
    edit->setObjectName(name);
    edit->setDisplayFormat(QStringLiteral("HH:mm"));
    edit->setMinimumTime(QTime(0, 0));
    edit->setSpecialValueText(QStringLiteral(" "));
    connect(edit, &QTimeEdit::timeChanged, this, [this, edit, field](QTime time) {
        // Writes nothing while the binder loads or loadTimes sets the box, so loading a record
        // never writes back into it.
        if (binder().isLoading() || edit->property("loading").toBool())
            return;
        try {
            // For example, setting 00:00 clears the field rather than storing midnight.
            table().setValue(field, time == QTime(0, 0) ? QVariant() : QVariant(time));
        } catch (const DatabaseError &e) {
            PromptService::instance().showError(e);
        }
    });
    // Kept for loadTimes, which fills these boxes from the record.
    m_times.append({edit, field});
    return edit;
}

QWidget *Tdlgalb::buildHeader()
{
    m_headerGroup = new QGroupBox(QStringLiteral(" Cabecera albarán "), body());
    m_headerGroup->setObjectName(QStringLiteral("cabecera"));
    QWidget *g = m_headerGroup;
    auto *grid = new QGridLayout(g);
    // The name fields are filled from the record that the code boxes write, so they are read-only
    // and skipped by the focus chain.
    const auto readOnlyName = [this, g](const QString &name, const QString &field) {
        QLineEdit *edit = addLine(name, field, g);
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        edit->setMinimumWidth(220);
        return edit;
    };
    // The second widget takes the stretch; with null only the first is added.
    const auto pair = [](QWidget *a, QWidget *b) {
        auto *row = new QHBoxLayout;
        row->addWidget(a);
        if (b)
            row->addWidget(b, 1);
        return row;
    };

    m_clinic = m_boxes->clinicBox(QStringLiteral("mcli"), g);
    m_clinicName = readOnlyName(QStringLiteral("mnomcli"), QStringLiteral("Nombre"));
    grid->addWidget(new QLabel(QStringLiteral("Clinica"), g), 0, 0);
    grid->addLayout(pair(m_clinic, m_clinicName), 0, 1);

    // Eight characters, the same bound the validator keeps for the number.
    m_number = addLine(QStringLiteral("malb"), kNumber, g);
    m_number->setMaxLength(8);
    m_number->setMaximumWidth(100);
    m_number->setValidator(new NoteNumberValidator(m_number));
    QLineEdit *series = addLine(QStringLiteral("mserie"), kSeries, g);
    series->setReadOnly(true);
    series->setFocusPolicy(Qt::NoFocus);
    series->setMaximumWidth(30);
    grid->addWidget(new QLabel(QStringLiteral("NºAlbarán"), g), 0, 2);
    auto *numberRow = pair(m_number, nullptr);
    numberRow->addWidget(series);
    grid->addLayout(numberRow, 0, 3);
    m_date = addDate(QStringLiteral("mfecha"), QStringLiteral("Fecha"), g);
    grid->addWidget(new QLabel(QStringLiteral("Fecha"), g), 0, 4);
    grid->addWidget(m_date, 0, 5);

    m_patient = m_boxes->patientBox(QStringLiteral("mpaciente"), g);
    m_patientName = readOnlyName(QStringLiteral("mnompaciente"), QStringLiteral("Nompaciente"));
    grid->addWidget(new QLabel(QStringLiteral("Paciente"), g), 1, 0);
    grid->addLayout(pair(m_patient, m_patientName), 1, 1);
    m_prescriber = m_boxes->prescriberBox(QStringLiteral("mdentis"), g);
    m_prescriberName = readOnlyName(QStringLiteral("mnomdentis"), noteKind().prescriberName);
    grid->addWidget(new QLabel(QStringLiteral("Dentista"), g), 1, 2);
    grid->addLayout(pair(m_prescriber, m_prescriberName), 1, 3, 1, 3);

    QLineEdit *note = addLine(QStringLiteral("mobserv"), QStringLiteral("Observ"), g);
    QPushButton *notes = addButton(QStringLiteral("bnotas"), QStringLiteral("..."), g);
    notes->setToolTip(QStringLiteral("Observaciones/Notas"));
    connect(notes, &QPushButton::clicked, this, [this] { showNotes(true); });
    grid->addWidget(new QLabel(QStringLiteral("Nota"), g), 2, 0);
    auto *noteRow = pair(note, nullptr);
    noteRow->addWidget(notes);
    grid->addLayout(noteRow, 2, 1);

    // The line beside this box is bound to the same Tipoprot field the box writes its name into,
    // and it stays editable.
    m_workType = m_boxes->masterBox(HeaderLookups::Master::WorkType, QStringLiteral("ntipoprot"),
                                    QStringLiteral("Tipoprot"), QStringLiteral("vtipo"), g);
    grid->addWidget(new QLabel(QStringLiteral("Tipo protesis"), g), 3, 0);
    grid->addLayout(pair(m_workType, addLine(QStringLiteral("tipoprot"), QStringLiteral("Tipoprot"), g)), 3, 1);
    m_colour = m_boxes->masterBox(HeaderLookups::Master::Colour, noteKind().colour, noteKind().colourName,
                                  QStringLiteral("vcolor"), g);
    grid->addWidget(new QLabel(QStringLiteral("Color"), g), 3, 2);
    grid->addLayout(pair(m_colour, addLine(QStringLiteral("VNCOLOR"), noteKind().colourName, g)), 3, 3, 1, 3);
    m_technician = m_boxes->masterBox(HeaderLookups::Master::Technician, QStringLiteral("ntecnico"),
                                      QStringLiteral("Tecnico"), QStringLiteral("vtecnico"), g);
    grid->addWidget(new QLabel(QStringLiteral("Tecnico"), g), 4, 0);
    grid->addLayout(pair(m_technician, addLine(QStringLiteral("vntecnico"), QStringLiteral("Tecnico"), g)), 4, 1);
    // No name field is given, so the protocol's name is looked up by reloadControls and shown in a
    // label only.
    m_protocol = m_boxes->masterBox(HeaderLookups::Master::Protocol, QStringLiteral("protocolo"), QString(),
                                    QStringLiteral("vproto"), g);
    m_protocolName = new QLabel(g);
    m_protocolName->setObjectName(QStringLiteral("nprotoc"));
    m_protocolName->setMinimumWidth(200);
    grid->addWidget(new QLabel(QStringLiteral("Protocolo"), g), 4, 2);
    grid->addLayout(pair(m_protocol, m_protocolName), 4, 3, 1, 3);

    auto *purposes = new QHBoxLayout;
    auto *compensation = new QCheckBox(QStringLiteral("Compensación de una deficiencia."), g);
    compensation->setObjectName(QStringLiteral("compen"));
    binder().bindCheckBox(compensation, QStringLiteral("Compensacion"));
    auto *substitution = new QCheckBox(QStringLiteral("Sustitución o modificación de la anatomia dental"), g);
    substitution->setObjectName(QStringLiteral("sustitut"));
    binder().bindCheckBox(substitution, QStringLiteral("Sustitucion"));
    purposes->addWidget(compensation);
    purposes->addWidget(substitution);

    // The next fitting test shares the row of the purposes.
    auto *test = purposes;
    // test is the purposes row itself, so the test controls continue that same row.
    test->addSpacing(12);
    test->addWidget(new QLabel(QStringLiteral("Fecha próxima prueba"), g));
    test->addWidget(addDate(QStringLiteral("vfpp"), QStringLiteral("Fpp"), g));
    test->addWidget(new QLabel(QStringLiteral("Hora próxima prueba"), g));
    test->addWidget(addTime(QStringLiteral("vhpp"), QStringLiteral("Hpp"), g));
    test->addWidget(new QLabel(QStringLiteral("Código Trabajo"), g));
    QLineEdit *work = addLine(QStringLiteral("vtrabajo"), QStringLiteral("ctrabajo"), g);
    work->setMaximumWidth(120);
    test->addWidget(work);
    test->addStretch(1);
    grid->addLayout(test, 5, 0, 1, 6);

    // The memo of "Observaciones/Notas", shown over the header on demand.
    m_notesPanel = new QWidget(g);
    m_notesPanel->setObjectName(QStringLiteral("panelNotas"));
    auto *notesLayout = new QVBoxLayout(m_notesPanel);
    auto *memo = new QPlainTextEdit(m_notesPanel);
    memo->setObjectName(QStringLiteral("Notas"));
    binder().bindPlainTextEdit(memo, QStringLiteral("Notas"));
    QPushButton *closeNotes = addButton(QStringLiteral("cerrarNotas"), QStringLiteral("Cerrar"), m_notesPanel);
    connect(closeNotes, &QPushButton::clicked, this, [this] { showNotes(false); });
    notesLayout->addWidget(memo);
    notesLayout->addWidget(closeNotes, 0, Qt::AlignRight);
    // The panel covers the whole header grid, and auto-fill hides the controls under it. As a
    // child of the header group, it is disabled with the group on a read-only note.
    grid->addWidget(m_notesPanel, 0, 0, 6, 6);
    m_notesPanel->setAutoFillBackground(true);
    m_notesPanel->hide();
    return g;
}

QWidget *Tdlgalb::buildInvoiceRow()
{
    auto *row = new QWidget(body());
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto shown = [this, row, layout](const QString &title, QWidget *control) {
        layout->addWidget(new QLabel(title, row));
        layout->addWidget(control);
    };
    // The invoice number, series and date are always disabled and only show what the record holds.
    QLineEdit *invoice = addLine(QStringLiteral("Factura"), QStringLiteral("Factura"), row);
    invoice->setMaximumWidth(90);
    invoice->setEnabled(false);
    QDateEdit *invoiceDate = addDate(QStringLiteral("Fechafac"), QStringLiteral("Fechafac"), row);
    invoiceDate->setEnabled(false);
    QLineEdit *invoiceSeries = addLine(QStringLiteral("Serief"), QStringLiteral("Serief"), row);
    invoiceSeries->setMaximumWidth(30);
    invoiceSeries->setEnabled(false);
    shown(QStringLiteral("Factura"), invoice);
    layout->addWidget(invoiceSeries);
    shown(QStringLiteral("Fecha Factura"), invoiceDate);
    layout->addSpacing(12);
    shown(QStringLiteral("Fecha cierre"), addDate(QStringLiteral("Fechafab"), QStringLiteral("Fechafab"), row));
    QDateEdit *delivery = addDate(QStringLiteral("Fechae"), QStringLiteral("Fechae"), row);
    QTimeEdit *deliveryTime = addTime(QStringLiteral("Horae"), QStringLiteral("Horae"), row);
    shown(QStringLiteral("Fecha entrega teorica"), delivery);
    shown(QStringLiteral("Hora entrega teorica"), deliveryTime);
    // These lie outside the header group, so applyReadOnly enables and disables them on their own.
    m_deliveryControls = {delivery, deliveryTime};
    layout->addStretch(1);
    return row;
}

QWidget *Tdlgalb::buildDetailPage()
{
    // The lines, and beside them the records of the current line.
    auto *page = new QWidget(m_pages);
    auto *columns = new QHBoxLayout(page);
    columns->setContentsMargins(2, 2, 2, 2);
    columns->setSpacing(4);
    auto *layout = new QVBoxLayout;
    layout->setSpacing(2);
    auto *batchLayout = new QVBoxLayout;
    batchLayout->setSpacing(2);
    columns->addLayout(layout, 3);
    columns->addLayout(batchLayout, 2);

    m_linesGrid = newGrid(m_linesModel, QStringLiteral("gridlineas"), page);
    // The filter catches focus and Return on the lines grid; see eventFilter.
    m_linesGrid->installEventFilter(this);
    // Moving the grid's row moves the lines cursor and with it the batch records shown.
    connect(m_linesGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { lineRowChanged(); });
    layout->addWidget(m_linesGrid, 1);
    auto *lineButtons = new QHBoxLayout;
    connect(addButton(QStringLiteral("mas"), QStringLiteral("+"), page), &QPushButton::clicked, this,
            qOverload<>(&Tdlgalb::addLine));
    connect(addButton(QStringLiteral("menos"), QStringLiteral("-"), page), &QPushButton::clicked, this,
            &Tdlgalb::deleteLine);
    connect(addButton(QStringLiteral("editar"), QStringLiteral("Editar"), page), &QPushButton::clicked, this,
            &Tdlgalb::editLine);
    lineButtons->addWidget(button(QStringLiteral("mas")));
    lineButtons->addWidget(button(QStringLiteral("menos")));
    lineButtons->addWidget(button(QStringLiteral("editar")));
    // After each navigator move, the callback puts the grid's row back on the cursor's record.
    m_linesNavigator = new RecordNavigator(*m_lines, [this] { showCurrent(m_linesGrid, m_linesModel); }, page);
    keepFourMoves(m_linesNavigator);
    lineButtons->addWidget(m_linesNavigator);
    lineButtons->addStretch(1);
    layout->addLayout(lineButtons);

    m_batchesGrid = newGrid(m_batchesModel, QStringLiteral("gridlote"), page);
    // A double-click runs the same command as "Editar" under the batch grid.
    connect(m_batchesGrid, &QTableView::doubleClicked, this, &Tdlgalb::editBatch);
    batchLayout->addWidget(m_batchesGrid, 1);
    auto *batchButtons = new QHBoxLayout;
    connect(addButton(QStringLiteral("masl"), QStringLiteral("+"), page), &QPushButton::clicked, this,
            &Tdlgalb::addBatch);
    connect(addButton(QStringLiteral("menosl"), QStringLiteral("-"), page), &QPushButton::clicked, this,
            &Tdlgalb::deleteBatch);
    connect(addButton(QStringLiteral("editarl"), QStringLiteral("Editar"), page), &QPushButton::clicked, this,
            &Tdlgalb::editBatch);
    batchButtons->addWidget(button(QStringLiteral("masl")));
    batchButtons->addWidget(button(QStringLiteral("menosl")));
    batchButtons->addWidget(button(QStringLiteral("editarl")));
    m_batchesNavigator
        = new RecordNavigator(*m_batches, [this] { showCurrent(m_batchesGrid, m_batchesModel); }, page);
    keepFourMoves(m_batchesNavigator);
    batchButtons->addWidget(m_batchesNavigator);
    batchButtons->addStretch(1);
    batchLayout->addLayout(batchButtons);
    return page;
}

QWidget *Tdlgalb::buildTeethPage()
{
    auto *page = new Odontogram(binder(), m_pages);
    // A copy of the odontogram's list, searched by tooth().
    m_teeth = page->teeth();
    return page;
}

QWidget *Tdlgalb::buildTotals()
{
    auto *area = new QGroupBox(body());
    area->setObjectName(QStringLiteral("totales"));
    auto *grid = new QGridLayout(area);
    const QStringList titles = {QStringLiteral(" % "), QStringLiteral("Bases Imp."), QStringLiteral("Cuotas Iva"),
                                QStringLiteral("R.E."), QStringLiteral("TOTALES")};
    for (int c = 0; c < titles.size(); ++c)
        grid->addWidget(new QLabel(titles.at(c), area), 0, c, Qt::AlignCenter);
    const auto cell = [this, area](const QString &field) {
        auto *edit = new QLineEdit(area);
        edit->setObjectName(QStringLiteral("tot_") + field);
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        edit->setAlignment(Qt::AlignRight);
        edit->setMaximumWidth(90);
        m_totals.append({edit, field});
        return edit;
    };
    // Rows 1 to 3 show one tax band each. Row 2, for example, shows fields Iva2, Base2, iiva2,
    // ire2 and total2; row 4 holds the note's total.
    for (int i = 1; i <= 3; ++i) {
        const QString n = QString::number(i);
        grid->addWidget(cell(QStringLiteral("Iva") + n), i, 0);
        grid->addWidget(cell(QStringLiteral("Base") + n), i, 1);
        grid->addWidget(cell(QStringLiteral("iiva") + n), i, 2);
        grid->addWidget(cell(QStringLiteral("ire") + n), i, 3);
        grid->addWidget(cell(QStringLiteral("total") + n), i, 4);
    }
    grid->addWidget(new QLabel(QStringLiteral("IMPORTE ALBARAN"), area), 4, 3, Qt::AlignRight);
    grid->addWidget(cell(QStringLiteral("total")), 4, 4);
    return area;
}

QWidget *Tdlgalb::buildCommands()
{
    auto *panel = new QWidget(body());
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    QPushButton *close = addButton(QStringLiteral("bclose"), QStringLiteral("Cerrar albarán"), panel);
    connect(close, &QPushButton::clicked, this, &Tdlgalb::closeNote);
    layout->addWidget(close);
    // The invoice editor belongs to invoicing: the command is there once
    // it is registered.
    QPushButton *invoice = addButton(QStringLiteral("bfra"), QStringLiteral("Facturar albarán"), panel);
    // Only the registry is checked here; applyReadOnly also needs Factura to be 0.
    invoice->setEnabled(NoteInvoiceOpener::available());
    connect(invoice, &QPushButton::clicked, this, &Tdlgalb::invoiceNote);
    layout->addWidget(invoice);
    QPushButton *print = addButton(QStringLiteral("bprn"), QStringLiteral("Imprimir albarán"), panel);
    connect(print, &QPushButton::clicked, this, &Tdlgalb::printNote);
    layout->addWidget(print);
    QPushButton *declaration = addButton(QStringLiteral("btconf"), QStringLiteral("Imprimir declaración conformidad"), panel);
    connect(declaration, &QPushButton::clicked, this, &Tdlgalb::printDeclaration);
    layout->addWidget(declaration);
    layout->addStretch(1);
    return panel;
}

// A linear search by object name; null for a name never added.
QPushButton *Tdlgalb::button(const QString &name) const
{
    for (QPushButton *b : m_buttons) {
        if (b->objectName() == name)
            return b;
    }
    return nullptr;
}

// Returns the text shown, not the field's value; an unknown field gives an empty string.
QString Tdlgalb::totalText(const QString &field) const
{
    for (const auto &t : m_totals) {
        if (t.second == field)
            return t.first->text();
    }
    return QString();
}

// The same search as Odontogram::tooth, over this editor's copy of the list.
QCheckBox *Tdlgalb::tooth(int number) const
{
    for (QCheckBox *box : m_teeth) {
        if (box->objectName() == QStringLiteral("o%1").arg(number))
            return box;
    }
    return nullptr;
}

QString Tdlgalb::priceList() const
{
    return m_boxes->priceList();
}

// ------------------------------------------------------------------ showing --

void Tdlgalb::focusOnShow()
{
    // The price list is refreshed first, then the read-only state is taken from the record, and
    // only then are the grids and controls reloaded.
    m_boxes->refreshPriceList();
    m_readOnly = DeliveryNotes::isReadOnly(table().record());
    applyReadOnly();
    reloadDetails();
    reloadControls();
    if (m_isNew) {
        m_number->setFocus(Qt::OtherFocusReason);
        return;
    }
    // An existing note's number can no longer change. Focusing the lines grid lets the event
    // filter run enterLines once the focus settles, if the editor is visible.
    m_number->setEnabled(false);
    m_linesGrid->setFocus(Qt::OtherFocusReason);
}

// After a refused store, a new note goes back to its number and an existing one to its date.
void Tdlgalb::focusAfterRefusedClose()
{
    (m_isNew ? static_cast<QWidget *>(m_number) : m_date)->setFocus(Qt::OtherFocusReason);
}

// Disabling the header group disables all its children, the notes panel too; the code boxes and
// the delivery row are told separately.
void Tdlgalb::applyReadOnly()
{
    const bool writable = !m_readOnly;
    m_headerGroup->setEnabled(writable);
    m_boxes->setReadOnly(m_readOnly);
    for (QWidget *w : std::as_const(m_deliveryControls))
        w->setEnabled(writable);
    for (const QString &name : {QStringLiteral("mas"), QStringLiteral("menos"), QStringLiteral("editar"),
                                QStringLiteral("masl"), QStringLiteral("menosl"), QStringLiteral("editarl"),
                                QStringLiteral("bclose")})
        button(name)->setEnabled(writable);
    // The invoice command ignores the read-only state: it needs the registered editor and a
    // Factura of 0.
    button(QStringLiteral("bfra"))->setEnabled(NoteInvoiceOpener::available()
                                               && table().asFloat(QStringLiteral("Factura")) == 0.0);
    // A read-only note has no OK, and Cancel reads "Cerrar".
    okButton()->setVisible(writable);
    cancelButton()->setText(writable ? QStringLiteral("Cancelar") : QStringLiteral("Cerrar"));
}

void Tdlgalb::loadTimes()
{
    for (const auto &[edit, field] : std::as_const(m_times)) {
        const QTime time = table().value(field).toTime();
        edit->setProperty("loading", true);
        // A null or invalid value shows midnight, which the special text shows as blank.
        edit->setTime(time.isValid() ? time : QTime(0, 0));
        edit->setProperty("loading", false);
    }
}

void Tdlgalb::showTotals()
{
    const Record &note = table().record();
    for (const auto &[edit, field] : std::as_const(m_totals)) {
        const double value = note.asFloat(field);
        // The Iva fields are rates shown as plain numbers; the others are amounts in money format.
        edit->setText(field.startsWith(QStringLiteral("Iva")) ? Record::plainText(FieldType::Float, value)
                                                              : SpanishFormat::formatMoney(value));
    }
}

void Tdlgalb::reloadControls()
{
    // The binder goes first; the times, totals and protocol label are filled after it, since the
    // binder does not cover them.
    binder().load();
    loadTimes();
    showTotals();
    QString protocol;
    // Code 0 skips the look-up. Code 0, an unknown code and a failed look-up all leave the label
    // empty.
    const double code = table().asFloat(QStringLiteral("protocolo"));
    if (code != 0.0) {
        try {
            protocol = HeaderLookups::name(table().database(), HeaderLookups::Master::Protocol, code).value_or(QString());
        } catch (const DatabaseError &) {
            // Only a name shown beside its code.
        }
    }
    m_protocolName->setText(protocol);
}

void Tdlgalb::reloadDetails()
{
    // Pending edits of the batches and lines are cancelled before the lines are refreshed. An
    // error is shown, but the grids are still resynced.
    try {
        if (isEditing(*m_lines))
            m_lines->cancel();
        if (isEditing(*m_batches))
            m_batches->cancel();
        m_lines->refresh();
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    showCurrent(m_linesGrid, m_linesModel);
    m_batchesModel->reload();
    showCurrent(m_batchesGrid, m_batchesModel);
}

void Tdlgalb::lineRowChanged()
{
    const QModelIndex current = m_linesGrid->currentIndex();
    // While a line is being edited, a row change does not move its cursor away.
    if (!current.isValid() || isEditing(*m_lines))
        return;
    try {
        // Moving the lines cursor changes which batch records the detail cursor holds; the batch
        // grid is reloaded after it.
        m_lines->gotoBookmark(m_linesModel->bookmarkAt(current.row()));
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    m_batchesModel->reload();
    showCurrent(m_batchesGrid, m_batchesModel);
}

void Tdlgalb::showNotes(bool shown)
{
    m_notesPanel->setVisible(shown);
    if (shown) {
        m_notesPanel->raise();
        // The memo is the panel's only QPlainTextEdit.
        m_notesPanel->findChild<QPlainTextEdit *>()->setFocus(Qt::OtherFocusReason);
    }
}

void Tdlgalb::message(const QString &text)
{
    PromptService::instance().showMessage(QStringLiteral("Atención"), text, PromptService::Icon::Warning);
}

// ------------------------------------------------------------ the header --

bool Tdlgalb::storeHeader()
{
    // The header is stored only when it has a pending change, then put back in edit state so
    // further changes need no extra call.
    TableComponent &header = table();
    try {
        if (isEditing(header))
            DocumentHeaders::store(header, noteKind(), m_proposed);
        header.edit();
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        focusAfterRefusedClose();
        return false;
    }
    // Once stored, the number box is disabled, so a stored note's number cannot be changed here.
    if (m_isNew) {
        // Stored: the number is the note's from now on.
        m_isNew = false;
        m_number->setEnabled(false);
    }
    return true;
}

bool Tdlgalb::enterLines()
{
    // A guard against re-entry from the focus handling; the rollback clears the flag on every
    // return.
    if (m_entering)
        return false;
    const QScopedValueRollback<bool> entering(m_entering, true);
    TableComponent &header = table();
    // A header numbered 0 cannot take lines, so the number box gets the focus back.
    if (header.asFloat(kNumber) == 0.0) {
        message(DeliveryNotes::invalidNumberMessage());
        m_number->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // A header whose Marca is "F" is not stored again, and its lines may still be entered.
    if (header.asString(kMark) != QStringLiteral("F")) {
        if (!storeHeader())
            return false;
        reloadDetails();
        reloadControls();
    }
    return true;
}

// Pending batch and line edits are dropped, detail before master. The header is stored when it
// changed and re-read otherwise, then edited again. Grids and controls reload even after an error.
void Tdlgalb::afterLineChange()
{
    TableComponent &header = table();
    try {
        if (isEditing(*m_batches))
            m_batches->cancel();
        if (isEditing(*m_lines))
            m_lines->cancel();
        // The header's own changes go with the line; its bases are read
        // again as the line's transaction left them.
        if (header.isModified())
            DocumentHeaders::store(header, noteKind(), m_proposed);
        else
            header.cancel();
        header.edit();
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    reloadDetails();
    reloadControls();
}

// With no current index the first row is used; the result is whether the cursor reached that
// record.
bool Tdlgalb::currentLine()
{
    if (m_linesModel->rowCount() == 0)
        return false;
    QModelIndex current = m_linesGrid->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    try {
        return m_lines->gotoBookmark(m_linesModel->bookmarkAt(row));
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        return false;
    }
}

bool Tdlgalb::currentBatch()
{
    if (m_batchesModel->rowCount() == 0)
        return false;
    QModelIndex current = m_batchesGrid->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    try {
        return m_batches->gotoBookmark(m_batchesModel->bookmarkAt(row));
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        return false;
    }
}

// ---------------------------------------------------------------- lines --

void Tdlgalb::addLine()
{
    // Read-only notes and a refused enterLines add nothing.
    if (m_readOnly || !enterLines())
        return;
    m_linesGrid->setFocus(Qt::OtherFocusReason);
    TableComponent &header = table();
    TableComponent &lines = *m_lines;
    try {
        const double next = lines.lastValue(kLineNumber).toDouble() + 1;
        const Record parameters = DocumentParameters::read(header.database());
        lines.append();
        lines.setValue(kSeries, header.asString(kSeries));
        lines.setValue(kNumber, header.asFloat(kNumber));
        lines.setValue(kLineNumber, next);
        lines.setValue(QStringLiteral("Cantidad"), 0.0);
        // A new line starts with no quantity and the VAT rate Ivan from the parameters.
        lines.setValue(QStringLiteral("Iva"), parameters.asFloat(QStringLiteral("Ivan")));
    } catch (const DatabaseError &e) {
        // A failed append is cancelled so no half-filled line stays pending.
        if (isEditing(lines))
            lines.cancel();
        PromptService::instance().showError(e);
        return;
    }
    // Refreshed because a clinic box may have changed the header's clinic, and with it the price
    // list.
    m_boxes->refreshPriceList();
    Tdlgalb1 editor(m_session, lines, header.record(), m_boxes->priceList(), this);
    ModalRunner::run(editor);
    // Runs whatever the editor ended with, so the grids and totals match what was stored.
    afterLineChange();
}

void Tdlgalb::editLine()
{
    // The checks run in order, so with no lines the header is not stored and no line is touched.
    if (m_readOnly || m_linesModel->rowCount() == 0 || !enterLines() || !currentLine())
        return;
    TableComponent &lines = *m_lines;
    try {
        lines.edit();
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        return;
    }
    m_boxes->refreshPriceList();
    Tdlgalb1 editor(m_session, lines, table().record(), m_boxes->priceList(), this);
    ModalRunner::run(editor);
    afterLineChange();
}

void Tdlgalb::deleteLine()
{
    if (m_readOnly || m_linesModel->rowCount() == 0 || !enterLines() || !currentLine())
        return;
    if (!StandardQuestions::confirmDelete())
        return;
    // The line's keys are read before removing it, while the cursor still stands on it.
    const Record line = m_lines->record();
    try {
        // A DatabaseError is dropped without a message, and afterLineChange still runs.
        DocumentLines::remove(noteKind(), table().database(), line.asString(kSeries), line.asFloat(kNumber),
                              line.asFloat(kLineNumber));
    } catch (const DatabaseError &) {
        // Rolled back whole; the grids show what stands.
    }
    afterLineChange();
}

// ---------------------------------------------------------------- batches --

void Tdlgalb::addBatch()
{
    // A batch record needs a line: currentLine moves the lines cursor so the keys read below are
    // that line's.
    if (m_readOnly || m_linesModel->rowCount() == 0 || !enterLines() || !currentLine())
        return;
    TableComponent &records = *m_batches;
    const Record line = m_lines->record();
    try {
        BatchRecords::appendFor(records, line.asString(kSeries), line.asFloat(kNumber), line.asFloat(kLineNumber));
    } catch (const DatabaseError &e) {
        if (isEditing(records))
            records.cancel();
        PromptService::instance().showError(e);
        return;
    }
    Tdlgalb2 editor(m_session, records, this);
    ModalRunner::run(editor);
    afterLineChange();
}

void Tdlgalb::editBatch()
{
    // A closed or invoiced note's records are only read.
    if (m_readOnly || m_batchesModel->rowCount() == 0 || !enterLines() || !currentLine() || !currentBatch())
        return;
    TableComponent &records = *m_batches;
    try {
        records.edit();
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        return;
    }
    Tdlgalb2 editor(m_session, records, this);
    ModalRunner::run(editor);
    afterLineChange();
}

void Tdlgalb::deleteBatch()
{
    if (m_readOnly || m_batchesModel->rowCount() == 0 || !enterLines() || !currentLine() || !currentBatch())
        return;
    if (!StandardQuestions::confirmDelete())
        return;
    try {
        // Removes the batch record the cursor is on; afterLineChange runs even when this fails.
        BatchRecords::remove(*m_batches);
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    afterLineChange();
}

// ----------------------------------------------------------------- closing --

void Tdlgalb::printNote()
{
    // A new note is stored under its number before it is printed.
    if (m_isNew && !enterLines())
        return;
    // Opens the print dialog on the note's series and number with this editor as parent.
    DocumentPrintDialog::open(m_session, QStringLiteral("Tdlgalbprn"), table().asString(kSeries), table().asFloat(kNumber), this);
}

void Tdlgalb::printDeclaration()
{
    if (m_isNew && !enterLines())
        return;
    try {
        // The summary is stored and the header edited again before the declaration dialog opens.
        DeliveryNotes::storeBatchSummary(table());
        table().edit();
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        return;
    }
    DocumentPrintDialog::open(m_session, QStringLiteral("Tdlgconfprn"), table().asString(kSeries), table().asFloat(kNumber), this);
}

void Tdlgalb::closeNote()
{
    // Unlike the list's command, a refusal here gives a message.
    if (!DeliveryNotes::canClose(table().record())) {
        message(DeliveryNotes::closeRefusedMessage());
        return;
    }
    PromptService &prompts = PromptService::instance();
    if (!prompts.askYesNo(QStringLiteral("Atención"), DeliveryNotes::closeQuestion(), PromptService::Icon::Question,
                          PromptService::Answer::Yes)
        || !prompts.askYesNo(QStringLiteral("Atención"), DeliveryNotes::closeConfirmQuestion(),
                             PromptService::Icon::Question, PromptService::Answer::Yes))
        return;
    // A new note is stored under its number before it is closed.
    if (m_isNew && !enterLines())
        return;
    try {
        // The header is edited again after closing, and the read-only state is then recomputed
        // from the updated record.
        DeliveryNotes::close(table(), DeliveryNotes::CloseFrom::Editor);
        table().edit();
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        return;
    }
    m_readOnly = DeliveryNotes::isReadOnly(table().record());
    applyReadOnly();
    reloadControls();
}

void Tdlgalb::invoiceNote()
{
    const Record note = table().record();
    // A refusal gives a message and no question.
    if (!DeliveryNotes::canInvoice(note)) {
        message(DeliveryNotes::invoiceRefusedMessage());
        return;
    }
    if (!PromptService::instance().askYesNo(QStringLiteral("Atención"), DeliveryNotes::invoiceQuestion(),
                                            PromptService::Icon::Question, PromptService::Answer::Yes))
        return;
    // The invoice editor runs modally with this editor as parent; the note goes as a one-element
    // list.
    const bool invoiced = NoteInvoiceOpener::open(
        m_session,
        {NoteSelection::resultText({note.asString(QStringLiteral("Serie")), note.asFloat(QStringLiteral("Albaran"))})},
        this);
    if (invoiced)
        message(DeliveryNotes::invoicedMessage());
    // The note editor closes in every case; what it showed of the note is
    // dropped (the invoice has changed the note meanwhile).
    if (isEditing(table()))
        table().cancel();
    // QDialog::done is called directly, so Tdlgalb::done's checks and store do not run on this
    // path.
    QDialog::done(QDialog::Rejected);
}

void Tdlgalb::done(int result)
{
    // Anything but an accept goes to TWndDatos::done without checks or store.
    if (result != QDialog::Accepted) {
        TWndDatos::done(result);
        return;
    }
    // The look-up of the box that has the focus must succeed before anything is stored.
    if (!m_boxes->checkFocused())
        return;
    // A new note numbered 0 keeps the dialog open, with the focus on its number.
    if (m_isNew && table().asFloat(kNumber) == 0.0) {
        message(DeliveryNotes::invalidNumberMessage());
        m_number->setFocus(Qt::OtherFocusReason);
        return;
    }
    TableComponent &header = table();
    try {
        if (isEditing(header))
            DocumentHeaders::store(header, noteKind(), m_proposed);
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        focusAfterRefusedClose();
        return;
    }
    // Calls QDialog::done directly, so TWndDatos::done does not run on an accept.
    QDialog::done(result);
}

bool Tdlgalb::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_linesGrid) {
        // The focus is ignored during enterLines itself and while the editor is hidden.
        if (event->type() == QEvent::FocusIn && !m_entering && isVisible()) {
            // Once the focus change is over: the message and the refocus
            // of a refused entry do not run inside it.
            // Nothing while a line or a record of it is in its editor: the
            // command that opened it stored the header already.
            QTimer::singleShot(0, this, [this] {
                // Re-checked when the timer fires, since the focus or the editing state may have
                // changed meanwhile.
                if (isVisible() && m_linesGrid->hasFocus() && !isEditing(*m_lines) && !isEditing(*m_batches))
                    enterLines();
            });
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Return or Enter edits the current line when allowed and is consumed either way, so
            // the grid does not receive it.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (button(QStringLiteral("editar"))->isEnabled())
                    editLine();
                return true;
            }
        }
    }
    return TWndDatos::eventFilter(watched, event);
}

} // namespace molvar
