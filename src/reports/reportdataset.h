#pragma once

#include <QList>
#include <QString>

namespace molvar {

// One SELECT of a report, run read-only with the report's parameters bound
// (":name" in the text). A detail data set names its `master` and the
// fields that link them: a detail row belongs to the master row whose
// `masterField` values equal its `detailField` values. `calculated` names a
// table component (such as "fra" or "alb") whose calculated amounts are
// added to each row from the row's columns, by the same functions the
// windows use.
struct ReportDataSet
{
    struct Link
    {
        QString masterField;
        QString detailField;
    };

    QString name;
    QString sql;
    QString master;
    QList<Link> links;
    QString calculated;
};

} // namespace molvar
