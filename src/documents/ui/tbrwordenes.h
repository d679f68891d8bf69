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
//  - The search panel keeps the orders whose clinic's name holds every
//    word of the text, or whose patient's name does.
class Tbrwordenes : public Tbrw2007
{
    Q_OBJECT

public:
    static QString kind() { return QStringLiteral("Tbrwordenes"); }
    static ListWindowDef declaration(CompanySession &session);

    Tbrwordenes(CompanySession &session, bool selectionMode, QWidget *parent = nullptr);

    QPushButton *printButton() const { return button(QStringLiteral("Imprimir orden ")); }
    QPushButton *toggleButton() const { return button(QStringLiteral("Desmarcar")); }
};

} // namespace molvar
