#pragma once

#include "noteselection.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace molvar {

class CompanySession;
class TableComponent;

// "Facturas a clinicas": one invoice of one clinic's closed notes. The
// dialog works on values; the invoice is stored by NoteInvoicing::invoice
// in one transaction, and its amounts are shown from a `fra` record that
// is never posted.
//
// The opener hands the notes over as the property "notes" ("A57", …):
// one note fills the clinic, prescriber, patient and technician from it
// and leaves the clinic fixed; none opens the invoice of several notes,
// whose clinic is typed or picked and whose notes are chosen with
// "Seleccionar Albaranes". The discount and the retention percentages are
// typed in; their amounts are shown only. After the dialog, the property
// "invoiced" tells whether an invoice was saved.
class Tdlgfactura : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QStringList notes READ notes WRITE setNotes)
    Q_PROPERTY(bool invoiced READ invoiced)

public:
    explicit Tdlgfactura(CompanySession &session, QWidget *parent = nullptr);
    ~Tdlgfactura() override;

    QStringList notes() const;
    // Before the dialog runs: the notes of the invoice of one note.
    void setNotes(const QStringList &notes);
    bool invoiced() const { return m_invoiced; }

    bool severalNotes() const { return m_several; }
    double clinic() const { return m_clinicCode; }
    double importe() const;
    // The control whose object name is `name` ("SERIE", "Numfra", "FECHA",
    // "Dentista", "Razonsoc", "DTO", "total", "acobrar", "IMPORTE", …).
    QWidget *control(const QString &name) const;
    QPushButton *selectButton() const { return m_select; }
    QPushButton *acceptButton() const { return m_accept; }
    QPushButton *printButton() const { return m_print; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *searchClinicButton() const { return m_searchClinic; }

    // The commands of the buttons.
    void selectNotes();
    void accept() override;
    void pickClinic();

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    QLineEdit *shownBox(const QString &name, QWidget *parent, bool editable = false);
    QLineEdit *percentBox(const QString &name, QWidget *parent);
    void applySeries(int index);
    void setClinic(double code, const QString &name, const QString &nif);
    void checkClinic();
    void showAmounts();
    void message(const QString &text);

    CompanySession &m_session;
    std::unique_ptr<TableComponent> m_invoice; // a `fra` record never posted
    QList<NoteSelection::NoteId> m_notes;
    bool m_several = true;
    bool m_invoiced = false;
    double m_clinicCode = 0;
    QString m_clinicShown; // the clinic code as the box showed it on entering

    QComboBox *m_series = nullptr;
    QDateEdit *m_date = nullptr;
    QLineEdit *m_clinic = nullptr;
    QLineEdit *m_discount = nullptr;
    QLineEdit *m_retention = nullptr;
    QCheckBox *m_pending = nullptr;
    QPushButton *m_searchClinic = nullptr;
    QPushButton *m_select = nullptr;
    QPushButton *m_accept = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_cancel = nullptr;
    QList<QLineEdit *> m_boxes;
    QList<QLineEdit *> m_extraBoxes; // shown, not fields of the invoice
};

} // namespace molvar
