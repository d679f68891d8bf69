/*
 * Implements the supplier price rules through DetailGrid's hooks (columnLeft, columnEntered,
 * rowLeaving, gridLeft) over a DetailRowsModel whose component holds the prices. Whether the
 * supplier name field is empty serves as the flag for a confirmed supplier: checkSupplier fills or
 * clears it, and the posting, steering and completeness tests all read it. Cost, lookups and posts
 * are done on the component, and errors from them are shown through PromptService.
 */
#include "supplierpricegrid.h"

#include "articlelookups.h"
#include "articleprices.h"
#include "databaseerror.h"
#include "promptservice.h"
#include "standardquestions.h"
#include "tablecomponent.h"

namespace molvar {

namespace {

// kSupplier is both the stored code field and the first column; kName holds the supplier name that
// only checkSupplier fills in.
const QString kSupplier = QStringLiteral("Proveedor");
const QString kName = QStringLiteral("nombrepro");

} // namespace

SupplierPriceGrid::SupplierPriceGrid(DetailRowsModel *rows, QWidget *parent)
    : DetailGrid(rows, parent)
{
    setObjectName(QStringLiteral("precios"));
}

QList<DetailRowsModel::Column> SupplierPriceGrid::columns()
{
    // The order must match the Column enum, since the hooks compare column numbers against it.
    return {
        {kSupplier, QStringLiteral("Proveedor"), true},
        {kName, QStringLiteral("Nombre"), false},
        {QStringLiteral("Codigop"), QStringLiteral("Referencia proveedor"), true},
        {QStringLiteral("Compra"), QStringLiteral("Precio compra"), true},
        {QStringLiteral("Dto"), QStringLiteral("Dto "), true},
        {QStringLiteral("Coste"), QStringLiteral("Coste final"), false},
    };
}

bool SupplierPriceGrid::hasSupplierName(int row) const
{
    return !rows().value(row, kName).toString().isEmpty();
}

bool SupplierPriceGrid::rowIsComplete(int row) const
{
    return hasSupplierName(row);
}

bool SupplierPriceGrid::checkSupplier(int row)
{
    TableComponent &prices = rows().component();
    std::optional<ArticleLookups::Found> found;
    try {
        // The code found is written back in its stored form, which may differ from what was typed.
        found = ArticleLookups::supplier(prices.database(), rows().value(row, kSupplier).toString());
        if (found)
            prices.setValue(kSupplier, found->code);
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        return false;
    }
    if (!found) {
        // An unknown code also clears the name, so the row no longer counts as complete and cannot
        // be posted.
        rows().setShownValue(kName, QString());
        PromptService::instance().showMessage(QStringLiteral("Error"), QStringLiteral("Código no válido"),
                                              PromptService::Icon::Error);
        return false;
    }
    rows().setShownValue(kName, found->name);
    return true;
}

void SupplierPriceGrid::recomputeCost(int row)
{
    try {
        // A failed recompute is reported, but the row is still refreshed so the grid shows what
        // the component holds.
        ArticlePrices::recomputeCost(rows().component());
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    rows().refreshRow(row);
}

void SupplierPriceGrid::rowLeaving(int row)
{
    recomputeCost(row);
}

void SupplierPriceGrid::columnLeft(int row, int column, const QModelIndex &)
{
    // The cost is recomputed before any check, so it updates even when the supplier is refused.
    recomputeCost(row);
    if (column == SupplierColumn) {
        if (!checkSupplier(row))
            placeCursor(row, SupplierColumn);
        return;
    }
    if (column == PurchaseColumn && hasSupplierName(row)) {
        // Whether the row was new must be read before postRow, which ends the insert.
        const bool wasNew = rows().isInserting();
        // A refused post leaves the cursor where the user put it.
        if (!rows().postRow())
            return;
        if (wasNew)
            appendRow();
        else
            placeCursor(row, SupplierColumn);
    }
}

void SupplierPriceGrid::columnEntered(const QModelIndex &current, const QModelIndex &previous)
{
    const int row = current.row();
    // Only the row being edited is steered; the user can browse other rows freely.
    if (row != rows().editingRow())
        return;
    if (!hasSupplierName(row)) {
        if (current.column() != SupplierColumn)
            placeCursor(row, SupplierColumn);
        return;
    }
    if (current.column() == NameColumn) {
        // Example: Tab from "Proveedor" lands on "Nombre" and is sent on to "Referencia
        // proveedor". Shift+Tab from "Referencia proveedor", or arrival from another row, is sent
        // back to "Proveedor".
        const bool movingRight = previous.isValid() && previous.row() == row && previous.column() < NameColumn;
        placeCursor(row, movingRight ? ReferenceColumn : SupplierColumn);
    } else if (current.column() == CostColumn) {
        placeCursor(row, SupplierColumn);
    }
}

void SupplierPriceGrid::gridLeft()
{
    if (rows().editingRow() >= 0)
        rows().cancelRow();
}

void SupplierPriceGrid::deleteCurrentLine()
{
    // With no current index, the row is -1 and nothing is deleted.
    const int row = currentIndex().isValid() ? currentIndex().row() : -1;
    if (row < 0 || row >= rows().rowCount())
        return;
    if (!StandardQuestions::confirmDeleteLine())
        return;
    rows().removeRow(row);
}

} // namespace molvar
