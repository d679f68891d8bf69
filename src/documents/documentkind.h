#pragma once

#include <QString>

namespace molvar {

// The two documents whose lines move stock and keep the header's bases:
// delivery notes (`cabalb`, `linalb`, with feature and batch records in
// `caracprote1`) and work orders (`cabpar`, `linpar`). The field names that
// differ between them live here, so one code path serves both.
struct DocumentKind
{
    QString headerTable;     // SQL name: "cabalb"
    QString linesTable;      // "linalb"
    QString headerComponent; // "alb"
    QString linesComponent;  // "lalb"
    QString lineNumber;      // "numlin" / "Numlin"
    QString prescriber;      // "Prescriptor" / "Dentis"
    QString prescriberName;  // "Nombrepres" / "Ndentis"
    QString colour;          // "color" / "Color"
    QString colourName;      // "ncolor" / "Ncolor"
    bool hasBatches = false; // lines carry `caracprote1` records

    static const DocumentKind &note();
    static const DocumentKind &workOrder();
};

} // namespace molvar
