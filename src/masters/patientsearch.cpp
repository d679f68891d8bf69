/*
 * Runs the atypical patient search as one SQL query on the reader connection.
 */
#include "patientsearch.h"

#include "database.h"
#include "dialect.h"
#include "textfold.h"

#include <QSqlQuery>

namespace molvar {

QList<PatientSearch::Found> PatientSearch::find(Database &db, const QString &first, const QString &second)
{
    QList<Found> found;
    // An empty first text returns at once, with no query run.
    if (first.isEmpty())
        return found;
    const QString name = Dialect::quote(QStringLiteral("Nombre"));
    const QString folded = QStringLiteral("molvar_fold(%1)").arg(name);
    // Both texts are matched against molvar_fold(Nombre), with patterns from
    // TextFold::likeContains and '!' as the escape character. Rows sort by Dialect's sort key of
    // the name, then by code.
    const QString sql = QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE (%6 LIKE ? ESCAPE '!') "
                                       "AND (%6 LIKE ? ESCAPE '!') ORDER BY %7, %1")
                            .arg(Dialect::quote(QStringLiteral("Codigo")), name, Dialect::quote(QStringLiteral("Nif")),
                                 Dialect::quote(QStringLiteral("Tel1")), Dialect::quote(QStringLiteral("clientes")),
                                 folded, Dialect::sortKey(name));
    // The SELECT's column order fixes the reads below: 0 is the code, 1 the name, 2 Nif and 3
    // Tel1.
    QSqlQuery q = db.reader().exec(sql, {TextFold::likeContains(first), TextFold::likeContains(second)});
    while (q.next())
        found.append({q.value(0).toDouble(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    return found;
}

} // namespace molvar
