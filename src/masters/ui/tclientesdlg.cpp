/*
 * Runs the patient editor window over a patient table, with the code and name fields above three
 * tabs. The general tab binds the patient's own fields. It also resolves dentist and clinic codes
 * to names and keeps two pictures whose file names are stored in the record. The invoice and
 * delivery-note tabs are read-only grids over cursors, each opened with the patient table or the
 * grid above it. Moving a grid's current row moves that cursor and reloads its detail grids. The
 * note commands open a registered note editor, delete a note or print one of three documents. They
 * work on the shared "alb" component, whose range the series buttons narrow and the destructor
 * lifts. m_checking blocks code checks on focus loss while a list or message box holds the focus,
 * and navigation or showing reruns focusOnShow to refresh names, pictures, grids and command
 * states.
 */
#include "tclientesdlg.h"

#include "declarationnumber.h"
#include "documentprintdialog.h"
#include "printeddocument.h"

#include "companysession.h"
#include "databaseerror.h"
#include "fieldbinder.h"
#include "modalrunner.h"
#include "patientlookups.h"
#include "patientnotes.h"
#include "patientpicture.h"
#include "picker.h"
#include "promptservice.h"
#include "record.h"
#include "selectionvalues.h"
#include "spanishformat.h"
#include "standardquestions.h"
#include "tablecomponent.h"
#include "tablemodel.h"
#include "tdm1.h"
#include "tdm2.h"
#include "windowregistry.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace molvar {

namespace {

// The captions double as keys: addButton names each button after its text and button() finds
// buttons by comparing captions, so two buttons with one caption would leave only the first
// reachable.
const QString kFirst = QStringLiteral("Principio");
const QString kPrior = QStringLiteral("Anterior");
const QString kNext = QStringLiteral("Siguiente");
const QString kLast = QStringLiteral("Final");
const QString kNewNote = QStringLiteral("Nuevo");
const QString kEditNote = QStringLiteral("Editar");
const QString kDeleteNote = QStringLiteral("Suprimir");
const QString kPrintNote = QStringLiteral("Imprimir albarán");
const QString kPrintFeatures = QStringLiteral("Imprimir características de la prótesis");
const QString kPrintDeclaration = QStringLiteral("Imprimir declaración de conformidad prótesis");
const QString kLoadPicture = QStringLiteral("Recuperar una imagen de disco");

// Passes the field name twice to GridColumn. Money columns are right-aligned and every other
// format left-aligned, all vertically centred; column("IMPORTE", Money) gives {"IMPORTE",
// "IMPORTE", right|vcenter, Money}.
GridColumn column(const QString &field, GridColumn::Format format = GridColumn::Format::Text)
{
    const Qt::Alignment alignment = format == GridColumn::Format::Money
        ? Qt::AlignRight | Qt::AlignVCenter
        : Qt::AlignLeft | Qt::AlignVCenter;
    return {field, field, alignment, format};
}

// Edit and Insert both count as editing. Navigation and the note commands use this to decide
// whether a pending change must be cancelled before they move on.
bool isEditing(const TableComponent &table)
{
    return table.state() == TableComponent::State::Edit || table.state() == TableComponent::State::Insert;
}

// Slot 0 maps to "Foto1" and any other index to "Foto2"; every caller in this file passes only 0
// or 1.
QString pictureField(int index)
{
    return index == 0 ? QStringLiteral("Foto1") : QStringLiteral("Foto2");
}

} // namespace

// The whole window is built at once: header, then the three tabs in order, then the navigation
// bar. The invoice and note pages dereference m_session.company(), so the session must already
// have a company when the dialog is constructed.
Tclientesdlg::Tclientesdlg(CompanySession &session, TableComponent &table, QWidget *parent)
    : Twnddonnee(table, parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("Tclientesdlg"));
    setWindowTitle(QStringLiteral("Pacientes"));

    auto *layout = new QVBoxLayout(body());
    auto *header = new QFormLayout;
    m_code = new QLineEdit(body());
    m_code->setObjectName(QStringLiteral("Codigo"));
    m_code->setMaximumWidth(90);
    m_name = new QLineEdit(body());
    m_name->setObjectName(QStringLiteral("Nombre"));
    m_name->setMinimumWidth(320);
    header->addRow(QStringLiteral("Código"), m_code);
    header->addRow(QStringLiteral("Nombre"), m_name);
    // The header edits are bound through the base class's binder to the same-named fields, so
    // binder().load() refills them after the cursor moves.
    binder().bindLineEdit(m_code, QStringLiteral("Codigo"));
    binder().bindLineEdit(m_name, QStringLiteral("Nombre"));
    layout->addLayout(header);

    // m_pages must exist before the page builders run, because each page is created with it as
    // parent.
    m_pages = new QTabWidget(body());
    m_pages->addTab(buildGeneralPage(), QStringLiteral("General"));
    m_pages->addTab(buildInvoicesPage(), QStringLiteral(" Facturas "));
    m_pages->addTab(buildNotesPage(), QStringLiteral(" Albaranes "));
    layout->addWidget(m_pages, 1);
    layout->addWidget(buildNavigation());
    // Hands the two header edits to the Twnddonnee base after they are laid out and bound.
    setCodeAndName(m_code, m_name);
}

// m_seriesApplied is set only when applySeries succeeded at least once. The range on "alb" is
// therefore lifted only if this dialog narrowed it, and only while the session still has a
// company.
Tclientesdlg::~Tclientesdlg()
{
    if (!m_seriesApplied || !m_session.company())
        return;
    try {
        m_session.company()->component(QStringLiteral("alb")).cancelRange();
    } catch (const DatabaseError &) {
        // The range only narrows a view; a failure to lift it must not
        // stop the editor from closing.
    }
}

// ------------------------------------------------------------------ pages --

QPushButton *Tclientesdlg::addButton(const QString &text, QWidget *parent)
{
    // Each button is kept in m_buttons so button() can find it later by caption. autoDefault is
    // off so Enter in a field does not press it.
    auto *b = new QPushButton(text, parent);
    b->setObjectName(text);
    b->setAutoDefault(false);
    m_buttons.append(b);
    return b;
}

QTableView *Tclientesdlg::addGrid(TableModel *model, QWidget *parent)
{
    // Grids are read-only, with whole-row and single selection; the current row is what drives the
    // detail grids through currentRowChanged.
    auto *grid = new QTableView(parent);
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

QWidget *Tclientesdlg::buildGeneralPage()
{
    auto *page = new QWidget(m_pages);
    auto *grid = new QGridLayout(page);
    auto *form = new QFormLayout;
    auto *form2 = new QFormLayout;

    // Makes an edit named after its field and bound to it; the width is capped only when a
    // positive width is given.
    const auto line = [this, page](const QString &field, int width = 0) {
        auto *edit = new QLineEdit(page);
        edit->setObjectName(field);
        if (width > 0)
            edit->setMaximumWidth(width);
        binder().bindLineEdit(edit, field);
        return edit;
    };
    const auto date = [this, page](const QString &field) {
        auto *edit = new QDateEdit(page);
        edit->setObjectName(field);
        edit->setCalendarPopup(true);
        binder().bindDateEdit(edit, field);
        return edit;
    };
    // A code with the name it stands for and the button that picks it.
    const auto codeRow = [this, page](const QString &field, QLineEdit *&edit, QLabel *&name, QPushButton *&pick) {
        edit = new QLineEdit(page);
        edit->setObjectName(field);
        edit->setMaximumWidth(80);
        edit->setToolTip(QStringLiteral("F2"));
        // The dialog filters this edit's events, so eventFilter sees F2 and loss of focus on both
        // code fields. The name label is not bound; it is filled only by refreshNames, pick and
        // check.
        edit->installEventFilter(this);
        binder().bindLineEdit(edit, field);
        pick = new QPushButton(QStringLiteral("..."), page);
        pick->setObjectName(field + QStringLiteral("_buscar"));
        pick->setAutoDefault(false);
        pick->setMaximumWidth(28);
        name = new QLabel(page);
        name->setObjectName(field + QStringLiteral("_nombre"));
        name->setMinimumWidth(200);
        auto *row = new QHBoxLayout;
        row->addWidget(edit);
        row->addWidget(pick);
        row->addWidget(name, 1);
        return row;
    };

    form->addRow(QStringLiteral("Fecha Alta/Entrada"), date(QStringLiteral("Falta")));
    form->addRow(QStringLiteral("Fecha nacimiento"), date(QStringLiteral("Fecnac")));
    form->addRow(QStringLiteral("Cif/Dni"), line(QStringLiteral("Nif"), 120));
    form->addRow(QStringLiteral("NºHis.Clinica"), line(QStringLiteral("Swift"), 160));
    form->addRow(QStringLiteral("Razón social"), line(QStringLiteral("Razonsoc")));
    form->addRow(QStringLiteral("Dirección"), line(QStringLiteral("Direccion")));
    form->addRow(QStringLiteral("C.P."), line(QStringLiteral("Cp"), 70));
    form->addRow(QStringLiteral("Población"), line(QStringLiteral("Poblacion")));
    m_province = new QComboBox(page);
    m_province->setObjectName(QStringLiteral("Provincia"));
    m_province->setEditable(true);
    try {
        // The provinces are a few dozen: read once for the drop-down.
        TableComponent provinces(m_session.globals().database(), QStringLiteral("provincias"));
        provinces.open();
        QStringList names;
        // The isEmpty test ends the loop at once on an empty table. The names are then sorted in
        // memory, so the drop-down order does not depend on the table's order.
        for (provinces.first(); !provinces.isEmpty() && !provinces.eof(); provinces.next())
            names.append(provinces.asString(QStringLiteral("NOMBRE")));
        std::sort(names.begin(), names.end());
        m_province->addItems(names);
    } catch (const DatabaseError &) {
        // Without the list the province is still typed.
    }
    binder().bindComboBox(m_province, QStringLiteral("Provincia"));
    form->addRow(QStringLiteral("Provincia"), m_province);
    form->addRow(QStringLiteral("E-mail"), line(QStringLiteral("Email")));
    form->addRow(QStringLiteral("Dentista"),
                 codeRow(QStringLiteral("Dentista"), m_prescriber, m_prescriberName, m_pickPrescriber));
    form->addRow(QStringLiteral("Clinica"), codeRow(QStringLiteral("Clinica"), m_clinic, m_clinicName, m_pickClinic));
    // Both pick buttons run the same pick(), differing only in the flag passed to it.
    connect(m_pickPrescriber, &QPushButton::clicked, this, &Tclientesdlg::pickPrescriber);
    connect(m_pickClinic, &QPushButton::clicked, this, &Tclientesdlg::pickClinic);

    form2->addRow(QStringLiteral("Teléfono 1"), line(QStringLiteral("Tel1"), 120));
    form2->addRow(QStringLiteral("Teléfono 2"), line(QStringLiteral("Tel2"), 120));
    form2->addRow(QStringLiteral("Teléfono 3"), line(QStringLiteral("Tel3"), 120));
    form2->addRow(QStringLiteral("Teléfono 4"), line(QStringLiteral("Tel4"), 120));
    form2->addRow(QStringLiteral("Fax"), line(QStringLiteral("Fax"), 120));
    auto *notes = new QTextEdit(page);
    notes->setObjectName(QStringLiteral("Observaciones"));
    notes->setAcceptRichText(true);
    binder().bindTextEdit(notes, QStringLiteral("Observaciones"));
    form2->addRow(QStringLiteral("Observaciones"), notes);

    // Two picture slots. Clicking one marks it as the slot that loadPictureFromDisk will fill.
    auto *pictures = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        m_pictures[i] = new PatientPicture(page);
        m_pictures[i]->setObjectName(pictureField(i));
        // i is captured by value, so each slot reports its own index.
        connect(m_pictures[i], &PatientPicture::clicked, this, [this, i] { selectPicture(i); });
        pictures->addWidget(m_pictures[i], 1);
    }
    QPushButton *load = addButton(kLoadPicture, page);
    connect(load, &QPushButton::clicked, this, &Tclientesdlg::loadPictureFromDisk);

    grid->addLayout(form, 0, 0);
    grid->addLayout(form2, 0, 1);
    grid->addLayout(pictures, 1, 0, 1, 2);
    grid->addWidget(load, 2, 0, 1, 2, Qt::AlignLeft);
    // Spare height goes to the pictures row rather than the forms.
    grid->setRowStretch(1, 1);
    return page;
}

QWidget *Tclientesdlg::buildInvoicesPage()
{
    auto *page = new QWidget(m_pages);
    Tdm1 &module = *m_session.company();
    // The invoice cursor is opened with the patient table and the invoice-line cursor with the
    // invoice cursor. Each model reads its own cursor when reload() is called.
    m_invoiceCursor = module.openCursor(QStringLiteral("ccfra"), &table());
    m_invoiceLineCursor = module.openCursor(QStringLiteral("clfra"), m_invoiceCursor.get());
    m_invoiceModel = new TableModel(*m_invoiceCursor,
                                    {column(QStringLiteral("SERIE")), column(QStringLiteral("Numfra")),
                                     column(QStringLiteral("FECHA"), GridColumn::Format::Date),
                                     column(QStringLiteral("Dentista")), column(QStringLiteral("Nomdentista")),
                                     column(QStringLiteral("IMPORTE"), GridColumn::Format::Money),
                                     column(QStringLiteral("Declaracion"))},
                                    this);
    m_invoiceLineModel = new TableModel(*m_invoiceLineCursor,
                                        {column(QStringLiteral("REF")), column(QStringLiteral("NOMBRE")),
                                         column(QStringLiteral("CANTIDAD")),
                                         column(QStringLiteral("PRECIO"), GridColumn::Format::Money)},
                                        this);
    auto *split = new QSplitter(Qt::Vertical, page);
    m_invoices = addGrid(m_invoiceModel, split);
    m_invoices->setObjectName(QStringLiteral("facturas"));
    m_invoiceLines = addGrid(m_invoiceLineModel, split);
    m_invoiceLines->setObjectName(QStringLiteral("lineasfactura"));
    connect(m_invoices->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // An invalid index names no row, so the cursor and the lines are left as they are.
                if (!current.isValid())
                    return;
                try {
                    m_invoiceCursor->gotoBookmark(m_invoiceModel->bookmarkAt(current.row()));
                } catch (const DatabaseError &e) {
                    PromptService::instance().showError(e);
                }
                reloadInvoiceLines();
            });
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(split);
    return page;
}

QWidget *Tclientesdlg::buildNotesPage()
{
    auto *page = new QWidget(m_pages);
    Tdm1 &module = *m_session.company();
    m_noteCursor = module.openCursor(QStringLiteral("calb"), &table());
    m_noteLineCursor = module.openCursor(QStringLiteral("clalb"), m_noteCursor.get());
    // The features cursor is also opened with the note cursor, so choosing a note refreshes both
    // its lines and its features through reloadNoteDetails.
    m_featureCursor = module.openCursor(QStringLiteral("ccarac1"), m_noteCursor.get());
    m_noteModel = new TableModel(*m_noteCursor,
                                 {column(QStringLiteral("Serie")), column(QStringLiteral("Albaran")),
                                  column(QStringLiteral("Fecha"), GridColumn::Format::Date),
                                  column(QStringLiteral("Serief")), column(QStringLiteral("Factura")),
                                  column(QStringLiteral("Fechafac"), GridColumn::Format::Date),
                                  column(QStringLiteral("total"), GridColumn::Format::Money),
                                  column(QStringLiteral("Cliente")), column(QStringLiteral("Nombre"))},
                                 this);
    m_noteLineModel = new TableModel(*m_noteLineCursor,
                                     {column(QStringLiteral("Ref")), column(QStringLiteral("Concepto")),
                                      column(QStringLiteral("Cantidad")),
                                      column(QStringLiteral("Precio"), GridColumn::Format::Money),
                                      column(QStringLiteral("Dto")),
                                      column(QStringLiteral("importe"), GridColumn::Format::Money)},
                                     this);
    m_featureModel = new TableModel(*m_featureCursor,
                                    {column(QStringLiteral("Descripcion")), column(QStringLiteral("Distribuidor")),
                                     column(QStringLiteral("Marca")), column(QStringLiteral("Modelo")),
                                     column(QStringLiteral("Lote"))},
                                    this);
    auto *split = new QSplitter(Qt::Vertical, page);
    m_notes = addGrid(m_noteModel, split);
    m_notes->setObjectName(QStringLiteral("albaranes"));
    m_noteLines = addGrid(m_noteLineModel, split);
    m_noteLines->setObjectName(QStringLiteral("lineasalbaran"));
    m_features = addGrid(m_featureModel, split);
    m_features->setObjectName(QStringLiteral("caracteristicas"));
    connect(m_notes->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (!current.isValid())
                    return;
                try {
                    m_noteCursor->gotoBookmark(m_noteModel->bookmarkAt(current.row()));
                } catch (const DatabaseError &e) {
                    PromptService::instance().showError(e);
                }
                reloadNoteDetails();
            });

    auto *seriesBox = new QGroupBox(QStringLiteral(" Series Albaranes "), page);
    seriesBox->setObjectName(QStringLiteral("series"));
    m_seriesA = new QRadioButton(QStringLiteral("A"), seriesBox);
    m_seriesB = new QRadioButton(QStringLiteral("B"), seriesBox);
    // Checked before the toggled handlers are connected, so the default series A is set without
    // calling applySeries. The "alb" range stays untouched and m_seriesApplied false until a
    // series is chosen.
    m_seriesA->setChecked(true);
    auto *seriesLayout = new QHBoxLayout(seriesBox);
    seriesLayout->addWidget(m_seriesA);
    seriesLayout->addWidget(m_seriesB);
    // toggled fires for the button turning off as well as the one turning on. Only the one turning
    // on applies its series, so each switch makes one applySeries call.
    connect(m_seriesA, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            applySeries(QStringLiteral("A"));
    });
    connect(m_seriesB, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            applySeries(QStringLiteral("B"));
    });

    auto *commands = new QVBoxLayout;
    commands->addWidget(seriesBox);
    connect(addButton(kNewNote, page), &QPushButton::clicked, this, &Tclientesdlg::newNote);
    connect(addButton(kEditNote, page), &QPushButton::clicked, this, &Tclientesdlg::editNote);
    connect(addButton(kDeleteNote, page), &QPushButton::clicked, this, &Tclientesdlg::deleteNote);
    connect(addButton(kPrintNote, page), &QPushButton::clicked, this,
            [this] { print(PatientPrints::Document::Note); });
    connect(addButton(kPrintFeatures, page), &QPushButton::clicked, this,
            [this] { print(PatientPrints::Document::Features); });
    connect(addButton(kPrintDeclaration, page), &QPushButton::clicked, this,
            [this] { print(PatientPrints::Document::Declaration); });
    // The buttons were created inside the connect calls above; they are looked up again by caption
    // only to stack them in this order.
    for (const QString &text : {kNewNote, kEditNote, kDeleteNote, kPrintNote, kPrintFeatures, kPrintDeclaration})
        commands->addWidget(button(text));
    commands->addStretch();

    auto *layout = new QHBoxLayout(page);
    layout->addWidget(split, 1);
    layout->addLayout(commands);
    return page;
}

QWidget *Tclientesdlg::buildNavigation()
{
    auto *bar = new QWidget(body());
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    const QList<QPair<QString, Move>> moves = {
        {kFirst, Move::First}, {kPrior, Move::Prior}, {kNext, Move::Next}, {kLast, Move::Last}};
    for (const auto &m : moves) {
        const Move move = m.second;
        // move is copied into the lambda, so each button keeps its own direction after the loop
        // ends.
        connect(addButton(m.first, bar), &QPushButton::clicked, this, [this, move] { navigate(move); });
        layout->addWidget(button(m.first));
    }
    layout->addStretch();
    return bar;
}

// A linear search by caption that returns nullptr when no button matches. The callers here pass
// only captions created through addButton.
QPushButton *Tclientesdlg::button(const QString &text) const
{
    for (QPushButton *b : m_buttons) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

PatientPicture *Tclientesdlg::picture(int index) const
{
    // Indices other than 0 and 1 give nullptr instead of reading past the two slots.
    return index == 0 || index == 1 ? m_pictures[index] : nullptr;
}

// ----------------------------------------------------------------- showing --

void Tclientesdlg::focusOnShow()
{
    // Runs in this order: back to the first tab, names from the current record's codes, its
    // pictures, both grid stacks, command states, and the base class's own focus handling last.
    m_pages->setCurrentIndex(0);
    refreshNames();
    loadPictures();
    reloadGrids();
    updateCommands();
    Twnddonnee::focusOnShow();
}

void Tclientesdlg::updateCommands()
{
    // A pick button is enabled only when the window registry has a list of that kind. New and Edit
    // likewise need a registered note editor; Delete is not touched here.
    m_pickPrescriber->setEnabled(WindowRegistry::has(prescriberListKind()));
    m_pickClinic->setEnabled(WindowRegistry::has(clinicListKind()));
    const bool noteEditor = WindowRegistry::has(noteEditorKind());
    button(kNewNote)->setEnabled(noteEditor);
    button(kEditNote)->setEnabled(noteEditor);
    // The documents' print path is part of the program.
    const bool printing = true;
    const QList<QPair<QString, PatientPrints::Document>> prints = {
        {kPrintNote, PatientPrints::Document::Note},
        {kPrintFeatures, PatientPrints::Document::Features},
        {kPrintDeclaration, PatientPrints::Document::Declaration}};
    for (const auto &p : prints) {
        QString name;
        // A failing look-up is swallowed and leaves the name empty.
        try {
            name = PatientPrints::templateName(m_session.company()->component(QStringLiteral("parametros")), p.second);
        } catch (const DatabaseError &) {
        }
        // Without a template the command tells so; with one it needs the
        // report printing to open.
        button(p.first)->setEnabled(name.isEmpty() || printing);
    }
}

// Each top grid is reloaded and its first row made current when it has rows, and then its details
// are reloaded. The explicit detail reload also covers an empty grid, where no row becomes current
// to trigger one.
void Tclientesdlg::reloadGrids()
{
    m_invoiceModel->reload();
    if (m_invoiceModel->rowCount() > 0)
        m_invoices->setCurrentIndex(m_invoiceModel->index(0, 0));
    reloadInvoiceLines();
    m_noteModel->reload();
    if (m_noteModel->rowCount() > 0)
        m_notes->setCurrentIndex(m_noteModel->index(0, 0));
    reloadNoteDetails();
}

void Tclientesdlg::reloadInvoiceLines()
{
    m_invoiceLineModel->reload();
}

void Tclientesdlg::reloadNoteDetails()
{
    m_noteLineModel->reload();
    m_featureModel->reload();
}

void Tclientesdlg::message(const QString &text)
{
    // Shows an information box titled "Molvar"; this is also where m_checking must be set by
    // callers that run it from a code field.
    PromptService::instance().showMessage(QStringLiteral("Molvar"), text, PromptService::Icon::Information);
}

// --------------------------------------------------- prescriber and clinic --

void Tclientesdlg::refreshNames()
{
    // Reads the code as a number; 0 means no code and leaves the label blank. A failed or empty
    // look-up also blanks the label without any message, unlike check(), which reports.
    const auto show = [this](const QString &field, QLabel *label, bool prescriber) {
        const double code = table().asFloat(field);
        std::optional<QString> name;
        if (code != 0.0) {
            try {
                Database &db = m_session.company()->database();
                name = prescriber ? PatientLookups::prescriberName(db, code) : PatientLookups::clinicName(db, code);
            } catch (const DatabaseError &) {
            }
        }
        label->setText(name.value_or(QString()));
    };
    show(QStringLiteral("Dentista"), m_prescriberName, true);
    show(QStringLiteral("Clinica"), m_clinicName, false);
}

void Tclientesdlg::pickPrescriber()
{
    pick(true);
}

void Tclientesdlg::pickClinic()
{
    pick(false);
}

// Shared by the F2 key and the "..." buttons. The flag picks the list kind, the selection kind,
// and which edit and label are filled.
void Tclientesdlg::pick(bool prescriber)
{
    const SelectionValues::Kind kind = prescriber ? SelectionValues::Kind::Prescriber : SelectionValues::Kind::Clinic;
    QLineEdit *edit = prescriber ? m_prescriber : m_clinic;
    QLabel *name = prescriber ? m_prescriberName : m_clinicName;
    // The field is left while the list is open: no look-up meanwhile.
    m_checking = true;
    // Opening the list takes the focus from the code field. m_checking keeps eventFilter from
    // queuing a check of the half-entered code meanwhile.
    const bool chosen = Picker::pick(m_session, prescriber ? prescriberListKind() : clinicListKind(), kind, this);
    m_checking = false;
    if (chosen) {
        const SelectionValues &values = SelectionValues::instance();
        // On a choice the picker leaves its result in the SelectionValues singleton; the number is
        // written as plain Float text and the name goes straight to the label.
        edit->setText(Record::plainText(FieldType::Float, values.number(kind)));
        name->setText(values.name(kind));
    }
    // The focus returns to the code field whether or not anything was chosen.
    edit->setFocus(Qt::OtherFocusReason);
}

bool Tclientesdlg::checkPrescriber()
{
    return check(m_prescriber, m_prescriberName, true);
}

bool Tclientesdlg::checkClinic()
{
    return check(m_clinic, m_clinicName, false);
}

bool Tclientesdlg::check(QLineEdit *edit, QLabel *name, bool prescriber)
{
    // An empty field counts as code 0 and is accepted with a blank label, and so is text that
    // parses to 0. For example "12" parses to 12 and is looked up; if found, the label gets the
    // name and the result is true. "abc" fails to parse, skips the look-up and is reported as
    // unknown.
    bool ok = true;
    const QString text = edit->text().trimmed();
    const double code = text.isEmpty() ? 0.0 : SpanishFormat::parseAmount(text, &ok);
    if (ok && code == 0.0) {
        name->clear();
        return true;
    }
    std::optional<QString> found;
    if (ok) {
        try {
            Database &db = m_session.company()->database();
            found = prescriber ? PatientLookups::prescriberName(db, code) : PatientLookups::clinicName(db, code);
        } catch (const DatabaseError &e) {
            PromptService::instance().showError(e);
        }
    }
    if (found) {
        name->setText(*found);
        return true;
    }
    name->clear();
    // The message box takes the focus from the field. Without the flag its focus-out would queue
    // another check and repeat the message.
    m_checking = true;
    message(PatientLookups::unknownMessage());
    m_checking = false;
    // The focus goes back to the field so the code can be corrected; the result is false.
    edit->setFocus(Qt::OtherFocusReason);
    return false;
}

bool Tclientesdlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_prescriber || watched == m_clinic) {
        auto *edit = static_cast<QLineEdit *>(watched);
        const bool prescriber = watched == m_prescriber;
        // F2 opens the list for the field that has it and consumes the key.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F2) {
            pick(prescriber);
            return true;
        }
        if (event->type() == QEvent::FocusOut && !m_checking) {
            // The focus has already gone to its new control; leaving for
            // "Cancelar" checks nothing. Checked once the focus change is
            // over, so that the message and the refocus do not run inside it.
            QWidget *next = QApplication::focusWidget();
            if (next != cancelButton() && isVisible()) {
                // The QPointer drops the check if the edit is destroyed before the zero-delay
                // timer fires. Giving the timer `this` as context drops the call if the dialog
                // itself is gone.
                QPointer<QLineEdit> guard(edit);
                QTimer::singleShot(0, this, [this, guard, prescriber] {
                    if (guard && isVisible())
                        prescriber ? checkPrescriber() : checkClinic();
                });
            }
        }
    }
    // Every other event, including a focus-out already handled above, still goes on to the base
    // class's filter.
    return Twnddonnee::eventFilter(watched, event);
}

// --------------------------------------------------------------- pictures --

QString Tclientesdlg::picturesFolder() const
{
    return m_session.workspace().folder().picturesFolder();
}

void Tclientesdlg::selectPicture(int index)
{
    // Only one slot shows as selected. loadPictureFromDisk treats a negative m_selectedPicture as
    // slot 0.
    m_selectedPicture = index;
    for (int i = 0; i < 2; ++i)
        m_pictures[i]->setSelected(i == index);
}

void Tclientesdlg::loadPictures()
{
    const QDir folder(picturesFolder());
    for (int i = 0; i < 2; ++i) {
        // Each picture field holds a file name relative to the pictures folder: "ana.jpg" loads
        // <folder>/ana.jpg, and a blank field clears the slot.
        const QString name = table().asString(pictureField(i)).trimmed();
        if (name.isEmpty())
            m_pictures[i]->clear();
        else
            m_pictures[i]->load(folder.filePath(name));
    }
}

void Tclientesdlg::loadPictureFromDisk()
{
    const QString folder = picturesFolder();
    QString path;
    // When m_chooseFile is set it is called with the folder instead of opening the file dialog.
    // Its empty result counts as no choice, like a cancelled dialog.
    if (m_chooseFile) {
        path = m_chooseFile(folder);
    } else {
        QFileDialog dialog(this, kLoadPicture, folder, QStringLiteral("Imagen JPG (*.jpg)"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        // Only the first selected file is used; a rejected dialog leaves the path empty.
        if (ModalRunner::run(dialog) == QDialog::Accepted)
            path = dialog.selectedFiles().value(0);
    }
    if (path.isEmpty())
        return;
    const int target = m_selectedPicture < 0 ? 0 : m_selectedPicture;
    const QFileInfo chosen(path);
    // The field holds a name in the pictures folder: a file chosen
    // elsewhere is copied there (an existing file of that name is kept).
    const QString inFolder = QDir(folder).filePath(chosen.fileName());
    // For example, with folder /p and /tmp/x.jpg chosen, inFolder is /p/x.jpg; it differs and is
    // absent, so the file is copied there. If /p/x.jpg already exists nothing is copied, and the
    // slot shows that existing file.
    if (QFileInfo(inFolder).absoluteFilePath() != chosen.absoluteFilePath() && !QFileInfo::exists(inFolder)) {
        QDir().mkpath(folder);
        QFile::copy(chosen.absoluteFilePath(), inFolder);
    }
    // If the copy failed, inFolder is still absent and the slot shows the chosen file where it is.
    m_pictures[target]->load(QFileInfo::exists(inFolder) ? inFolder : chosen.absoluteFilePath());
    try {
        // Only the bare file name is stored, whatever folder the file came from.
        table().setValue(pictureField(target), chosen.fileName());
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
}

// ------------------------------------------------------------- navigation --

void Tclientesdlg::navigate(Move move)
{
    TableComponent &t = table();
    try {
        // Unsaved changes to the current patient are cancelled, not posted, before moving.
        if (isEditing(t))
            t.cancel();
        switch (move) {
        case Move::First:
            t.first();
            break;
        case Move::Prior:
            t.prior();
            break;
        case Move::Next:
            t.next();
            break;
        case Move::Last:
            t.last();
            break;
        }
        // After the move the cursor is guarded, and the record is reopened for editing unless the
        // table is empty.
        t.guardCursor();
        if (!t.isEmpty())
            t.edit();
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    // Runs even after an error, so the bound widgets and grids show the record the cursor actually
    // stands on.
    binder().load();
    focusOnShow();
}

// --------------------------------------------------------- delivery notes --

QString Tclientesdlg::series() const
{
    // Only B is checked for; every other state reads as A.
    return m_seriesB->isChecked() ? QStringLiteral("B") : QStringLiteral("A");
}

// Any text other than "B" selects A. Checking an already checked button fires no toggled, so no
// applySeries runs then.
void Tclientesdlg::setSeries(const QString &series)
{
    (series == QStringLiteral("B") ? m_seriesB : m_seriesA)->setChecked(true);
}

void Tclientesdlg::applySeries(const QString &series)
{
    try {
        // The low and high keys are the same series, so "alb" is narrowed to notes of that one
        // series. The flag is set only if this succeeds.
        m_session.company()->component(QStringLiteral("alb")).setRange({series}, {series});
        m_seriesApplied = true;
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
}

bool Tclientesdlg::currentNote()
{
    TableComponent &notes = *m_noteCursor;
    // True only while the note cursor stands on a row. Edit, delete and print quietly do nothing
    // otherwise.
    notes.guardCursor();
    return !notes.isEmpty() && !notes.eof();
}

bool Tclientesdlg::runWindow(const QString &kind, const QList<QPair<const char *, QVariant>> &properties)
{
    const WindowRegistry::Factory factory = WindowRegistry::factory(kind);
    // The result is false when no window of that kind is registered, or when the one made is not a
    // QDialog.
    if (!factory)
        return false;
    std::unique_ptr<QWidget> window(factory(m_session, this));
    auto *dialog = qobject_cast<QDialog *>(window.get());
    if (!dialog)
        return false;
    // Properties are set by name before the dialog runs; newNote passes "proposedNumber" this way.
    for (const auto &p : properties)
        dialog->setProperty(p.first, p.second);
    // The unique_ptr owns the window. Delete-on-close is cleared so that closing it does not
    // delete it a second time.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    const int result = ModalRunner::run(*dialog);
    return result == QDialog::Accepted;
}

void Tclientesdlg::newNote()
{
    if (!WindowRegistry::has(noteEditorKind()))
        return;
    Tdm1 &module = *m_session.company();
    TableComponent &notes = module.component(QStringLiteral("alb"));
    try {
        // The current radio button's series is applied first, so the new note is made in the same
        // series range the editor will see.
        applySeries(series());
        PatientNotes::appendNew(notes, series(), table().value(QStringLiteral("Codigo")),
                                table().asString(QStringLiteral("Nombre")),
                                module.component(QStringLiteral("parametros")));
    } catch (const DatabaseError &e) {
        // A failed append may leave "alb" in insert; it is cancelled before the error is shown.
        if (isEditing(notes))
            notes.cancel();
        PromptService::instance().showError(e);
        return;
    }
    // The note editor stores a new note under the next number of its
    // series when the number is still the one proposed here.
    runWindow(noteEditorKind(), {{"proposedNumber", notes.asFloat(QStringLiteral("Albaran"))}});
    try {
        // An editor that closed without saving leaves "alb" editing, and that change is discarded
        // here.
        if (isEditing(notes))
            notes.cancel();
        m_noteCursor->refresh();
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    reloadGrids();
}

void Tclientesdlg::editNote()
{
    if (!WindowRegistry::has(noteEditorKind()) || !currentNote())
        return;
    Tdm1 &module = *m_session.company();
    const Record note = m_noteCursor->record();
    const QString noteSeries = note.asString(QStringLiteral("Serie"));
    TableComponent &notes = module.component(QStringLiteral("alb"));
    try {
        // Narrows "alb" to the note's own series so the series-and-number key search finds it. The
        // radio buttons are not changed by this. A note that is not found ends the command
        // silently.
        applySeries(noteSeries);
        if (!notes.findKey({noteSeries, note.asFloat(QStringLiteral("Albaran"))}))
            return;
        // A note that carries an invoice series is not opened for editing; a message says so
        // instead.
        if (PatientNotes::carriesInvoiceSeries(notes.record())) {
            message(PatientNotes::invoicedEditMessage());
            return;
        }
        notes.edit();
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        return;
    }
    runWindow(noteEditorKind());
    try {
        if (isEditing(notes))
            notes.cancel();
        m_noteCursor->refresh();
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    reloadGrids();
}

void Tclientesdlg::deleteNote()
{
    // Unlike New and Edit, deletion does not depend on a registered note editor.
    if (!currentNote())
        return;
    Tdm1 &module = *m_session.company();
    TableComponent &notes = *m_noteCursor;
    const Record note = notes.record();
    // The grid's row is checked first, and remove() can still answer Invoiced from the database,
    // which gives the same message.
    if (PatientNotes::isInvoiced(note)) {
        message(PatientNotes::invoicedDeleteMessage());
        return;
    }
    if (!StandardQuestions::confirmDelete())
        return;
    try {
        if (PatientNotes::remove(module.database(), note.asString(QStringLiteral("Serie")),
                                 note.asFloat(QStringLiteral("Albaran")))
            == PatientNotes::RemoveResult::Invoiced)
            message(PatientNotes::invoicedDeleteMessage());
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    try {
        // "articulos", "alb" and the note cursor are refreshed whether removal succeeded, failed
        // or was refused.
        module.component(QStringLiteral("articulos")).refresh();
        module.component(QStringLiteral("alb")).refresh();
        notes.refresh();
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    reloadGrids();
}

void Tclientesdlg::print(PatientPrints::Document document)
{
    QString name;
    try {
        // The template comes from the "parametros" component; a look-up error or an empty name
        // stops here with a message.
        name = PatientPrints::templateName(m_session.company()->component(QStringLiteral("parametros")), document);
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        return;
    }
    if (name.isEmpty()) {
        message(PatientPrints::missingTemplateMessage(document));
        return;
    }
    // The template is previewed on the current note, from where it prints;
    // a declaration takes its number the first time.
    if (!currentNote())
        return;
    const Record note = m_noteCursor->record();
    PrintedDocument printed;
    try {
        Database &db = m_session.company()->database();
        // Only a declaration loads as NoteDeclaration; the note and the features documents both
        // load as Note with their own template.
        const PrintKind kind =
            document == PatientPrints::Document::Declaration ? PrintKind::NoteDeclaration : PrintKind::Note;
        printed = PrintedDocument::load(db, kind, note.asString(QStringLiteral("Serie")), note.asFloat(QStringLiteral("Albaran")));
        // Only declarations get a number assigned, and this happens before the preview opens.
        if (kind == PrintKind::NoteDeclaration)
            DeclarationNumber::assign(db, printed);
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        return;
    }
    DocumentPrintDialog::previewFile(m_session, name, printed, this);
}

} // namespace molvar
