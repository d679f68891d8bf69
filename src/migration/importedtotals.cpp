/*
 * Recomputes delivery-note bases and invoice amounts from the imported tables and lists those that
 * disagree with what is stored. differences streams the tables in turn. First it sums note lines
 * per note and VAT rate, then loads the clinics' VAT regimes. Next it compares note headers base
 * by base against their lines and folds them into per-invoice taxable bases, then sums invoice
 * lines per invoice. Finally it walks the invoice headers and compares each amount with its notes'
 * sum, or else with its lines' sum. Documents are joined across tables by a text key of series and
 * number.
 */
#include "importedtotals.h"

#include "calculationerror.h"
#include "database.h"
#include "dialect.h"
#include "documentlines.h"
#include "documenttotals.h"

#include <QHash>
#include <QSqlQuery>
#include <QVarLengthArray>

#include <array>
#include <cmath>

namespace molvar {

namespace {

QString q(const QString &name)
{
    return Dialect::quote(name);
}

// A document by series and number.
QString keyOf(const QVariant &series, const QVariant &number)
{
    // The number is written with 17 significant digits, so 12 and 12.0 from different columns give
    // the same key. Series "A" and number 12 become "A", the 0x1f separator, then "12".
    return series.toString() + QLatin1Char('\x1f') + QString::number(number.toDouble(), 'g', 17);
}

QString nameOf(const QString &kind, const QString &key)
{
    // Splits a key back at the separator for messages, for example "Albarán A/12".
    const QString series = key.section(QLatin1Char('\x1f'), 0, 0);
    const QString number = key.section(QLatin1Char('\x1f'), 1, 1);
    return QStringLiteral("%1 %2/%3").arg(kind, series, number);
}

// Amounts too large to work out (the program refuses to store them) leave
// their document out of the comparison.
template<typename F>
bool compute(F &&f)
{
    // A CalculationError drops only the line or document being worked out; other exceptions still
    // propagate.
    try {
        f();
        return true;
    } catch (const CalculationError &) {
        return false;
    }
}

double cents(long double amount)
{
    // Falls back to the unrounded amount when rounding throws.
    double result = double(amount);
    compute([&] { result = double(DocumentTotals::rnd2(amount)); });
    return result;
}

bool differs(double stored, long double computed)
{
    // Stays false when rounding throws, so an amount that cannot be rounded is not reported.
    bool result = false;
    compute([&] {
        // Both sides are rounded to cents before comparing, so 10.00 against 10.01 counts but
        // 10.001 against 10.004 does not.
        result = std::fabs(double(DocumentTotals::rnd2(computed)) - double(DocumentTotals::rnd2(stored))) >= 0.005;
    });
    return result;
}

// What the lines of one note add up to, by VAT rate.
using RateSums = QVarLengthArray<std::pair<double, long double>, 3>;

} // namespace

QList<ParadoxImportReport::Difference> ImportedTotals::differences(Database &db)
{
    QList<ParadoxImportReport::Difference> out;

    // Note lines, summed per note and rate.
    QHash<QString, RateSums> noteLines;
    {
        QSqlQuery lines = db.exec(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7")
                                      .arg(q(QStringLiteral("Serie")), q(QStringLiteral("Albaran")),
                                           q(QStringLiteral("Precio")), q(QStringLiteral("Dto")),
                                           q(QStringLiteral("Cantidad")), q(QStringLiteral("Iva")),
                                           q(QStringLiteral("linalb"))));
        while (lines.next()) {
            DocumentTotals::NoteLineInput in{lines.value(2).toDouble(), lines.value(3).toDouble(),
                                             lines.value(4).toDouble(), 0.0};
            DocumentTotals::NoteLineAmounts amounts;
            // Lines that cannot be computed or give no amount are left out of their note's sums.
            if (!compute([&] { DocumentTotals::computeNoteLine(in, amounts); }) || !amounts.importe)
                continue;
            RateSums &sums = noteLines[keyOf(lines.value(0), lines.value(1))];
            const double rate = lines.value(5).toDouble();
            // Rates are matched exactly, and a rate not yet seen for this note starts its own sum.
            auto it = std::find_if(sums.begin(), sums.end(), [rate](const auto &s) { return s.first == rate; });
            if (it == sums.end())
                sums.append({rate, *amounts.importe});
            else
                it->second += *amounts.importe;
        }
    }

    // The clinics' VAT regimes, which a note's taxable base depends on.
    QHash<double, QString> regimes;
    {
        QSqlQuery clinics = db.exec(QStringLiteral("SELECT %1, %2 FROM %3")
                                        .arg(q(QStringLiteral("Codigo")), q(QStringLiteral("Iva")),
                                             q(QStringLiteral("dentistas"))));
        while (clinics.next())
            regimes.insert(clinics.value(0).toDouble(), clinics.value(1).toString());
    }

    // Note headers: their bases against their lines; their taxable bases
    // summed per invoice.
    QHash<QString, long double> invoiceNotes;
    {
        // Reading ordered by series and number keeps the note differences in that order in the
        // result.
        QSqlQuery notes = db.exec(
            QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13, %14, %15, %16 FROM %17 "
                           "ORDER BY %1, %2")
                .arg(q(QStringLiteral("Serie")), q(QStringLiteral("Albaran")), q(QStringLiteral("Base0")),
                     q(QStringLiteral("Base1")), q(QStringLiteral("Base2")), q(QStringLiteral("Base3")),
                     q(QStringLiteral("Iva1")), q(QStringLiteral("Iva2")), q(QStringLiteral("Iva3")))
                .arg(q(QStringLiteral("Re1")), q(QStringLiteral("Re2")), q(QStringLiteral("Re3")),
                     q(QStringLiteral("Serief")), q(QStringLiteral("Factura")), q(QStringLiteral("Cliente")),
                     q(QStringLiteral("Marca")), q(QStringLiteral("cabalb"))));
        while (notes.next()) {
            const QString key = keyOf(notes.value(0), notes.value(1));
            const std::array<double, 3> rates{notes.value(6).toDouble(), notes.value(7).toDouble(),
                                              notes.value(8).toDouble()};
            std::array<long double, 3> bases{};
            // Each line rate goes to the base slot whose header rate matches, as
            // DocumentLines::baseFor picks it. A rate with no slot adds to no base.
            for (const auto &[rate, sum] : noteLines.value(key)) {
                if (const auto base = DocumentLines::baseFor(rates, rate))
                    bases[size_t(*base)] += sum;
            }
            for (int i = 0; i < 3; ++i) {
                // Columns 3 to 5 are Base1..Base3. Base0, in column 2, is used only for the
                // invoice total.
                const double stored = notes.value(3 + i).toDouble();
                if (differs(stored, bases[size_t(i)])) {
                    out.append({nameOf(QStringLiteral("Albarán"), key), QStringLiteral("Base%1").arg(i + 1), stored,
                                cents(bases[size_t(i)])});
                }
            }
            const double invoice = notes.value(13).toDouble();
            // A note with invoice number 0 is not invoiced and adds to no invoice.
            if (invoice == 0)
                continue;
            DocumentTotals::NoteHeaderInput in;
            // The clinic code in Cliente looks up its regime; an unknown clinic gives an empty
            // regime.
            in.cliiva = regimes.value(notes.value(14).toDouble());
            in.base0 = notes.value(2).toDouble();
            for (int i = 0; i < 3; ++i) {
                in.base[size_t(i)] = notes.value(3 + i).toDouble();
                in.iva[size_t(i)] = rates[size_t(i)];
                in.re[size_t(i)] = notes.value(9 + i).toDouble();
            }
            DocumentTotals::NoteHeaderAmounts amounts;
            if (!compute([&] { DocumentTotals::computeNoteHeader(in, amounts); }))
                continue;
            // The key is the invoice's series (Serief) and number, so it meets the invoice header
            // under the same key. A missing tbase adds zero.
            invoiceNotes[keyOf(notes.value(12), notes.value(13))] += amounts.tbase.value_or(0.0);
        }
    }

    // Lines of the invoices without notes.
    QHash<QString, long double> invoiceLines;
    {
        QSqlQuery lines = db.exec(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6")
                                      .arg(q(QStringLiteral("SERIE")), q(QStringLiteral("Numfra")),
                                           q(QStringLiteral("PRECIO")), q(QStringLiteral("CANTIDAD")),
                                           q(QStringLiteral("DTO")), q(QStringLiteral("linfra"))));
        while (lines.next()) {
            DocumentTotals::InvoiceLineInput in{lines.value(2).toDouble(), lines.value(3).toDouble(),
                                                lines.value(4).toDouble()};
            DocumentTotals::InvoiceLineAmounts amounts;
            if (!compute([&] { DocumentTotals::computeInvoiceLine(in, amounts); }))
                continue;
            // A missing line amount adds zero, so the invoice still counts as having lines.
            invoiceLines[keyOf(lines.value(0), lines.value(1))] += amounts.importe.value_or(0.0);
        }
    }

    QSqlQuery invoices = db.exec(QStringLiteral("SELECT %1, %2, %3 FROM %4 ORDER BY %1, %2")
                                     .arg(q(QStringLiteral("SERIE")), q(QStringLiteral("Numfra")),
                                          q(QStringLiteral("IMPORTE")), q(QStringLiteral("cabfra"))));
    while (invoices.next()) {
        const QString key = keyOf(invoices.value(0), invoices.value(1));
        const auto notes = invoiceNotes.constFind(key);
        const auto lines = invoiceLines.constFind(key);
        long double computed = 0;
        // Notes take precedence over lines: an invoice with both is checked against its notes
        // only.
        if (notes != invoiceNotes.cend())
            computed = *notes;
        else if (lines != invoiceLines.cend())
            computed = *lines;
        else
            continue; // nothing to add up: the amount was typed
        const double stored = invoices.value(2).toDouble();
        // Computed amounts are reported in cents, as rounded by cents.
        if (differs(stored, computed))
            out.append({nameOf(QStringLiteral("Factura"), key), QStringLiteral("IMPORTE"), stored, cents(computed)});
    }
    return out;
}

} // namespace molvar
