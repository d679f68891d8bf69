/*
 * Works out a loan repaid in equal monthly instalments and keeps the last schedule in the user's
 * work table for printing. instalment() gives the monthly payment, and compute() builds every
 * month from it without touching any database. store() empties the table with clear() and writes a
 * computed list inside one transaction. openWorkDatabase() opens the per-user work file in the
 * given folder and adds any work table it lacks, giving the database that store() and clear()
 * expect.
 */
#include "loanschedule.h"

#include "database.h"
#include "databaseerror.h"
#include "dialect.h"
#include "engineconfig.h"
#include "schemabuilder.h"
#include "tablecomponent.h"
#include "tabledef.h"
#include "transaction.h"

#include <QDir>

#include <cmath>

namespace molvar {

double LoanSchedule::instalment(double capital, double yearlyRate, int years)
{
    const long double r = (long double)yearlyRate / 100 / 12;
    const int n = years * 12;
    // The power with the whole exponent n, as a product.
    long double grown = 1;
    // Raises 1 + r to the power n by repeated multiplication, inverting for a negative n. Example:
    // yearlyRate 12 gives r = 0.01; years 1 gives n = 12 and grown ≈ 1.1268, so the divisor is ≈
    // 0.1125 and a capital of 1000 gives an instalment of ≈ 88.85.
    for (int i = 0; i < std::abs(n); ++i)
        grown *= 1 + r;
    if (n < 0)
        grown = 1 / grown;
    const long double divisor = 1 - 1 / grown;
    const long double c = (long double)capital * r / divisor;
    // A zero rate or zero months leaves grown at 1 and the divisor at 0, so both are refused here,
    // as is any result that is not finite.
    if (divisor == 0 || !std::isfinite(double(c)))
        throw DatabaseError(OtherError, failedMessage());
    return double(c);
}

QList<LoanSchedule::Month> LoanSchedule::compute(double capital, double yearlyRate, int years)
{
    const int n = years * 12;
    // Fewer than one month returns an empty list before instalment() is called, so the zero-month
    // throw is never reached from here.
    if (n < 1)
        return {};
    const long double c = instalment(capital, yearlyRate, years);
    const long double r = (long double)yearlyRate / 100 / 12;
    QList<Month> months;
    months.reserve(n);
    long double owed = capital;
    for (int m = 1; m <= n; ++m) {
        const long double interest = owed * r;
        // The capital repaid is what the instalment leaves after this month's interest; the amount
        // owed is kept from going below 0.
        const long double repaid = c - interest;
        owed -= repaid;
        if (owed < 0)
            owed = 0;
        months.append({m, double(interest), double(repaid), double(interest + repaid), double(owed)});
    }
    return months;
}

void LoanSchedule::store(Database &work, const QList<Month> &months)
{
    Transaction tx(work);
    // Emptying the table inside the same transaction means the old schedule is gone only if the
    // new one is committed.
    clear(work);
    TableComponent table(work, tableName());
    table.setPageSize(2);
    table.open();
    for (const Month &m : months) {
        table.append();
        table.setValue(QStringLiteral("Plazos"), double(m.number));
        table.setValue(QStringLiteral("Intereses"), m.interest);
        table.setValue(QStringLiteral("Capital amortizable"), m.repaid);
        table.setValue(QStringLiteral("Cuota mensual"), m.payment);
        table.setValue(QStringLiteral("Capital pendiente"), m.owed);
        table.post();
    }
    tx.commit();
}

void LoanSchedule::clear(Database &work)
{
    // The whole table is emptied: it holds only one schedule at a time.
    work.exec(QStringLiteral("DELETE FROM %1").arg(Dialect::quote(tableName())));
    work.noteChanged(tableName());
}

std::unique_ptr<Database> LoanSchedule::openWorkDatabase(const QString &workFolder)
{
    auto db = std::make_unique<Database>(EngineConfig(), DatabaseKind::Work,
                                         QDir(workFolder).filePath(QStringLiteral("tmpmolvar.sqlite")));
    db->open();
    // A copy of the work tables older than the program lacks the newer
    // tables: they are created, the others are left as they are.
    SchemaBuilder::create(*db, DatabaseKind::Work);
    return db;
}

} // namespace molvar
