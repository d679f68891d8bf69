#pragma once

#include "reporttable.h"

#include <QHash>
#include <QString>

namespace molvar {

// The rows of every data set of a report, by data set name (ignoring case):
// what the queries fetched, or what a test or a caller put together.
class ReportData
{
public:
    void setTable(const QString &dataSet, ReportTable table);
    // nullptr when the data set has no rows table.
    const ReportTable *table(const QString &dataSet) const;
    ReportTable *table(const QString &dataSet);

private:
    QHash<QString, ReportTable> m_tables;
};

} // namespace molvar
