#pragma once

#include "twnddonnee.h"

#include <functional>
#include <memory>

class QLineEdit;
class QComboBox;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class QTextEdit;

namespace molvar {

class CompanySession;
class DraftRecord;
class LeaveFieldCheck;
class RecordNavigator;
class TableModel;

// "Clinicas": the master editor of a clinic, over the company's dentistas
// component (already in insert or edit state; the dentists and invoices
// views follow it).
//
//  - Header: "Código" (editable only for a new clinic) and "Nombre".
//  - Page "General": the clinic's data, "Colegiado" first; "Provincia"
//    offers the province names and stores the name; the radio groups
//    " Iva " (G, R, E) and " Tarifa " (1, 2, 3); the group " Dentistas /
//    Prescriptores ": the clinic's dentists (ldentis) with add, delete and
//    edit (Tdlgdentista1) and a navigator; the group " Cobros ": the
//    payment day and method. Leaving "Forma_pago" with a value (except
//    towards "Cancelar") looks it up: the name is shown, or "Forma de pago
//    no existe" and the focus stays. F2 there, or "Selección forma de
//    pagos", picks one in the payment methods' list window, disabled while
//    that window does not exist.
//  - Page " Observaciones ": formatted notes.
//  - Page " Facturas ": the clinic's invoices (cfra, by clinic).
//  - "Principio", "Anterior", "Siguiente", "Final": drop the changes
//    without asking, move to that clinic and edit it.
//
// Adding a dentist to a new clinic stores the clinic first (a refused code
// keeps the user on the code). "Cancelar" on a clinic stored that way asks
// before the edit is abandoned and then deletes it with the dentists added
// under it; moving to another clinic drops it in the same way, without
// asking, as it drops any change.
class Tdentistadlg : public Twnddonnee
{
    Q_OBJECT

public:
    static QString paymentMethodsWindow() { return QStringLiteral("Tbrwfpagos"); }

    Tdentistadlg(TableComponent &clinics, CompanySession &session, QWidget *parent = nullptr);
    ~Tdentistadlg() override;

    QLineEdit *codeEdit() const { return m_code; }
    QLineEdit *nameEdit() const { return m_name; }
    QTabWidget *pages() const { return m_pages; }
    // A field's edit control by field name ("Nif", "Tel1", "Dia_pago", ...).
    QLineEdit *edit(const QString &field) const;
    QComboBox *provinceBox() const { return m_province; }
    // The radio button storing `value` in "Iva" (G, R, E) or "Tarifa" (1,
    // 2, 3); null for any other.
    QRadioButton *ivaButton(const QString &value) const;
    QRadioButton *tariffButton(const QString &value) const;
    QTextEdit *notesEdit() const { return m_notes; }

    TableComponent &dentists() const { return *m_dentists; }
    QTableView *dentistsGrid() const { return m_dentistsGrid; }
    TableModel &dentistsModel() const { return *m_dentistsModel; }
    RecordNavigator *dentistsNavigator() const { return m_navigator; }
    QPushButton *addDentistButton() const { return m_addDentist; }
    QPushButton *deleteDentistButton() const { return m_deleteDentist; }
    QPushButton *editDentistButton() const { return m_editDentist; }

    QLineEdit *paymentEdit() const { return m_payment; }
    QLineEdit *paymentNameEdit() const { return m_paymentName; }
    QPushButton *paymentPickButton() const { return m_paymentPick; }

    QTableView *invoicesGrid() const { return m_invoicesGrid; }
    TableModel &invoicesModel() const { return *m_invoicesModel; }

    // "Principio", "Anterior", "Siguiente", "Final".
    QPushButton *moveButton(const QString &text) const;

    // --- dentists of the clinic --------------------------------------------
    void addDentist();
    void deleteDentist();
    void editDentist();

    // --- payment method -----------------------------------------------------
    void pickPaymentMethod();
    // The look-up made when "Forma_pago" is left; true when it is empty or
    // names an existing payment method (whose name is then shown).
    bool checkPaymentMethod();

    // --- navigation ---------------------------------------------------------
    void goFirst();
    void goPrevious();
    void goNext();
    void goLast();

    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildGeneralPage();
    QWidget *buildDentistsGroup(QWidget *parent);
    QWidget *buildPaymentGroup(QWidget *parent);
    QWidget *buildInvoicesPage();
    QLineEdit *addLine(QWidget *parent, const QString &field, int maxWidth = 0);
    // Reads the record into the controls and the two grids again.
    void showRecord();
    void navigate(const std::function<void(TableComponent &)> &move);
    void runDentistEditor();
    void showCurrentDentist();
    void dentistRowChanged(int row);

    CompanySession &m_session;
    // The editor's own cursors on the clinic's dentists and invoices,
    // following the edited record.
    // The new clinic once adding a dentist stored it.
    std::unique_ptr<DraftRecord> m_draft;
    std::unique_ptr<TableComponent> m_dentistsCursor;
    std::unique_ptr<TableComponent> m_invoicesCursor;
    TableComponent *m_dentists = nullptr;
    TableComponent *m_invoices = nullptr;

    QLineEdit *m_code = nullptr;
    QLineEdit *m_name = nullptr;
    QTabWidget *m_pages = nullptr;
    QList<QLineEdit *> m_lines;
    QComboBox *m_province = nullptr;
    QList<QRadioButton *> m_ivaButtons;
    QList<QRadioButton *> m_tariffButtons;
    QTextEdit *m_notes = nullptr;

    QTableView *m_dentistsGrid = nullptr;
    TableModel *m_dentistsModel = nullptr;
    RecordNavigator *m_navigator = nullptr;
    QPushButton *m_addDentist = nullptr;
    QPushButton *m_deleteDentist = nullptr;
    QPushButton *m_editDentist = nullptr;
    bool m_followingDentists = false;

    QLineEdit *m_payment = nullptr;
    QLineEdit *m_paymentName = nullptr;
    QPushButton *m_paymentPick = nullptr;
    LeaveFieldCheck *m_paymentCheck = nullptr;

    QTableView *m_invoicesGrid = nullptr;
    TableModel *m_invoicesModel = nullptr;
    QList<QPushButton *> m_moveButtons;
};

} // namespace molvar
