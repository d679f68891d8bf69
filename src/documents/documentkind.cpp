/*
 * Builds each of the three document kinds once as a function-local static and hands out references
 * to it. The note uses every default field name. The work order and the direct invoice start from
 * the same constructor arguments and then change the fields that differ. ofBatchesTable maps a
 * feature and batch table name back to the kind that owns it.
 */
#include "documentkind.h"

namespace molvar {

const DocumentKind &DocumentKind::note()
{
    // The arguments follow the member order: header table, lines table, header component, lines
    // component, line number, prescriber, its name, colour, its name, hasBatches.
    static const DocumentKind kind{QStringLiteral("cabalb"), QStringLiteral("linalb"), QStringLiteral("alb"),
                                   QStringLiteral("lalb"), QStringLiteral("numlin"), QStringLiteral("Prescriptor"),
                                   QStringLiteral("Nombrepres"), QStringLiteral("color"), QStringLiteral("ncolor"),
                                   true};
    return kind;
}

const DocumentKind &DocumentKind::workOrder()
{
    static const DocumentKind kind = [] {
        DocumentKind k{QStringLiteral("cabpar"), QStringLiteral("linpar"), QStringLiteral("par"),
                       QStringLiteral("lpar"), QStringLiteral("Numlin"), QStringLiteral("Dentis"),
                       QStringLiteral("Ndentis"), QStringLiteral("Color"), QStringLiteral("Ncolor"),
                       false};
        k.document = Document::WorkOrder;
        // A work order keeps no batch records, so its default "caracprote1" is cleared.
        k.batchesTable.clear();
        return k;
    }();
    return kind;
}

const DocumentKind &DocumentKind::directInvoice()
{
    static const DocumentKind kind = [] {
        DocumentKind k{QStringLiteral("cabfra"), QStringLiteral("linfra"), QStringLiteral("fra"),
                       QStringLiteral("lfra"), QStringLiteral("numlin"), QStringLiteral("nprescriptor"),
                       QStringLiteral("Nomdentista"), QStringLiteral("color"), QStringLiteral("ncolor"),
                       true};
        k.document = Document::DirectInvoice;
        // Direct invoices spell their series, number, line fields, rates and bases differently,
        // and keep a gross amount, which the other two kinds leave empty.
        k.series = QStringLiteral("SERIE");
        k.number = QStringLiteral("Numfra");
        k.reference = QStringLiteral("REF");
        k.quantity = QStringLiteral("CANTIDAD");
        k.price = QStringLiteral("PRECIO");
        k.discount = QStringLiteral("DTO");
        k.rates = {QStringLiteral("iva1"), QStringLiteral("iva2"), QStringLiteral("iva3")};
        k.bases = {QStringLiteral("base1"), QStringLiteral("base2"), QStringLiteral("base3")};
        k.gross = QStringLiteral("IMPORTE");
        k.batchesTable = QStringLiteral("caracprote");
        return k;
    }();
    return kind;
}

const DocumentKind *DocumentKind::ofBatchesTable(const QString &table)
{
    // Only these two kinds have a batch table; the comparison ignores case, so "CARACPROTE" finds
    // the direct invoice.
    for (const DocumentKind *kind : {&note(), &directInvoice()}) {
        if (kind->batchesTable.compare(table, Qt::CaseInsensitive) == 0)
            return kind;
    }
    return nullptr;
}

} // namespace molvar
