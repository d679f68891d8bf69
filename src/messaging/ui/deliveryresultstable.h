#pragma once

#include "deliveryresult.h"

#include <QList>
#include <QTableWidget>

namespace molvar {

// The result list of a mailing: one row per recipient with its name, its
// phone or address, what became of it ("Enviado", "No enviado", ...) and
// the reason when it was not sent as asked.
class DeliveryResultsTable : public QTableWidget
{
    Q_OBJECT

public:
    explicit DeliveryResultsTable(QWidget *parent = nullptr);

    void setResults(const QList<DeliveryResult> &results);
    // The cells of row `row`, left to right.
    QStringList rowTexts(int row) const;
};

} // namespace molvar
