/*
 * Reads one printable document's header and derives from its kind everything the print dialogs
 * need: the header table and key fields, the catalogue kind, the default-template parameter, the
 * PDF name and the template's parameters. load() is the only method that fills the fields from the
 * database. The other methods read kind, series, number and the loaded values, so they are
 * meaningful only after load() or after the fields are set by hand. Work orders use the note key
 * fields with their own table cabpar. Both invoice kinds share cabfra.
 */
#include "printeddocument.h"

#include "database.h"
#include "databaseerror.h"
#include "dialect.h"
#include "record.h"
#include "storedrow.h"
#include "verificationurl.h"

#include <QSqlQuery>

namespace molvar {

namespace {

// The qint64 cast truncates toward zero, so a fractional part is dropped: 57.9 gives "57".
QString whole(double value)
{
    return QString::number(qint64(value));
}

// Both invoice kinds share the invoice header table, its key fields and its field names, while a
// note declaration goes with notes.
bool isInvoice(PrintKind kind)
{
    return kind == PrintKind::Invoice || kind == PrintKind::InvoiceDeclaration;
}

} // namespace

// The work-order test comes first because that kind is neither an invoice nor a note; a note
// declaration falls through to cabalb.
QString PrintedDocument::headerTable() const
{
    if (kind == PrintKind::WorkOrder)
        return QStringLiteral("cabpar");
    return isInvoice(kind) ? QStringLiteral("cabfra") : QStringLiteral("cabalb");
}

QString PrintedDocument::declarationField() const
{
    return isInvoice(kind) ? QStringLiteral("Declaracion") : QStringLiteral("Declara");
}

// The order matters: load() passes {series, number} by position and its work-order query takes
// index 0 as the series and index 1 as the number. The series field is spelt "SERIE" in cabfra and
// "Serie" in cabalb.
QStringList PrintedDocument::keyFields() const
{
    if (isInvoice(kind))
        return {QStringLiteral("SERIE"), QStringLiteral("Numfra")};
    return {QStringLiteral("Serie"), QStringLiteral("Albaran")};
}

PrintedDocument PrintedDocument::load(Database &db, PrintKind kind, const QString &series, double number)
{
    PrintedDocument doc;
    doc.kind = kind;
    doc.series = series;
    doc.number = number;
    const QString table = doc.headerTable();
    const QStringList keys = doc.keyFields();
    // A work order given without a series is looked up by number alone, taking the smallest series
    // in sort order. With no match doc.series stays empty, and the read below fails with the "No
    // existe" message.
    if (kind == PrintKind::WorkOrder && series.isEmpty()) {
        // Orders are numbered like notes; by number alone, the first series.
        QSqlQuery query = db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %1")
                                      .arg(Dialect::quote(keys.at(0)), Dialect::quote(table), Dialect::quote(keys.at(1))),
                                  {number});
        if (query.next())
            doc.series = query.value(0).toString();
        // Reads past any further rows with the same number, so the query ends exhausted.
        while (query.next()) {
        }
    }
    // Uses doc.series rather than the argument, so a series found by the lookup above is the one
    // read.
    const auto header = StoredRow::read(db, table, keys, {doc.series, number});
    if (!header) {
        // The label uses the series as given. An order found by number alone reads "la orden de
        // trabajo 12", one with a series "la orden de trabajo A-12". A note declaration is named
        // as "el albarán", and an invoice declaration as "la factura".
        const QString label = kind == PrintKind::WorkOrder
                                  ? QStringLiteral("la orden de trabajo %1").arg(series.isEmpty() ? whole(number)
                                                                                                   : series + QLatin1Char('-') + whole(number))
                                  : (isInvoice(kind) ? QStringLiteral("la factura %1-%2") : QStringLiteral("el albarán %1-%2"))
                                        .arg(series, whole(number));
        throw DatabaseError(OtherError, QStringLiteral("No existe %1").arg(label));
    }
    if (isInvoice(kind)) {
        doc.clinic = header->asFloat(QStringLiteral("Dentista"));
        doc.patient = header->asString(QStringLiteral("Codpaciente")).trimmed();
        doc.prescriber = header->asFloat(QStringLiteral("nprescriptor"));
        // Trimmed and upper-cased so that templateKind() and defaultParameter() can compare it
        // with "A"; a lower-case or padded "a " still selects the invoice-of-notes entries.
        doc.invoiceType = header->asString(QStringLiteral("Tipofra")).trimmed().toUpper();
        doc.declaration = header->asFloat(QStringLiteral("Declaracion"));
        // Only a plain invoice gets a verification address. An invoice declaration keeps it empty,
        // so its template draws neither the code nor the legend.
        if (kind == PrintKind::Invoice)
            doc.verificationUrl = VerificationUrl::forInvoice(db, series, number);
    } else {
        doc.clinic = header->asFloat(QStringLiteral("Cliente"));
        doc.patient = header->asString(QStringLiteral("Paciente")).trimmed();
        // A work order reads only client and patient, leaving prescriber and declaration at 0.
        if (kind != PrintKind::WorkOrder) {
            doc.prescriber = header->asFloat(QStringLiteral("Prescriptor"));
            doc.declaration = header->asFloat(QStringLiteral("Declara"));
        }
    }
    return doc;
}

// A plain invoice's kind depends on the loaded invoiceType: "A" gives "J", and any other value,
// including empty, gives "F". Both declaration kinds share the "D" entries. The return after the
// switch is reached only for a value outside the enum.
QString PrintedDocument::templateKind() const
{
    switch (kind) {
    case PrintKind::Note: return QStringLiteral("A");
    case PrintKind::NoteDeclaration:
    case PrintKind::InvoiceDeclaration: return QStringLiteral("D");
    case PrintKind::WorkOrder: return QStringLiteral("T");
    case PrintKind::Invoice: return invoiceType == QLatin1String("A") ? QStringLiteral("J") : QStringLiteral("F");
    }
    return QString();
}

// Splits an invoice by invoiceType the same way: "A" gives Plantilla6 and any other type gives
// Plantilla1. Each declaration kind has its own parameter.
QString PrintedDocument::defaultParameter() const
{
    switch (kind) {
    case PrintKind::Note: return QStringLiteral("Plantilla4");
    case PrintKind::NoteDeclaration: return QStringLiteral("Plantilla7");
    case PrintKind::WorkOrder: return QStringLiteral("Plantilla8");
    case PrintKind::Invoice: return invoiceType == QLatin1String("A") ? QStringLiteral("Plantilla6") : QStringLiteral("Plantilla1");
    case PrintKind::InvoiceDeclaration: return QStringLiteral("Plantilla2");
    }
    return QString();
}

QString PrintedDocument::numberText() const
{
    return whole(number);
}

// The key is series and number, such as "A-57". A work order's name carries only the number, such
// as "orden_12.pdf".
QString PrintedDocument::pdfFileName() const
{
    const QString key = series + QLatin1Char('-') + numberText();
    switch (kind) {
    case PrintKind::Note: return QStringLiteral("albaran_%1.pdf").arg(key);
    case PrintKind::NoteDeclaration: return QStringLiteral("declaracion_%1.pdf").arg(key);
    case PrintKind::WorkOrder: return QStringLiteral("orden_%1.pdf").arg(numberText());
    case PrintKind::Invoice: return QStringLiteral("factura_%1.pdf").arg(key);
    case PrintKind::InvoiceDeclaration: return QStringLiteral("declaracion_factura_%1.pdf").arg(key);
    }
    return QString();
}

QVariantHash PrintedDocument::reportParameters() const
{
    QVariantHash values;
    values.insert(QStringLiteral("serie"), series);
    // The number, clinic, prescriber and declaration go in as doubles.
    values.insert(QStringLiteral("numero"), number);
    // A declaration follows its parent document, so an invoice declaration gives "factura" and a
    // note declaration "albaran".
    values.insert(QStringLiteral("documento"), kind == PrintKind::WorkOrder ? QStringLiteral("orden")
                                               : isInvoice(kind)            ? QStringLiteral("factura")
                                                                            : QStringLiteral("albaran"));
    values.insert(QStringLiteral("clinica"), clinic);
    bool ok = false;
    // The patient code is text in the header but is passed as a number: "00123" gives 123.0, and
    // an empty or non-numeric code gives 0.0.
    const double patientCode = patient.toDouble(&ok);
    values.insert(QStringLiteral("paciente"), ok ? patientCode : 0.0);
    values.insert(QStringLiteral("prescriptor"), prescriber);
    values.insert(QStringLiteral("declaracion"), declaration);
    // The agency's verification address of an invoice registered under
    // VERI*FACTU, drawn as its QR code with the legend beside it; both
    // empty otherwise, so the template prints neither.
    values.insert(QStringLiteral("cotejo"), verificationUrl);
    // Empty exactly when cotejo is empty, so the legend never prints without the code.
    values.insert(QStringLiteral("leyenda"), verificationUrl.isEmpty() ? QString() : QStringLiteral("VERI*FACTU"));
    return values;
}

} // namespace molvar
