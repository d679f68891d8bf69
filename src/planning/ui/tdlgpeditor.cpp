/*
 * Builds and runs the editor of one planning entry. The constructor fills a form from a copy of
 * the entry. The clinic picker, the colour dialog and the clinic card then change only the form.
 * Accepting reads the form into a second copy and stores that copy. The dialog's own entry takes
 * the new values only after the store succeeds, so a caller reading entry() after Accepted sees
 * what was stored. The colour lives as its stored number in m_colourValue, and the button only
 * paints it.
 */
#include "tdlgpeditor.h"

#include "companysession.h"
#include "databaseerror.h"
#include "picker.h"
#include "planningcard.h"
#include "planningclinics.h"
#include "planningcolour.h"
#include "planningentries.h"
#include "promptservice.h"
#include "selectionvalues.h"
#include "tdm1.h"

#include <QColorDialog>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace molvar {

// isNew only chooses the title; whether the store inserts or updates is not decided here.
Tdlgpeditor::Tdlgpeditor(CompanySession &session, const PlanningEntry &entry, bool isNew, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_entry(entry)
{
    setWindowTitle(isNew ? QStringLiteral("Nueva Cita") : QStringLiteral("Editar Cita"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;

    auto *clinicRow = new QHBoxLayout;
    m_caption = new QLineEdit(entry.caption, this);
    m_caption->setMaxLength(35);
    m_clinicButton = new QPushButton(QStringLiteral("..."), this);
    m_clinicButton->setToolTip(QStringLiteral("Dentistas-Prescriptores"));
    clinicRow->addWidget(m_caption, 1);
    clinicRow->addWidget(m_clinicButton);
    form->addRow(QStringLiteral("Clinica/Prescriptor"), clinicRow);

    m_day = new QDateEdit(entry.start.date(), this);
    m_day->setCalendarPopup(true);
    m_day->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    form->addRow(QStringLiteral("Fecha"), m_day);
    m_from = new QTimeEdit(entry.start.time(), this);
    m_from->setDisplayFormat(QStringLiteral("HH:mm"));
    m_to = new QTimeEdit(entry.end.time(), this);
    m_to->setDisplayFormat(QStringLiteral("HH:mm"));
    form->addRow(QStringLiteral("Desde"), m_from);
    form->addRow(QStringLiteral("Hasta"), m_to);
    m_notes = new QPlainTextEdit(entry.notes, this);
    form->addRow(QStringLiteral("Notas / Trabajo"), m_notes);
    m_colour = new QPushButton(this);
    m_colour->setMinimumHeight(24);
    form->addRow(QStringLiteral("&Color"), m_colour);
    m_phone = new QLineEdit(entry.phone, this);
    m_phone->setMaxLength(12);
    form->addRow(QStringLiteral("Teléfono"), m_phone);
    m_patient = new QLineEdit(entry.patient, this);
    m_patient->setMaxLength(50);
    form->addRow(QStringLiteral("Paciente"), m_patient);
    // The clinic code has a hidden box so that the picker and the card can change it like the
    // other fields, and readInto picks it up from there.
    m_code = new QLineEdit(entry.code, this);
    m_code->setVisible(false);
    layout->addLayout(form);

    // The warning is decided once, from the entry's start when the dialog opens; changing the date
    // or time in the form neither shows nor hides it.
    m_warning = new QLabel(PlanningEntries::pastWarning(), this);
    m_warning->setStyleSheet(QStringLiteral("color: red"));
    m_warning->setVisible(PlanningEntries::isPast(entry.start.date(), entry.start.time(), QDateTime::currentDateTime()));
    layout->addWidget(m_warning);

    auto *buttons = new QHBoxLayout;
    m_card = new QPushButton(QStringLiteral("Ver ficha"), this);
    m_accept = new QPushButton(QStringLiteral("&Aceptar"), this);
    auto *cancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    m_accept->setDefault(true);
    buttons->addWidget(m_card);
    buttons->addStretch();
    buttons->addWidget(m_accept);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // setColour paints m_colour, so it can only run after that button exists.
    setColour(entry.colour);
    connect(m_clinicButton, &QPushButton::clicked, this, &Tdlgpeditor::chooseClinic);
    connect(m_colour, &QPushButton::clicked, this, &Tdlgpeditor::chooseColour);
    connect(m_card, &QPushButton::clicked, this, &Tdlgpeditor::openCard);
    connect(m_accept, &QPushButton::clicked, this, &Tdlgpeditor::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Keeps the number as the value to save and paints the button with the RGB that PlanningColour
// derives from it; the button is only a view of m_colourValue.
void Tdlgpeditor::setColour(double stored)
{
    m_colourValue = stored;
    int r = 0, g = 0, b = 0;
    PlanningColour::toRgb(stored, r, g, b);
    m_colour->setStyleSheet(QStringLiteral("background-color: %1").arg(QColor(r, g, b).name()));
}

void Tdlgpeditor::chooseColour()
{
    int r = 0, g = 0, b = 0;
    PlanningColour::toRgb(m_colourValue, r, g, b);
    // The dialog starts at the current colour; on cancel QColorDialog returns an invalid colour,
    // and the stored value is then left as it was.
    const QColor chosen = QColorDialog::getColor(QColor(r, g, b), this);
    if (chosen.isValid())
        setColour(PlanningColour::fromRgb(chosen.red(), chosen.green(), chosen.blue()));
}

void Tdlgpeditor::chooseClinic()
{
    // Picker returns false when the user leaves without choosing, and the form is then untouched;
    // otherwise the chosen code and name are read from SelectionValues under the Clinic kind.
    if (!Picker::pick(m_session, QStringLiteral("Tbrwdentista"), SelectionValues::Kind::Clinic, this))
        return;
    const SelectionValues &chosen = SelectionValues::instance();
    const double code = chosen.number(SelectionValues::Kind::Clinic);
    // The numeric code is kept as text through PlanningClinics::textOf, in the hidden box that
    // readInto copies into the entry.
    m_code->setText(PlanningClinics::textOf(code));
    m_caption->setText(chosen.name(SelectionValues::Kind::Clinic));
    // With no company open, or no clinic record for the code, the phone stays as typed; a found
    // clinic's phone replaces it.
    if (Tdm1 *company = m_session.company()) {
        if (const auto clinic = PlanningClinics::find(company->database(), code))
            m_phone->setText(clinic->phone);
    }
}

// Both times are built on the single date of the day box, so an entry edited here never spans two
// days.
void Tdlgpeditor::readInto(PlanningEntry &entry) const
{
    entry.caption = m_caption->text();
    entry.start = QDateTime(m_day->date(), m_from->time());
    entry.end = QDateTime(m_day->date(), m_to->time());
    entry.notes = m_notes->toPlainText();
    entry.colour = m_colourValue;
    entry.code = m_code->text();
    entry.phone = m_phone->text();
    entry.patient = m_patient->text();
}

void Tdlgpeditor::openCard()
{
    // The card opens on the form's current values, not on the entry as opened, so an unsaved
    // caption or phone reaches it. Code, caption and phone are copied back only when open returns
    // true, and nothing is stored until Aceptar.
    PlanningEntry current = m_entry;
    readInto(current);
    if (PlanningCard::open(m_session, current, this)) {
        m_code->setText(current.code);
        m_caption->setText(current.caption);
        m_phone->setText(current.phone);
    }
}

void Tdlgpeditor::save()
{
    Tdm1 *company = m_session.company();
    // With no company open, Aceptar does nothing and the dialog stays open.
    if (!company)
        return;
    PlanningEntry changed = m_entry;
    readInto(changed);
    try {
        PlanningEntries::save(company->database(), changed);
    } catch (const DatabaseError &e) {
        PromptService::instance().showMessage(QStringLiteral("Atención"), e.message(), PromptService::Icon::Warning);
        m_to->setFocus();
        return;
    }
    // Only a successful store reaches this line; the copy becomes the dialog's entry before
    // accept() closes it with Accepted.
    m_entry = changed;
    accept();
}

} // namespace molvar
