/*
 * Declares the entry editor dialog. It holds the session by reference, a copy of the entry, and a
 * colour number kept apart from its button. It also holds widgets that the constructor builds with
 * the dialog as parent and that the accessors expose.
 */
#pragma once

#include "planningentry.h"

#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;

namespace molvar {

class CompanySession;

// "Editar planificación / entrega trabajo": one entry of the planning
// calendar ("Nueva Cita" / "Editar Cita" while open). "&Aceptar" saves it
// through PlanningEntries (refused, with the editor left open, when it
// does not end after it starts).
class Tdlgpeditor : public QDialog
{
    Q_OBJECT

public:
    Tdlgpeditor(CompanySession &session, const PlanningEntry &entry, bool isNew, QWidget *parent = nullptr);

    // The entry as opened, replaced by the stored values once Aceptar succeeds.
    const PlanningEntry &entry() const { return m_entry; }

    // The widget accessors hand out the dialog's own children; they stay valid as long as the
    // dialog does.
    QLineEdit *captionBox() const { return m_caption; }
    QPushButton *clinicButton() const { return m_clinicButton; }
    QDateEdit *dayBox() const { return m_day; }
    QTimeEdit *fromBox() const { return m_from; }
    QTimeEdit *toBox() const { return m_to; }
    QPlainTextEdit *notesBox() const { return m_notes; }
    QPushButton *colourButton() const { return m_colour; }
    QLineEdit *phoneBox() const { return m_phone; }
    QLineEdit *patientBox() const { return m_patient; }
    QLineEdit *codeBox() const { return m_code; }
    QLabel *pastWarning() const { return m_warning; }
    QPushButton *cardButton() const { return m_card; }
    QPushButton *acceptButton() const { return m_accept; }

    // Sets both the value that will be saved and the button's painted colour.
    void setColour(double stored);

private:
    void chooseClinic();
    void chooseColour();
    void openCard();
    void save();
    void readInto(PlanningEntry &entry) const;

    // A reference, so the session must outlive the dialog.
    CompanySession &m_session;
    PlanningEntry m_entry;
    // The colour in the stored numeric form that PlanningColour converts. readInto writes this
    // value, not the button's style.
    double m_colourValue = 0;
    QLineEdit *m_caption = nullptr;
    QPushButton *m_clinicButton = nullptr;
    QDateEdit *m_day = nullptr;
    QTimeEdit *m_from = nullptr;
    QTimeEdit *m_to = nullptr;
    QPlainTextEdit *m_notes = nullptr;
    QPushButton *m_colour = nullptr;
    QLineEdit *m_phone = nullptr;
    QLineEdit *m_patient = nullptr;
    QLineEdit *m_code = nullptr;
    QLabel *m_warning = nullptr;
    QPushButton *m_card = nullptr;
    QPushButton *m_accept = nullptr;
};

} // namespace molvar
