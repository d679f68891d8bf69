#pragma once

#include <QList>
#include <QString>

#include <memory>

namespace molvar {

class Database;

// The repayment schedule of a loan repaid in equal monthly instalments
// (French amortisation), and the work table `intereses` that keeps the
// last one for printing. The table lives in the user's work tables: each
// user's schedule is their own.
class LoanSchedule
{
public:
    struct Month
    {
        int number = 0;       // Plazos, from 1
        double interest = 0;  // Intereses
        double repaid = 0;    // Capital amortizable
        double payment = 0;   // Cuota mensual: interest + repaid
        double owed = 0;      // Capital pendiente after the month
    };

    // The months of `capital` at `yearlyRate` per cent over `years` years:
    // monthly rate r = yearlyRate / 100 / 12, n = years × 12 months, the
    // instalment C × r / (1 − 1 / (1 + r)^n); month by month the interest
    // on what is owed, the capital repaid and what is still owed (0 rather
    // than below). Nothing is rounded. No month when n is below 1; throws
    // DatabaseError (failedMessage()) when the instalment cannot be worked
    // out (0 months, a rate that gives no finite instalment).
    static QList<Month> compute(double capital, double yearlyRate, int years);
    // The instalment alone (see compute()).
    static double instalment(double capital, double yearlyRate, int years);

    // Replaces the schedule stored in `work` by `months`, in one
    // transaction.
    static void store(Database &work, const QList<Month> &months);
    // Empties the stored schedule.
    static void clear(Database &work);
    // The user's work tables in `workFolder`, open, with any work table
    // still missing created. Throws DatabaseError.
    static std::unique_ptr<Database> openWorkDatabase(const QString &workFolder);

    static QString tableName() { return QStringLiteral("intereses"); }
    static QString noMonthsMessage() { return QStringLiteral("No hay datos que representar"); }
    static QString failedMessage()
    {
        return QStringLiteral("No hay datos que representar o no ha introducido todos los parametros");
    }
};

} // namespace molvar
