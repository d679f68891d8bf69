#pragma once

#include "twnddatos.h"

#include <QList>
#include <QPair>

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QTimeEdit;

namespace molvar {

class CodeBox;
class CompanySession;
class HeaderCodeBoxes;
class Odontogram;
class RecordNavigator;
class TableModel;

// The direct invoice editor "Factura directa", over the current record of
// the invoice list's cursor on `fra`, which the list put in insert state
// with the new-invoice defaults (DirectInvoices::applyNewDefaults) or in
// edit state on a direct invoice:
//
//  - " Cabecera factura ": for a new invoice the series drop-down ("Series
//    de facturas"; the first series is applied on opening: series, number
//    and rate), "NºFactura" (typed only while the invoice is new; 0 gives
//    "Factura no es válida"), "Fecha", the clinic, patient, prescriber,
//    work type, colour and technician code boxes with their pickers and
//    look-ups on leaving, the clinical dates, the short note and the
//    "Observaciones/Notas ampliadas" panel;
//  - the amounts row, with the discount "%Dto" the only one typed;
//  - " Detalle factura ": the lines and the feature and batch records of
//    the current line with their buttons and navigators; " Odontograma
//    anatomico ": the 32 teeth.
//
// A new invoice is stored, with its number reserved from the series in the
// same transaction, before its first line (DirectInvoices::storeNew;
// "Error al grabar Factura" on failure); from then on the number is fixed
// and the series hidden. Each line and record is written in its own
// transaction as its editor is accepted, whatever "Aceptar" or "Cancelar"
// of this editor does afterwards. "Aceptar" stores the header (a new one
// through storeNew); "Cancelar" asks "¿ Cancelar edición ?" when the header
// has changes of the user's.
//
// The print buttons are there, disabled until invoices are printed;
// "Imprimir factura" is hidden while the invoice is new.
class Tdlgfradir : public TWndDatos
{
    Q_OBJECT

public:
    Tdlgfradir(CompanySession &session, TableComponent &header, QWidget *parent = nullptr);
    ~Tdlgfradir() override;

    bool isNew() const { return m_isNew; }
    // Whether the invoice has its VERI*FACTU registration record: then
    // the number, date, clinic and discount are read-only, and a key typed
    // into them says why (IssuedInvoiceGuard::lockedMessage()).
    bool isRegistered() const { return m_registered; }

    // --- controls, for the tests ------------------------------------------
    QComboBox *seriesBox() const { return m_series; }
    QLineEdit *numberEdit() const { return m_number; }
    QDateEdit *dateEdit() const { return m_date; }
    CodeBox *clinicBox() const { return m_clinic; }
    CodeBox *patientBox() const { return m_patient; }
    CodeBox *prescriberBox() const { return m_prescriber; }
    CodeBox *workTypeBox() const { return m_workType; }
    CodeBox *colourBox() const { return m_colour; }
    CodeBox *technicianBox() const { return m_technician; }
    QLineEdit *discountEdit() const { return m_discount; }
    QTableView *linesGrid() const { return m_linesGrid; }
    QTableView *batchesGrid() const { return m_batchesGrid; }
    TableModel &linesModel() const { return *m_linesModel; }
    TableModel &batchesModel() const { return *m_batchesModel; }
    QTabWidget *pages() const { return m_pages; }
    QWidget *notesPanel() const { return m_notesPanel; }
    Odontogram *odontogram() const { return m_teeth; }
    // A command button by its object name: "mas", "menos", "editar",
    // "masl", "menosl", "editarl", "bnotas", "cerrarNotas", "bimprimir",
    // "bdeclaracion", "bcaracteristicas".
    QPushButton *button(const QString &name) const;
    // The amount shown for a field ("iva1", "IMPORTE", "idto", "base",
    // "iiva", "Irpf", "iirpf", "total").
    QString amountText(const QString &field) const;

    // --- commands ---------------------------------------------------------
    // The number checked ("Factura no válida") and, for a new invoice, the
    // header stored with its number; false, focus on the number, when not.
    bool enterLines();
    void addLine();
    void editLine();
    void deleteLine();
    void addBatch();
    void editBatch();
    void deleteBatch();
    void showNotes(bool shown);

    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    void focusOnShow() override;
    void focusAfterRefusedClose() override;

private:
    QWidget *buildHeader();
    QWidget *buildAmounts();
    QWidget *buildDetailPage();
    QWidget *buildCommands();
    QPushButton *addButton(const QString &name, const QString &text, QWidget *parent);
    QLineEdit *addLine(const QString &name, const QString &field, QWidget *parent);
    QDateEdit *addDate(const QString &name, const QString &field, QWidget *parent);
    QTimeEdit *addTime(const QString &name, const QString &field, QWidget *parent);
    CodeBox *newBox(const QString &name, const QString &field, QWidget *parent);
    void buildClinicBox(QWidget *parent);
    void buildPatientBox(QWidget *parent);
    void buildPrescriberBox(QWidget *parent);

    void applySeries(int index);
    void lockWhenRegistered();
    QList<QWidget *> lockedBoxes() const;
    bool checkNumber();
    // Stores the header (a new one with its number) and puts it back into
    // edit state; false (shown, focus on the number) on failure.
    bool storeHeader();
    // The print commands: the invoice stored first, then "Imprimir factura"
    // (Tdlgfradprn), "Imprimir declaración conformidad" (the batches
    // summary rebuilt, then Tdlgconfdprn) and "Imprimir características
    // prótesis" (the preview of the template named by Plantilla3).
    void printDocument(const QString &dialog);
    void printDeclaration();
    void previewFeatures();
    void afterLineChange();
    void reloadDetails();
    void reloadControls();
    void showAmounts();
    void loadTimes();
    bool currentLine();
    bool currentBatch();
    void lineRowChanged();
    bool setValues(const QList<QPair<QString, QVariant>> &values);
    void message(const QString &text);
    void error(const QString &text);

    CompanySession &m_session;
    bool m_isNew = false;
    bool m_registered = false;
    bool m_userChanged = false;
    bool m_entering = false;
    double m_proposed = 0;

    HeaderCodeBoxes *m_boxes = nullptr;
    QList<CodeBox *> m_ownBoxes;
    QComboBox *m_series = nullptr;
    QLineEdit *m_number = nullptr;
    QDateEdit *m_date = nullptr;
    CodeBox *m_clinic = nullptr;
    CodeBox *m_patient = nullptr;
    CodeBox *m_prescriber = nullptr;
    CodeBox *m_workType = nullptr;
    CodeBox *m_colour = nullptr;
    CodeBox *m_technician = nullptr;
    QLineEdit *m_discount = nullptr;
    QWidget *m_notesPanel = nullptr;
    Odontogram *m_teeth = nullptr;
    QList<QPair<QTimeEdit *, QString>> m_times;
    QList<QPair<QLineEdit *, QString>> m_amounts;
    QList<QPushButton *> m_buttons;

    QTabWidget *m_pages = nullptr;
    std::unique_ptr<TableComponent> m_lines;
    std::unique_ptr<TableComponent> m_batches;
    TableModel *m_linesModel = nullptr;
    TableModel *m_batchesModel = nullptr;
    QTableView *m_linesGrid = nullptr;
    QTableView *m_batchesGrid = nullptr;
    RecordNavigator *m_linesNavigator = nullptr;
    RecordNavigator *m_batchesNavigator = nullptr;
};

} // namespace molvar
