#include "calculatedfields.h"

#include "documenttotals.h"
#include "record.h"

#include <optional>

namespace molvar {

namespace {

using Opt = std::optional<double>;

QString n(const char *prefix, int i)
{
    return QLatin1String(prefix) + QString::number(i);
}

Opt get(const Record &r, const QString &field)
{
    if (!r.hasField(field) || r.isNull(field))
        return std::nullopt;
    return r.asFloat(field);
}

void put(Record &r, const QString &field, const Opt &v)
{
    if (!r.hasField(field))
        return;
    const int i = r.indexOf(field);
    r.setRaw(i, v ? QVariant(*v) : QVariant());
}

double num(const Record &r, const QString &field)
{
    return r.hasField(field) ? r.asFloat(field) : 0.0;
}

void noteLine(Record &r)
{
    DocumentTotals::NoteLineInput in{num(r, QStringLiteral("Precio")), num(r, QStringLiteral("Dto")),
                                     num(r, QStringLiteral("Cantidad")), num(r, QStringLiteral("Pcoste"))};
    DocumentTotals::NoteLineAmounts a{get(r, QStringLiteral("pneto")), get(r, QStringLiteral("importe")),
                                      get(r, QStringLiteral("impcoste"))};
    DocumentTotals::computeNoteLine(in, a);
    put(r, QStringLiteral("pneto"), a.pneto);
    put(r, QStringLiteral("importe"), a.importe);
    put(r, QStringLiteral("impcoste"), a.impcoste);
}

void noteHeader(Record &r, DocumentTotals::NoteHeaderLayout layout)
{
    DocumentTotals::NoteHeaderInput in;
    in.cliiva = r.hasField(QStringLiteral("cliiva")) ? r.asString(QStringLiteral("cliiva")) : QString();
    in.base0 = num(r, QStringLiteral("Base0"));
    DocumentTotals::NoteHeaderAmounts a;
    a.tbase = get(r, QStringLiteral("tbase"));
    a.total0 = get(r, QStringLiteral("total0"));
    a.total = get(r, QStringLiteral("total"));
    for (int i = 0; i < 3; ++i) {
        in.base[i] = num(r, n("Base", i + 1));
        in.iva[i] = num(r, n("Iva", i + 1));
        in.re[i] = num(r, n("Re", i + 1));
        a.iiva[i] = get(r, n("iiva", i + 1));
        a.ire[i] = get(r, n("ire", i + 1));
        a.totalByRate[i] = get(r, n("total", i + 1));
    }
    DocumentTotals::computeNoteHeader(in, a, layout);
    put(r, QStringLiteral("tbase"), a.tbase);
    put(r, QStringLiteral("total0"), a.total0);
    put(r, QStringLiteral("total"), a.total);
    for (int i = 0; i < 3; ++i) {
        put(r, n("iiva", i + 1), a.iiva[i]);
        put(r, n("ire", i + 1), a.ire[i]);
        put(r, n("total", i + 1), a.totalByRate[i]);
    }
}

void invoiceHeader(Record &r, DocumentTotals::InvoiceHeaderLayout layout)
{
    DocumentTotals::InvoiceHeaderInput in{num(r, QStringLiteral("IMPORTE")), num(r, QStringLiteral("DTO")),
                                          num(r, QStringLiteral("IVA")),     num(r, QStringLiteral("Irpf")),
                                          num(r, QStringLiteral("Icobro1")), num(r, QStringLiteral("Icobro2"))};
    DocumentTotals::InvoiceHeaderAmounts a{get(r, QStringLiteral("idto")),    get(r, QStringLiteral("base")),
                                           get(r, QStringLiteral("iiva")),    get(r, QStringLiteral("iirpf")),
                                           get(r, QStringLiteral("total")),   get(r, QStringLiteral("acobrar")),
                                           get(r, QStringLiteral("pendiente"))};
    auto store = [&] {
        put(r, QStringLiteral("idto"), a.idto);
        put(r, QStringLiteral("base"), a.base);
        put(r, QStringLiteral("iiva"), a.iiva);
        put(r, QStringLiteral("iirpf"), a.iirpf);
        put(r, QStringLiteral("total"), a.total);
        put(r, QStringLiteral("acobrar"), a.acobrar);
        put(r, QStringLiteral("pendiente"), a.pendiente);
    };
    try {
        DocumentTotals::computeInvoiceHeader(in, a, layout);
    } catch (...) {
        store();
        throw;
    }
    store();
}

void invoiceLine(Record &r)
{
    DocumentTotals::InvoiceLineInput in{num(r, QStringLiteral("PRECIO")), num(r, QStringLiteral("CANTIDAD")),
                                        num(r, QStringLiteral("DTO"))};
    DocumentTotals::InvoiceLineAmounts a{get(r, QStringLiteral("importe"))};
    DocumentTotals::computeInvoiceLine(in, a);
    put(r, QStringLiteral("importe"), a.importe);
}

void purchaseHeader(Record &r)
{
    DocumentTotals::PurchaseHeaderInput in;
    DocumentTotals::PurchaseHeaderAmounts a;
    a.tbase = get(r, QStringLiteral("tbase"));
    a.total = get(r, QStringLiteral("total"));
    for (int i = 0; i < 3; ++i) {
        in.base[i] = num(r, n("Base", i + 1));
        in.iva[i] = num(r, n("Iva", i + 1));
        a.iiva[i] = get(r, n("iiva", i + 1));
        a.totalByRate[i] = get(r, n("total", i + 1));
    }
    DocumentTotals::computePurchaseHeader(in, a);
    put(r, QStringLiteral("tbase"), a.tbase);
    put(r, QStringLiteral("total"), a.total);
    for (int i = 0; i < 3; ++i) {
        put(r, n("iiva", i + 1), a.iiva[i]);
        put(r, n("total", i + 1), a.totalByRate[i]);
    }
}

void purchaseLine(Record &r)
{
    DocumentTotals::PurchaseLineInput in{num(r, QStringLiteral("Cantidad")), num(r, QStringLiteral("Precio")),
                                         num(r, QStringLiteral("Dto")), num(r, QStringLiteral("Pcoste"))};
    DocumentTotals::PurchaseLineAmounts a{get(r, QStringLiteral("importe"))};
    DocumentTotals::computePurchaseLine(in, a);
    put(r, QStringLiteral("importe"), a.importe);
}

void supplierInvoice(Record &r)
{
    DocumentTotals::SupplierInvoiceInput in;
    for (int i = 0; i < 3; ++i) {
        in.base[i] = num(r, n("Base", i + 1));
        in.cuotai[i] = num(r, n("Cuotai", i + 1));
        in.cuotar[i] = num(r, n("Cuotar", i + 1));
    }
    in.baseexe = num(r, QStringLiteral("Baseexe"));
    in.retencion = num(r, QStringLiteral("Retencion"));
    DocumentTotals::SupplierInvoiceAmounts a{get(r, QStringLiteral("totb")), get(r, QStringLiteral("toti")),
                                             get(r, QStringLiteral("totr")), get(r, QStringLiteral("iretencion")),
                                             get(r, QStringLiteral("totalfra"))};
    DocumentTotals::computeSupplierInvoice(in, a);
    put(r, QStringLiteral("totb"), a.totb);
    put(r, QStringLiteral("toti"), a.toti);
    put(r, QStringLiteral("totr"), a.totr);
    put(r, QStringLiteral("iretencion"), a.iretencion);
    put(r, QStringLiteral("totalfra"), a.totalfra);
}

} // namespace

QStringList CalculatedFields::inputs(TotalsKind kind)
{
    const auto rates = [](std::initializer_list<const char *> prefixes) {
        QStringList out;
        for (const char *p : prefixes)
            for (int i = 1; i <= 3; ++i)
                out.append(n(p, i));
        return out;
    };
    switch (kind) {
    case TotalsKind::None:
        return {};
    case TotalsKind::NoteLine:
    case TotalsKind::PurchaseLine:
        return {QStringLiteral("Precio"), QStringLiteral("Dto"), QStringLiteral("Cantidad"), QStringLiteral("Pcoste")};
    case TotalsKind::NoteHeader:
    case TotalsKind::PatientNoteHeader:
        return QStringList{QStringLiteral("cliiva"), QStringLiteral("Base0")} + rates({"Base", "Iva", "Re"});
    case TotalsKind::InvoiceHeader:
    case TotalsKind::ClinicInvoiceHeader:
        return {QStringLiteral("IMPORTE"), QStringLiteral("DTO"),     QStringLiteral("IVA"),
                QStringLiteral("Irpf"),    QStringLiteral("Icobro1"), QStringLiteral("Icobro2")};
    case TotalsKind::InvoiceLine:
        return {QStringLiteral("PRECIO"), QStringLiteral("CANTIDAD"), QStringLiteral("DTO")};
    case TotalsKind::PurchaseHeader:
        return rates({"Base", "Iva"});
    case TotalsKind::SupplierInvoice:
        return rates({"Base", "Cuotai", "Cuotar"}) + QStringList{QStringLiteral("Baseexe"), QStringLiteral("Retencion")};
    }
    return {};
}

void CalculatedFields::apply(TotalsKind kind, Record &record)
{
    switch (kind) {
    case TotalsKind::None:
        return;
    case TotalsKind::NoteLine:
        noteLine(record);
        return;
    case TotalsKind::NoteHeader:
        noteHeader(record, DocumentTotals::NoteHeaderLayout::WithRateZero);
        return;
    case TotalsKind::PatientNoteHeader:
        noteHeader(record, DocumentTotals::NoteHeaderLayout::WithoutRateZero);
        return;
    case TotalsKind::InvoiceHeader:
        invoiceHeader(record, DocumentTotals::InvoiceHeaderLayout::WithCollection);
        return;
    case TotalsKind::ClinicInvoiceHeader:
        invoiceHeader(record, DocumentTotals::InvoiceHeaderLayout::WithoutCollection);
        return;
    case TotalsKind::InvoiceLine:
        invoiceLine(record);
        return;
    case TotalsKind::PurchaseHeader:
        purchaseHeader(record);
        return;
    case TotalsKind::PurchaseLine:
        purchaseLine(record);
        return;
    case TotalsKind::SupplierInvoice:
        supplierInvoice(record);
        return;
    }
}

} // namespace molvar
