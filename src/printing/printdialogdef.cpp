/*
 * Holds the fixed table of print dialogs, each with a class name, title, document kind, copy mode,
 * a flag and a mail recipient. It also builds the subject and body of the mail a dialog sends,
 * chosen by the dialog's kind. byName finds a definition by class name, and forInvoice picks one
 * of the two invoice dialogs from an invoice type.
 */
#include "printdialogdef.h"

#include "printeddocument.h"

#include <QList>

#include <stdexcept>

namespace molvar {

namespace {

// Mail bodies use CR LF line ends.
const QString kCrLf = QStringLiteral("\r\n");

} // namespace

QString PrintDialogDef::mailSubject(const PrintedDocument &document) const
{
    switch (kind) {
    case PrintKind::Note:
    // A note and its declaration share the same subject and wording.
    case PrintKind::NoteDeclaration: return QStringLiteral("N/ALBARAN Nº:") + document.numberText();
    case PrintKind::Invoice: return QStringLiteral("N/FRA Nº ") + document.numberText();
    case PrintKind::InvoiceDeclaration: return QStringLiteral("DECLARACION CONFORMIDAD PROTESIS:") + document.numberText();
    // Work orders get no subject: the empty string after the switch.
    case PrintKind::WorkOrder: break;
    }
    return QString();
}

QString PrintDialogDef::mailText(const PrintedDocument &document, const QString &companyName) const
{
    QString opening;
    QString sentence;
    switch (kind) {
    case PrintKind::Note:
    case PrintKind::NoteDeclaration:
        opening = QStringLiteral("Apreciado Sres:");
        sentence = QStringLiteral("En el fichero adjunto les remitimos nuestro Albarán nº ");
        break;
    case PrintKind::Invoice:
        opening = QStringLiteral("Apreciado colaborador");
        sentence = QStringLiteral("En el fichero adjunto les remitimos nuestra Factura nº ");
        break;
    case PrintKind::InvoiceDeclaration:
        opening = QStringLiteral("Apreciado Sres:");
        sentence = QStringLiteral("En el fichero adjunto les remitimos declaración conformidad ");
        break;
    case PrintKind::WorkOrder:
        return QString();
    }
    // The body is the opening, then the sentence ending in the document's number, a blank line,
    // the closing, and the company name on the last line.
    return opening + kCrLf + sentence + document.numberText() + kCrLf + kCrLf + QStringLiteral("Reciban un cordial saludo")
         + kCrLf + companyName;
}

const QList<PrintDialogDef> &PrintDialogs::all()
{
    using C = PrintDialogDef::Copies;
    using R = PrintDialogDef::Recipient;
    // Built once on first use and shared, so references returned by byName and forInvoice stay
    // valid for the program's life. Two entries share the Invoice kind and differ by class name.
    static const QList<PrintDialogDef> dialogs = {
        {QStringLiteral("Tdlgalbprn"), QStringLiteral("Imprimir albarán dentista"), PrintKind::Note, C::Once, true, R::Clinic},
        {QStringLiteral("Tdlgconfprn"), QStringLiteral("Imprimir declaración conformidad"), PrintKind::NoteDeclaration, C::Once,
         true, R::Clinic},
        {QStringLiteral("Tdlgparprn"), QStringLiteral("Imprimir ordenes de trabajo"), PrintKind::WorkOrder, C::Repeat, true,
         R::None},
        {QStringLiteral("Tdlgfraprn"), QStringLiteral("Imprimir factura"), PrintKind::Invoice, C::PrinterCopies, false, R::None},
        {QStringLiteral("Tdlgfradprn"), QStringLiteral("Imprimir factura directa"), PrintKind::Invoice, C::TemplateOwn, true,
         R::ClinicOrPatient},
        {QStringLiteral("Tdlgconfdprn"), QStringLiteral("Imprimir declaración conformidad"), PrintKind::InvoiceDeclaration,
         C::TemplateOwn, true, R::ClinicOrPatient},
    };
    return dialogs;
}

const PrintDialogDef &PrintDialogs::byName(const QString &className)
{
    // Class names are compared exactly, with case; an unknown name throws std::out_of_range.
    for (const PrintDialogDef &d : all())
        if (d.className == className)
            return d;
    throw std::out_of_range("unknown print dialog");
}

const PrintDialogDef &PrintDialogs::forInvoice(const QString &invoiceType)
{
    // Only type "A", after trimming and upper-casing (so " a " counts), gets the plain invoice
    // dialog. Every other type, empty included, gets the direct invoice dialog.
    return byName(invoiceType.trimmed().toUpper() == QLatin1String("A") ? QStringLiteral("Tdlgfraprn")
                                                                        : QStringLiteral("Tdlgfradprn"));
}

} // namespace molvar
