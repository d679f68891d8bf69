/*
 * Looks up a clinic in the dentistas table by its numeric code and reads the company's province
 * from parametros. It also converts codes between an entry's text and a number.
 */
#include "planningclinics.h"

#include "database.h"

#include <QSqlQuery>

namespace molvar {

double PlanningClinics::codeOf(const QString &text)
{
    bool ok = false;
    const double code = text.trimmed().toDouble(&ok);
    return ok ? code : 0;
}

QString PlanningClinics::textOf(double code)
{
    // Uses up to 15 significant digits, so the code 12 is written back as "12".
    return QString::number(code, 'g', 15);
}

std::optional<PlanningClinics::Clinic> PlanningClinics::find(Database &db, double code)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT \"Codigo\", \"Nombre\", \"Tel1\" FROM dentistas WHERE \"Codigo\" = ?"), {code});
    std::optional<Clinic> found;
    if (q.next())
        found = Clinic{q.value(0).toDouble(), q.value(1).toString(), q.value(2).toString()};
    // Only the first row is used; any further rows are stepped past.
    while (q.next()) {
    }
    return found;
}

QString PlanningClinics::companyProvince(Database &db)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT \"PROVINCIA\" FROM parametros ORDER BY \"_id\""));
    QString province;
    if (q.next())
        province = q.value(0).toString();
    while (q.next()) {
    }
    return province;
}

} // namespace molvar
