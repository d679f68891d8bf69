#pragma once

#include "printkind.h"

#include <QString>
#include <QVariantHash>

namespace molvar {

class Database;

// One document to print, read from its header: what its template is given
// (series, number, the clinic, patient and prescriber it names), which kind
// of catalogue entry prints it, and the name of its PDF file.
struct PrintedDocument
{
    PrintKind kind = PrintKind::Note;
    QString series;           // empty for a work order given by number alone
    double number = 0;
    double clinic = 0;        // `Cliente` of a note or order, `Dentista` of an invoice
    QString patient;          // `Paciente` of a note or order, `Codpaciente` of an invoice
    double prescriber = 0;    // `Prescriptor`, `nprescriptor`; 0 for a work order
    QString invoiceType;      // `Tipofra` of an invoice
    double declaration = 0;   // the declaration number kept with the document
    QString verificationUrl;  // an invoice registered under VERI*FACTU: the agency's verification address

    // Reads the header. A work order given with an empty series is the
    // first one of that number. Throws DatabaseError "No existe el albarán
    // A-57" (and the like for orders and invoices).
    static PrintedDocument load(Database &db, PrintKind kind, const QString &series, double number);

    // The catalogue kind of its templates: "A", "D", "T", "J" for an
    // invoice of notes, "F" for any other invoice.
    QString templateKind() const;
    // The company parameter holding its default template, the one the
    // parameters window labels for it: Plantilla4 "Albarán", Plantilla7
    // "Declaración conformidad albarán", Plantilla8 "Orden de trabajo",
    // Plantilla6 "Factura albarán", Plantilla1 "Factura Directa",
    // Plantilla2 "Declaración conformidad".
    QString defaultParameter() const;
    // "albaran_A-57.pdf", "declaracion_A-57.pdf", "orden_12.pdf",
    // "factura_A-120.pdf", "declaracion_factura_A-120.pdf": kind, series
    // and number, so that no two documents share a file.
    QString pdfFileName() const;
    // The values a template may declare as parameters: serie, numero,
    // documento ("albaran", "orden" or "factura": the table the number
    // belongs to), clinica, paciente, prescriptor and declaracion.
    QVariantHash reportParameters() const;
    // The number as the texts write it: a whole number.
    QString numberText() const;

    // The header table and the field keeping the declaration number:
    // cabalb.Declara, cabfra.Declaracion.
    QString headerTable() const;
    QString declarationField() const;
    QStringList keyFields() const;
};

} // namespace molvar
