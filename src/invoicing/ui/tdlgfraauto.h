#pragma once

#include "twnddatos.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace molvar {

class CompanySession;
class TableComponent;
class TableModel;

// "Facturas clinicas (Albaranes)": an invoice of delivery notes over the
// current record of its list's cursor, which the list has put in edit
// state. The header is shown only: clinic, number, date and series. The
// tab " Detalle factura. Todos los albaranes  " shows the notes of the
// invoice (`alb1`, by `Serief;Factura`), the lines of the current note
// (`lalb1`) and the features and batches of the current line (`carac2`),
// each on a cursor of its own. Of the amounts only "%Dto" is typed in; the
// others follow it.
//
// "Aceptar" with the discount changed stores it with the invoice's pending
// collection in one transaction (Invoices::setDiscount): refused, when
// money has been collected, with "La factura tiene cobros registrados"
// (caption "Aviso"), and the window stays open. "Cancelar" on a changed
// discount asks "¿ Cancelar edición ?". "Imprimir factura" waits for the
// print dialog (disabled).
class Tdlgfraauto : public TWndDatos
{
    Q_OBJECT

public:
    Tdlgfraauto(CompanySession &session, TableComponent &invoice, QWidget *parent = nullptr);
    ~Tdlgfraauto() override;

    TableModel &notesModel() const { return *m_notesModel; }
    TableModel &linesModel() const { return *m_linesModel; }
    TableModel &featuresModel() const { return *m_featuresModel; }
    QTableView *notesGrid() const { return m_notesGrid; }
    QTableView *linesGrid() const { return m_linesGrid; }
    QTableView *featuresGrid() const { return m_featuresGrid; }
    QPushButton *printButton() const { return m_print; }
    // The box of a field of the invoice ("Numfra", "DTO", "total", …).
    QLineEdit *box(const QString &field) const;

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildDetail();
    QWidget *buildAmounts();
    QLineEdit *shownBox(const QString &field, QWidget *parent);
    void showHeader();
    void showAmounts();
    void noteRowChanged();
    void lineRowChanged();
    // Stores a changed discount; false (the reason shown) when refused.
    bool storeDiscount();

    CompanySession &m_session;
    double m_storedDiscount = 0;
    std::unique_ptr<TableComponent> m_notes;
    std::unique_ptr<TableComponent> m_lines;
    std::unique_ptr<TableComponent> m_features;
    TableModel *m_notesModel = nullptr;
    TableModel *m_linesModel = nullptr;
    TableModel *m_featuresModel = nullptr;
    QTableView *m_notesGrid = nullptr;
    QTableView *m_linesGrid = nullptr;
    QTableView *m_featuresGrid = nullptr;
    QLineEdit *m_discount = nullptr;
    QPushButton *m_print = nullptr;
    QList<QLineEdit *> m_boxes;
};

} // namespace molvar
