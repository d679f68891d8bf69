#pragma once

#include "tbrw2007.h"

class QPushButton;

namespace molvar {

class CompanySession;

// "Ordenes de trabajo": the grid list window of the work orders (`par`),
// keyed on Serie;Albaran.
//
//  - "Añadir" appends an order of series "A" with the next number of the
//    series, its work code, today's date, the company's rates and `Marca`
//    "N" (DocumentHeaders::appendNew), and opens Tdlgpar on it; that
//    number is the one the editor proposes when it stores the order.
//  - "Modificar" opens Tdlgpar on the focused order.
//  - "Eliminar" asks the standard question (default No) and deletes the
//    order with its lines in one transaction (WorkOrders::remove).
//  - "Imprimir orden " is the print command of the focused order; it stays
//    disabled until the work order's print dialog exists.
//  - "Desmarcar" asks toggleQuestion() (default No) and switches the
//    focused order between transferred and not; a failure is ignored.
//  - "Exportar" proposes exportar/ordenes de trabajo.xls.
//  - The search panel looks in the clinic's and the patient's names.
class Tbrwordenes : public Tbrw2007
{
    Q_OBJECT

public:
    static QString kind() { return QStringLiteral("Tbrwordenes"); }
    static ListWindowDef declaration(CompanySession &session);

    Tbrwordenes(CompanySession &session, bool selectionMode, QWidget *parent = nullptr);

    QPushButton *printButton() const { return m_print; }
    QPushButton *toggleButton() const { return m_toggle; }

    // "Desmarcar" on the focused order.
    void toggleMark();
    // "Eliminar" (and keypad "-"): after the standard question, the focused
    // order goes with its lines in one transaction (WorkOrders::remove).
    void deleteOrder();

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool goToFocused();

    QPushButton *m_print = nullptr;
    QPushButton *m_toggle = nullptr;
};

} // namespace molvar
