#pragma once

#include "twnddatos.h"

#include <QList>
#include <QString>

#include <memory>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace molvar {

class CodeBox;
class HeaderCodeBoxes;
class CompanySession;
class LeaveFieldCheck;
class RecordNavigator;
class TableModel;

// "Ordenes de trabajo": the editor of a work order, over the current record
// of a `par` cursor that its list has put in insert or edit state.
//
//  - Group " Cabecera orden de trabajo ": "NºParte" (editable only while
//    the order is new; leaving it with anything but a positive whole number
//    says "Parte de trabajo no válido" and keeps the focus), "Fecha",
//    "Paciente" (its clinic and prescriber come with it when they are set),
//    the two purposes, " Prescriptor " ("Clinica", whose price list the
//    editor keeps for the lines, and "Dentista"), " Entrega " (leaving
//    "Fecha entrega teorica" writes its weekday into `dia`),
//    " Caracteristicas " (work type, technician, colour, technical notes),
//    " Pruebas " (four tests, each with its type from "Tbrwtp", date and
//    time), "Código Trabajo" and "Protocolo". Every code box picks from its
//    list window (button or F2) and is looked up when it is left, except
//    for "Cancelar"; an unknown code says so and keeps the focus.
//  - The lines grid `gridlineas` with `mas`, `menos`, `editar` and a
//    navigator; keypad "+" and "-" add and delete, Enter and a double click
//    edit. Entering the grid stores the header first (DocumentHeaders::
//    store, with the number the list proposed) and puts it back in edit
//    state; the lines go through Tdlgpar1 and DocumentLines, after which
//    the header is read again (its bases changed in the database).
//  - Footer " Pie ": the rates, bases, VAT, surcharges and totals, and
//    "TOTAL ORDEN TRABAJO".
//  - "Imprimir" (disabled until the work order's print dialog exists) and
//    "Cerrar parte y traspasar a albarán", which makes a delivery note of
//    the order (WorkOrders::transfer) after its questions.
//
// A transferred order (`Marca` "S") opens with its header group, the line
// commands and the transfer disabled; its lines can still be viewed and
// "Aceptar" stays.
class Tdlgpar : public TWndDatos
{
    Q_OBJECT

public:
    // The list windows the code boxes pick from.
    static QString patientsWindow() { return QStringLiteral("Tbrwcli"); }
    static QString clinicsWindow() { return QStringLiteral("Tbrwdentista"); }
    static QString prescribersWindow() { return QStringLiteral("Tbrwprescrip"); }
    static QString workTypesWindow() { return QStringLiteral("Tbrwtrab"); }
    static QString techniciansWindow() { return QStringLiteral("Tbrwtecnico"); }
    static QString coloursWindow() { return QStringLiteral("Tbrwcolores"); }
    static QString protocolsWindow() { return QStringLiteral("Tbrwproto"); }
    static QString testTypesWindow() { return QStringLiteral("Tbrwtp"); }

    // `proposedNumber` is the number "Añadir" gave a new order (0 for an
    // existing one): storing the order keeps it unless the user typed
    // another, and takes the next free one when it was taken meanwhile.
    Tdlgpar(TableComponent &orders, CompanySession &session, double proposedNumber, QWidget *parent = nullptr);
    ~Tdlgpar() override;

    QGroupBox *headerGroup() const { return m_header; }
    QLineEdit *numberEdit() const { return m_number; }
    QDateEdit *dateEdit() const { return m_date; }
    QDateEdit *deliveryDateEdit() const { return m_deliveryDate; }
    QLineEdit *weekdayEdit() const { return m_weekday; }
    QLineEdit *workCodeEdit() const { return m_workCode; }
    QCheckBox *compensationBox() const { return m_compensation; }
    QCheckBox *substitutionBox() const { return m_substitution; }
    // The code box of a field ("Paciente", "Cliente", "Dentis", "ntipoprot",
    // "ntecnico", "Color", "protocolo", "Tp1".."Tp4"); null for another.
    CodeBox *codeBox(const QString &field) const;
    // The name shown beside a code box, by the code's field; null for a
    // field without one.
    QLineEdit *nameEdit(const QString &field) const;
    // A line edit of the editor by its field ("Hp2", "Observ", "Tipoprot").
    QLineEdit *edit(const QString &field) const;

    TableComponent &lines() const { return *m_lines; }
    QTableView *linesGrid() const { return m_grid; }
    TableModel &linesModel() const { return *m_linesModel; }
    RecordNavigator *linesNavigator() const { return m_navigator; }
    QPushButton *addLineButton() const { return m_add; }
    QPushButton *deleteLineButton() const { return m_delete; }
    QPushButton *editLineButton() const { return m_editLine; }
    QPushButton *printButton() const { return m_print; }
    QPushButton *transferButton() const { return m_transfer; }
    // A footer box: "Iva1", "Base1", "iiva1", "ire1", "total1", …, "total".
    QLineEdit *footerEdit(const QString &field) const;

    // The price list of the order's clinic (`Tarifa`), which prices new lines.
    QString priceList() const;

    // --- lines ---------------------------------------------------------------
    // Stores the header before its lines are worked on; false, with the
    // reason shown and the focus on the number or the date, when it cannot.
    bool enterLines();
    void addLine();
    void deleteLine();
    void editLine();

    // "Cerrar parte y traspasar a albarán".
    void transfer();
    // "Imprimir": the order as shown is stored, then its print dialog.
    void printOrder();

    // Leaving "NºParte": true for a positive whole number.
    bool checkNumber();
    // Leaving "Fecha entrega teorica": `dia` := the date's weekday.
    void writeWeekday();

    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    void focusOnShow() override;
    void focusAfterRefusedClose() override;

private:
    // A code box with the name shown beside it.
    struct Code
    {
        QString field;
        QString nameField;
        CodeBox *box = nullptr;
        QLineEdit *name = nullptr;
    };

    QGroupBox *buildHeader();
    QWidget *buildLines();
    QGroupBox *buildFooter();
    // Puts a code box of m_boxes in the layout's bookkeeping with the name
    // beside it (bound to `nameField` when there is one).
    CodeBox *addCode(CodeBox *box, QWidget *parent, const QString &field, const QString &nameField,
                     bool nameEditable);
    QLineEdit *addText(QWidget *parent, const QString &field, int maxWidth = 0);
    QLineEdit *addTime(QWidget *parent, const QString &field);
    QDateEdit *addDate(QWidget *parent, const QString &field);
    // Writes a value into the order and shows the order again.
    void put(const QString &field, const QVariant &value);
    void showRecord();
    void showTimes();
    void showTotals();
    void showProtocolName();
    void applyState();
    bool isTransferred() const;
    bool isNew() const;
    // Stores the header and puts it back in edit state.
    bool storeHeader();
    // Reads the stored order again after its lines changed it, and edits it.
    void rereadHeader();
    void runLineEditor();
    void showCurrentLine();
    void message(const QString &text, bool error);
    bool checkFocusedBox();

    CompanySession &m_session;
    double m_proposedNumber = 0;
    HeaderCodeBoxes *m_boxes = nullptr;
    std::unique_ptr<TableComponent> m_linesCursor;
    TableComponent *m_lines = nullptr;
    // Entering the grid stores the header, except when the editor puts the
    // focus there itself on opening.
    bool m_quietFocus = false;

    QGroupBox *m_header = nullptr;
    QLineEdit *m_series = nullptr;
    QLineEdit *m_number = nullptr;
    LeaveFieldCheck *m_numberCheck = nullptr;
    QDateEdit *m_date = nullptr;
    QDateEdit *m_deliveryDate = nullptr;
    QLineEdit *m_weekday = nullptr;
    QLineEdit *m_workCode = nullptr;
    QCheckBox *m_compensation = nullptr;
    QCheckBox *m_substitution = nullptr;
    QList<Code> m_codes;
    QList<QLineEdit *> m_lineEdits;
    QList<QLineEdit *> m_times;
    QList<QLineEdit *> m_footer;

    QTableView *m_grid = nullptr;
    TableModel *m_linesModel = nullptr;
    RecordNavigator *m_navigator = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_editLine = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_transfer = nullptr;
    bool m_followingLines = false;
};

} // namespace molvar
