/*
 * Edits a direct invoice header on the given cursor, together with its lines ("lfra") and each
 * line's batches ("carac") on linked cursors, plus an odontogram page and print commands. Controls
 * are bound to header fields through `binder()`, and `reloadControls` refreshes them all, the time
 * boxes and the amounts; lookups and the header code boxes call it after writing fields. Every
 * change to lines or batches first passes `enterLines` and `storeHeader`, then runs a modal
 * editor, then `afterLineChange` posts or cancels the header and reloads grids and controls. A
 * stored invoice that `IssuedInvoiceGuard` reports as locked gets its number, date, clinic and
 * discount made read-only, and the event filter refuses typing into them.
 */
#include "tdlgfradir.h"

#include "documentprintdialog.h"
#include "printeddocument.h"
#include "templatecatalog.h"

#include "compactgrid.h"

#include "batchrecords.h"
#include "codebox.h"
#include "companysession.h"
#include "databaseerror.h"
#include "directinvoices.h"
#include "issuedinvoiceguard.h"
#include "documentkind.h"
#include "documentparameters.h"
#include "fieldbinder.h"
#include "headercodeboxes.h"
#include "headerlookups.h"
#include "invoiceseries.h"
#include "leavefieldcheck.h"
#include "modalrunner.h"
#include "odontogram.h"
#include "promptservice.h"
#include "record.h"
#include "recordnavigator.h"
#include "spanishformat.h"
#include "standardquestions.h"
#include "tablecomponent.h"
#include "tablemodel.h"
#include "tdlgfra2.h"
#include "tdlgfras1.h"
#include "tdm1.h"

#include <QCheckBox>
#include <QComboBox>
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
#include <QVBoxLayout>

namespace molvar {

namespace {

// These field names are read from both header and line records. A line is addressed by series,
// number and line number, as `deleteLine` and `addBatch` show.
const QString kSeries = QStringLiteral("SERIE");
const QString kNumber = QStringLiteral("Numfra");
const QString kLineNumber = QStringLiteral("numlin");

// Edit and Insert both count as editing. A cursor in either state is cancelled before the details
// are reloaded, and row moves are ignored while the lines cursor is in one.
bool isEditing(const TableComponent &table)
{
    return table.state() == TableComponent::State::Edit || table.state() == TableComponent::State::Insert;
}

// The same rule as elsewhere: only Money columns align right, so "PRECIO" and "importe" do while
// "CANTIDAD" stays left.
GridColumn column(const QString &field, const QString &title = QString(),
                  GridColumn::Format format = GridColumn::Format::Text)
{
    const bool right = format == GridColumn::Format::Money;
    return {field, title, right ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter, format};
}

QTableView *newGrid(TableModel *model, const QString &name, QWidget *parent)
{
    auto *grid = new CompactGrid(parent);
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
    // Buttons are looked up by their hint, and a hint the navigator lacks is simply skipped.
    for (const QString &hint : {QStringLiteral("Diez atrás"), QStringLiteral("Diez adelante"),
                                QStringLiteral("Marcar"), QStringLiteral("Ir a la marca")}) {
        if (QToolButton *b = navigator->button(hint))
            b->hide();
    }
}

// Unlike moving to the first row, this keeps the cursor's own position by looking up its bookmark
// among the reloaded rows. A missing bookmark, for example after a delete, falls back to row 0. An
// empty model sets no current index.
void showCurrent(QTableView *grid, TableModel *model)
{
    model->reload();
    int row = model->locateRow(model->component().bookmark());
    if (row < 0 && model->rowCount() > 0)
        row = 0;
    if (row >= 0)
        grid->setCurrentIndex(model->index(row, 0));
}

} // namespace

Tdlgfradir::Tdlgfradir(CompanySession &session, TableComponent &header, QWidget *parent)
    : TWndDatos(header, parent)
    , m_session(session)
    , m_isNew(header.state() == TableComponent::State::Insert)
    , m_proposed(header.asFloat(kNumber))
{
    setObjectName(QStringLiteral("Tdlgfradir"));
    setWindowTitle(QStringLiteral("Factura directa"));

    Tdm1 &module = *session.company();
    // Lines are linked to the header and batches to the current line, so the lines cursor must be
    // positioned before the batches are reloaded.
    m_lines = module.openCursor(QStringLiteral("lfra"), &header);
    m_batches = module.openCursor(QStringLiteral("carac"), m_lines.get());
    m_linesModel = new TableModel(*m_lines,
                                  {column(QStringLiteral("REF"), QStringLiteral("Ref")),
                                   column(QStringLiteral("NOMBRE"), QStringLiteral("Concepto")),
                                   column(QStringLiteral("CANTIDAD"), QStringLiteral("Cantidad")),
                                   column(QStringLiteral("PRECIO"), QStringLiteral("Precio"), GridColumn::Format::Money),
                                   column(QStringLiteral("DTO"), QStringLiteral("%Dto")),
                                   column(QStringLiteral("importe"), QStringLiteral("Importe"),
                                          GridColumn::Format::Money)},
                                  this);
    m_batchesModel = new TableModel(*m_batches,
                                    {column(QStringLiteral("codigo"), QStringLiteral("Código")),
                                     column(QStringLiteral("Descripcion")), column(QStringLiteral("Distribuidor")),
                                     column(QStringLiteral("Marca")), column(QStringLiteral("Modelo")),
                                     column(QStringLiteral("Lote"))},
                                    this);
    // Created before `buildHeader`, which asks it for the master boxes. Its reload callback
    // refreshes every control after it writes fields.
    m_boxes = new HeaderCodeBoxes(session, *this, DirectInvoices::kind());
    m_boxes->setReload([this] { reloadControls(); });

    // Tight margins: the whole editor opens on a 1366x768 screen.
    auto *layout = new QVBoxLayout(body());
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(buildHeader());
    layout->addWidget(buildAmounts());
    m_pages = new QTabWidget(body());
    m_pages->setObjectName(QStringLiteral("paginas"));
    m_pages->addTab(buildDetailPage(), QStringLiteral(" Detalle factura "));
    // The odontogram shares this window's binder, so its changes also mark the invoice as changed
    // and refresh the amounts.
    m_teeth = new Odontogram(binder(), m_pages);
    m_pages->addTab(m_teeth, QStringLiteral(" Odontograma anatomico "));
    // The print commands beside the pages, so the editor opens whole on a
    // 1366x768 screen.
    auto *lower = new QHBoxLayout;
    lower->addWidget(m_pages, 1);
    lower->addWidget(buildCommands());
    layout->addLayout(lower, 1);

    // Any bound change sets `m_userChanged`, and `done()` reads it so that an untouched new
    // invoice closes without a question.
    connect(&binder(), &FieldBinder::fieldChanged, this, [this] {
        m_userChanged = true;
        showAmounts();
    });

    // For a new invoice, a database error while listing the series leaves the combo empty. No
    // series is then applied, and the number stays as proposed at construction.
    if (m_isNew) {
        try {
            for (const InvoiceSeries::Entry &entry : InvoiceSeries::entries(header.database()))
                m_series->addItem(entry.text, entry.code);
        } catch (const DatabaseError &e) {
            PromptService::instance().showError(e);
        }
        // `activated` fires only on the user's choice, so the programmatic `applySeries(0)` below
        // is not applied twice.
        connect(m_series, &QComboBox::activated, this, &Tdlgfradir::applySeries);
        if (m_series->count() > 0)
            applySeries(0);
    } else {
        // An existing invoice keeps its series, so the combo is hidden and only the lock check
        // remains.
        m_series->hide();
        lockWhenRegistered();
    }
}

Tdlgfradir::~Tdlgfradir() = default;

void Tdlgfradir::lockWhenRegistered()
{
    try {
        // The series is trimmed before the lookup. On a database error the message is shown and
        // `m_registered` keeps its previous value.
        m_registered = IssuedInvoiceGuard::isLocked(table().database(), table().asString(QStringLiteral("SERIE")).trimmed(),
                                                    table().asFloat(kNumber));
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    if (!m_registered)
        return;
    // What the registration record covers is read-only; a key typed into
    // one of those boxes says why (IssuedInvoiceGuard refuses the change
    // when the header is stored anyway).
    m_date->setReadOnly(true);
    m_clinic->setReadOnly(true);
    m_discount->setReadOnly(true);
    m_number->setReadOnly(true);
    // Each locked box gets the guard's message as tooltip and this window as event filter, where
    // `eventFilter` refuses the editing keys.
    for (QWidget *box : lockedBoxes()) {
        box->setToolTip(IssuedInvoiceGuard::lockedMessage());
        box->installEventFilter(this);
    }
}

QList<QWidget *> Tdlgfradir::lockedBoxes() const
{
    // The clinic CodeBox contributes its inner edit, because that widget receives the key presses.
    return {m_number, m_date, m_clinic->edit(), m_discount};
}

// ---------------------------------------------------------------- building --

QPushButton *Tdlgfradir::addButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    // With autoDefault off, Return in a box does not press one of these buttons. Registering in
    // `m_buttons` lets `button(name)` find the button by its object name.
    b->setAutoDefault(false);
    m_buttons.append(b);
    return b;
}

QLineEdit *Tdlgfradir::addLine(const QString &name, const QString &field, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    binder().bindLineEdit(edit, field);
    return edit;
}

QDateEdit *Tdlgfradir::addDate(const QString &name, const QString &field, QWidget *parent)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(name);
    edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edit->setCalendarPopup(true);
    binder().bindDateEdit(edit, field);
    return edit;
}

QTimeEdit *Tdlgfradir::addTime(const QString &name, const QString &field, QWidget *parent)
{
    // The binder has no time controls: the box writes its field itself.
    // Midnight, the minimum, stands for no time.
    auto *edit = new QTimeEdit(parent);
    edit->setObjectName(name);
    edit->setDisplayFormat(QStringLiteral("HH:mm"));
    edit->setMinimumTime(QTime(0, 0));
    edit->setSpecialValueText(QStringLiteral(" "));
    connect(edit, &QTimeEdit::timeChanged, this, [this, edit, field](QTime time) {
        // Writes are skipped while the binder loads and while `loadTimes` sets the box, so loading
        // neither writes the field back nor counts as a user change.
        if (binder().isLoading() || edit->property("loading").toBool())
            return;
        try {
            // Midnight is written as a null value, and any other time is stored as it is.
            table().setValue(field, time == QTime(0, 0) ? QVariant() : QVariant(time));
            m_userChanged = true;
        } catch (const DatabaseError &e) {
            PromptService::instance().showError(e);
        }
    });
    m_times.append({edit, field});
    return edit;
}

// Stops at the first field that fails, leaving the earlier fields set, and returns false.
// `m_userChanged` is set only when every field was written.
bool Tdlgfradir::setValues(const QList<QPair<QString, QVariant>> &values)
{
    try {
        for (const auto &v : values)
            table().setValue(v.first, v.second);
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        return false;
    }
    m_userChanged = true;
    return true;
}

CodeBox *Tdlgfradir::newBox(const QString &name, const QString &field, QWidget *parent)
{
    auto *box = new CodeBox(name, cancelButton(), parent);
    binder().bindLineEdit(box->edit(), field);
    // Registered so that `done()` can check every box this window built itself before closing.
    m_ownBoxes.append(box);
    return box;
}

void Tdlgfradir::buildClinicBox(QWidget *parent)
{
    m_clinic = newBox(QStringLiteral("vdentista"), QStringLiteral("Dentista"), parent);
    m_clinic->setPicker(
        m_session, QStringLiteral("Tbrwdentista"), SelectionValues::Kind::Clinic,
        [this](const SelectionValues &values) {
            constexpr auto kind = SelectionValues::Kind::Clinic;
            setValues({{QStringLiteral("Dentista"), values.number(kind)}, {QStringLiteral("Razonsoc"), values.name(kind)}});
            reloadControls();
        },
        QStringLiteral("Selección clinica"));
    // Returns false after showing the reason when the lookup fails or the number matches no
    // clinic. Otherwise it fills Razonsoc from the clinic found and returns true.
    m_clinic->setCheck([this] {
        std::optional<HeaderLookups::Clinic> clinic;
        try {
            clinic = HeaderLookups::clinic(table().database(), table().asFloat(QStringLiteral("Dentista")));
        } catch (const DatabaseError &e) {
            PromptService::instance().showError(e);
            return false;
        }
        if (!clinic) {
            error(DirectInvoices::unknownClinicMessage());
            return false;
        }
        setValues({{QStringLiteral("Razonsoc"), clinic->name}});
        reloadControls();
        return true;
    });
}

void Tdlgfradir::buildPatientBox(QWidget *parent)
{
    m_patient = newBox(QStringLiteral("vpaciente"), QStringLiteral("Codpaciente"), parent);
    m_patient->setPicker(
        m_session, QStringLiteral("Tbrwcli"), SelectionValues::Kind::ClientPatient,
        [this](const SelectionValues &values) {
            constexpr auto kind = SelectionValues::Kind::ClientPatient;
            // The patient code field holds text, so the picked number is converted with
            // `Record::plainText` before it is written.
            setValues({{QStringLiteral("Codpaciente"), Record::plainText(FieldType::Float, values.number(kind))},
                       {QStringLiteral("Paciente"), values.name(kind)}});
            reloadControls();
        },
        QStringLiteral("Selección paciente"));
    m_patient->setCheck([this] {
        std::optional<HeaderLookups::Patient> patient;
        try {
            // An empty code is no patient.
            patient = HeaderLookups::patient(table().database(), table().asString(QStringLiteral("Codpaciente")).trimmed());
        } catch (const DatabaseError &e) {
            PromptService::instance().showError(e);
            return false;
        }
        if (!patient) {
            error(HeaderLookups::unknownPatientMessage());
            return false;
        }
        // The code written back comes from the lookup, so the field holds the form the lookup
        // returned rather than what was typed. An invalid birth date is stored as null.
        setValues({{QStringLiteral("Codpaciente"), patient->code},
                   {QStringLiteral("Paciente"), patient->name},
                   {QStringLiteral("Fechanac"), patient->birthDate.isValid() ? QVariant(patient->birthDate) : QVariant()}});
        reloadControls();
        return true;
    });
}

void Tdlgfradir::buildPrescriberBox(QWidget *parent)
{
    m_prescriber = newBox(QStringLiteral("vprescriptor"), QStringLiteral("nprescriptor"), parent);
    m_prescriber->setPicker(
        m_session, QStringLiteral("Tbrwprescrip"), SelectionValues::Kind::Prescriber,
        [this](const SelectionValues &values) {
            constexpr auto kind = SelectionValues::Kind::Prescriber;
            setValues({{QStringLiteral("nprescriptor"), values.number(kind)},
                       {QStringLiteral("Nomdentista"), values.name(kind)}});
            reloadControls();
        },
        QStringLiteral("Selección dentista/prescriptor"));
    // The lookup is by prescriber number and fills only Nomdentista. An unknown number shows an
    // error and returns false.
    m_prescriber->setCheck([this] {
        std::optional<QString> name;
        try {
            name = HeaderLookups::name(table().database(), HeaderLookups::Master::Prescriber,
                                       table().asFloat(QStringLiteral("nprescriptor")));
        } catch (const DatabaseError &e) {
            PromptService::instance().showError(e);
            return false;
        }
        if (!name) {
            error(DirectInvoices::unknownPrescriberMessage());
            return false;
        }
        setValues({{QStringLiteral("Nomdentista"), *name}});
        reloadControls();
        return true;
    });
}

QWidget *Tdlgfradir::buildHeader()
{
    auto *g = new QGroupBox(QStringLiteral(" Cabecera factura "), body());
    g->setObjectName(QStringLiteral("cabecera"));
    auto *grid = new QGridLayout(g);
    // The name boxes next to the code boxes are filled only by lookups, so they take no focus.
    // They keep a minimum width of 220.
    const auto readOnlyName = [this, g](const QString &name, const QString &field) {
        QLineEdit *edit = addLine(name, field, g);
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        edit->setMinimumWidth(220);
        return edit;
    };
    // The second widget, when given, takes the stretch. A nullptr gives a one-widget row that can
    // be extended later, as `noteRow` is.
    const auto pair = [](QWidget *a, QWidget *b) {
        auto *row = new QHBoxLayout;
        row->addWidget(a);
        if (b)
            row->addWidget(b, 1);
        return row;
    };

    // Row 0: series, number, date.
    m_series = new QComboBox(g);
    m_series->setObjectName(QStringLiteral("vserie"));
    m_series->setToolTip(QStringLiteral("Series de facturas"));
    grid->addWidget(m_series, 0, 0, 1, 2);
    m_number = addLine(QStringLiteral("vnumfra"), kNumber, g);
    m_number->setMaxLength(8);
    m_number->setMaximumWidth(100);
    // `checkNumber` runs as this box's leave check, so a zero number is reported there as well as
    // in `done()`.
    new LeaveFieldCheck(m_number, cancelButton(), [this] { return checkNumber(); });
    grid->addWidget(new QLabel(QStringLiteral("NºFactura"), g), 0, 2);
    grid->addWidget(m_number, 0, 3);
    m_date = addDate(QStringLiteral("vfecha"), QStringLiteral("FECHA"), g);
    grid->addWidget(new QLabel(QStringLiteral("Fecha"), g), 0, 4);
    grid->addWidget(m_date, 0, 5);

    buildClinicBox(g);
    grid->addWidget(new QLabel(QStringLiteral("Clinica"), g), 1, 0);
    grid->addLayout(pair(m_clinic, readOnlyName(QStringLiteral("vrazonsoc"), QStringLiteral("Razonsoc"))), 1, 1, 1, 3);

    buildPatientBox(g);
    grid->addWidget(new QLabel(QStringLiteral("Paciente"), g), 2, 0);
    grid->addLayout(pair(m_patient, readOnlyName(QStringLiteral("vnompaciente"), QStringLiteral("Paciente"))), 2, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("F.Nac"), g), 2, 4);
    grid->addWidget(addDate(QStringLiteral("vfechanac"), QStringLiteral("Fechanac"), g), 2, 5);

    buildPrescriberBox(g);
    auto *prescriberLabel = new QVBoxLayout;
    prescriberLabel->setSpacing(0);
    prescriberLabel->addWidget(new QLabel(QStringLiteral("Dentista"), g));
    prescriberLabel->addWidget(new QLabel(QStringLiteral("Prescriptor"), g));
    grid->addLayout(prescriberLabel, 3, 0);
    grid->addLayout(pair(m_prescriber, readOnlyName(QStringLiteral("vnomdentista"), QStringLiteral("Nomdentista"))), 3, 1, 1, 3);

    // Each master box is given a code field and a name field. The name next to it is an ordinary
    // editable line bound to that same name field.
    m_workType = m_boxes->masterBox(HeaderLookups::Master::WorkType, QStringLiteral("ntipoprot"),
                                    QStringLiteral("Tipoprotesis"), QStringLiteral("vtipo"), g);
    grid->addWidget(new QLabel(QStringLiteral("T.Prot."), g), 4, 0);
    grid->addLayout(pair(m_workType, addLine(QStringLiteral("vtipoprotesis"), QStringLiteral("Tipoprotesis"), g)), 4, 1);
    m_colour = m_boxes->masterBox(HeaderLookups::Master::Colour, QStringLiteral("color"), QStringLiteral("ncolor"),
                                  QStringLiteral("vcolor"), g);
    grid->addWidget(new QLabel(QStringLiteral("Color"), g), 4, 2);
    grid->addLayout(pair(m_colour, addLine(QStringLiteral("vncolor"), QStringLiteral("ncolor"), g)), 4, 3);
    m_technician = m_boxes->masterBox(HeaderLookups::Master::Technician, QStringLiteral("ntecnico"),
                                      QStringLiteral("Tecnico"), QStringLiteral("vtecnico"), g);
    grid->addWidget(new QLabel(QStringLiteral("Tecnico"), g), 4, 4);
    grid->addLayout(pair(m_technician, addLine(QStringLiteral("vntecnico"), QStringLiteral("Tecnico"), g)), 4, 5);

    QLineEdit *note = addLine(QStringLiteral("vobserv"), QStringLiteral("observ"), g);
    note->setMaxLength(50);
    grid->addWidget(new QLabel(QStringLiteral("Nota corta"), g), 5, 0);
    auto *noteRow = pair(note, nullptr);
    QPushButton *notes = addButton(QStringLiteral("bnotas"), QStringLiteral("Observaciones/Notas ampliadas"), g);
    connect(notes, &QPushButton::clicked, this, [this] { showNotes(true); });
    noteRow->addWidget(notes);
    grid->addLayout(noteRow, 5, 1, 1, 3);
    QLineEdit *work = addLine(QStringLiteral("vtrabajo"), QStringLiteral("ctrabajo"), g);
    work->setMaxLength(10);
    grid->addWidget(new QLabel(QStringLiteral("Código Trabajo"), g), 5, 4);
    grid->addWidget(work, 5, 5);

    auto *dates = new QHBoxLayout;
    const auto labelled = [dates, g](const QString &title, QWidget *control) {
        dates->addWidget(new QLabel(title, g));
        dates->addWidget(control);
    };
    labelled(QStringLiteral("Fecha próxima prueba"), addDate(QStringLiteral("vfpp"), QStringLiteral("fpp"), g));
    labelled(QStringLiteral("Hora próxima prueba"), addTime(QStringLiteral("vhpp"), QStringLiteral("hpp"), g));
    labelled(QStringLiteral("Fecha entrega teorica"), addDate(QStringLiteral("vfechae"), QStringLiteral("fechae"), g));
    labelled(QStringLiteral("Hora entrega teorica"), addTime(QStringLiteral("vhorae"), QStringLiteral("horae"), g));
    labelled(QStringLiteral("Fecha fabricación"), addDate(QStringLiteral("vfechafabri"), QStringLiteral("Fechafabri"), g));
    dates->addStretch(1);
    grid->addLayout(dates, 6, 0, 1, 6);

    auto *purposes = new QHBoxLayout;
    auto *compensation = new QCheckBox(QStringLiteral("Compensación de una deficiencia."), g);
    compensation->setObjectName(QStringLiteral("compen"));
    binder().bindCheckBox(compensation, QStringLiteral("Compensacion"));
    auto *substitution = new QCheckBox(QStringLiteral("Sustitución o modificación de la anatomia dental"), g);
    substitution->setObjectName(QStringLiteral("sustitut"));
    binder().bindCheckBox(substitution, QStringLiteral("Sustitucion"));
    purposes->addWidget(compensation);
    purposes->addWidget(substitution);
    purposes->addStretch(1);
    grid->addLayout(purposes, 7, 0, 1, 6);

    // The memo, shown over the header on demand.
    m_notesPanel = new QWidget(g);
    m_notesPanel->setObjectName(QStringLiteral("panelNotas"));
    auto *notesLayout = new QVBoxLayout(m_notesPanel);
    auto *memo = new QPlainTextEdit(m_notesPanel);
    memo->setObjectName(QStringLiteral("NOTAS"));
    binder().bindPlainTextEdit(memo, QStringLiteral("NOTAS"));
    QPushButton *closeNotes = addButton(QStringLiteral("cerrarNotas"), QStringLiteral("Cerrar"), m_notesPanel);
    connect(closeNotes, &QPushButton::clicked, this, [this] { showNotes(false); });
    notesLayout->addWidget(memo);
    notesLayout->addWidget(closeNotes, 0, Qt::AlignRight);
    grid->addWidget(m_notesPanel, 0, 0, 8, 6);
    m_notesPanel->setAutoFillBackground(true);
    m_notesPanel->hide();
    return g;
}

QWidget *Tdlgfradir::buildAmounts()
{
    auto *area = new QGroupBox(body());
    area->setObjectName(QStringLiteral("importes"));
    auto *grid = new QGridLayout(area);
    // Nine columns. Every box except DTO is read-only and recorded in `m_amounts` for
    // `showAmounts`.
    const QList<QPair<QString, QString>> cells = {
        {QStringLiteral(" % "), QStringLiteral("iva1")},
        {QStringLiteral("Importe Bruto"), QStringLiteral("IMPORTE")},
        {QStringLiteral("%Dto"), QStringLiteral("DTO")},
        {QStringLiteral("Importe Descuento"), QStringLiteral("idto")},
        {QStringLiteral("Base Imponible"), QStringLiteral("base")},
        {QStringLiteral("Cuota IVA"), QStringLiteral("iiva")},
        {QStringLiteral("%IRPF"), QStringLiteral("Irpf")},
        {QStringLiteral("Cuota IRPF"), QStringLiteral("iirpf")},
        {QStringLiteral("TOTAL FACTURA"), QStringLiteral("total")},
    };
    for (int c = 0; c < cells.size(); ++c) {
        const auto &[title, field] = cells.at(c);
        grid->addWidget(new QLabel(title, area), 0, c, Qt::AlignCenter);
        auto *edit = new QLineEdit(area);
        edit->setObjectName(QStringLiteral("imp_") + field);
        edit->setAlignment(Qt::AlignRight);
        edit->setMaximumWidth(110);
        if (field == QLatin1String("DTO")) {
            // The one amount typed here.
            binder().bindLineEdit(edit, field);
            // Two characters at most, so the discount typed is between 0 and 99.
            edit->setMaxLength(2);
            edit->setMaximumWidth(50);
            m_discount = edit;
        } else {
            edit->setReadOnly(true);
            edit->setFocusPolicy(Qt::NoFocus);
            m_amounts.append({edit, field});
        }
        grid->addWidget(edit, 1, c);
    }
    return area;
}

QWidget *Tdlgfradir::buildDetailPage()
{
    auto *page = new QWidget(m_pages);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    m_linesGrid = newGrid(m_linesModel, QStringLiteral("gridlineas"), page);
    // The event filter on the lines grid turns FocusIn into a deferred `enterLines` and Return or
    // Enter into `editLine`.
    m_linesGrid->installEventFilter(this);
    connect(m_linesGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { lineRowChanged(); });
    // A double-click edits only while the "editar" button is enabled, the same condition the
    // Return key obeys in `eventFilter`.
    connect(m_linesGrid, &QTableView::doubleClicked, this, [this] {
        if (button(QStringLiteral("editar"))->isEnabled())
            editLine();
    });
    layout->addWidget(m_linesGrid, 3);
    auto *lineButtons = new QHBoxLayout;
    connect(addButton(QStringLiteral("mas"), QStringLiteral("+"), page), &QPushButton::clicked, this,
            qOverload<>(&Tdlgfradir::addLine));
    connect(addButton(QStringLiteral("menos"), QStringLiteral("-"), page), &QPushButton::clicked, this,
            &Tdlgfradir::deleteLine);
    connect(addButton(QStringLiteral("editar"), QStringLiteral("Editar"), page), &QPushButton::clicked, this,
            &Tdlgfradir::editLine);
    for (const QString &name : {QStringLiteral("mas"), QStringLiteral("menos"), QStringLiteral("editar")})
        lineButtons->addWidget(button(name));
    // The navigator moves the cursor directly. Its callback then reloads the grid and puts its
    // current row on the cursor's position.
    m_linesNavigator = new RecordNavigator(*m_lines, [this] { showCurrent(m_linesGrid, m_linesModel); }, page);
    keepFourMoves(m_linesNavigator);
    lineButtons->addWidget(m_linesNavigator);
    lineButtons->addStretch(1);
    layout->addLayout(lineButtons);

    m_batchesGrid = newGrid(m_batchesModel, QStringLiteral("gridlote"), page);
    connect(m_batchesGrid, &QTableView::doubleClicked, this, &Tdlgfradir::editBatch);
    layout->addWidget(m_batchesGrid, 2);
    auto *batchButtons = new QHBoxLayout;
    connect(addButton(QStringLiteral("masl"), QStringLiteral("+"), page), &QPushButton::clicked, this,
            &Tdlgfradir::addBatch);
    connect(addButton(QStringLiteral("menosl"), QStringLiteral("-"), page), &QPushButton::clicked, this,
            &Tdlgfradir::deleteBatch);
    connect(addButton(QStringLiteral("editarl"), QStringLiteral("Editar"), page), &QPushButton::clicked, this,
            &Tdlgfradir::editBatch);
    for (const QString &name : {QStringLiteral("masl"), QStringLiteral("menosl"), QStringLiteral("editarl")})
        batchButtons->addWidget(button(name));
    m_batchesNavigator = new RecordNavigator(*m_batches, [this] { showCurrent(m_batchesGrid, m_batchesModel); }, page);
    keepFourMoves(m_batchesNavigator);
    batchButtons->addWidget(m_batchesNavigator);
    batchButtons->addStretch(1);
    layout->addLayout(batchButtons);
    return page;
}

QWidget *Tdlgfradir::buildCommands()
{
    auto *panel = new QWidget(body());
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const auto &[name, text] :
         {std::pair{QStringLiteral("bimprimir"), QStringLiteral("Imprimir factura")},
          std::pair{QStringLiteral("bdeclaracion"), QStringLiteral("Imprimir declaración conformidad")},
          std::pair{QStringLiteral("bcaracteristicas"), QStringLiteral("Imprimir características prótesis")}})
        layout->addWidget(addButton(name, text, panel));
    connect(button(QStringLiteral("bimprimir")), &QPushButton::clicked, this, [this] { printDocument(QStringLiteral("Tdlgfradprn")); });
    connect(button(QStringLiteral("bdeclaracion")), &QPushButton::clicked, this, &Tdlgfradir::printDeclaration);
    connect(button(QStringLiteral("bcaracteristicas")), &QPushButton::clicked, this, &Tdlgfradir::previewFeatures);
    layout->addStretch(1);
    // Hidden while the invoice is new.
    button(QStringLiteral("bimprimir"))->setVisible(!m_isNew);
    return panel;
}

// Returns nullptr for an unknown name. The callers dereference it, so each name must match an
// `addButton` call.
QPushButton *Tdlgfradir::button(const QString &name) const
{
    for (QPushButton *b : m_buttons) {
        if (b->objectName() == name)
            return b;
    }
    return nullptr;
}

QString Tdlgfradir::amountText(const QString &field) const
{
    // DTO is matched case-insensitively and read from the editable box. Other fields come from
    // `m_amounts`, and an unknown field gives an empty string.
    if (field.compare(QLatin1String("DTO"), Qt::CaseInsensitive) == 0)
        return m_discount->text();
    for (const auto &[edit, name] : m_amounts) {
        if (name == field)
            return edit->text();
    }
    return QString();
}

// ------------------------------------------------------------------ showing --

void Tdlgfradir::focusOnShow()
{
    // The details and controls are refreshed before focus moves. Focusing the lines grid raises
    // FocusIn, which schedules `enterLines`, so a new invoice with number 0 is told it needs a
    // number.
    reloadDetails();
    reloadControls();
    m_number->setReadOnly(!m_isNew);
    m_discount->setReadOnly(m_registered);
    m_linesGrid->setFocus(Qt::OtherFocusReason);
}

void Tdlgfradir::focusAfterRefusedClose()
{
    (m_isNew ? static_cast<QWidget *>(m_number) : m_date)->setFocus(Qt::OtherFocusReason);
}

void Tdlgfradir::loadTimes()
{
    for (const auto &[edit, field] : std::as_const(m_times)) {
        const QTime time = table().value(field).toTime();
        // The "loading" property makes the `timeChanged` handler in `addTime` skip this write. A
        // null or invalid time is shown as midnight, which displays blank.
        edit->setProperty("loading", true);
        edit->setTime(time.isValid() ? time : QTime(0, 0));
        edit->setProperty("loading", false);
    }
}

void Tdlgfradir::showAmounts()
{
    const Record &invoice = table().record();
    for (const auto &[edit, field] : std::as_const(m_amounts)) {
        const double value = invoice.asFloat(field);
        // Rates are shown as plain numbers and everything else as money. For example, iva1 of 21
        // shows as its plain text, while base is formatted by `SpanishFormat::formatMoney`.
        const bool rate = field == QLatin1String("iva1") || field == QLatin1String("Irpf");
        edit->setText(rate ? Record::plainText(FieldType::Float, value) : SpanishFormat::formatMoney(value));
    }
}

void Tdlgfradir::reloadControls()
{
    // The binder reloads first, then the time boxes it does not handle, then the amounts derived
    // from the record.
    binder().load();
    loadTimes();
    showAmounts();
}

void Tdlgfradir::reloadDetails()
{
    try {
        // Any edit left open on either detail cursor is dropped before the lines are refreshed.
        // The grids then follow wherever the cursors stand.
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

void Tdlgfradir::lineRowChanged()
{
    const QModelIndex current = m_linesGrid->currentIndex();
    // While a line is being edited, a row change in the grid does not move that cursor.
    if (!current.isValid() || isEditing(*m_lines))
        return;
    try {
        m_lines->gotoBookmark(m_linesModel->bookmarkAt(current.row()));
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    // The batches are reloaded even when the move failed, so they follow whatever line the cursor
    // stands on.
    m_batchesModel->reload();
    showCurrent(m_batchesGrid, m_batchesModel);
}

void Tdlgfradir::showNotes(bool shown)
{
    m_notesPanel->setVisible(shown);
    if (shown) {
        m_notesPanel->raise();
        // The memo is the panel's only QPlainTextEdit, so `findChild` returns it.
        m_notesPanel->findChild<QPlainTextEdit *>()->setFocus(Qt::OtherFocusReason);
    }
}

void Tdlgfradir::message(const QString &text)
{
    PromptService::instance().showMessage(QStringLiteral("Atención"), text, PromptService::Icon::Warning);
}

void Tdlgfradir::error(const QString &text)
{
    PromptService::instance().showMessage(QStringLiteral("Error"), text, PromptService::Icon::Error);
}

// ------------------------------------------------------------ the header --

void Tdlgfradir::applySeries(int index)
{
    // Applies only while the invoice is new. An index of -1 means no entry.
    if (!m_isNew || index < 0)
        return;
    Database &db = table().database();
    try {
        const auto applied = InvoiceSeries::apply(db, m_series->itemData(index).toString(), DocumentParameters::read(db));
        // When no series is applied, nothing is changed and the controls are not refreshed.
        if (!applied)
            return;
        // The series' next number, at least 1.
        m_proposed = std::max(applied->number, 1.0);
        table().setValue(kSeries, applied->series);
        table().setValue(kNumber, m_proposed);
        table().setValue(QStringLiteral("IVA"), applied->vat);
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    reloadControls();
}

bool Tdlgfradir::checkNumber()
{
    // Any non-zero number, such as 12, passes. 0 shows the warning and fails.
    if (table().asFloat(kNumber) != 0.0)
        return true;
    message(DirectInvoices::invalidNumberMessage());
    return false;
}

void Tdlgfradir::printDocument(const QString &dialog)
{
    // What is shown is stored first: the template reads the stored invoice.
    if (!storeHeader())
        return;
    DocumentPrintDialog::open(m_session, dialog, table().asString(QStringLiteral("SERIE")),
                              table().asFloat(QStringLiteral("Numfra")), this);
}

void Tdlgfradir::printDeclaration()
{
    // Order matters: the header is stored, the batch summary is written, the cursor is read again,
    // and `printDocument` stores the re-read header before printing.
    if (!storeHeader())
        return;
    try {
        DirectInvoices::storeBatchSummary(table().database(), table().asString(QStringLiteral("SERIE")),
                                          table().asFloat(QStringLiteral("Numfra")));
        // The summary was written beside the cursor: read again, so that the
        // next save does not put the old one back.
        table().cancel();
        // cancel, refresh and edit leave the cursor editing the freshly read header.
        table().refresh();
        table().edit();
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        return;
    }
    printDocument(QStringLiteral("Tdlgconfdprn"));
}

void Tdlgfradir::previewFeatures()
{
    // The template of the company parameter Plantilla3 "Caracteristicas
    // protesis": a file name of REPORT/; nothing without one.
    Database &db = table().database();
    const QString file = TemplateCatalog::parameterValue(db, QStringLiteral("Plantilla3"));
    // With no template, nothing happens and the header is not stored, because the `||` stops at
    // the empty file name.
    if (file.isEmpty() || !storeHeader())
        return;
    PrintedDocument document;
    try {
        document = PrintedDocument::load(db, PrintKind::Invoice, table().asString(QStringLiteral("SERIE")),
                                         table().asFloat(QStringLiteral("Numfra")));
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        return;
    }
    DocumentPrintDialog::previewFile(m_session, file, document, this);
}

bool Tdlgfradir::storeHeader()
{
    TableComponent &header = table();
    try {
        // A new invoice still in Insert is stored under `m_proposed`, and any other editing state
        // is posted. Either way `edit()` leaves the header open for more typing.
        if (m_isNew && header.state() == TableComponent::State::Insert)
            DirectInvoices::storeNew(header, m_proposed);
        else if (isEditing(header))
            header.post();
        header.edit();
    } catch (const DatabaseError &e) {
        // For a new invoice only the error's text is shown; otherwise the full error is shown.
        // Focus then returns to the number or the date.
        if (m_isNew)
            error(e.message());
        else
            PromptService::instance().showError(e);
        focusAfterRefusedClose();
        return false;
    }
    if (m_isNew) {
        // Stored under its number: the number and the series are the
        // invoice's from now on.
        m_isNew = false;
        m_series->hide();
        m_number->setReadOnly(true);
        reloadControls();
    }
    return true;
}

bool Tdlgfradir::enterLines()
{
    // `m_entering` stays true for the whole call and is restored by the rollback. Nested calls
    // return false, and `eventFilter` schedules nothing while it is set.
    if (m_entering)
        return false;
    const QScopedValueRollback<bool> entering(m_entering, true);
    if (table().asFloat(kNumber) == 0.0) {
        message(DirectInvoices::noNumberMessage());
        m_number->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

// Runs after every line or batch editor, whatever the editor's result was.
void Tdlgfradir::afterLineChange()
{
    TableComponent &header = table();
    try {
        if (isEditing(*m_batches))
            m_batches->cancel();
        if (isEditing(*m_lines))
            m_lines->cancel();
        // The header's own changes go with the line; its sums are read
        // again as the line's transaction left them.
        if (header.isModified())
            header.post();
        else
            header.cancel();
        header.edit();
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    reloadDetails();
    reloadControls();
}

bool Tdlgfradir::currentLine()
{
    if (m_linesModel->rowCount() == 0)
        return false;
    const QModelIndex current = m_linesGrid->currentIndex();
    // With no current index, the last row is used. For example, with 5 rows row 4 is chosen.
    const int row = current.isValid() ? current.row() : m_linesModel->rowCount() - 1;
    try {
        // Returns what `gotoBookmark` returns, so the callers stop when the bookmark cannot be
        // reached.
        return m_lines->gotoBookmark(m_linesModel->bookmarkAt(row));
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        return false;
    }
}

bool Tdlgfradir::currentBatch()
{
    if (m_batchesModel->rowCount() == 0)
        return false;
    const QModelIndex current = m_batchesGrid->currentIndex();
    const int row = current.isValid() ? current.row() : m_batchesModel->rowCount() - 1;
    try {
        return m_batches->gotoBookmark(m_batchesModel->bookmarkAt(row));
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        return false;
    }
}

// ---------------------------------------------------------------- lines --

void Tdlgfradir::addLine()
{
    if (!enterLines() || !storeHeader())
        return;
    // Focus goes to the grid before the new line is appended.
    m_linesGrid->setFocus(Qt::OtherFocusReason);
    TableComponent &lines = *m_lines;
    try {
        // `appendLine` receives the header record and the document parameters. If it fails, any
        // insert it left open on the lines cursor is cancelled.
        DirectInvoices::appendLine(lines, table().record(), DocumentParameters::read(table().database()));
    } catch (const DatabaseError &e) {
        if (isEditing(lines))
            lines.cancel();
        PromptService::instance().showError(e);
        return;
    }
    Tdlgfras1 editor(m_session, lines, table().record(), this);
    ModalRunner::run(editor);
    afterLineChange();
}

void Tdlgfradir::editLine()
{
    // The guards short-circuit in order, so an empty grid neither asks for a number nor stores the
    // header.
    if (m_linesModel->rowCount() == 0 || !enterLines() || !storeHeader() || !currentLine())
        return;
    try {
        m_lines->edit();
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        return;
    }
    Tdlgfras1 editor(m_session, *m_lines, table().record(), this);
    ModalRunner::run(editor);
    afterLineChange();
}

void Tdlgfradir::deleteLine()
{
    if (m_linesModel->rowCount() == 0 || !enterLines() || !storeHeader() || !currentLine())
        return;
    // The question comes after the header is stored, so answering no leaves the header stored and
    // the line in place.
    if (!StandardQuestions::confirmDelete())
        return;
    // The line's key is copied before removal and passed to `removeLine`.
    const Record line = m_lines->record();
    try {
        DirectInvoices::removeLine(table().database(), line.asString(kSeries), line.asFloat(kNumber),
                                   line.asFloat(kLineNumber));
    } catch (const DatabaseError &) {
        // Rolled back whole; the grids show what stands.
    }
    afterLineChange();
}

// ---------------------------------------------------------------- batches --

void Tdlgfradir::addBatch()
{
    if (m_linesModel->rowCount() == 0 || !enterLines() || !storeHeader() || !currentLine())
        return;
    const Record line = m_lines->record();
    try {
        // A batch needs a current line. It is appended under that line's series, number and line
        // number.
        BatchRecords::appendFor(*m_batches, line.asString(kSeries), line.asFloat(kNumber), line.asFloat(kLineNumber));
    } catch (const DatabaseError &e) {
        if (isEditing(*m_batches))
            m_batches->cancel();
        PromptService::instance().showError(e);
        return;
    }
    Tdlgfra2 editor(m_session, *m_batches, this);
    ModalRunner::run(editor);
    afterLineChange();
}

void Tdlgfradir::editBatch()
{
    // Both the current line and the current batch must be reached, because the batch cursor is
    // linked to the line.
    if (m_batchesModel->rowCount() == 0 || !enterLines() || !storeHeader() || !currentLine() || !currentBatch())
        return;
    try {
        m_batches->edit();
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        return;
    }
    Tdlgfra2 editor(m_session, *m_batches, this);
    ModalRunner::run(editor);
    afterLineChange();
}

void Tdlgfradir::deleteBatch()
{
    if (m_batchesModel->rowCount() == 0 || !enterLines() || !storeHeader() || !currentLine() || !currentBatch())
        return;
    if (!StandardQuestions::confirmDelete())
        return;
    try {
        // A failed removal is shown, and the grids are reloaded either way.
        BatchRecords::remove(*m_batches);
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    afterLineChange();
}

// ----------------------------------------------------------------- closing --

void Tdlgfradir::done(int result)
{
    TableComponent &header = table();
    if (result != QDialog::Accepted) {
        // A new invoice the user never touched goes without a question.
        if (m_isNew && !m_userChanged && header.state() == TableComponent::State::Insert) {
            header.cancel();
            QDialog::done(result);
            return;
        }
        TWndDatos::done(result);
        return;
    }
    for (CodeBox *box : std::as_const(m_ownBoxes)) {
        // Closing stops while any of this window's code boxes is waiting to regain focus, or when
        // the focused box fails its check.
        if (box->isRefocusPending() || (box->edit()->hasFocus() && !box->check()))
            return;
    }
    if (!m_boxes->checkFocused())
        return;
    if (m_isNew) {
        if (!checkNumber()) {
            m_number->setFocus(Qt::OtherFocusReason);
            return;
        }
        try {
            // A new invoice is stored under `m_proposed` and closed directly. A refused store
            // keeps the window open with focus on the number.
            DirectInvoices::storeNew(header, m_proposed);
        } catch (const DatabaseError &e) {
            error(e.message());
            focusAfterRefusedClose();
            return;
        }
        QDialog::done(result);
        return;
    }
    TWndDatos::done(result);
}

bool Tdlgfradir::eventFilter(QObject *watched, QEvent *event)
{
    if (m_registered && event->type() == QEvent::KeyPress && lockedBoxes().contains(qobject_cast<QWidget *>(watched))) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Printable text, Delete, Backspace, Up, Down and F2 count as edits. Tab and other
        // navigation keys pass through to the box.
        const bool editing = !key->text().trimmed().isEmpty() || key->key() == Qt::Key_Delete
            || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Up || key->key() == Qt::Key_Down
            || key->key() == Qt::Key_F2;
        if (editing) {
            PromptService::instance().showMessage(QStringLiteral("Aviso"), IssuedInvoiceGuard::lockedMessage(),
                                                  PromptService::Icon::Warning);
            return true;
        }
    }
    if (watched == m_linesGrid) {
        if (event->type() == QEvent::FocusIn && !m_entering && isVisible()) {
            // Once the focus change is over: the message and the refocus
            // of a refused entry do not run inside it.
            QTimer::singleShot(0, this, [this] {
                if (isVisible() && m_linesGrid->hasFocus() && !isEditing(*m_lines) && !isEditing(*m_batches))
                    enterLines();
            });
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (button(QStringLiteral("editar"))->isEnabled())
                    editLine();
                // Return and Enter are consumed even when "editar" is disabled, so they never
                // reach the dialog's default button.
                return true;
            }
        }
    }
    return TWndDatos::eventFilter(watched, event);
}

} // namespace molvar
