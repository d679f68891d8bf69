/*
 * Dialog that invoices a clinic's delivery notes, using an unposted `fra` record as a buffer for
 * every value it shows. The buffer is filled from the chosen series, from the clinic and from
 * either the one note handed over through setNotes or the notes chosen with Tdlgalbsel; each line
 * edit is named after the field it shows, and showAmounts rewrites the boxes from the buffer after
 * each change. Accepting gathers series, date, clinic, notes, discount and retention into a
 * NoteInvoicing request that stores the invoice, after which the dialog locks its inputs and
 * offers printing. setNotes must run before the dialog is shown, since it decides whether the
 * clinic is fixed.
 */
#include "tdlgfactura.h"

#include "documentprintdialog.h"

#include "companysession.h"
#include "databaseerror.h"
#include "documentparameters.h"
#include "invoiceseries.h"
#include "modalrunner.h"
#include "noteinvoicing.h"
#include "picker.h"
#include "promptservice.h"
#include "record.h"
#include "selectionvalues.h"
#include "spanishformat.h"
#include "tablecomponent.h"
#include "tdlgalbsel.h"
#include "tdm1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace molvar {

namespace {

// Caption of the warnings and questions this dialog shows.
const QString kCaption = QStringLiteral("Atención");

// Fields shown as money, right-aligned and formatted by SpanishFormat::formatMoney; the comparison
// is exact and case-sensitive, so "importe" would not match "IMPORTE".
bool isAmount(const QString &field)
{
    for (const char *name : {"IMPORTE", "idto", "iirpf", "total", "acobrar"}) {
        if (field == QLatin1String(name))
            return true;
    }
    return false;
}

QLabel *label(const QString &text, QWidget *parent)
{
    return new QLabel(text, parent);
}

} // namespace

// Order matters here: the buffer record must exist before build() and applySeries write to it, and
// the combo is filled before its signal is connected, so adding items does not call applySeries
// once per item.
Tdlgfactura::Tdlgfactura(CompanySession &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_invoice(session.company()->openCursor(QStringLiteral("fra")))
{
    setWindowTitle(QStringLiteral("Facturas a clinicas"));
    // A record buffer for the amounts shown: appended, never posted.
    m_invoice->open();
    m_invoice->append();
    Database &db = m_invoice->database();
    // Defaults of the buffer; the date actually sent on accept comes from the date box, not from
    // FECHA.
    m_invoice->setValue(QStringLiteral("Tipofra"), QStringLiteral("A"));
    m_invoice->setValue(QStringLiteral("FECHA"), QDate::currentDate());
    // If the parameters cannot be read, the error is shown, Irpf stays unset and the dialog still
    // opens.
    try {
        m_invoice->setValue(QStringLiteral("Irpf"),
                            DocumentParameters::read(db).asFloat(QStringLiteral("Irpf")));
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    build();
    // Each item shows the series text and carries its code as item data, which applySeries passes
    // to InvoiceSeries::apply.
    try {
        for (const InvoiceSeries::Entry &entry : InvoiceSeries::entries(db))
            m_series->addItem(entry.text, entry.code);
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    connect(m_series, &QComboBox::currentIndexChanged, this, &Tdlgfactura::applySeries);
    // With no series loaded the index is -1 and applySeries returns at once, so the boxes stay
    // blank until something else refreshes them.
    applySeries(m_series->currentIndex());
}

// The buffer is appended and never posted, so a dialog closed while it is still in insert or edit
// state cancels it; in Browse there is nothing to undo.
Tdlgfactura::~Tdlgfactura()
{
    if (m_invoice->state() != TableComponent::State::Browse)
        m_invoice->cancel();
}

// ----------------------------------------------------------------- layout --

QLineEdit *Tdlgfactura::shownBox(const QString &name, QWidget *parent, bool editable)
{
    // Each box made here joins m_boxes, which showAmounts and control() walk; its object name is
    // the field name it shows.
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    // Boxes are read-only unless asked otherwise: most only display the buffer.
    box->setReadOnly(!editable);
    if (isAmount(name))
        box->setAlignment(Qt::AlignRight);
    m_boxes.append(box);
    return box;
}

// Typed percentages go straight into the buffer; text that does not parse as an amount stores 0,
// so "abc" in the discount box sets DTO to 0.
QLineEdit *Tdlgfactura::percentBox(const QString &name, QWidget *parent)
{
    // A percentage typed in: its amounts follow when the box is left.
    QLineEdit *box = shownBox(name, parent, true);
    box->setMaxLength(5);
    // The box stores only the percentage; showAmounts then reads back whatever the record holds
    // for the amount fields.
    connect(box, &QLineEdit::editingFinished, this, [this, box, name] {
        bool ok = false;
        const double value = SpanishFormat::parseAmount(box->text(), &ok);
        try {
            m_invoice->setValue(name, ok ? value : 0.0);
        } catch (const DatabaseError &e) {
            PromptService::instance().showError(e);
        }
        showAmounts();
    });
    return box;
}

// Lays out the dialog from top to bottom: series, number and date; the clinic; three read-only
// groups taken from the note; the amounts; the pending check box; the command buttons. Widgets
// that hold state are kept in members, and the rest belong to their Qt parents.
void Tdlgfactura::build()
{
    auto *layout = new QVBoxLayout(this);

    auto *top = new QGridLayout;
    m_series = new QComboBox(this);
    m_series->setObjectName(QStringLiteral("SERIE"));
    m_series->setToolTip(QStringLiteral("Series de facturas"));
    top->addWidget(m_series, 0, 0, 1, 4);
    top->addWidget(label(QStringLiteral("Nº Factura"), this), 1, 0);
    top->addWidget(shownBox(QStringLiteral("Numfra"), this), 1, 1);
    top->addWidget(label(QStringLiteral("Fecha Factura"), this), 1, 2);
    // The date box is not in m_boxes, so showAmounts never rewrites it, and accept reads the date
    // straight from it.
    m_date = new QDateEdit(QDate::currentDate(), this);
    m_date->setObjectName(QStringLiteral("FECHA"));
    m_date->setCalendarPopup(true);
    top->addWidget(m_date, 1, 3);
    layout->addLayout(top);

    auto *clinic = new QGroupBox(QStringLiteral(" Datos clinica"), this);
    auto *clinicGrid = new QGridLayout(clinic);
    // The clinic code is the only editable box besides the two percentages; its text is checked
    // when editing finishes, and F2 is caught by eventFilter.
    m_clinic = shownBox(QStringLiteral("Dentista"), clinic, true);
    m_clinic->installEventFilter(this);
    connect(m_clinic, &QLineEdit::editingFinished, this, &Tdlgfactura::checkClinic);
    m_searchClinic = new QPushButton(QStringLiteral("Buscar cliente"), clinic);
    // Not auto-default, so pressing Return in a box does not press this button.
    m_searchClinic->setAutoDefault(false);
    connect(m_searchClinic, &QPushButton::clicked, this, &Tdlgfactura::pickClinic);
    clinicGrid->addWidget(label(QStringLiteral("Código"), clinic), 0, 0);
    clinicGrid->addWidget(m_clinic, 0, 1);
    clinicGrid->addWidget(m_searchClinic, 0, 2);
    clinicGrid->addWidget(label(QStringLiteral("Nombre"), clinic), 1, 0);
    clinicGrid->addWidget(shownBox(QStringLiteral("Razonsoc"), clinic), 1, 1, 1, 2);
    clinicGrid->addWidget(label(QStringLiteral("Cif/Dni"), clinic), 2, 0);
    QLineEdit *nif = shownBox(QStringLiteral("Nif"), clinic);
    // Nif is filled from the clinic master, not from the buffer, so it is listed in m_extraBoxes
    // and showAmounts leaves it alone.
    m_extraBoxes.append(nif);
    clinicGrid->addWidget(nif, 2, 1);
    layout->addWidget(clinic);

    // What the invoice of one note takes from it: shown only. The extra
    // boxes show fields of the prescriber and the patient, not of the
    // invoice.
    const auto group = [&](const QString &title, const QString &code, const QString &name,
                           const QList<std::pair<QString, QString>> &extra) {
        auto *box = new QGroupBox(title, this);
        auto *grid = new QGridLayout(box);
        grid->addWidget(shownBox(code, box), 0, 0);
        grid->addWidget(shownBox(name, box), 0, 1, 1, 3);
        // Extra pairs fill row 1 as label, box, label, box; two pairs take columns 0 to 3.
        int column = 0;
        for (const auto &[text, boxName] : extra) {
            grid->addWidget(label(text, box), 1, column++);
            QLineEdit *shown = shownBox(boxName, box);
            m_extraBoxes.append(shown);
            grid->addWidget(shown, 1, column++);
        }
        layout->addWidget(box);
    };
    group(QStringLiteral(" Datos prescriptor "), QStringLiteral("nprescriptor"), QStringLiteral("Nomdentista"),
          {{QStringLiteral("Cif/Dni"), QStringLiteral("NifPrescriptor")},
           {QStringLiteral("NºColegiado"), QStringLiteral("Colegiado")}});
    group(QStringLiteral(" Datos paciente "), QStringLiteral("Codpaciente"), QStringLiteral("Paciente"),
          {{QStringLiteral("Cif/Dni"), QStringLiteral("NifPaciente")}, {QStringLiteral("NºHC"), QStringLiteral("Swift")}});
    // The technician group has no extra pairs, so it has only its code and name row.
    group(QStringLiteral(" Datos tecnico "), QStringLiteral("ntecnico"), QStringLiteral("Tecnico"), {});

    auto *amounts = new QGridLayout;
    auto *discount = new QGroupBox(QStringLiteral(" Descuento "), this);
    auto *discountRow = new QHBoxLayout(discount);
    discountRow->addWidget(label(QStringLiteral("% Dto"), discount));
    // The percentage boxes are kept in members so showAmounts can skip the one being typed in and
    // accept can lock both.
    m_discount = percentBox(QStringLiteral("DTO"), discount);
    discountRow->addWidget(m_discount);
    discountRow->addWidget(label(QStringLiteral("Importe"), discount));
    discountRow->addWidget(shownBox(QStringLiteral("idto"), discount));
    amounts->addWidget(discount, 0, 0);
    auto *retention = new QGroupBox(QStringLiteral(" Retención "), this);
    auto *retentionRow = new QHBoxLayout(retention);
    retentionRow->addWidget(label(QStringLiteral("% Retención"), retention));
    m_retention = percentBox(QStringLiteral("Irpf"), retention);
    retentionRow->addWidget(m_retention);
    retentionRow->addWidget(label(QStringLiteral("Importe"), retention));
    retentionRow->addWidget(shownBox(QStringLiteral("iirpf"), retention));
    amounts->addWidget(retention, 0, 1);
    amounts->addWidget(label(QStringLiteral("Importe"), this), 1, 0, Qt::AlignRight);
    amounts->addWidget(shownBox(QStringLiteral("IMPORTE"), this), 1, 1);
    amounts->addWidget(label(QStringLiteral("Total factura"), this), 2, 0, Qt::AlignRight);
    amounts->addWidget(shownBox(QStringLiteral("total"), this), 2, 1);
    amounts->addWidget(label(QStringLiteral("A cobrar"), this), 3, 0, Qt::AlignRight);
    amounts->addWidget(shownBox(QStringLiteral("acobrar"), this), 3, 1);
    layout->addLayout(amounts);

    m_pending = new QCheckBox(QStringLiteral("Añadir a cobros pendientes"), this);
    m_pending->setChecked(true);
    m_pending->setEnabled(false);
    layout->addWidget(m_pending);

    auto *buttons = new QHBoxLayout;
    m_select = new QPushButton(QStringLiteral("Seleccionar Albaranes"), this);
    m_accept = new QPushButton(QStringLiteral("&Aceptar"), this);
    // Printing the invoice is not there yet.
    m_print = new QPushButton(QStringLiteral("&Imprimir Fra"), this);
    m_print->setVisible(false);
    // Prints by the series and number that accept wrote back into the buffer.
    connect(m_print, &QPushButton::clicked, this, [this] {
        DocumentPrintDialog::open(m_session, QStringLiteral("Tdlgfraprn"), m_invoice->asString(QStringLiteral("SERIE")),
                                  m_invoice->asFloat(QStringLiteral("Numfra")), this);
    });
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    // None of the buttons is auto-default, so Return in a box presses none of them.
    for (QPushButton *b : {m_select, m_accept, m_print, m_cancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    connect(m_select, &QPushButton::clicked, this, &Tdlgfactura::selectNotes);
    // This is the overridden accept, which never calls QDialog::accept: the dialog stays open
    // after saving and closes only through Cancelar or Cerrar, so callers read the "invoiced"
    // property rather than the dialog's result.
    connect(m_accept, &QPushButton::clicked, this, &Tdlgfactura::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addStretch(1);
    layout->addLayout(buttons);
}

// Searches by object name: first the series combo, then the date box, then the line edits in the
// order they were made; an unknown name gives nullptr.
QWidget *Tdlgfactura::control(const QString &name) const
{
    if (name == m_series->objectName())
        return m_series;
    if (name == m_date->objectName())
        return m_date;
    for (QLineEdit *box : m_boxes) {
        if (box->objectName() == name)
            return box;
    }
    return nullptr;
}

// ----------------------------------------------------------------- values --

QStringList Tdlgfactura::notes() const
{
    // Rebuilt from m_notes, so the list also holds the notes chosen within the dialog.
    QStringList texts;
    for (const NoteSelection::NoteId &note : m_notes)
        texts.append(NoteSelection::resultText(note));
    return texts;
}

// Each non-empty text is read as a one-character series followed by up to ten characters of
// number: "A57" gives series "A" and number 57, and a number part that does not parse gives 0. An
// empty list starts the invoice of several notes, with the clinic typed or picked; any non-empty
// list fixes the clinic.
void Tdlgfactura::setNotes(const QStringList &notes)
{
    m_notes.clear();
    for (const QString &text : notes) {
        if (!text.isEmpty())
            m_notes.append({text.left(1), text.mid(1, 10).toDouble()});
    }
    m_several = m_notes.isEmpty();
    m_clinic->setReadOnly(!m_several);
    m_searchClinic->setEnabled(m_several);
    m_select->setVisible(m_several);
    // The buffer is filled from the note only when there is exactly one; with two or more the
    // clinic is fixed but nothing is filled.
    if (m_notes.size() != 1) {
        showAmounts();
        return;
    }
    // The invoice of one note takes its clinic, prescriber, patient,
    // technician, work and whole taxable base.
    try {
        std::unique_ptr<TableComponent> alb = m_session.company()->openCursor(QStringLiteral("alb"));
        alb->open();
        // If the note is not found, nothing is copied and m_clinicCode keeps its value, but the
        // master look-ups below still run.
        if (alb->findKey({m_notes.first().series, m_notes.first().number})) {
            const Record note = alb->record();
            // Each pair is (invoice field, note field): the note's Cliente goes to Dentista and
            // its tbase to IMPORTE.
            for (const auto &[to, from] :
                 {std::pair{"Dentista", "Cliente"}, std::pair{"Razonsoc", "Nombre"},
                  std::pair{"Codpaciente", "Paciente"}, std::pair{"Paciente", "Nompaciente"},
                  std::pair{"nprescriptor", "Prescriptor"}, std::pair{"Nomdentista", "Nombrepres"},
                  std::pair{"Tecnico", "Tecnico"}, std::pair{"ntecnico", "ntecnico"},
                  std::pair{"ctrabajo", "ctrabajo"}, std::pair{"IMPORTE", "tbase"}})
                m_invoice->setValue(QString::fromLatin1(to), note.value(QString::fromLatin1(from)));
            m_clinicCode = note.asFloat(QStringLiteral("Cliente"));
        }
        // A blank or zero key, such as a note without a prescriber, leaves the boxes untouched;
        // otherwise the master row is found by its key and the named fields are copied into the
        // boxes looked up by control name.
        const auto show = [this](const QString &component, const QVariant &key,
                                 const QList<std::pair<QString, QString>> &boxes) {
            if (key.toString().trimmed().isEmpty() || key.toDouble() == 0.0)
                return;
            std::unique_ptr<TableComponent> masters = m_session.company()->openCursor(component);
            masters->open();
            if (!masters->findKey({key.toDouble()}))
                return;
            for (const auto &[box, field] : boxes)
                control(box)->setProperty("text", masters->value(field).toString());
        };
        show(QStringLiteral("dentistas"), m_clinicCode, {{QStringLiteral("Nif"), QStringLiteral("Nif")}});
        show(QStringLiteral("prescrip"), m_invoice->value(QStringLiteral("nprescriptor")),
             {{QStringLiteral("NifPrescriptor"), QStringLiteral("Nif")},
              {QStringLiteral("Colegiado"), QStringLiteral("Colegiado")}});
        show(QStringLiteral("clientes"), m_invoice->value(QStringLiteral("Codpaciente")),
             {{QStringLiteral("NifPaciente"), QStringLiteral("Nif")}, {QStringLiteral("Swift"), QStringLiteral("Swift")}});
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    // Runs after a database error too, so whatever was copied before the error is shown.
    showAmounts();
}

// The taxable amount in the buffer: the note's tbase for one note, the selection's amount after
// selectNotes, and 0 after the clinic changes.
double Tdlgfactura::importe() const
{
    return m_invoice->asFloat(QStringLiteral("IMPORTE"));
}

void Tdlgfactura::applySeries(int index)
{
    // -1 means the combo is empty or has no current item.
    if (index < 0)
        return;
    Database &db = m_invoice->database();
    try {
        // When apply returns nothing, SERIE, Numfra and IVA keep their earlier values.
        const auto applied = InvoiceSeries::apply(db, m_series->itemData(index).toString(), DocumentParameters::read(db));
        if (applied) {
            m_invoice->setValue(QStringLiteral("SERIE"), applied->series);
            m_invoice->setValue(QStringLiteral("Numfra"), applied->number);
            m_invoice->setValue(QStringLiteral("IVA"), applied->vat);
        }
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    showAmounts();
}

void Tdlgfactura::showAmounts()
{
    const Record &invoice = m_invoice->record();
    for (QLineEdit *box : std::as_const(m_boxes)) {
        const QString name = box->objectName();
        // Skipped are the boxes outside the buffer, the percentage box being typed in and, below,
        // the clinic code while it has focus, so a refresh never overwrites what the user is
        // typing.
        if (m_extraBoxes.contains(box) || ((box == m_discount || box == m_retention) && box->hasFocus()))
            continue;
        if (name == QLatin1String("Dentista") && m_clinic->hasFocus())
            continue;
        const QVariant value = invoice.value(name);
        QString text;
        // Amounts use money format; other doubles are blank when zero, except DTO and Irpf, so a 0
        // percentage stays visible; everything else shows its text.
        if (isAmount(name))
            text = SpanishFormat::formatMoney(invoice.asFloat(name));
        else if (value.typeId() == QMetaType::Double)
            text = invoice.asFloat(name) == 0.0 && name != QLatin1String("DTO") && name != QLatin1String("Irpf")
                       ? QString()
                       : QString::number(invoice.asFloat(name), 'g', 15);
        else
            text = value.toString();
        box->setText(text);
    }
}

void Tdlgfactura::message(const QString &text)
{
    PromptService::instance().showMessage(kCaption, text, PromptService::Icon::Warning);
}

// ----------------------------------------------------------------- clinic --

void Tdlgfactura::setClinic(double code, const QString &name, const QString &nif)
{
    // Only a different code drops the chosen notes and zeroes IMPORTE; setting the same code again
    // keeps them.
    if (code != m_clinicCode) {
        // Notes chosen for another clinic are not this invoice's.
        m_notes.clear();
        m_invoice->setValue(QStringLiteral("IMPORTE"), 0.0);
    }
    m_clinicCode = code;
    m_invoice->setValue(QStringLiteral("Dentista"), code);
    m_invoice->setValue(QStringLiteral("Razonsoc"), name);
    control(QStringLiteral("Nif"))->setProperty("text", nif);
    // Remembering the text as it is now lets checkClinic skip a later editingFinished when nothing
    // new was typed.
    m_clinicShown = m_clinic->text();
    showAmounts();
}

// Works only for the invoice of several notes, and only when the text differs from the last
// checked one, so leaving the box again without changes runs no query.
void Tdlgfactura::checkClinic()
{
    if (!m_several || m_clinic->text() == m_clinicShown)
        return;
    const double code = m_clinic->text().trimmed().toDouble();
    try {
        std::unique_ptr<TableComponent> clinics = m_session.company()->openCursor(QStringLiteral("dentistas"));
        clinics->open();
        // A blank or non-numeric text parses to 0 and counts as unknown, like a code that is not
        // in `dentistas`.
        if (code == 0.0 || !clinics->findKey({code})) {
            m_clinicShown = m_clinic->text();
            setClinic(0, QString(), QString());
            // setClinic's refresh can rewrite the box from the zeroed Dentista field, so the typed
            // text is put back for the user to correct.
            m_clinic->setText(m_clinicShown);
            message(NoteInvoicing::unknownClinicMessage());
            return;
        }
        setClinic(code, clinics->asString(QStringLiteral("Nombre")), clinics->asString(QStringLiteral("Nif")));
        // The box shows the code normalized: a typed " 0012" becomes "12".
        m_clinic->setText(QString::number(code, 'g', 15));
        m_clinicShown = m_clinic->text();
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
}

// Opens the clinic list as a picker; the chosen number is put in the box and checked like typed
// text. Does nothing when a single note has fixed the clinic.
void Tdlgfactura::pickClinic()
{
    if (!m_several)
        return;
    constexpr auto kind = SelectionValues::Kind::Clinic;
    if (!Picker::pick(m_session, QStringLiteral("Tbrwdentista"), kind, this))
        return;
    const SelectionValues &values = SelectionValues::instance();
    m_clinic->setText(QString::number(values.number(kind), 'g', 15));
    checkClinic();
}

bool Tdlgfactura::eventFilter(QObject *watched, QEvent *event)
{
    // F2 in the clinic box opens the picker and the key is consumed; other events go on to the
    // base class.
    if (watched == m_clinic && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F2) {
        pickClinic();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// --------------------------------------------------------------- commands --

void Tdlgfactura::selectNotes()
{
    // Checks the clinic text first, so a code typed but not yet left still counts.
    checkClinic();
    if (m_clinicCode == 0.0) {
        message(QStringLiteral(" Debe indicar una clinica "));
        return;
    }
    // The selection dialog gets the clinic and the current amount.
    Tdlgalbsel selection(m_session, m_clinicCode, importe(), this);
    if (ModalRunner::run(selection) != QDialog::Accepted)
        return;
    // An accepted selection replaces the earlier notes; each text is parsed as in setNotes, and
    // IMPORTE takes the selection's amount.
    m_notes.clear();
    for (const QString &text : selection.result())
        m_notes.append({text.left(1), text.mid(1, 10).toDouble()});
    m_invoice->setValue(QStringLiteral("IMPORTE"), selection.importe());
    showAmounts();
}

// Saves at most once: after a successful save m_invoiced makes later calls return at once. It
// refuses when there are no notes, asks before charging VAT to an exempt clinic and, on a database
// error, reads the series' next number again and stays editable. On success it locks the inputs
// and puts Imprimir and Cerrar in place of Aceptar and Cancelar.
void Tdlgfactura::accept()
{
    if (m_invoiced)
        return;
    // On a refusal, focus returns to the clinic box for an invoice of several notes and to Aceptar
    // otherwise.
    const auto refused = [this] {
        (m_several ? static_cast<QWidget *>(m_clinic) : m_accept)->setFocus(Qt::OtherFocusReason);
    };
    if (m_notes.isEmpty()) {
        message(NoteInvoicing::noNotesMessage());
        refused();
        return;
    }
    Database &db = m_invoice->database();
    NoteInvoicing::Request request;
    request.series = m_invoice->asString(QStringLiteral("SERIE"));
    request.date = m_date->date();
    request.clinic = m_clinicCode;
    request.notes = m_notes;
    request.discount = m_invoice->asFloat(QStringLiteral("DTO"));
    request.irpf = m_invoice->asFloat(QStringLiteral("Irpf"));
    try {
        // The question is asked only when the buffer's IVA is non-zero and the clinic is exempt;
        // the default answer is No, and No stores nothing.
        if (m_invoice->asFloat(QStringLiteral("IVA")) != 0.0 && NoteInvoicing::clinicIsExempt(db, m_clinicCode)) {
            if (!PromptService::instance().askYesNo(kCaption, NoteInvoicing::exemptQuestion(),
                                                    PromptService::Icon::Question, PromptService::Answer::No)) {
                refused();
                return;
            }
            request.vatForExemptClinic = true;
        }
        // The buffer then shows the series and number the invoice was stored under.
        const NoteInvoicing::Result result = NoteInvoicing::invoice(db, request);
        m_invoice->setValue(QStringLiteral("SERIE"), result.series);
        m_invoice->setValue(QStringLiteral("Numfra"), result.number);
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        // Nothing was stored: the series' next number is read again.
        applySeries(m_series->currentIndex());
        refused();
        return;
    }
    // From here on the dialog is read-only: only printing and closing remain.
    m_invoiced = true;
    m_series->setEnabled(false);
    m_date->setEnabled(false);
    m_clinic->setReadOnly(true);
    m_discount->setReadOnly(true);
    m_retention->setReadOnly(true);
    m_searchClinic->setEnabled(false);
    m_select->setVisible(false);
    m_accept->setVisible(false);
    m_print->setVisible(true);
    m_cancel->setText(QStringLiteral("Cerrar"));
    m_cancel->setFocus(Qt::OtherFocusReason);
    showAmounts();
}

} // namespace molvar
