/*
 * Splits a supplier invoice's total into dated payables according to a payment method's terms.
 * split() chooses the case by the trimmed, upper-cased type. The helpers round amounts to cents,
 * add days to the entry date, build the single payable of the whole total, or spread n instalments
 * evenly with the last one taking the remainder. Nothing here reads a database, and the only error
 * raised refuses more than MaxInstalments instalments.
 */
#include "supplierinstalments.h"

#include "databaseerror.h"
#include "documenttotals.h"

#include <cmath>

namespace molvar {

namespace {

using Instalment = SupplierInstalments::Instalment;

double cents(long double amount)
{
    return double(DocumentTotals::rnd2(amount));
}

QDate after(const QDate &date, double days)
{
    // An invalid entry date gives an invalid due date, and days are truncated toward zero, so 30.9
    // days adds 30.
    return date.isValid() ? date.addDays(qint64(std::trunc(days))) : QDate();
}

QList<Instalment> single(const SupplierInstalments::Invoice &invoice)
{
    return {{invoice.dueDate, cents(invoice.total), SupplierInstalments::singleConcept(invoice.number)}};
}

// n instalments due every `days` from the entry date: each of `each`, the
// last the rest of the total.
QList<Instalment> evenly(const SupplierInstalments::Invoice &invoice, qint64 n, double days, double each)
{
    // The limit is checked before any instalment is built.
    if (n > SupplierInstalments::MaxInstalments)
        throw DatabaseError(OtherError, SupplierInstalments::tooManyMessage());
    QList<Instalment> out;
    long double earlier = 0;
    for (qint64 i = 1; i <= n; ++i) {
        // Example: a total of 100 in 3 instalments of 33.33 gives 33.33, 33.33 and then 100 −
        // 66.66 = 33.34.
        const double amount = i < n ? each : cents((long double)invoice.total - earlier);
        earlier += amount;
        out.append({after(invoice.entryDate, days * double(i)), amount, SupplierInstalments::conceptOf(invoice.number)});
    }
    return out;
}

} // namespace

QList<Instalment> SupplierInstalments::split(const Invoice &invoice, const std::optional<Terms> &terms)
{
    if (!terms)
        return single(invoice);
    const QString type = terms->type.trimmed().toUpper();
    const long double total = invoice.total;

    if (type == QLatin1String("P")) {
        QList<int> used;
        long double percentSum = 0;
        for (int i = 0; i < 5; ++i) {
            // Only the non-zero percentages among the five make instalments, kept in their slot
            // order.
            if (terms->percentages.at(i) != 0) {
                used.append(i);
                percentSum += terms->percentages.at(i);
            }
        }
        if (used.isEmpty())
            return single(invoice);
        // Percentages typed to two decimals that make 100 split the whole
        // total, to the cent.
        const bool whole = cents(percentSum) == 100.0;
        QList<Instalment> out;
        long double earlier = 0;
        for (int k = 0; k < used.size(); ++k) {
            const int i = used.at(k);
            // Example: a total of 10 at 33.33, 33.33 and 33.34 sums to 100, so the amounts are
            // 3.33, 3.33 and then 10 − 6.66 = 3.34.
            const double amount = whole && k == used.size() - 1 ? cents(total - earlier)
                                                                 : cents(total * terms->percentages.at(i) / 100);
            earlier += amount;
            out.append({after(invoice.entryDate, terms->percentageDays.at(i)), amount,
                        i == 2 ? singleConcept(invoice.number) : conceptOf(invoice.number)});
        }
        return out;
    }

    if (type == QLatin1String("F")) {
        if (terms->fixedAmount == 0 || terms->days == 0)
            return single(invoice);
        const long double q = total / terms->fixedAmount;
        const long double whole = std::floor(q);
        if (!std::isfinite(double(q)) || whole < 1) {
            return {{after(invoice.entryDate, terms->days), cents(total), conceptOf(invoice.number)}};
        }
        // Example: a total of 250 against a fixed 100 gives q = 2.5 and two instalments. The first
        // is 250 / 2.5 = 100, and the last takes the remaining 150.
        return evenly(invoice, qint64(whole), terms->days, cents(total / q));
    }

    if (type == QLatin1String("Z")) {
        // A fractional count is truncated, so 3.7 instalments gives 3.
        const double n = std::trunc(terms->instalments);
        if (n < 1 || terms->days == 0)
            return single(invoice);
        return evenly(invoice, qint64(n), terms->days, cents(total / (long double)n));
    }

    return single(invoice);
}

} // namespace molvar
