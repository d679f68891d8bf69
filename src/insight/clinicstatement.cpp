/*
 * Builds a clinic's statement from its master record, its invoices and its collections, reading
 * each through the read-only session and checking that each query ran to its end. The invoice and
 * collection queries both fetch every row up to the last date. Rows before the first date, or with
 * no readable date, fold into the opening balance, and the rest become entries. The entries are
 * then sorted and walked once to give each its running balance, along with the period's charges,
 * payments and closing balance.
 */
#include "clinicstatement.h"

#include "calculationerror.h"
#include "databaseerror.h"
#include "dialect.h"
#include "documenttotals.h"
#include "insightvalues.h"
#include "readonlysession.h"

#include <QSqlQuery>

#include <algorithm>

namespace molvar {

namespace {

QString q(const char *identifier)
{
    return Dialect::quote(QString::fromLatin1(identifier));
}

// An invoice's total as its editor works it out; an invoice whose amounts
// cannot be calculated (its editor shows "#Error") counts as 0.
qint64 invoiceTotal(const QSqlQuery &row, int first)
{
    DocumentTotals::InvoiceHeaderInput in;
    in.importe = row.value(first).toDouble();
    in.dto = row.value(first + 1).toDouble();
    in.iva = row.value(first + 2).toDouble();
    in.irpf = row.value(first + 3).toDouble();
    DocumentTotals::InvoiceHeaderAmounts out;
    // The four consecutive columns starting at first are the amount, discount, VAT and IRPF; a
    // CalculationError makes this invoice count as 0 instead of stopping the whole statement.
    try {
        DocumentTotals::computeInvoiceHeader(in, out);
    } catch (const CalculationError &) {
        return 0;
    }
    // An unset total also counts as 0; a set total is turned into whole cents, so 121.5 becomes
    // 12150.
    return out.total ? InsightValues::cents(*out.total) : 0;
}

} // namespace

QString ClinicStatement::kindText(Kind kind)
{
    return kind == Kind::Invoice ? QStringLiteral("Factura") : QStringLiteral("Cobro");
}

ClinicStatement::Statement ClinicStatement::of(ReadOnlySession &session, double clinic, const QDate &from, const QDate &to)
{
    // Both checks run before any query, so bad dates throw without touching the database.
    if (!from.isValid() || !to.isValid())
        throw DatabaseError(OtherError, invalidDatesMessage());
    if (to < from)
        throw DatabaseError(OtherError, badRangeMessage());
    const Engine engine = session.engine();
    Statement s;
    s.clinic = clinic;
    s.from = from;
    s.to = to;
    {
        QSqlQuery r = session.run(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = ?")
                                      .arg(q("Nombre"), q("Razonsoc"), q("Email"), q("dentistas"), q("Codigo")),
                                  {clinic});
        // No row for the code means the clinic does not exist; the name falls back to Razonsoc
        // when Nombre is blank.
        if (!r.next())
            throw DatabaseError(OtherError, unknownClinicMessage());
        s.name = r.value(0).toString().trimmed();
        if (s.name.isEmpty())
            s.name = r.value(1).toString().trimmed();
        s.email = r.value(2).toString().trimmed();
        // Only the first row is used; the rest are drained so that checkFinished sees a finished
        // query.
        while (r.next()) {
        }
        session.checkFinished(r);
    }

    // Bound in both queries; on SQLite it is ISO text, so the <= compares texts.
    const QVariant last = InsightValues::dateParameter(engine, to);
    // Invoices up to the last date: those before the first make the opening balance.
    {
        QSqlQuery r = session.run(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9 FROM %10 WHERE %11 = ? AND %1 <= ?")
                                      .arg(q("FECHA"), q("SERIE"), q("Numfra"), q("IMPORTE"), q("DTO"), q("IVA"), q("Irpf"),
                                           q("Icobro1"), q("Icobro2"))
                                      .arg(q("cabfra"), q("Dentista")),
                                  {clinic, last});
        while (r.next()) {
            const QDate date = InsightValues::date(r.value(0));
            // invoiceTotal reads columns 3 to 6; columns 7 and 8 are the amounts collected with
            // the invoice, each rounded on its own.
            const qint64 charge = invoiceTotal(r, 3);
            const qint64 paid = InsightValues::cents(r.value(7).toDouble()) + InsightValues::cents(r.value(8).toDouble());
            // For example, an earlier invoice of 12100 cents with 5000 collected adds 7100 to the
            // opening balance.
            if (!date.isValid() || date < from) {
                s.opening += charge - paid;
                continue;
            }
            Entry e;
            e.kind = Kind::Invoice;
            e.date = date;
            e.series = r.value(1).toString().trimmed();
            e.number = r.value(2).toDouble();
            e.text = QStringLiteral("FRA Nº:") + e.series + InsightValues::code(e.number);
            e.charge = charge;
            e.payment = paid;
            s.entries.append(e);
        }
        session.checkFinished(r);
    }
    {
        // Cliente holds text, so the clinic is bound as its code text: 120.0 binds as "120".
        QSqlQuery r = session.run(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 WHERE %7 = ? AND %1 <= ?")
                                      .arg(q("Fecha"), q("Serie"), q("Factura"), q("Concepto"), q("Importe"), q("cobros"),
                                           q("Cliente")),
                                  {InsightValues::code(clinic), last});
        while (r.next()) {
            const QDate date = InsightValues::date(r.value(0));
            const qint64 paid = InsightValues::cents(r.value(4).toDouble());
            if (!date.isValid() || date < from) {
                s.opening -= paid;
                continue;
            }
            Entry e;
            e.kind = Kind::Collection;
            e.date = date;
            e.series = r.value(1).toString().trimmed();
            e.number = r.value(2).toDouble();
            e.text = r.value(3).toString().trimmed();
            e.payment = paid;
            s.entries.append(e);
        }
        session.checkFinished(r);
    }
    // Order is date, then invoices before collections, then series, then number; the stable sort
    // keeps query order for entries equal on all four.
    std::stable_sort(s.entries.begin(), s.entries.end(), [](const Entry &a, const Entry &b) {
        if (a.date != b.date)
            return a.date < b.date;
        if (a.kind != b.kind)
            return a.kind == Kind::Invoice;
        if (a.series != b.series)
            return a.series < b.series;
        return a.number < b.number;
    });
    // With an opening of 7100, an invoice of 12100 and then a collection of 5000, the balances are
    // 19200 and 14200, and the closing balance is 14200.
    qint64 balance = s.opening;
    for (Entry &e : s.entries) {
        balance += e.charge - e.payment;
        e.balance = balance;
        s.charges += e.charge;
        s.payments += e.payment;
    }
    s.closing = balance;
    return s;
}

} // namespace molvar
