#pragma once

#include "reportrun.h"
#include "selectionvalues.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QCheckBox;
class QDateEdit;
class QFormLayout;
class QLineEdit;
class QPushButton;

namespace molvar {

class CompanySession;
class LeaveFieldCheck;

// What the two report dialogs of purchasing share: "Desde fecha" (empty),
// "Hasta fecha" (today), a range of codes "Desde …" / "Hasta …" (7
// characters each, a "Selección" picker beside each and the name of the
// code shown after it, the first and the last code at first), the buttons
// "Imprimir informe" and "Salir". Leaving a code box with a code that names
// nothing shows the dialog's message and keeps the focus there.
//
// "Imprimir informe" stays disabled until the report engine prints the
// dialog's report.
class ExpenseRangeDialog : public QDialog
{
    Q_OBJECT

public:
    struct Range
    {
        QString fromLabel;  // "Desde proveedor"
        QString toLabel;    // "Hasta proveedor"
        QString pickerKind; // "Tbrwproveedor"
        SelectionValues::Kind kind = SelectionValues::Kind::Supplier;
        QString unknownMessage; // "Proveedor inexistente"
        // The name of a code; none when it names nothing.
        std::function<std::optional<QString>(const QString &code)> name;
        QString first, last; // the codes shown at first
        QString reportFile;     // "facturas_proveedores.qr2", in REPORT/
        bool numericCodes = false; // the codes are bound as numbers (expense groups)
    };

    ExpenseRangeDialog(CompanySession &session, const QString &kind, const QString &caption, Range range,
                       QWidget *parent = nullptr);

    QDateEdit *fromDateEdit() const { return m_fromDate; }
    QDateEdit *toDateEdit() const { return m_toDate; }
    QLineEdit *fromEdit() const { return m_from; }
    QLineEdit *toEdit() const { return m_to; }
    QLineEdit *fromNameEdit() const { return m_fromName; }
    QLineEdit *toNameEdit() const { return m_toName; }
    QPushButton *printButton() const { return m_print; }

protected:
    // Adds a check box under the range (before the buttons).
    QCheckBox *addCheckBox(const QString &text, const QString &objectName);
    // What a dialog adds to the report's request before it runs.
    virtual void prepare(ReportRun::Request &request) const;

private:
    // "Imprimir informe": the dates (an empty one spans everything) and the
    // range bound as the report's parameters, the wait window, "No hay
    // información" or the preview.
    void printReport();
    bool check(QLineEdit *box, QLineEdit *name);
    void pick(QLineEdit *box, QLineEdit *name);

    CompanySession &m_session;
    Range m_range;
    QDateEdit *m_fromDate = nullptr;
    QDateEdit *m_toDate = nullptr;
    QLineEdit *m_from = nullptr;
    QLineEdit *m_to = nullptr;
    QLineEdit *m_fromName = nullptr;
    QLineEdit *m_toName = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_quit = nullptr;
    QFormLayout *m_form = nullptr;
};

} // namespace molvar
