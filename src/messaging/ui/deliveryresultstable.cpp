/*
 * Shows a mailing's results in a read-only four-column table. setResults rebuilds every row from a
 * list of DeliveryResult, and rowTexts reads one row back as strings.
 */
#include "deliveryresultstable.h"

#include <QHeaderView>

namespace molvar {

DeliveryResultsTable::DeliveryResultsTable(QWidget *parent) : QTableWidget(0, 4, parent)
{
    setHorizontalHeaderLabels({QStringLiteral("Nombre"), QStringLiteral("Destino"), QStringLiteral("Resultado"),
                               QStringLiteral("Motivo")});
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
}

void DeliveryResultsTable::setResults(const QList<DeliveryResult> &results)
{
    // setRowCount sets the count outright: rows past the new size are dropped, and every remaining
    // cell gets a fresh item from setItem below.
    setRowCount(int(results.size()));
    for (int r = 0; r < results.size(); ++r) {
        const DeliveryResult &result = results.at(r);
        const QStringList cells{result.name, result.address, DeliveryResult::statusText(result.status),
                                result.reason};
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells.at(c));
            // Failed and SentUnrecorded results paint all four cells of their row dark red.
            if (result.status == DeliveryResult::Status::Failed
                || result.status == DeliveryResult::Status::SentUnrecorded)
                item->setForeground(Qt::darkRed);
            setItem(r, c, item);
        }
    }
    resizeColumnsToContents();
}

QStringList DeliveryResultsTable::rowTexts(int row) const
{
    QStringList out;
    for (int c = 0; c < columnCount(); ++c)
        out << (item(row, c) ? item(row, c)->text() : QString());
    return out;
}

} // namespace molvar
