/*
 * Keeps row tables keyed by the lower-cased data set name, so setTable("Fra") and table("FRA")
 * reach the same entry; setting a name again replaces its table.
 */
#include "reportdata.h"

namespace molvar {

void ReportData::setTable(const QString &dataSet, ReportTable table)
{
    m_tables.insert(dataSet.toLower(), std::move(table));
}

const ReportTable *ReportData::table(const QString &dataSet) const
{
    const auto it = m_tables.constFind(dataSet.toLower());
    return it == m_tables.cend() ? nullptr : &*it;
}

ReportTable *ReportData::table(const QString &dataSet)
{
    const auto it = m_tables.find(dataSet.toLower());
    return it == m_tables.end() ? nullptr : &*it;
}

} // namespace molvar
