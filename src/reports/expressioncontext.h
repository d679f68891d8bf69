#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <utility>

namespace molvar {

// What an expression reads while a report is laid out: the fields of the
// current row, the parameters, the page, and the rows a sum or count
// covers (the current group's, the whole data set's in the summary).
class ExpressionContext
{
public:
    virtual ~ExpressionContext() = default;

    // A column of the current row of the innermost data set, or of the
    // current row of data set `ds` for "ds.column". Sets *found.
    virtual QVariant field(const QString &name, bool *found) const = 0;
    virtual QVariant parameter(const QString &name, bool *found) const = 0;
    virtual int pageNumber() const = 0;
    // The moment the report runs, the same for every item of the run.
    virtual QDateTime now() const = 0;
    // The rows [first, last] of the innermost data set that SUM and COUNT
    // cover here; first > last when none.
    virtual std::pair<qsizetype, qsizetype> aggregateRange() const = 0;
    // The current row of the innermost data set, which SUM moves over its
    // range and puts back.
    virtual qsizetype currentRow() const = 0;
    virtual void setCurrentRow(qsizetype row) = 0;
};

} // namespace molvar
