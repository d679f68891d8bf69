#pragma once

#include "detailgrid.h"
#include "detailrowsmodel.h"

namespace molvar {

// The grid of an article's supplier prices (component "articulop") in the
// article editor, columns "Proveedor", "Nombre", "Referencia proveedor",
// "Precio compra", "Dto ", "Coste final". While a row is edited or
// inserted:
//
//  - leaving any column (or the row) writes "Coste" = Compra − Compra ×
//    Dto / 100;
//  - leaving the supplier column checks the code: empty or unknown shows
//    "Código no válido" (error box) and the cursor stays on the typed
//    code; a known one takes the supplier's code as stored and shows its
//    name;
//  - leaving "Precio compra" posts a row that has a supplier name; a new
//    row is followed at once by an empty new one; the cursor goes back to
//    the first column;
//  - entering a column of a row without a supplier name goes to the
//    supplier column; the name column is skipped (to "Referencia
//    proveedor" going right, to the supplier otherwise); "Coste final"
//    sends the cursor to the first column;
//  - leaving the grid cancels the row; moving to another row posts it when
//    it has a supplier name and cancels it otherwise.
class SupplierPriceGrid : public DetailGrid
{
    Q_OBJECT

public:
    enum Column { SupplierColumn, NameColumn, ReferenceColumn, PurchaseColumn, DiscountColumn, CostColumn };

    explicit SupplierPriceGrid(DetailRowsModel *rows, QWidget *parent = nullptr);

    // The columns of the model the grid needs, in its order.
    static QList<DetailRowsModel::Column> columns();

    // "Suprimir linea en curso": deletes the current row after the line
    // deletion question.
    void deleteCurrentLine();

    // A row is complete when it names a known supplier.
    bool rowIsComplete(int row) const override;

protected:
    void columnLeft(int row, int column, const QModelIndex &current) override;
    void columnEntered(const QModelIndex &current, const QModelIndex &previous) override;
    void rowLeaving(int row) override;
    void gridLeft() override;

private:
    bool hasSupplierName(int row) const;
    void recomputeCost(int row);
    // Checks the supplier code of the edited row; false when it is unknown.
    bool checkSupplier(int row);
};

} // namespace molvar
