/*
 * Maps each totals family onto numbered slots of a fixed array of optional doubles and runs the
 * matching DocumentTotals calculation over them. family() gives each kind its input names, then
 * its amount names, and their positions are the slot numbers. The per-family adapters copy slots
 * into DocumentTotals input and amount structs, call the compute function and copy the amounts
 * back. apply() fills the slots from a Record by field name, calls compute() and writes the
 * amounts into the record, also when the calculation throws, before rethrowing.
 */
#include "calculatedfields.h"

#include "documenttotals.h"
#include "record.h"
#include "recordlayout.h"

namespace molvar {

namespace {

using Opt = std::optional<double>;
using Values = CalculatedFields::Values;

// Expands prefix by prefix: rates({"Base", "Iva"}) gives Base1, Base2, Base3, Iva1, Iva2, Iva3.
// The slot arithmetic in the adapters below relies on this order.
QStringList rates(std::initializer_list<const char *> prefixes)
{
    QStringList out;
    for (const char *p : prefixes)
        for (int i = 1; i <= 3; ++i)
            out.append(QLatin1String(p) + QString::number(i));
    return out;
}

QStringList names(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *p : list)
        out.append(QLatin1String(p));
    return out;
}

// Each family's slots: inputs first, then amounts, in the order below.
struct Family
{
    QStringList inputs;
    QStringList amounts;
    // Set only for the note header family. apply() then also reads the record's cliiva field into
    // Values::regime.
    bool regime = false;
};

// Each Family is built once, on the first call, and returned by reference, so the lists from
// inputNames() and amountNames() stay valid. The note header is the largest family: 10 inputs and
// 12 amounts, 22 slots within MaxSlots.
const Family &family(TotalsKind kind)
{
    static const Family none;
    static const Family noteLine{names({"Precio", "Dto", "Cantidad", "Pcoste"}),
                                 names({"pneto", "importe", "impcoste"})};
    static const Family noteHeader{names({"Base0"}) + rates({"Base", "Iva", "Re"}),
                                   names({"tbase", "total0", "total"}) + rates({"iiva", "ire", "total"}), true};
    static const Family invoiceHeader{names({"IMPORTE", "DTO", "IVA", "Irpf", "Icobro1", "Icobro2"}),
                                      names({"idto", "base", "iiva", "iirpf", "total", "acobrar", "pendiente"})};
    static const Family invoiceLine{names({"PRECIO", "CANTIDAD", "DTO"}), names({"importe"})};
    static const Family purchaseHeader{rates({"Base", "Iva"}), names({"tbase", "total"}) + rates({"iiva", "total"})};
    static const Family purchaseLine{names({"Cantidad", "Precio", "Dto", "Pcoste"}), names({"importe"})};
    static const Family supplierInvoice{rates({"Base", "Cuotai", "Cuotar"}) + names({"Baseexe", "Retencion"}),
                                        names({"totb", "toti", "totr", "iretencion", "totalfra"})};
    switch (kind) {
    case TotalsKind::None: return none;
    case TotalsKind::NoteLine: return noteLine;
    case TotalsKind::NoteHeader:
    case TotalsKind::PatientNoteHeader: return noteHeader;
    case TotalsKind::InvoiceHeader:
    case TotalsKind::ClinicInvoiceHeader: return invoiceHeader;
    case TotalsKind::InvoiceLine: return invoiceLine;
    case TotalsKind::PurchaseHeader: return purchaseHeader;
    case TotalsKind::PurchaseLine: return purchaseLine;
    case TotalsKind::SupplierInvoice: return supplierInvoice;
    }
    // Reached only for a value outside the listed kinds, which then has no slots.
    return none;
}

double num(const Values &v, int slot)
{
    return v.slot[size_t(slot)].value_or(0.0);
}

Opt &at(Values &v, int slot)
{
    return v.slot[size_t(slot)];
}

// The slot numbers below follow family().

void noteLine(Values &v)
{
    DocumentTotals::NoteLineInput in{num(v, 0), num(v, 1), num(v, 2), num(v, 3)};
    // The amounts go in as they stand and the results come back into slots 4 to 6. The slots are
    // Precio 0, Dto 1, Cantidad 2, Pcoste 3, pneto 4, importe 5, impcoste 6.
    DocumentTotals::NoteLineAmounts a{at(v, 4), at(v, 5), at(v, 6)};
    DocumentTotals::computeNoteLine(in, a);
    at(v, 4) = a.pneto;
    at(v, 5) = a.importe;
    at(v, 6) = a.impcoste;
}

void noteHeader(Values &v, DocumentTotals::NoteHeaderLayout layout)
{
    // Inputs: Base0 0, Base1-3 1-3, Iva1-3 4-6, Re1-3 7-9; amounts: tbase 10,
    // total0 11, total 12, iiva1-3 13-15, ire1-3 16-18, total1-3 19-21.
    DocumentTotals::NoteHeaderInput in;
    // Passed through as text. When the record has no cliiva field, apply() leaves it as an empty
    // string.
    in.cliiva = v.regime;
    in.base0 = num(v, 0);
    DocumentTotals::NoteHeaderAmounts a;
    a.tbase = at(v, 10);
    a.total0 = at(v, 11);
    a.total = at(v, 12);
    // Slot i of each rate group: for i = 1, Base2 is slot 2, Iva2 slot 5, Re2 slot 8, iiva2 slot
    // 14, ire2 slot 17 and total2 slot 20.
    for (int i = 0; i < 3; ++i) {
        in.base[size_t(i)] = num(v, 1 + i);
        in.iva[size_t(i)] = num(v, 4 + i);
        in.re[size_t(i)] = num(v, 7 + i);
        a.iiva[size_t(i)] = at(v, 13 + i);
        a.ire[size_t(i)] = at(v, 16 + i);
        a.totalByRate[size_t(i)] = at(v, 19 + i);
    }
    DocumentTotals::computeNoteHeader(in, a, layout);
    at(v, 10) = a.tbase;
    at(v, 11) = a.total0;
    at(v, 12) = a.total;
    for (int i = 0; i < 3; ++i) {
        at(v, 13 + i) = a.iiva[size_t(i)];
        at(v, 16 + i) = a.ire[size_t(i)];
        at(v, 19 + i) = a.totalByRate[size_t(i)];
    }
}

void invoiceHeader(Values &v, DocumentTotals::InvoiceHeaderLayout layout)
{
    DocumentTotals::InvoiceHeaderInput in{num(v, 0), num(v, 1), num(v, 2), num(v, 3), num(v, 4), num(v, 5)};
    DocumentTotals::InvoiceHeaderAmounts a{at(v, 6), at(v, 7), at(v, 8), at(v, 9), at(v, 10), at(v, 11), at(v, 12)};
    // Stores the seven amounts back into slots 6 to 12. It runs on both paths, so on a
    // CalculationError whatever computeInvoiceHeader had already put into a reaches the slots
    // before the exception propagates.
    auto store = [&] {
        at(v, 6) = a.idto;
        at(v, 7) = a.base;
        at(v, 8) = a.iiva;
        at(v, 9) = a.iirpf;
        at(v, 10) = a.total;
        at(v, 11) = a.acobrar;
        at(v, 12) = a.pendiente;
    };
    try {
        DocumentTotals::computeInvoiceHeader(in, a, layout);
    } catch (...) {
        store();
        throw;
    }
    store();
}

void invoiceLine(Values &v)
{
    // PRECIO is slot 0 and CANTIDAD slot 1, unlike the purchase line, where Cantidad comes first.
    DocumentTotals::InvoiceLineInput in{num(v, 0), num(v, 1), num(v, 2)};
    DocumentTotals::InvoiceLineAmounts a{at(v, 3)};
    DocumentTotals::computeInvoiceLine(in, a);
    at(v, 3) = a.importe;
}

void purchaseHeader(Values &v)
{
    // Inputs: Base1-3 0-2, Iva1-3 3-5; amounts: tbase 6, total 7, iiva1-3
    // 8-10, total1-3 11-13.
    DocumentTotals::PurchaseHeaderInput in;
    DocumentTotals::PurchaseHeaderAmounts a;
    a.tbase = at(v, 6);
    a.total = at(v, 7);
    for (int i = 0; i < 3; ++i) {
        // For i = 2: Base3 is slot 2, Iva3 slot 5, iiva3 slot 10 and total3 slot 13.
        in.base[size_t(i)] = num(v, i);
        in.iva[size_t(i)] = num(v, 3 + i);
        a.iiva[size_t(i)] = at(v, 8 + i);
        a.totalByRate[size_t(i)] = at(v, 11 + i);
    }
    DocumentTotals::computePurchaseHeader(in, a);
    at(v, 6) = a.tbase;
    at(v, 7) = a.total;
    for (int i = 0; i < 3; ++i) {
        at(v, 8 + i) = a.iiva[size_t(i)];
        at(v, 11 + i) = a.totalByRate[size_t(i)];
    }
}

void purchaseLine(Values &v)
{
    DocumentTotals::PurchaseLineInput in{num(v, 0), num(v, 1), num(v, 2), num(v, 3)};
    DocumentTotals::PurchaseLineAmounts a{at(v, 4)};
    DocumentTotals::computePurchaseLine(in, a);
    at(v, 4) = a.importe;
}

void supplierInvoice(Values &v)
{
    // Inputs: Base1-3 0-2, Cuotai1-3 3-5, Cuotar1-3 6-8, Baseexe 9,
    // Retencion 10; amounts: totb 11, toti 12, totr 13, iretencion 14,
    // totalfra 15.
    DocumentTotals::SupplierInvoiceInput in;
    for (int i = 0; i < 3; ++i) {
        in.base[size_t(i)] = num(v, i);
        in.cuotai[size_t(i)] = num(v, 3 + i);
        in.cuotar[size_t(i)] = num(v, 6 + i);
    }
    in.baseexe = num(v, 9);
    in.retencion = num(v, 10);
    // Slots 11 to 15 hold totb, toti, totr, iretencion and totalfra, in the order family() lists
    // them.
    DocumentTotals::SupplierInvoiceAmounts a{at(v, 11), at(v, 12), at(v, 13), at(v, 14), at(v, 15)};
    DocumentTotals::computeSupplierInvoice(in, a);
    at(v, 11) = a.totb;
    at(v, 12) = a.toti;
    at(v, 13) = a.totr;
    at(v, 14) = a.iretencion;
    at(v, 15) = a.totalfra;
}

} // namespace

const QStringList &CalculatedFields::inputNames(TotalsKind kind)
{
    return family(kind).inputs;
}

const QStringList &CalculatedFields::amountNames(TotalsKind kind)
{
    return family(kind).amounts;
}

bool CalculatedFields::readsRegime(TotalsKind kind)
{
    return family(kind).regime;
}

QStringList CalculatedFields::inputs(TotalsKind kind)
{
    const Family &f = family(kind);
    // For the note header this gives 11 names, cliiva first. cliiva has no slot, so positions in
    // this list are not slot numbers; inputNames() gives those.
    return f.regime ? QStringList{QStringLiteral("cliiva")} + f.inputs : f.inputs;
}

void CalculatedFields::compute(TotalsKind kind, Values &values)
{
    // NoteHeader and PatientNoteHeader share slots and differ only in the layout passed to
    // computeNoteHeader. InvoiceHeader and ClinicInvoiceHeader differ the same way.
    switch (kind) {
    case TotalsKind::None:
        return;
    case TotalsKind::NoteLine:
        noteLine(values);
        return;
    case TotalsKind::NoteHeader:
        noteHeader(values, DocumentTotals::NoteHeaderLayout::WithRateZero);
        return;
    case TotalsKind::PatientNoteHeader:
        noteHeader(values, DocumentTotals::NoteHeaderLayout::WithoutRateZero);
        return;
    case TotalsKind::InvoiceHeader:
        invoiceHeader(values, DocumentTotals::InvoiceHeaderLayout::WithCollection);
        return;
    case TotalsKind::ClinicInvoiceHeader:
        invoiceHeader(values, DocumentTotals::InvoiceHeaderLayout::WithoutCollection);
        return;
    case TotalsKind::InvoiceLine:
        invoiceLine(values);
        return;
    case TotalsKind::PurchaseHeader:
        purchaseHeader(values);
        return;
    case TotalsKind::PurchaseLine:
        purchaseLine(values);
        return;
    case TotalsKind::SupplierInvoice:
        supplierInvoice(values);
        return;
    }
}

void CalculatedFields::apply(TotalsKind kind, Record &record)
{
    const Family &f = family(kind);
    if (kind == TotalsKind::None || !record.isValid())
        return;
    // Each field found once in the layout: -1 where the record has none.
    const RecordLayout &layout = record.layout();
    const auto number = [&record](int i) -> Opt {
        if (i < 0)
            return std::nullopt;
        const QVariant &v = record.values().at(i);
        if (!v.isValid() || v.isNull())
            return std::nullopt;
        return v.toDouble();
    };
    Values values;
    if (f.regime) {
        const int i = layout.indexOf(QStringLiteral("cliiva"));
        if (i >= 0)
            values.regime = record.values().at(i).toString();
    }
    const int inputs = int(f.inputs.size());
    for (int s = 0; s < inputs; ++s)
        values.slot[size_t(s)] = number(layout.indexOf(f.inputs.at(s)));
    // Keeps each amount's field index so store() writes to the same fields without a second
    // lookup. Only the first amounts.size() entries are used.
    std::array<int, MaxSlots> amountField{};
    for (int a = 0; a < f.amounts.size(); ++a) {
        amountField[size_t(a)] = layout.indexOf(f.amounts.at(a));
        // The amount slots follow all the inputs: with the invoice header's 6 inputs, idto is slot
        // 6 and pendiente slot 12.
        values.slot[size_t(inputs + a)] = number(amountField[size_t(a)]);
    }
    // The amounts are written back even when a step throws: the ones worked
    // out before it stand.
    auto store = [&] {
        for (int a = 0; a < f.amounts.size(); ++a) {
            const int i = amountField[size_t(a)];
            // An amount the record's layout has no field for is never written back.
            if (i < 0)
                continue;
            const Opt &v = values.slot[size_t(inputs + a)];
            // An empty slot is written as a null QVariant, not as 0.
            record.setRaw(i, v ? QVariant(*v) : QVariant());
        }
    };
    try {
        compute(kind, values);
    } catch (...) {
        store();
        throw;
    }
    store();
}

} // namespace molvar
