#include "documenttotals.h"

#include "calculationerror.h"

#include <cfloat>
#include <cmath>

namespace molvar {

namespace {

// Every calculation starts by widening its first stored operand, so that the
// whole expression is formed in extended precision, as the amounts on the
// laboratories' existing documents were. Writing Ext(a) * b / 100 rather
// than Ext(a * b) / 100 matters: the product of two doubles is rarely a
// double. Example: base 97.5 and IVA 21 give 2047.5 exactly, 2047.5 / 100 in
// extended lies a hair above 20.475 and times 100 is again exactly 2047.5,
// a half that rounds to the even 2048; in double arithmetic the same steps
// give 20.475000000000001 and 2047.5000000000002 - the same cents here, but
// for 0.005 the double product is exactly 0.5 (rounding to 0) while the
// extended one lies above it (rounding to 1).
using Ext = long double;

// Narrows a result to the stored double. A value that is not finite or
// exceeds the double range cannot be stored, which counts as a failure of
// the step like a failing rounding (the conversion itself would be undefined).
double stored(Ext value)
{
    if (!std::isfinite(value) || std::fabs(value) > Ext(DBL_MAX))
        throw CalculationError("amount outside the range of a stored float");
    return static_cast<double>(value);
}

// A calculated field as read by a later step: empty reads as 0.
Ext read(const std::optional<double> &field)
{
    return field.value_or(0.0);
}

// Runs one guarded step: on failure the field keeps its value.
template<typename Step>
void keepOnFailure(std::optional<double> &field, Step step)
{
    try {
        field = stored(step());
    } catch (const CalculationError &) {
    }
}

// Runs one guarded step of a supplier invoice: on failure the field is 0.
template<typename Step>
void zeroOnFailure(std::optional<double> &field, Step step)
{
    try {
        field = stored(step());
    } catch (const CalculationError &) {
        field = 0.0;
    }
}

} // namespace

QString DocumentTotals::largestAmountMessage()
{
    return QStringLiteral("Número demasiado grande: el máximo es 90.000.000.000.000,00");
}

QString DocumentTotals::tooLargeMessage()
{
    return QStringLiteral("Importe demasiado grande: con este valor no se pueden calcular los totales");
}

long double DocumentTotals::rnd2(long double x)
{
    const Ext scaled = x * 100;
    if (!std::isfinite(scaled))
        throw CalculationError("rounding of a non-finite amount");

    // Rounding the magnitude keeps ties-to-even symmetric and makes the
    // fraction exact: for a >= 1 both a and floor(a) are multiples of the
    // unit in the last place of a, for a < 1 floor(a) is 0.
    const Ext magnitude = std::fabs(scaled);
    Ext whole = std::floor(magnitude);
    const Ext fraction = magnitude - whole;
    if (fraction > 0.5L || (fraction == 0.5L && std::fmod(whole, Ext(2)) != 0))
        whole += 1;
    const Ext rounded = scaled < 0 ? -whole : whole;

    // The rounded value must be a signed 64-bit integer: [-2^63, 2^63 - 1].
    constexpr Ext limit = 9223372036854775808.0L; // 2^63
    if (rounded < -limit || rounded >= limit)
        throw CalculationError("amount outside the range of rounding to cents");
    return rounded / 100;
}

bool DocumentTotals::isVatExempt(const QString &regime)
{
    return regime == QStringLiteral("E");
}

bool DocumentTotals::hasEquivalenceSurcharge(const QString &regime)
{
    return regime == QStringLiteral("R");
}

void DocumentTotals::computeNoteLine(const NoteLineInput &in, NoteLineAmounts &out)
{
    keepOnFailure(out.pneto, [&] { return Ext(in.precio) - rnd2(Ext(in.precio) * in.dto / 100); });
    keepOnFailure(out.importe, [&] { return rnd2(Ext(in.cantidad) * read(out.pneto)); });
    keepOnFailure(out.impcoste, [&] { return rnd2(Ext(in.cantidad) * in.pcoste); });
}

void DocumentTotals::computeNoteHeader(const NoteHeaderInput &in, NoteHeaderAmounts &out,
                                       NoteHeaderLayout layout)
{
    const bool rateZero = layout == NoteHeaderLayout::WithRateZero;
    const bool exempt = isVatExempt(in.cliiva);
    const bool surcharge = hasEquivalenceSurcharge(in.cliiva);

    keepOnFailure(out.tbase, [&] {
        const Ext sum = rateZero ? Ext(in.base0) + in.base[0] : Ext(in.base[0]);
        return sum + in.base[1] + in.base[2];
    });
    for (std::size_t i = 0; i < 3; ++i) {
        keepOnFailure(out.iiva[i], [&] {
            return exempt ? Ext(0) : rnd2(Ext(in.iva[i]) * in.base[i] / 100);
        });
    }
    for (std::size_t i = 0; i < 3; ++i) {
        keepOnFailure(out.ire[i], [&] {
            return surcharge ? rnd2(Ext(in.re[i]) * in.base[i] / 100) : Ext(0);
        });
    }
    if (rateZero)
        keepOnFailure(out.total0, [&] { return Ext(in.base0); });
    // The totals per rate are not rounded: they keep whatever digits the
    // stored base has.
    for (std::size_t i = 0; i < 3; ++i) {
        keepOnFailure(out.totalByRate[i], [&] {
            return Ext(in.base[i]) + read(out.iiva[i]) + read(out.ire[i]);
        });
    }
    keepOnFailure(out.total, [&] {
        const Ext sum = rateZero ? read(out.total0) + read(out.totalByRate[0])
                                 : read(out.totalByRate[0]);
        return sum + read(out.totalByRate[1]) + read(out.totalByRate[2]);
    });
}

void DocumentTotals::computeInvoiceHeader(const InvoiceHeaderInput &in, InvoiceHeaderAmounts &out,
                                          InvoiceHeaderLayout layout)
{
    out.idto = stored(rnd2(Ext(in.importe) * in.dto / 100));
    out.base = stored(rnd2(Ext(in.importe) - read(out.idto)));
    out.iiva = stored(rnd2(read(out.base) * in.iva / 100));
    out.iirpf = stored(rnd2(read(out.base) * in.irpf / 100));
    out.total = stored(rnd2(read(out.base) - read(out.iirpf) + read(out.iiva)));

    if (layout == InvoiceHeaderLayout::WithoutCollection)
        return;
    keepOnFailure(out.acobrar, [&] { return read(out.total); });
    keepOnFailure(out.pendiente, [&] { return read(out.acobrar) - in.icobro1 - in.icobro2; });
}

void DocumentTotals::computeInvoiceLine(const InvoiceLineInput &in, InvoiceLineAmounts &out)
{
    keepOnFailure(out.importe, [&] {
        if (in.dto != 0)
            return rnd2(Ext(in.precio) * in.cantidad * (1 - Ext(in.dto) / 100));
        return rnd2(Ext(in.precio) * in.cantidad);
    });
}

void DocumentTotals::computePurchaseHeader(const PurchaseHeaderInput &in, PurchaseHeaderAmounts &out)
{
    keepOnFailure(out.tbase, [&] { return Ext(in.base[0]) + in.base[1] + in.base[2]; });
    for (std::size_t i = 0; i < 3; ++i)
        keepOnFailure(out.iiva[i], [&] { return rnd2(Ext(in.base[i]) * in.iva[i] / 100); });
    for (std::size_t i = 0; i < 3; ++i)
        keepOnFailure(out.totalByRate[i], [&] { return Ext(in.base[i]) + read(out.iiva[i]); });
    keepOnFailure(out.total, [&] {
        return read(out.totalByRate[0]) + read(out.totalByRate[1]) + read(out.totalByRate[2]);
    });
}

void DocumentTotals::computePurchaseLine(const PurchaseLineInput &in, PurchaseLineAmounts &out)
{
    keepOnFailure(out.importe, [&] {
        if (in.dto != 0)
            return rnd2(Ext(in.cantidad) * in.precio * (1 - Ext(in.dto) / 100));
        return rnd2(Ext(in.cantidad) * in.pcoste);
    });
}

void DocumentTotals::computeSupplierInvoice(const SupplierInvoiceInput &in, SupplierInvoiceAmounts &out)
{
    zeroOnFailure(out.totb, [&] { return rnd2(Ext(in.base[0]) + in.base[1] + in.base[2]); });
    zeroOnFailure(out.toti, [&] { return rnd2(Ext(in.cuotai[0]) + in.cuotai[1] + in.cuotai[2]); });
    zeroOnFailure(out.totr, [&] { return rnd2(Ext(in.cuotar[0]) + in.cuotar[1] + in.cuotar[2]); });
    zeroOnFailure(out.iretencion, [&] { return rnd2(read(out.totb) * in.retencion / 100); });
    zeroOnFailure(out.totalfra, [&] {
        return rnd2(read(out.totb) + in.baseexe + read(out.toti) + read(out.totr)
                    - read(out.iretencion));
    });
}

} // namespace molvar
