#pragma once

#include "predefinedreports.h"

#include <QDialog>

#include <optional>

class QButtonGroup;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace molvar {

class CompanySession;

// The document report dialogs of the reports tree (Tdlgfactcli,
// Tdlgalbapend, Tdlgalbafra, Tdlgotrep: one layout, the window's object
// name is its kind): "Desde fecha" and "Hasta fecha" (empty at start, and
// today), the "Clinica" range (the first and last clinic code at start,
// names beside, F2 or "Selección" picks from the clinics), and per report
// the invoice series (several chosen), the prescriber range or the work
// order type. "Imprimir informe" previews, "Exportar" opens the export
// wizard on the report's rows, "Salir" closes.
//
// Every value reaches the report as a bound parameter (each chosen series
// on its own); an empty date is the widest range; a clinic or prescriber
// code not on file is said when its box is left, and the focus goes back.
// No series chosen runs nothing ("Seleccione al menos una serie").
class DocumentReportDialog : public QDialog
{
    Q_OBJECT

public:
    using Document = PredefinedReports::Document;
    DocumentReportDialog(CompanySession &session, Document document, QWidget *parent = nullptr);

    static QString kindOf(Document document);

    QLineEdit *fromDate() const { return m_fromDate; }
    QLineEdit *toDate() const { return m_toDate; }
    QLineEdit *fromClinic() const { return m_codes[0]; }
    QLineEdit *toClinic() const { return m_codes[1]; }
    QLineEdit *fromPrescriber() const { return m_codes[2]; }
    QLineEdit *toPrescriber() const { return m_codes[3]; }
    QListWidget *seriesList() const { return m_series; }
    QButtonGroup *typeGroup() const { return m_types; }
    QPushButton *printButton() const { return m_print; }
    QPushButton *exportButton() const { return m_export; }

    // The parameters of the report from the boxes; false (the user told)
    // when they cannot run it.
    bool parameters(QVariantHash *out) const;
    void print();
    void exportRows();

private:
    void buildCodeRange(QGridLayout *grid, int row, int first, const QString &label, const QString &table);
    bool checkCode(int box);
    std::optional<QString> nameFor(int box) const;
    void pick(int box);

    CompanySession &m_session;
    Document m_document;
    QLineEdit *m_fromDate = nullptr;
    QLineEdit *m_toDate = nullptr;
    // Clinic from, to; prescriber from, to (the last two only for the
    // pending notes).
    QLineEdit *m_codes[4] = {};
    QLabel *m_names[4] = {};
    QString m_tables[4];
    QListWidget *m_series = nullptr;
    QButtonGroup *m_types = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_export = nullptr;
    QPushButton *m_quit = nullptr;
    bool m_checking = false;
};

} // namespace molvar
