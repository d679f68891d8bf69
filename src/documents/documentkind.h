#pragma once

#include <QString>
#include <QStringList>

namespace molvar {

// The documents whose lines move stock and keep the header's bases:
// delivery notes (`cabalb`, `linalb`, with feature and batch records in
// `caracprote1`), work orders (`cabpar`, `linpar`) and direct invoices
// (`cabfra`, `linfra`, with feature and batch records in `caracprote`). The
// field names that differ between them live here, so one code path serves
// all three. The header and its lines share the series and number fields.
struct DocumentKind
{
    enum class Document { Note, WorkOrder, DirectInvoice };

    QString headerTable;     // SQL name: "cabalb"
    QString linesTable;      // "linalb"
    QString headerComponent; // "alb"
    QString linesComponent;  // "lalb"
    QString lineNumber;      // "numlin" / "Numlin"
    QString prescriber;      // "Prescriptor" / "Dentis"
    QString prescriberName;  // "Nombrepres" / "Ndentis"
    QString colour;          // "color" / "Color"
    QString colourName;      // "ncolor" / "Ncolor"
    bool hasBatches = false; // lines carry feature and batch records

    Document document = Document::Note;
    QString series = QStringLiteral("Serie");     // of the header and of its lines
    QString number = QStringLiteral("Albaran");
    QString reference = QStringLiteral("Ref");    // the lines' article code
    QString quantity = QStringLiteral("Cantidad");
    QString price = QStringLiteral("Precio");
    QString discount = QStringLiteral("Dto");
    // The header's three rates and the bases kept at each.
    QStringList rates = {QStringLiteral("Iva1"), QStringLiteral("Iva2"), QStringLiteral("Iva3")};
    QStringList bases = {QStringLiteral("Base1"), QStringLiteral("Base2"), QStringLiteral("Base3")};
    // The header's gross amount: the three bases plus the lines at rate 0
    // that count in none of them; empty when the document keeps none.
    QString gross;
    QString batchesTable = QStringLiteral("caracprote1"); // when hasBatches

    static const DocumentKind &note();
    static const DocumentKind &workOrder();
    static const DocumentKind &directInvoice();
    // The kind whose feature and batch records `table` holds (SQL name);
    // none for another table.
    static const DocumentKind *ofBatchesTable(const QString &table);
};

} // namespace molvar
