#pragma once

#include "twndbrowers.h"

class QLineEdit;
class QPushButton;

namespace molvar {

class CompanySession;
class LeaveFieldCheck;

// The supplier invoices' list "Compras y gastos" (a lookup list window with
// a supplier row above the search box), opened on every supplier in entry
// order, on the last invoice.
//
//  - The supplier's code box ("Pulse F2 para consultar proveedor"): leaving
//    it looks the supplier up ("Proveedor inexistente", the focus stays);
//    found, its name shows and the list keeps that supplier's invoices in
//    the order of their numbers. F2 or "Consultar proveedor" pick it from
//    the suppliers' list. "Todos los proveedores" shows every supplier
//    again ("0", "TODOS LOS PROVEEDORES").
//  - The search box ("Introduzca nº de albaran") goes, for one supplier, to
//    the nearest invoice number as it is typed.
//  - "Nuevo" proposes the supplier shown, else the supplier of the last
//    invoice created, and opens Tdlgfraprov; "Suprimir" deletes an invoice
//    with its payables, and is refused once a payment is recorded.
class Tbrwfrasprov : public Twndbrowers
{
    Q_OBJECT

public:
    static QString kind() { return QStringLiteral("Tbrwfrasprov"); }
    static QWidget *create(CompanySession &session, QWidget *parent);

    Tbrwfrasprov(CompanySession &session, bool selectionMode, QWidget *parent = nullptr);

    QLineEdit *supplierEdit() const { return m_code; }
    QLineEdit *supplierNameEdit() const { return m_name; }
    QPushButton *pickButton() const { return m_pick; }
    QPushButton *allButton() const { return m_all; }

    // The supplier shown; 0 for every supplier.
    double supplier() const { return m_supplier; }
    // Shows the invoices of `code` (its name given), or of every supplier
    // for 0.
    void showSupplier(double code, const QString &name);

    void newRecord() override;
    // "Exportar": the export dialog over the grid, proposing
    // exportar/exportar.xls in the program folder.
    void exportGrid();

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool checkSupplier();
    void pickSupplier();
    void searchNumber(const QString &text);

    CompanySession &m_session;
    QString m_programFolder;
    double m_supplier = 0;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_name = nullptr;
    QPushButton *m_pick = nullptr;
    QPushButton *m_all = nullptr;
    LeaveFieldCheck *m_check = nullptr;
};

} // namespace molvar
