/*
 * Data-driven QTest cases check DocumentTotals. They cover rnd2, which rounds an amount to whole
 * cents with ties going to the even cent, and the note, invoice, purchase and supplier-invoice
 * calculations built on it. Each _data slot adds rows holding the inputs, a starting set of output
 * fields and the expected fields. The matching test slot copies the starting fields into the
 * output, calls the calculation and checks every optional field with COMPARE_FIELD, so a field
 * expected empty must stay empty. Inputs such as huge, NaN or 1e20 rates push a step past the
 * 64-bit cent range so that rnd2 throws CalculationError; the rows show that note, invoice-line
 * and purchase steps keep their old value, invoice headers let their first steps throw, and
 * supplier invoices set the failed field to 0.
 */
#include "calculationerror.h"
#include "documenttotals.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <optional>

using namespace molvar;

using NoteLineInput = DocumentTotals::NoteLineInput;
using NoteLineAmounts = DocumentTotals::NoteLineAmounts;
using NoteHeaderInput = DocumentTotals::NoteHeaderInput;
using NoteHeaderAmounts = DocumentTotals::NoteHeaderAmounts;
using NoteHeaderLayout = DocumentTotals::NoteHeaderLayout;
using InvoiceHeaderInput = DocumentTotals::InvoiceHeaderInput;
using InvoiceHeaderAmounts = DocumentTotals::InvoiceHeaderAmounts;
using InvoiceHeaderLayout = DocumentTotals::InvoiceHeaderLayout;
using InvoiceLineInput = DocumentTotals::InvoiceLineInput;
using PurchaseHeaderInput = DocumentTotals::PurchaseHeaderInput;
using PurchaseHeaderAmounts = DocumentTotals::PurchaseHeaderAmounts;
using PurchaseLineInput = DocumentTotals::PurchaseLineInput;
using SupplierInvoiceInput = DocumentTotals::SupplierInvoiceInput;
using SupplierInvoiceAmounts = DocumentTotals::SupplierInvoiceAmounts;

// Registers each input, amounts and layout type, and the optional amount, with Qt's meta-type
// system so QTest::addColumn and QFETCH can carry them in data rows.
Q_DECLARE_METATYPE(NoteLineInput)
Q_DECLARE_METATYPE(NoteLineAmounts)
Q_DECLARE_METATYPE(NoteHeaderInput)
Q_DECLARE_METATYPE(NoteHeaderAmounts)
Q_DECLARE_METATYPE(NoteHeaderLayout)
Q_DECLARE_METATYPE(InvoiceHeaderInput)
Q_DECLARE_METATYPE(InvoiceHeaderAmounts)
Q_DECLARE_METATYPE(InvoiceHeaderLayout)
Q_DECLARE_METATYPE(InvoiceLineInput)
Q_DECLARE_METATYPE(PurchaseHeaderInput)
Q_DECLARE_METATYPE(PurchaseHeaderAmounts)
Q_DECLARE_METATYPE(PurchaseLineInput)
Q_DECLARE_METATYPE(SupplierInvoiceInput)
Q_DECLARE_METATYPE(SupplierInvoiceAmounts)
Q_DECLARE_METATYPE(std::optional<double>)

// A calculated field matches when both are empty or both hold the same
// amount (QCOMPARE on doubles allows a relative 1e-12, far below a cent at
// the magnitudes used here; rnd2 itself is checked in exact cents).
#define COMPARE_FIELD(actual, expected)                                                            \
    do {                                                                                           \
        QCOMPARE((actual).has_value(), (expected).has_value());                                    \
        if ((expected).has_value())                                                                \
            QCOMPARE(*(actual), *(expected));                                                      \
    } while (false)

namespace {

// Used as a price, quantity, cost or base to make exactly one step fail; 1e300 is finite, so the
// failure comes from the size of its cents, not from a non-finite value.
constexpr double huge = 1e300; // any amount times 100 beyond the 64-bit range
// Prefilled into outputs so a row can tell a field the call wrote from one it left alone; it is
// already whole cents, so a later step that multiplies it by a whole quantity still matches, as in
// 2 * stale.
constexpr double stale = 777.77; // a value left by an earlier calculation
// Marks a field with no value, both as a starting state and as an expected result; rows show that
// a later step reading an empty field takes it as 0.
const std::nullopt_t empty = std::nullopt;

} // namespace

// Each data slot feeds rows to the test slot of the same name without the _data suffix; the slots
// without a data slot run one fixed scenario each.
class TestDocumentTotals : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rnd2_data();
    void rnd2();
    void rnd2Fails_data();
    void rnd2Fails();
    void rnd2At64BitLimits();

    void noteLine_data();
    void noteLine();
    void noteHeader_data();
    void noteHeader();
    void noteHeaderWithoutRateZero();

    void invoiceHeader_data();
    void invoiceHeader();
    void invoiceHeaderUnguardedStepsThrow_data();
    void invoiceHeaderUnguardedStepsThrow();
    void invoiceLine_data();
    void invoiceLine();

    void purchaseHeader_data();
    void purchaseHeader();
    void purchaseLine_data();
    void purchaseLine();

    void supplierInvoice_data();
    void supplierInvoice();
};

// ---- rounding to cents

void TestDocumentTotals::rnd2_data()
{
    // x is the amount to round and cents the expected result times 100, kept as an integer so a
    // wrong cent cannot hide in a fuzzy double comparison.
    QTest::addColumn<double>("x");
    QTest::addColumn<qint64>("cents");

    // Exact binary halves: x * 100 is exactly n + 0.5.
    QTest::newRow("0.125 to even 12") << 0.125 << qint64(12);
    // 37.5 lies between 37 and 38, and 38 is the even one, so this tie rounds up while 0.125
    // rounded down.
    QTest::newRow("0.375 to even 38") << 0.375 << qint64(38);
    QTest::newRow("0.625 to even 62") << 0.625 << qint64(62);
    QTest::newRow("0.875 to even 88") << 0.875 << qint64(88);
    QTest::newRow("1.125 to even 112") << 1.125 << qint64(112);
    // Negative ties go to the even cent too, so -12.5 gives -12 and the results mirror the
    // positive rows.
    QTest::newRow("-0.125 to even -12") << -0.125 << qint64(-12);
    QTest::newRow("-0.375 to even -38") << -0.375 << qint64(-38);
    QTest::newRow("-1.125 to even -112") << -1.125 << qint64(-112);

    // One unit in the last place either side of a half.
    QTest::newRow("just above 0.125") << std::nextafter(0.125, 1.0) << qint64(13);
    QTest::newRow("just below 0.125") << std::nextafter(0.125, 0.0) << qint64(12);
    QTest::newRow("just below 0.375") << std::nextafter(0.375, 0.0) << qint64(37);
    // Moving -0.125 toward zero makes the product just above -12.5, so it rounds to -12; the next
    // row moves away from zero and gives -13.
    QTest::newRow("just above -0.125") << std::nextafter(-0.125, 0.0) << qint64(-12);
    QTest::newRow("just below -0.125") << std::nextafter(-0.125, -1.0) << qint64(-13);

    // Decimal "halves" that are not binary halves: the stored double lies
    // above or below, and the extended product keeps the difference that a
    // double product would lose (0.005 * 100 and 0.065 * 100 are exactly 0.5
    // and 6.5 in double).
    QTest::newRow("0.005 lies above") << 0.005 << qint64(1);
    QTest::newRow("-0.005 lies below") << -0.005 << qint64(-1);
    QTest::newRow("0.065 lies above") << 0.065 << qint64(7);
    // The stored 1.005 is a little below 1.005, so its extended product is just under 100.5 and
    // gives 100, not 101.
    QTest::newRow("1.005 lies below") << 1.005 << qint64(100);
    QTest::newRow("2.675 lies below") << 2.675 << qint64(267);
    QTest::newRow("10.005 lies above") << 10.005 << qint64(1001);

    QTest::newRow("zero") << 0.0 << qint64(0);
    // 0.004 * 100 = 0.4 is below the tie, so it rounds to 0 cents.
    QTest::newRow("below half a cent") << 0.004 << qint64(0);
    // An amount already in whole cents must come back unchanged: 103.36 gives 10336.
    QTest::newRow("whole cents unchanged") << 103.36 << qint64(10336);

    // Large amounts: 1e13 + 0.125 is exact in double, and so is its product.
    QTest::newRow("large half to even") << 1e13 + 0.125 << qint64(1000000000000012);
    QTest::newRow("large half to even, odd") << 1e13 + 0.375 << qint64(1000000000000038);
    QTest::newRow("large negative half") << -(1e13 + 0.125) << qint64(-1000000000000012);
    // The largest double whose cents still fit in a signed 64-bit integer.
    QTest::newRow("at the 64-bit limit") << 92233720368547744.0 << qint64(9223372036854774400);
    QTest::newRow("at the negative limit") << -92233720368547744.0 << qint64(-9223372036854774400);
}

// rnd2 gives the rounded amount rather than cents, so the check multiplies it back by 100 and uses
// llround to compare whole integers.
void TestDocumentTotals::rnd2()
{
    QFETCH(double, x);
    QFETCH(qint64, cents);

    const long double rounded = DocumentTotals::rnd2(x);
    // Back to cents: the division by 100 is off by far less than half a cent.
    QCOMPARE(qint64(std::llround(rounded * 100)), cents);
}

void TestDocumentTotals::rnd2Fails_data()
{
    QTest::addColumn<double>("x");

    // rnd2 must reject values without a finite cent count: NaN and both infinities, and then
    // finite amounts such as huge and the largest double, whose cents lie far past 2^63 - 1.
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity();
    QTest::newRow("huge") << huge;
    QTest::newRow("largest double") << std::numeric_limits<double>::max();
    // The next double after the last one that fits: x * 100 = 9223372036854776000 > 2^63 - 1.
    QTest::newRow("just past the 64-bit limit") << 92233720368547760.0;
    QTest::newRow("just past the negative limit") << -92233720368547760.0;
}

void TestDocumentTotals::rnd2Fails()
{
    QFETCH(double, x);

    // No value is checked here: the only requirement is that CalculationError is thrown.
    QVERIFY_THROWS_EXCEPTION(CalculationError, DocumentTotals::rnd2(x));
}

// Probes the exact edges of the accepted range with long double inputs, which can express cent
// counts that no double reaches.
void TestDocumentTotals::rnd2At64BitLimits()
{
    // No double lands exactly on the limits (its product by 100 is a multiple
    // of 25), but extended amounts do.
    constexpr long double twoTo63 = 9223372036854775808.0L;

    // (2^63 - 1) / 100 times 100 is exactly the qint64 maximum, the largest accepted cent count,
    // and it must round back to that integer without throwing.
    QCOMPARE(qint64(std::llround(DocumentTotals::rnd2((twoTo63 - 1) / 100) * 100)),
             std::numeric_limits<qint64>::max());
    // -2^63 / 100 must give the qint64 minimum, so the negative edge is one cent wider than the
    // positive one.
    QCOMPARE(qint64(std::llround(DocumentTotals::rnd2(-twoTo63 / 100) * 100)),
             std::numeric_limits<qint64>::min());
    // 2^63 cents is one past the qint64 maximum and must throw.
    QVERIFY_THROWS_EXCEPTION(CalculationError, DocumentTotals::rnd2(twoTo63 / 100));
    // -(2^63 + 2) cents lies below the qint64 minimum and must throw.
    QVERIFY_THROWS_EXCEPTION(CalculationError, DocumentTotals::rnd2(-(twoTo63 + 2) / 100));
}

// ---- delivery-note and work-order lines

void TestDocumentTotals::noteLine_data()
{
    QTest::addColumn<NoteLineInput>("input");
    // initial is copied into the output before the call, so each row can show which fields a
    // failing step leaves untouched and what later steps then read.
    QTest::addColumn<NoteLineAmounts>("initial");
    QTest::addColumn<NoteLineAmounts>("expected");

    // Fields in order pneto, importe, impcoste, all stale, so any expected value other than stale
    // proves the call wrote that field.
    const NoteLineAmounts staleAmounts{stale, stale, stale};

    // The net price keeps 0.125 unrounded, while the amount 0.125 * 1 ties at 12.5 cents and goes
    // to the even 0.12.
    QTest::newRow("half-cent price without discount")
        << NoteLineInput{.precio = 0.125, .dto = 0, .cantidad = 1, .pcoste = 0}
        << staleAmounts << NoteLineAmounts{0.125, 0.12, 0.0};
    // The discount 10 * 15 / 100 = 1.5 leaves pneto 8.5 and importe 8.5 * 3 = 25.5; the cost
    // amount 4.125 * 3 = 12.375 is a tie and goes to the even 12.38.
    QTest::newRow("discount rounded before it is subtracted")
        << NoteLineInput{.precio = 10, .dto = 15, .cantidad = 3, .pcoste = 4.125}
        << staleAmounts << NoteLineAmounts{8.5, 25.5, 12.38};
    // 33.33 * 12.5 / 100 = 4.166... rounds to 4.17; pneto 29.16 is not rounded.
    QTest::newRow("net price keeps its digits")
        << NoteLineInput{.precio = 33.33, .dto = 12.5, .cantidad = 2, .pcoste = 0}
        << staleAmounts << NoteLineAmounts{29.16, 58.32, 0.0};
    // pneto stays 0.375 and importe rounds 0.375 * 3 = 1.125 to the even 1.12; rounding pneto
    // first to 0.38 would have given 1.14.
    QTest::newRow("unrounded net price times quantity")
        << NoteLineInput{.precio = 0.375, .dto = 0, .cantidad = 3, .pcoste = 0}
        << staleAmounts << NoteLineAmounts{0.375, 1.12, 0.0};
    // A negative quantity makes both amounts negative: -0.125 gives -0.12 and -0.375 gives -0.38,
    // ties to even with either sign.
    QTest::newRow("returned goods")
        << NoteLineInput{.precio = 0.125, .dto = 0, .cantidad = -1, .pcoste = 0.375}
        << staleAmounts << NoteLineAmounts{0.125, -0.12, -0.38};

    // Guarded steps: the failing one keeps its value, the later ones read it.
    QTest::newRow("failing discount keeps pneto, importe reads it")
        << NoteLineInput{.precio = huge, .dto = 10, .cantidad = 2, .pcoste = 3}
        << NoteLineAmounts{7.0, stale, stale} << NoteLineAmounts{7.0, 14.0, 6.0};
    // The same failure with pneto empty: importe takes the empty pneto as 0, and pneto itself
    // stays empty rather than being filled.
    QTest::newRow("failing discount, empty pneto reads as 0")
        << NoteLineInput{.precio = huge, .dto = 10, .cantidad = 2, .pcoste = 3}
        << NoteLineAmounts{empty, stale, empty} << NoteLineAmounts{empty, 0.0, 6.0};
    // NaN makes the discount step fail, so pneto keeps stale and importe becomes stale * 2; the
    // cost amount 1.5 * 2 = 3 does not depend on the price.
    QTest::newRow("NaN price")
        << NoteLineInput{.precio = std::nan(""), .dto = 0, .cantidad = 2, .pcoste = 1.5}
        << staleAmounts << NoteLineAmounts{stale, 2 * stale, 3.0};
    // A huge quantity makes both products fail, so importe and impcoste keep stale while pneto is
    // still computed as 1.
    QTest::newRow("failing amounts keep their values")
        << NoteLineInput{.precio = 1, .dto = 0, .cantidad = huge, .pcoste = 1}
        << staleAmounts << NoteLineAmounts{1.0, stale, stale};
}

// The call writes into a copy of initial, and each of the three fields is compared on its own so a
// mismatch names the field.
void TestDocumentTotals::noteLine()
{
    QFETCH(NoteLineInput, input);
    QFETCH(NoteLineAmounts, initial);
    QFETCH(NoteLineAmounts, expected);

    NoteLineAmounts out = initial;
    DocumentTotals::computeNoteLine(input, out);

    COMPARE_FIELD(out.pneto, expected.pneto);
    COMPARE_FIELD(out.importe, expected.importe);
    COMPARE_FIELD(out.impcoste, expected.impcoste);
}

// ---- delivery-note and work-order headers

void TestDocumentTotals::noteHeader_data()
{
    QTest::addColumn<NoteHeaderInput>("input");
    // initial is copied into the output first; the failing-quota rows use it to show what a failed
    // quota keeps.
    QTest::addColumn<NoteHeaderAmounts>("initial");
    QTest::addColumn<NoteHeaderAmounts>("expected");

    // Fields in order: tbase, three VAT quotas, three surcharge quotas, total0, three rate totals
    // and total, all stale.
    const NoteHeaderAmounts staleAmounts{stale, {stale, stale, stale}, {stale, stale, stale},
                                         stale, {stale, stale, stale}, stale};
    // Index i of iva and re applies to base[i]; these percentages are shared by the clinic rows.
    const std::array<double, 3> rates{21, 10, 4};
    const std::array<double, 3> surcharges{5.2, 1.4, 0.5};

    // Clinic type E pays neither VAT nor surcharge: each quota is 0, each rate total equals its
    // base, and tbase 50 + 100 + 10 = 160 equals the total.
    QTest::newRow("exempt clinic")
        << NoteHeaderInput{.cliiva = QStringLiteral("E"), .base0 = 50, .base = {100, 10, 0},
                           .iva = rates, .re = surcharges}
        << staleAmounts
        << NoteHeaderAmounts{.tbase = 160, .iiva = {0.0, 0.0, 0.0}, .ire = {0.0, 0.0, 0.0},
                             .total0 = 50, .totalByRate = {100.0, 10.0, 0.0}, .total = 160};
    // Type R adds VAT and surcharge: 100 gives 21 and 5.2, 50 gives 5 and 0.7, so the rate totals
    // are 126.2 and 55.7 and the total is 20 + 126.2 + 55.7 = 201.9.
    QTest::newRow("surcharge clinic")
        << NoteHeaderInput{.cliiva = QStringLiteral("R"), .base0 = 20, .base = {100, 50, 0},
                           .iva = rates, .re = surcharges}
        << staleAmounts
        << NoteHeaderAmounts{.tbase = 170, .iiva = {21.0, 5.0, 0.0}, .ire = {5.2, 0.7, 0.0},
                             .total0 = 20, .totalByRate = {126.2, 55.7, 0.0}, .total = 201.9};
    // Type G charges VAT but no surcharge, even though surcharge rates are given; 25 at 4 % adds
    // 1, so the total is 175 + 21 + 5 + 1 = 202.
    QTest::newRow("general clinic: VAT without surcharge")
        << NoteHeaderInput{.cliiva = QStringLiteral("G"), .base0 = 0, .base = {100, 50, 25},
                           .iva = rates, .re = surcharges}
        << staleAmounts
        << NoteHeaderAmounts{.tbase = 175, .iiva = {21.0, 5.0, 1.0}, .ire = {0.0, 0.0, 0.0},
                             .total0 = 0, .totalByRate = {121.0, 55.0, 26.0}, .total = 202};
    // An empty cliiva is handled like G: VAT of 21 on 100, no surcharge, and a total of 5 + 121 =
    // 126.
    QTest::newRow("clinic not found: VAT without surcharge")
        << NoteHeaderInput{.cliiva = QString(), .base0 = 5, .base = {100, 0, 0},
                           .iva = rates, .re = surcharges}
        << staleAmounts
        << NoteHeaderAmounts{.tbase = 105, .iiva = {21.0, 0.0, 0.0}, .ire = {0.0, 0.0, 0.0},
                             .total0 = 5, .totalByRate = {121.0, 0.0, 0.0}, .total = 126};
    // 0.5 * 25 / 100 = 0.125 and 1.5 * 25 / 100 = 0.375 are exact halves of a cent.
    QTest::newRow("half-cent quotas to even")
        << NoteHeaderInput{.cliiva = QStringLiteral("R"), .base0 = 0, .base = {0.5, 1.5, 0},
                           .iva = {25, 25, 0}, .re = {25, 0, 0}}
        << staleAmounts
        << NoteHeaderAmounts{.tbase = 2, .iiva = {0.12, 0.38, 0.0}, .ire = {0.12, 0.0, 0.0},
                             .total0 = 0, .totalByRate = {0.74, 1.88, 0.0}, .total = 2.62};
    // The rate totals are plain sums: a base with a tenth of a cent keeps it.
    QTest::newRow("rate totals not rounded")
        << NoteHeaderInput{.cliiva = QStringLiteral("G"), .base0 = 0.001, .base = {10.005, 0, 0},
                           .iva = {10, 0, 0}, .re = {}}
        << staleAmounts
        << NoteHeaderAmounts{.tbase = 10.006, .iiva = {1.0, 0.0, 0.0}, .ire = {0.0, 0.0, 0.0},
                             .total0 = 0.001, .totalByRate = {11.005, 0.0, 0.0}, .total = 11.006};

    // Guarded steps, one per rate: the failing VAT quota of rate 1 keeps its
    // old value, which total1 then adds; rate 2 is still calculated.
    QTest::newRow("failing quota of one rate")
        << NoteHeaderInput{.cliiva = QStringLiteral("G"), .base0 = 0, .base = {100, 100, 0},
                           .iva = {1e20, 10, 0}, .re = {}}
        << NoteHeaderAmounts{.tbase = empty, .iiva = {9.0, empty, empty}, .ire = {},
                             .total0 = empty, .totalByRate = {}, .total = empty}
        << NoteHeaderAmounts{.tbase = 200, .iiva = {9.0, 10.0, 0.0}, .ire = {0.0, 0.0, 0.0},
                             .total0 = 0, .totalByRate = {109.0, 110.0, 0.0}, .total = 219};
    // With iiva[0] empty and failing, it stays empty, and total1 reads it as 0 and adds only the
    // surcharge: 100 + 5.2 = 105.2.
    QTest::newRow("failing quota, empty one reads as 0")
        << NoteHeaderInput{.cliiva = QStringLiteral("R"), .base0 = 0, .base = {100, 0, 0},
                           .iva = {1e20, 0, 0}, .re = {5.2, 0, 0}}
        << NoteHeaderAmounts{}
        << NoteHeaderAmounts{.tbase = 100, .iiva = {empty, 0.0, 0.0}, .ire = {5.2, 0.0, 0.0},
                             .total0 = 0, .totalByRate = {105.2, 0.0, 0.0}, .total = 105.2};
    // 1e308 + 1e308 fits in long double but not in a stored float.
    QTest::newRow("sums beyond the float range")
        << NoteHeaderInput{.cliiva = QStringLiteral("E"), .base0 = 0, .base = {1e308, 1e308, 0},
                           .iva = rates, .re = surcharges}
        << staleAmounts
        << NoteHeaderAmounts{.tbase = stale, .iiva = {0.0, 0.0, 0.0}, .ire = {0.0, 0.0, 0.0},
                             .total0 = 0, .totalByRate = {1e308, 1e308, 0.0}, .total = stale};
}

// Runs every row with the WithRateZero layout, in which base0 counts toward tbase and total0
// toward the total.
void TestDocumentTotals::noteHeader()
{
    QFETCH(NoteHeaderInput, input);
    QFETCH(NoteHeaderAmounts, initial);
    QFETCH(NoteHeaderAmounts, expected);

    NoteHeaderAmounts out = initial;
    DocumentTotals::computeNoteHeader(input, out, NoteHeaderLayout::WithRateZero);

    COMPARE_FIELD(out.tbase, expected.tbase);
    for (std::size_t i = 0; i < 3; ++i) {
        COMPARE_FIELD(out.iiva[i], expected.iiva[i]);
        COMPARE_FIELD(out.ire[i], expected.ire[i]);
        COMPARE_FIELD(out.totalByRate[i], expected.totalByRate[i]);
    }
    COMPARE_FIELD(out.total0, expected.total0);
    COMPARE_FIELD(out.total, expected.total);
}

// Checks the WithoutRateZero layout on one type R input whose base0 of 50 must be ignored.
void TestDocumentTotals::noteHeaderWithoutRateZero()
{
    const NoteHeaderInput input{.cliiva = QStringLiteral("R"), .base0 = 50, .base = {100, 0, 0},
                                .iva = {21, 10, 4}, .re = {5.2, 1.4, 0.5}};

    // The patient note neither adds Base0 nor fills or adds total0, even when
    // total0 holds a value.
    NoteHeaderAmounts out;
    // With total0 at 7, tbase must be 100 rather than 150, and the total 100 + 21 + 5.2 = 126.2
    // rather than 133.2.
    out.total0 = 7.0;
    DocumentTotals::computeNoteHeader(input, out, NoteHeaderLayout::WithoutRateZero);
    COMPARE_FIELD(out.tbase, std::optional<double>(100.0));
    COMPARE_FIELD(out.total0, std::optional<double>(7.0));
    COMPARE_FIELD(out.totalByRate[0], std::optional<double>(126.2));
    COMPARE_FIELD(out.total, std::optional<double>(126.2));

    // Run again with total0 empty: it must stay empty, and the total is unchanged.
    out.total0.reset();
    DocumentTotals::computeNoteHeader(input, out, NoteHeaderLayout::WithoutRateZero);
    COMPARE_FIELD(out.total0, std::optional<double>());
    COMPARE_FIELD(out.total, std::optional<double>(126.2));
}

// ---- invoice and quote headers

void TestDocumentTotals::invoiceHeader_data()
{
    QTest::addColumn<InvoiceHeaderInput>("input");
    // layout chooses whether acobrar and pendiente are computed.
    QTest::addColumn<InvoiceHeaderLayout>("layout");
    QTest::addColumn<InvoiceHeaderAmounts>("initial");
    QTest::addColumn<InvoiceHeaderAmounts>("expected");

    // Fields in order: idto, base, iiva, iirpf, total, acobrar, pendiente.
    const InvoiceHeaderAmounts staleAmounts{stale, stale, stale, stale, stale, stale, stale};
    const auto with = InvoiceHeaderLayout::WithCollection;

    // iiva: 97.5 * 21 / 100 in extended lies just above 20.475, times 100 is
    // 2047.5 and goes to the even 2048; iirpf: 14.625 is an exact half and
    // goes to the even 1462.
    const InvoiceHeaderInput example{.importe = 100, .dto = 2.5, .iva = 21, .irpf = 15};
    // total = base + VAT - retention = 97.5 + 20.48 - 14.62 = 103.36; with nothing collected,
    // acobrar and pendiente both equal the total.
    QTest::newRow("discount, VAT and retention")
        << example << with << staleAmounts
        << InvoiceHeaderAmounts{2.5, 97.5, 20.48, 14.62, 103.36, 103.36, 103.36};

    InvoiceHeaderInput collected = example;
    collected.icobro1 = 50;
    collected.icobro2 = 20;
    // pendiente subtracts both collections from acobrar: 103.36 - 50 - 20 = 33.36.
    QTest::newRow("partly collected")
        << collected << with << staleAmounts
        << InvoiceHeaderAmounts{2.5, 97.5, 20.48, 14.62, 103.36, 103.36, 33.36};

    InvoiceHeaderInput overpaid = example;
    overpaid.icobro1 = 100;
    overpaid.icobro2 = 10;
    // Collections beyond the total are not clamped: 103.36 - 110 = -6.64.
    QTest::newRow("collected more than the total")
        << overpaid << with << staleAmounts
        << InvoiceHeaderAmounts{2.5, 97.5, 20.48, 14.62, 103.36, 103.36, -6.64};

    // A negative amount gives the exact negatives of the first row, so ties go to the even cent
    // with either sign.
    QTest::newRow("credit invoice rounds symmetrically")
        << InvoiceHeaderInput{.importe = -100, .dto = 2.5, .iva = 21, .irpf = 15}
        << with << staleAmounts
        << InvoiceHeaderAmounts{-2.5, -97.5, -20.48, -14.62, -103.36, -103.36, -103.36};

    // The discount 10.01 * 5 / 100 = 0.5005 rounds to 0.50, the base is 9.51, and 9.51 * 21 / 100
    // = 1.9971 rounds to 2.00.
    QTest::newRow("discount on an amount with cents")
        << InvoiceHeaderInput{.importe = 10.01, .dto = 5, .iva = 21, .irpf = 0}
        << with << staleAmounts
        << InvoiceHeaderAmounts{0.5, 9.51, 2.0, 0.0, 11.51, 11.51, 11.51};

    // With WithoutCollection the same collected input leaves acobrar and pendiente empty, starting
    // from all-empty fields.
    QTest::newRow("clinic invoice without collection fields")
        << collected << InvoiceHeaderLayout::WithoutCollection << InvoiceHeaderAmounts{}
        << InvoiceHeaderAmounts{2.5, 97.5, 20.48, 14.62, 103.36, empty, empty};

    // The guarded pendiente: 1.7e308 + 1.7e308 cannot be stored, so the step
    // fails and keeps the old value without stopping the calculation.
    InvoiceHeaderInput unstorable = example;
    unstorable.icobro1 = -1.7e308;
    unstorable.icobro2 = -1.7e308;
    QTest::newRow("pendiente beyond the float range")
        << unstorable << with << staleAmounts
        << InvoiceHeaderAmounts{2.5, 97.5, 20.48, 14.62, 103.36, 103.36, stale};
}

// Fetches the layout with each row and checks all seven fields.
void TestDocumentTotals::invoiceHeader()
{
    QFETCH(InvoiceHeaderInput, input);
    QFETCH(InvoiceHeaderLayout, layout);
    QFETCH(InvoiceHeaderAmounts, initial);
    QFETCH(InvoiceHeaderAmounts, expected);

    InvoiceHeaderAmounts out = initial;
    DocumentTotals::computeInvoiceHeader(input, out, layout);

    COMPARE_FIELD(out.idto, expected.idto);
    COMPARE_FIELD(out.base, expected.base);
    COMPARE_FIELD(out.iiva, expected.iiva);
    COMPARE_FIELD(out.iirpf, expected.iirpf);
    COMPARE_FIELD(out.total, expected.total);
    COMPARE_FIELD(out.acobrar, expected.acobrar);
    COMPARE_FIELD(out.pendiente, expected.pendiente);
}

// Each row makes one of the first four steps fail; expected records how far the calculation got
// before CalculationError stopped it.
void TestDocumentTotals::invoiceHeaderUnguardedStepsThrow_data()
{
    QTest::addColumn<InvoiceHeaderInput>("input");
    QTest::addColumn<InvoiceHeaderAmounts>("expected");

    // Every field starts stale; the fields before the failing step are
    // written, the failing one and everything after it are not.
    QTest::newRow("discount")
        << InvoiceHeaderInput{.importe = huge, .dto = 10, .iva = 21, .irpf = 0}
        << InvoiceHeaderAmounts{stale, stale, stale, stale, stale, stale, stale};
    // With no discount idto is written as 0, and then the base step fails on huge.
    QTest::newRow("base")
        << InvoiceHeaderInput{.importe = huge, .dto = 0, .iva = 21, .irpf = 0}
        << InvoiceHeaderAmounts{0.0, stale, stale, stale, stale, stale, stale};
    // A VAT rate of 1e20 makes the quota 1e20, whose cents exceed the 64-bit range, after idto and
    // base have been written.
    QTest::newRow("VAT")
        << InvoiceHeaderInput{.importe = 100, .dto = 0, .iva = 1e20, .irpf = 0}
        << InvoiceHeaderAmounts{0.0, 100.0, stale, stale, stale, stale, stale};
    // The retention step fails after idto, base and iiva 21 are written, so total, acobrar and
    // pendiente keep stale.
    QTest::newRow("retention")
        << InvoiceHeaderInput{.importe = 100, .dto = 0, .iva = 21, .irpf = 1e20}
        << InvoiceHeaderAmounts{0.0, 100.0, 21.0, stale, stale, stale, stale};
}

// Uses the two-argument call, then checks that the fields written before the throw hold their
// values and the rest still hold stale.
void TestDocumentTotals::invoiceHeaderUnguardedStepsThrow()
{
    QFETCH(InvoiceHeaderInput, input);
    QFETCH(InvoiceHeaderAmounts, expected);

    InvoiceHeaderAmounts out{stale, stale, stale, stale, stale, stale, stale};
    QVERIFY_THROWS_EXCEPTION(CalculationError, DocumentTotals::computeInvoiceHeader(input, out));

    COMPARE_FIELD(out.idto, expected.idto);
    COMPARE_FIELD(out.base, expected.base);
    COMPARE_FIELD(out.iiva, expected.iiva);
    COMPARE_FIELD(out.iirpf, expected.iirpf);
    COMPARE_FIELD(out.total, expected.total);
    COMPARE_FIELD(out.acobrar, expected.acobrar);
    COMPARE_FIELD(out.pendiente, expected.pendiente);
}

// ---- invoice and quote lines

void TestDocumentTotals::invoiceLine_data()
{
    QTest::addColumn<InvoiceLineInput>("input");
    // A line has a single calculated amount, so the initial and expected columns are bare
    // optionals.
    QTest::addColumn<std::optional<double>>("initial");
    QTest::addColumn<std::optional<double>>("expected");

    QTest::newRow("half cent without discount")
        << InvoiceLineInput{.precio = 0.125, .cantidad = 1, .dto = 0}
        << std::optional<double>() << std::optional<double>(0.12);
    // 10 * 3 = 30, less 15 %, gives 25.5.
    QTest::newRow("plain discount")
        << InvoiceLineInput{.precio = 10, .cantidad = 3, .dto = 15}
        << std::optional<double>(stale) << std::optional<double>(25.5);
    // The discount is applied to the whole amount and rounded once:
    // 0.75 * 0.5 = 0.375 -> 0.38, where rounding the discount first would
    // give 0.75 - 0.38 = 0.37 and a rounded net price 3 * 0.13 = 0.39.
    QTest::newRow("discount rounded once")
        << InvoiceLineInput{.precio = 0.25, .cantidad = 3, .dto = 50}
        << std::optional<double>(stale) << std::optional<double>(0.38);
    // A 100 % discount leaves 0 whatever the price and quantity.
    QTest::newRow("full discount")
        << InvoiceLineInput{.precio = 80, .cantidad = 2, .dto = 100}
        << std::optional<double>(stale) << std::optional<double>(0.0);
    // A huge price makes the amount step fail, and the stale value stays.
    QTest::newRow("failing amount keeps its value")
        << InvoiceLineInput{.precio = huge, .cantidad = 1, .dto = 0}
        << std::optional<double>(stale) << std::optional<double>(stale);
    // An empty amount stays empty when its step fails, here with a discount.
    QTest::newRow("failing amount stays empty")
        << InvoiceLineInput{.precio = huge, .cantidad = 1, .dto = 10}
        << std::optional<double>() << std::optional<double>();
}

void TestDocumentTotals::invoiceLine()
{
    QFETCH(InvoiceLineInput, input);
    QFETCH(std::optional<double>, initial);
    QFETCH(std::optional<double>, expected);

    // The fetched optional becomes importe, the only field of the line amounts.
    DocumentTotals::InvoiceLineAmounts out{initial};
    DocumentTotals::computeInvoiceLine(input, out);
    COMPARE_FIELD(out.importe, expected);
}

// ---- purchase delivery notes

void TestDocumentTotals::purchaseHeader_data()
{
    QTest::addColumn<PurchaseHeaderInput>("input");
    QTest::addColumn<PurchaseHeaderAmounts>("expected");

    // The quotas are 21, 5 and 0.5 * 25 / 100 = 0.125, a tie that goes to 0.12; the rate totals
    // 121, 55 and 0.62 add up to 176.62.
    QTest::newRow("three rates, half-cent quota to even")
        << PurchaseHeaderInput{.base = {100, 50, 0.5}, .iva = {21, 10, 25}}
        << PurchaseHeaderAmounts{.tbase = 150.5, .iiva = {21.0, 5.0, 0.12},
                                 .totalByRate = {121.0, 55.0, 0.62}, .total = 176.62};
    // 10.005 * 10 / 100 rounds to a quota of 1.00, but the rate total 11.005 and tbase keep the
    // tenth of a cent.
    QTest::newRow("rate totals not rounded")
        << PurchaseHeaderInput{.base = {10.005, 0, 0}, .iva = {10, 21, 4}}
        << PurchaseHeaderAmounts{.tbase = 10.005, .iiva = {1.0, 0.0, 0.0},
                                 .totalByRate = {11.005, 0.0, 0.0}, .total = 11.005};
    // Starting from stale values: only the failing quota keeps its value.
    QTest::newRow("failing quota of one rate")
        << PurchaseHeaderInput{.base = {100, 100, 0}, .iva = {1e20, 10, 0}}
        << PurchaseHeaderAmounts{.tbase = 200, .iiva = {stale, 10.0, 0.0},
                                 .totalByRate = {100 + stale, 110.0, 0.0},
                                 .total = 210 + stale};
}

// The output starts all stale, so the failing-quota row shows that tbase, the other quotas and
// every total are still written.
void TestDocumentTotals::purchaseHeader()
{
    QFETCH(PurchaseHeaderInput, input);
    QFETCH(PurchaseHeaderAmounts, expected);

    PurchaseHeaderAmounts out{stale, {stale, stale, stale}, {stale, stale, stale}, stale};
    DocumentTotals::computePurchaseHeader(input, out);

    COMPARE_FIELD(out.tbase, expected.tbase);
    for (std::size_t i = 0; i < 3; ++i) {
        COMPARE_FIELD(out.iiva[i], expected.iiva[i]);
        COMPARE_FIELD(out.totalByRate[i], expected.totalByRate[i]);
    }
    COMPARE_FIELD(out.total, expected.total);
}

void TestDocumentTotals::purchaseLine_data()
{
    QTest::addColumn<PurchaseLineInput>("input");
    QTest::addColumn<std::optional<double>>("expected");

    // With no discount the line amount is cost times quantity, 4.125 * 2 = 8.25, and the price 10
    // is ignored.
    QTest::newRow("no discount takes the cost price")
        << PurchaseLineInput{.cantidad = 2, .precio = 10, .dto = 0, .pcoste = 4.125}
        << std::optional<double>(8.25);
    // No discount and a zero cost give 0, even with a price of 10.
    QTest::newRow("no discount and no cost price")
        << PurchaseLineInput{.cantidad = 2, .precio = 10, .dto = 0, .pcoste = 0}
        << std::optional<double>(0.0);
    // The cost amount 0.125 ties at 12.5 cents and goes to 0.12.
    QTest::newRow("half-cent cost price to even")
        << PurchaseLineInput{.cantidad = 1, .precio = 1, .dto = 0, .pcoste = 0.125}
        << std::optional<double>(0.12);
    // Any discount switches to price times quantity less the discount: 0.75 less 50 % is 0.375,
    // rounded to 0.38, and the cost 99 is ignored.
    QTest::newRow("discount takes the price")
        << PurchaseLineInput{.cantidad = 3, .precio = 0.25, .dto = 50, .pcoste = 99}
        << std::optional<double>(0.38);
    // A huge cost makes the step fail, and the stale amount stays.
    QTest::newRow("failing amount keeps its value")
        << PurchaseLineInput{.cantidad = 1, .precio = 1, .dto = 0, .pcoste = huge}
        << std::optional<double>(stale);
}

void TestDocumentTotals::purchaseLine()
{
    QFETCH(PurchaseLineInput, input);
    QFETCH(std::optional<double>, expected);

    // Starts at stale so a row can show that a failing step kept it.
    DocumentTotals::PurchaseLineAmounts out{stale};
    DocumentTotals::computePurchaseLine(input, out);
    COMPARE_FIELD(out.importe, expected);
}

// ---- supplier invoices

void TestDocumentTotals::supplierInvoice_data()
{
    QTest::addColumn<SupplierInvoiceInput>("input");
    QTest::addColumn<SupplierInvoiceAmounts>("expected");

    // totb rounds 150.125 to the even 150.12; the retention 150.12 * 15 / 100 = 22.518 becomes
    // 22.52; totalfra = 150.12 + 26 + 5.9 + 30 - 22.52 = 189.5, so the exempt base is added but
    // not retained.
    QTest::newRow("bases, quotas, exempt base and retention")
        << SupplierInvoiceInput{.base = {100, 50, 0.125}, .cuotai = {21, 5, 0},
                                .cuotar = {5.2, 0.7, 0}, .baseexe = 30, .retencion = 15}
        << SupplierInvoiceAmounts{150.12, 26.0, 5.9, 22.52, 189.5};
    // 0.25 * 50 / 100 = 0.125 goes to 0.12, leaving 0.13.
    QTest::newRow("half-cent retention to even")
        << SupplierInvoiceInput{.base = {0.25, 0, 0}, .cuotai = {}, .cuotar = {}, .baseexe = 0,
                                .retencion = 50}
        << SupplierInvoiceAmounts{0.25, 0.0, 0.0, 0.12, 0.13};
    // Quota sums are rounded: 0.125 + 0.25 = 0.375 gives 0.38, and 0.005 lies above half a cent
    // and gives 0.01, for a total of 0.39.
    QTest::newRow("quota sums rounded")
        << SupplierInvoiceInput{.base = {}, .cuotai = {0.125, 0.25, 0}, .cuotar = {0.005, 0, 0},
                                .baseexe = 0, .retencion = 0}
        << SupplierInvoiceAmounts{0.0, 0.38, 0.01, 0.0, 0.39};

    // A failing step sets its field to 0, and the later steps use that 0.
    QTest::newRow("failing base total")
        << SupplierInvoiceInput{.base = {1e17, 0, 0}, .cuotai = {21, 0, 0}, .cuotar = {5.2, 0, 0},
                                .baseexe = 30, .retencion = 15}
        << SupplierInvoiceAmounts{0.0, 21.0, 5.2, 0.0, 56.2};
    // The surcharge sum of huge fails and becomes 0, so the total is 100 + 21 = 121.
    QTest::newRow("failing surcharge total")
        << SupplierInvoiceInput{.base = {100, 0, 0}, .cuotai = {21, 0, 0},
                                .cuotar = {huge, 0, 0}, .baseexe = 0, .retencion = 0}
        << SupplierInvoiceAmounts{100.0, 21.0, 0.0, 0.0, 121.0};
    // A retention rate of 1e20 fails and becomes 0, leaving 121.
    QTest::newRow("failing retention")
        << SupplierInvoiceInput{.base = {100, 0, 0}, .cuotai = {21, 0, 0}, .cuotar = {},
                                .baseexe = 0, .retencion = 1e20}
        << SupplierInvoiceAmounts{100.0, 21.0, 0.0, 0.0, 121.0};
    // An exempt base of huge makes the final sum fail, so totalfra is 0, while the other fields
    // come out 0 from their empty inputs.
    QTest::newRow("failing invoice total")
        << SupplierInvoiceInput{.base = {}, .cuotai = {}, .cuotar = {}, .baseexe = huge,
                                .retencion = 0}
        << SupplierInvoiceAmounts{0.0, 0.0, 0.0, 0.0, 0.0};
}

// All fields start stale and no expected value is stale, so every step writes its field, with 0 on
// failure; in the failing-base row the retention then works on 0, and the total is 21 + 5.2 + 30 =
// 56.2.
void TestDocumentTotals::supplierInvoice()
{
    QFETCH(SupplierInvoiceInput, input);
    QFETCH(SupplierInvoiceAmounts, expected);

    SupplierInvoiceAmounts out{stale, stale, stale, stale, stale};
    DocumentTotals::computeSupplierInvoice(input, out);

    COMPARE_FIELD(out.totb, expected.totb);
    COMPARE_FIELD(out.toti, expected.toti);
    COMPARE_FIELD(out.totr, expected.totr);
    COMPARE_FIELD(out.iretencion, expected.iretencion);
    COMPARE_FIELD(out.totalfra, expected.totalfra);
}

// QTEST_APPLESS_MAIN builds a main without an application object, since the tests call
// DocumentTotals directly.
QTEST_APPLESS_MAIN(TestDocumentTotals)

#include "tst_documenttotals.moc"
