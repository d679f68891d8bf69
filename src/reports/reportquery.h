#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace molvar {

class ReadOnlySession;
class ReportData;
class ReportTable;
struct ReportDefinition;

// Fetches the rows of a report's data sets. Each SELECT runs prepared in a
// ReadOnlySession (the path of the user queries: it can only read, under a
// time and memory limit), with its ":name" parameters bound as values in
// the order they appear, never spliced into the text; a report cannot
// write, whoever made it. A data set naming a component in `calculated`
// gets that component's calculated amounts as extra columns, worked out
// from the row's columns of the same names (the SELECT lists the stored
// fields the amounts need, and "cliiva" where the clinic's VAT regime
// counts) by CalculatedFields, as every window gets them.
class ReportQuery
{
public:
    struct Statement
    {
        QString sql;          // with "?" where the parameters were
        QStringList parameters; // in order of appearance
        QList<qsizetype> positions; // of each parameter's "?" in `sql`
    };

    // Throws ReportError when `sql` is not a single SELECT (or WITH).
    static Statement prepare(const QString &sql);

    // A list value (a text list parameter) takes as many "?" as it has
    // elements, each bound on its own: "IN (:series)" becomes "IN (?, ?)".
    // Throws ReportError (a parameter without value, an empty list, an
    // unknown component) and DatabaseError (the engine's refusals and
    // limits).
    static ReportData fetch(ReadOnlySession &session, const ReportDefinition &definition,
                            const QVariantHash &parameters);

    static void addCalculated(ReportTable &table, const QString &component);
};

} // namespace molvar
