#pragma once

#include <QString>

#include <array>
#include <optional>

namespace molvar {

// The calculated amounts of the document components: line amounts, VAT and
// surcharge quotas per rate, retention, totals, amounts to collect and
// amounts pending.
//
// Each family has an input struct holding the stored numbers the amounts
// follow from (an empty stored number is passed as 0) and an amounts struct
// holding the calculated fields (an empty optional is an empty field). The
// compute functions update the amounts in place, one field per step, in a
// fixed order; a step reads the calculated fields written before it as they
// now stand, an empty one reading as 0.
//
// A guarded step that fails (a rounding that throws CalculationError, or a
// result that is not a finite float) leaves its field as it was - supplier
// invoices set it to 0 instead - and the following steps still run. Where a
// step is written "for N = 1, 2, 3" every rate is its own step, so a failure
// on one rate does not keep the other rates from being filled.
//
// Arithmetic: every expression is evaluated left to right in long double
// (80-bit extended on x86-64) starting from the stored doubles, is rounded
// only where rnd2() is applied, and is narrowed to double when stored. The
// figures match the ones the laboratories have on paper only where long
// double is the x87 extended type; on targets where it is plain double some
// half-cent cases round the other way.
class DocumentTotals
{
public:
    // ---- delivery-note and work-order lines (lalb, clalb, lalb1, clalb1, lpar)
    struct NoteLineInput
    {
        double precio = 0;
        double dto = 0; // discount percentage
        double cantidad = 0;
        double pcoste = 0; // unit cost price
    };
    struct NoteLineAmounts
    {
        std::optional<double> pneto; // net unit price, not rounded to cents
        std::optional<double> importe;
        std::optional<double> impcoste;
    };

    // ---- delivery-note and work-order headers (alb, alb1, calb1, par, calb)
    // Index i of the arrays is rate N = i + 1.
    struct NoteHeaderInput
    {
        QString cliiva; // VAT regime of the clinic; empty when not found
        double base0 = 0; // the part without VAT
        std::array<double, 3> base{};
        std::array<double, 3> iva{}; // VAT percentage per rate
        std::array<double, 3> re{};  // surcharge percentage per rate
    };
    struct NoteHeaderAmounts
    {
        std::optional<double> tbase;
        std::array<std::optional<double>, 3> iiva;
        std::array<std::optional<double>, 3> ire;
        std::optional<double> total0;
        std::array<std::optional<double>, 3> totalByRate; // total1 to total3
        std::optional<double> total;
    };
    // calb has no rate 0: its tbase and total leave Base0 and total0 out and
    // total0 is not touched.
    enum class NoteHeaderLayout { WithRateZero, WithoutRateZero };

    // ---- invoice and quote headers (fra, pres, cfra)
    struct InvoiceHeaderInput
    {
        double importe = 0; // gross amount
        double dto = 0;
        double iva = 0;
        double irpf = 0; // retention percentage
        double icobro1 = 0; // amounts collected by the first two payment methods
        double icobro2 = 0;
    };
    struct InvoiceHeaderAmounts
    {
        std::optional<double> idto;
        std::optional<double> base;
        std::optional<double> iiva;
        std::optional<double> iirpf;
        std::optional<double> total;
        std::optional<double> acobrar;
        std::optional<double> pendiente; // negative when more was collected
    };
    // cfra has no acobrar and no pendiente; they are not touched.
    enum class InvoiceHeaderLayout { WithCollection, WithoutCollection };

    // ---- invoice and quote lines (lfra, lpres)
    struct InvoiceLineInput
    {
        double precio = 0;
        double cantidad = 0;
        double dto = 0;
    };
    struct InvoiceLineAmounts
    {
        std::optional<double> importe;
    };

    // ---- purchase delivery-note headers (com): no rate 0, no surcharge
    struct PurchaseHeaderInput
    {
        std::array<double, 3> base{};
        std::array<double, 3> iva{};
    };
    struct PurchaseHeaderAmounts
    {
        std::optional<double> tbase;
        std::array<std::optional<double>, 3> iiva;
        std::array<std::optional<double>, 3> totalByRate; // total1 to total3
        std::optional<double> total;
    };

    // ---- purchase delivery-note lines (lcom)
    struct PurchaseLineInput
    {
        double cantidad = 0;
        double precio = 0;
        double dto = 0;
        double pcoste = 0;
    };
    struct PurchaseLineAmounts
    {
        std::optional<double> importe;
    };

    // ---- supplier invoices (fpro); the quotas per rate are stored
    struct SupplierInvoiceInput
    {
        std::array<double, 3> base{};
        std::array<double, 3> cuotai{}; // VAT quotas
        std::array<double, 3> cuotar{}; // surcharge quotas
        double baseexe = 0; // exempt base
        double retencion = 0; // retention percentage
    };
    struct SupplierInvoiceAmounts
    {
        std::optional<double> totb;
        std::optional<double> toti;
        std::optional<double> totr;
        std::optional<double> iretencion;
        std::optional<double> totalfra;
    };

    // The largest number (in absolute value) a number box takes. Its cents
    // are exact in a double (below 2^53 cents), and the totals of such
    // amounts at any ordinary rate stay far inside what rnd2() can round.
    static constexpr double LargestAmount = 90'000'000'000'000.0;
    // The refusal of an amount beyond LargestAmount.
    static QString largestAmountMessage();
    // The refusal of a value with which a record's amounts cannot be
    // calculated.
    static QString tooLargeMessage();

    // x * 100 rounded to the nearest integer, halves to the even neighbour,
    // divided by 100, all in long double. Does not depend on the floating
    // point rounding mode. Throws CalculationError when x * 100 is NaN or
    // infinite or rounds outside the range of a signed 64-bit integer.
    static long double rnd2(long double x);

    // The clinic VAT regimes: "G" general, "R" general with equivalence
    // surcharge, "E" exempt. Exact, case-sensitive codes; anything else
    // (an empty regime for a clinic that was not found) is treated as general.
    static bool isVatExempt(const QString &regime);
    static bool hasEquivalenceSurcharge(const QString &regime);

    // All steps guarded.
    static void computeNoteLine(const NoteLineInput &in, NoteLineAmounts &out);
    static void computeNoteHeader(const NoteHeaderInput &in, NoteHeaderAmounts &out,
                                  NoteHeaderLayout layout = NoteHeaderLayout::WithRateZero);
    // idto, base, iiva, iirpf and total are not guarded: a CalculationError
    // leaves the fields before the failing one updated, the failing one and
    // the rest untouched, and propagates to the caller. acobrar and
    // pendiente are guarded.
    static void computeInvoiceHeader(const InvoiceHeaderInput &in, InvoiceHeaderAmounts &out,
                                     InvoiceHeaderLayout layout = InvoiceHeaderLayout::WithCollection);
    static void computeInvoiceLine(const InvoiceLineInput &in, InvoiceLineAmounts &out);
    static void computePurchaseHeader(const PurchaseHeaderInput &in, PurchaseHeaderAmounts &out);
    // A line without discount takes its amount from the cost price.
    static void computePurchaseLine(const PurchaseLineInput &in, PurchaseLineAmounts &out);
    // All steps guarded; a failing step sets its field to 0.
    static void computeSupplierInvoice(const SupplierInvoiceInput &in, SupplierInvoiceAmounts &out);

    DocumentTotals() = delete;
};

} // namespace molvar
