#pragma once

#include "twnddonnee.h"

#include <memory>

class QComboBox;
class QLineEdit;
class QTabWidget;
class QTableView;
class QTextEdit;
class QToolButton;

namespace molvar {

class CompanySession;
class PrescriberInvoices;
class TableModel;

// The prescriber editor "Dentistas - Prescriptores" (master editor base),
// every text box upper case:
//  - "Código" (enabled only for a new prescriber) and "Nombre";
//  - record navigation "Principio", "Anterior", "Siguiente", "Final": the
//    current record's unsaved changes are dropped, the table moves and the
//    record it lands on is put into edit mode;
//  - tab "General": the address, phones, "Nº Colegiado" (focused when the
//    tab is entered), e-mail, web, " Iva " and " Tarifa " radios and the
//    rich-text "Observaciones"; the province is chosen by name from the
//    provinces table;
//  - tab "Facturas": the invoices whose `nprescriptor` is the prescriber
//    being edited, and "Imprimir factura".
class Tprescripdlg : public Twnddonnee
{
    Q_OBJECT

public:
    Tprescripdlg(CompanySession &session, TableComponent &table, QWidget *parent = nullptr);
    ~Tprescripdlg() override;

    QLineEdit *codeEdit() const { return m_code; }
    QLineEdit *nameEdit() const { return m_name; }
    QLineEdit *licenceEdit() const { return m_licence; }
    QComboBox *provinceBox() const { return m_province; }
    QTabWidget *tabs() const { return m_tabs; }
    QTableView *invoicesGrid() const { return m_invoicesGrid; }
    TableModel &invoicesModel() const { return *m_invoicesModel; }
    QToolButton *printButton() const { return m_print; }
    // A navigation button by its text ("Principio", "Anterior", ...).
    QToolButton *navigationButton(const QString &text) const;

    enum class Move { First, Prior, Next, Last };
    void navigate(Move move);
    // "Imprimir factura": the invoice of the current grid row with the
    // template of `Plantilla1`; without one, " No hay ninguna plantilla
    // definida ".
    void printInvoice();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showInvoices();

    CompanySession &m_session;
    std::unique_ptr<PrescriberInvoices> m_invoices;
    TableModel *m_invoicesModel = nullptr;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_licence = nullptr;
    QComboBox *m_province = nullptr;
    QTabWidget *m_tabs = nullptr;
    QTableView *m_invoicesGrid = nullptr;
    QToolButton *m_print = nullptr;
    QList<QToolButton *> m_navigation;
};

} // namespace molvar
