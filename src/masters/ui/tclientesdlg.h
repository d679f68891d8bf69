#pragma once

#include "patientprints.h"
#include "twnddonnee.h"

#include <functional>
#include <memory>

class QAbstractButton;
class QDateEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class QTextEdit;

namespace molvar {

class CompanySession;
class PatientPicture;
class TableModel;

// The patient editor "Pacientes" over the current record of the company's
// clientes (in edit or insert state):
//  - header: "Código" (enabled for a new record only) and "Nombre";
//  - page "General": every field of the patient, the prescriber (Dentista)
//    and the clinic (Clinica) with their names (F2 or the button beside
//    picks them from their list windows; leaving the field looks the code
//    up), and the two pictures (Foto1, Foto2: file names in the pictures
//    folder) with "Recuperar una imagen de disco";
//  - page " Facturas ": the patient's invoices and the lines of the
//    current one;
//  - page " Albaranes ": the patient's delivery notes, the lines and the
//    feature records of the current one, the series " Series Albaranes "
//    and the note commands;
//  - "Principio", "Anterior", "Siguiente", "Final": drop the changes
//    without asking, move, and edit the record reached.
// The windows it opens (the prescribers' and clinics' lists, the delivery
// note editor "Tdlgalb", the report printing) are found by kind; a command
// whose window is not registered stays disabled.
class Tclientesdlg : public Twnddonnee
{
    Q_OBJECT

public:
    Tclientesdlg(CompanySession &session, TableComponent &table, QWidget *parent = nullptr);
    ~Tclientesdlg() override;

    static QString prescriberListKind() { return QStringLiteral("Tbrwprescrip"); }
    static QString clinicListKind() { return QStringLiteral("Tbrwdentista"); }
    static QString noteEditorKind() { return QStringLiteral("Tdlgalb"); }
    static QString reportPrintingKind() { return QStringLiteral("Tdlgimprimir"); }

    QLineEdit *codeEdit() const { return m_code; }
    QLineEdit *nameEdit() const { return m_name; }
    QLineEdit *prescriberEdit() const { return m_prescriber; }
    QLineEdit *clinicEdit() const { return m_clinic; }
    QLabel *prescriberName() const { return m_prescriberName; }
    QLabel *clinicName() const { return m_clinicName; }
    QTabWidget *pages() const { return m_pages; }
    PatientPicture *picture(int index) const;
    // A button by its text ("Principio", "Nuevo", "Imprimir albarán", ...).
    QPushButton *button(const QString &text) const;
    QTableView *invoicesGrid() const { return m_invoices; }
    QTableView *notesGrid() const { return m_notes; }
    QTableView *noteLinesGrid() const { return m_noteLines; }

    // The picture-file dialog, replaceable in tests: given the pictures
    // folder, returns the chosen file (empty: none).
    using FileChooser = std::function<QString(const QString &folder)>;
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    QString picturesFolder() const;

    // --- prescriber and clinic ----------------------------------------------
    void pickPrescriber();
    void pickClinic();
    // Leaving the field: a code 0 (or empty) is accepted as it is; a known
    // code shows its name; an unknown one shows "Dentista no existe" and
    // puts the focus back. Returns whether the value was accepted.
    bool checkPrescriber();
    bool checkClinic();

    // --- pictures -------------------------------------------------------------
    void loadPictureFromDisk();
    void loadPictures();
    void selectPicture(int index);

    // --- navigation -----------------------------------------------------------
    enum class Move { First, Prior, Next, Last };
    void navigate(Move move);

    // --- delivery notes -------------------------------------------------------
    QString series() const;
    void setSeries(const QString &series);
    void newNote();
    void editNote();
    void deleteNote();
    void print(PatientPrints::Document document);
    // Enables the commands whose windows are registered and the prints
    // that have a template or nothing to open.
    void updateCommands();

protected:
    void focusOnShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildGeneralPage();
    QWidget *buildInvoicesPage();
    QWidget *buildNotesPage();
    QWidget *buildNavigation();
    QPushButton *addButton(const QString &text, QWidget *parent);
    QTableView *addGrid(TableModel *model, QWidget *parent);
    bool check(QLineEdit *edit, QLabel *name, bool prescriber);
    void pick(bool prescriber);
    void refreshNames();
    void reloadGrids();
    void reloadNoteDetails();
    void reloadInvoiceLines();
    void applySeries(const QString &series);
    // Runs the window of `kind` modally, its `properties` set first (the
    // note editor's "proposedNumber"); true when it was accepted.
    bool runWindow(const QString &kind, const QList<QPair<const char *, QVariant>> &properties = {});
    bool currentNote();
    void message(const QString &text);

    CompanySession &m_session;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_prescriber = nullptr;
    QLineEdit *m_clinic = nullptr;
    QLabel *m_prescriberName = nullptr;
    QLabel *m_clinicName = nullptr;
    QPushButton *m_pickPrescriber = nullptr;
    QPushButton *m_pickClinic = nullptr;
    QComboBox *m_province = nullptr;
    QTabWidget *m_pages = nullptr;
    PatientPicture *m_pictures[2] = {nullptr, nullptr};
    int m_selectedPicture = -1;
    QTableView *m_invoices = nullptr;
    QTableView *m_invoiceLines = nullptr;
    QTableView *m_notes = nullptr;
    QTableView *m_noteLines = nullptr;
    QTableView *m_features = nullptr;
    // The editor's own cursors on the patient's invoices and notes (and
    // their lines and features), following the edited record.
    std::unique_ptr<TableComponent> m_invoiceCursor;
    std::unique_ptr<TableComponent> m_invoiceLineCursor;
    std::unique_ptr<TableComponent> m_noteCursor;
    std::unique_ptr<TableComponent> m_noteLineCursor;
    std::unique_ptr<TableComponent> m_featureCursor;
    TableModel *m_invoiceModel = nullptr;
    TableModel *m_invoiceLineModel = nullptr;
    TableModel *m_noteModel = nullptr;
    TableModel *m_noteLineModel = nullptr;
    TableModel *m_featureModel = nullptr;
    QRadioButton *m_seriesA = nullptr;
    QRadioButton *m_seriesB = nullptr;
    QList<QPushButton *> m_buttons;
    FileChooser m_chooseFile;
    // Whether this editor restricted the module's `alb` to a series, which
    // it lifts when it closes.
    bool m_seriesApplied = false;
    bool m_checking = false;
};

} // namespace molvar
