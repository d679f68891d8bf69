#pragma once

#include "twnddatos.h"

#include <QList>
#include <QPair>

#include <memory>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QTimeEdit;

namespace molvar {

class CodeBox;
class CompanySession;
class HeaderCodeBoxes;
class RecordNavigator;
class TableModel;

// The delivery note editor "Albaranes a clinicas", over the current note of
// a view of `cabalb` that the opener put in insert state (a new note, with
// the number the opener proposed) or edit state:
//
//  - " Cabecera albarán ": the clinic, number and series, date, patient,
//    prescriber, "Nota" with the notes panel, work type, colour,
//    technician, protocol, the two purposes of the declaration, the next
//    fitting test and the work code (code boxes: HeaderCodeBoxes). The
//    number is typed only while the note is new;
//  - the invoice (read-only), "Fecha cierre", the planned delivery;
//  - " Detalle albarán ": the lines and the feature and batch records of
//    the current line with their buttons. Entering the lines, and every
//    command on them, stores the header first ("Albarán no válido" for
//    number 0): DocumentHeaders::store takes the next number of the series
//    for a new note whose number is still the proposed one;
//  - " Odontograma anatomico ": the 32 teeth;
//  - the totals of the three bases and "IMPORTE ALBARAN".
//
// A closed or invoiced note opens read-only: no "Aceptar", "Cancelar" reads
// "Cerrar", the header, the planned delivery, the line and batch buttons
// and "Cerrar albarán" are disabled. "Cerrar albarán" asks twice and closes
// the note. The print and invoice commands wait for their windows.
//
// The price list of the note's clinic follows every change of the clinic
// and prices the lines.
class Tdlgalb : public TWndDatos
{
    Q_OBJECT
    // Set by an opener that creates the editor through the registry.
    Q_PROPERTY(double proposedNumber READ proposedNumber WRITE setProposedNumber)

public:
    Tdlgalb(CompanySession &session, TableComponent &header, double proposedNumber = 0, QWidget *parent = nullptr);
    ~Tdlgalb() override;

    static QString kind() { return QStringLiteral("Tdlgalb"); }

    double proposedNumber() const { return m_proposed; }
    void setProposedNumber(double number) { m_proposed = number; }
    QString priceList() const;
    bool isReadOnly() const { return m_readOnly; }

    // --- controls, for the tests and the openers ------------------------
    CodeBox *clinicBox() const { return m_clinic; }
    CodeBox *patientBox() const { return m_patient; }
    CodeBox *prescriberBox() const { return m_prescriber; }
    CodeBox *workTypeBox() const { return m_workType; }
    CodeBox *colourBox() const { return m_colour; }
    CodeBox *technicianBox() const { return m_technician; }
    CodeBox *protocolBox() const { return m_protocol; }
    QLineEdit *numberEdit() const { return m_number; }
    QDateEdit *dateEdit() const { return m_date; }
    QLineEdit *clinicName() const { return m_clinicName; }
    QLineEdit *patientName() const { return m_patientName; }
    QLineEdit *prescriberName() const { return m_prescriberName; }
    QLabel *protocolName() const { return m_protocolName; }
    QTableView *linesGrid() const { return m_linesGrid; }
    QTableView *batchesGrid() const { return m_batchesGrid; }
    TableModel &linesModel() const { return *m_linesModel; }
    TableModel &batchesModel() const { return *m_batchesModel; }
    QTabWidget *pages() const { return m_pages; }
    QGroupBox *headerGroup() const { return m_headerGroup; }
    // A command button by its object name: "mas", "menos", "editar",
    // "masl", "menosl", "editarl", "bclose", "bfra", "bprn", "btconf",
    // "bnotas".
    QPushButton *button(const QString &name) const;
    // The total shown for a field ("Base1", "iiva2", "total", ...).
    QString totalText(const QString &field) const;
    QCheckBox *tooth(int number) const;

    // --- commands ---------------------------------------------------------
    // Entering the lines: the number is checked and the header stored (not
    // for an invoiced note) and put back into edit state. False, with the
    // focus on the number or the date, when that failed.
    bool enterLines();
    void addLine();
    void editLine();
    void deleteLine();
    void addBatch();
    void editBatch();
    void deleteBatch();
    // "Cerrar albarán".
    void closeNote();
    // "Imprimir albarán" and "Imprimir declaración conformidad" (the batch
    // summary rebuilt and the header saved first): the print dialogs.
    void printNote();
    void printDeclaration();
    // "Facturar albarán": a closed note not invoiced goes alone to the
    // invoice editor, after the question; the editor closes afterwards.
    void invoiceNote();
    void showNotes(bool shown);

    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    void focusOnShow() override;
    void focusAfterRefusedClose() override;

private:
    QWidget *buildHeader();
    QWidget *buildInvoiceRow();
    QWidget *buildDetailPage();
    QWidget *buildTeethPage();
    QWidget *buildTotals();
    QWidget *buildCommands();
    QPushButton *addButton(const QString &name, const QString &text, QWidget *parent);
    QLineEdit *addLine(const QString &name, const QString &field, QWidget *parent);
    QDateEdit *addDate(const QString &name, const QString &field, QWidget *parent);
    QTimeEdit *addTime(const QString &name, const QString &field, QWidget *parent);

    // Stores the header (a new one with the proposed number) and puts it
    // back into edit state; false (shown, focus placed) on failure.
    bool storeHeader();
    // After a line or batch command: the line's own changes dropped, the
    // header's kept, the bases read again, the grids reloaded.
    void afterLineChange();
    void reloadDetails();
    void reloadControls();
    void showTotals();
    void loadTimes();
    void applyReadOnly();
    bool currentLine();
    bool currentBatch();
    void lineRowChanged();
    void message(const QString &text);

    CompanySession &m_session;
    double m_proposed = 0;
    bool m_isNew = false;
    bool m_readOnly = false;
    bool m_entering = false;

    HeaderCodeBoxes *m_boxes = nullptr;
    QGroupBox *m_headerGroup = nullptr;
    CodeBox *m_clinic = nullptr;
    CodeBox *m_patient = nullptr;
    CodeBox *m_prescriber = nullptr;
    CodeBox *m_workType = nullptr;
    CodeBox *m_colour = nullptr;
    CodeBox *m_technician = nullptr;
    CodeBox *m_protocol = nullptr;
    QLineEdit *m_clinicName = nullptr;
    QLineEdit *m_patientName = nullptr;
    QLineEdit *m_prescriberName = nullptr;
    QLabel *m_protocolName = nullptr;
    QLineEdit *m_number = nullptr;
    QDateEdit *m_date = nullptr;
    QWidget *m_notesPanel = nullptr;
    QList<QPair<QTimeEdit *, QString>> m_times;
    QList<QWidget *> m_deliveryControls;
    QList<QPair<QLineEdit *, QString>> m_totals;
    QList<QCheckBox *> m_teeth;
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
