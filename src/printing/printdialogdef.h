#pragma once

#include "printkind.h"

#include <QString>

namespace molvar {

struct PrintedDocument;

// One of the document print dialogs, declared as data: the six dialogs
// share one window (the template grid "Seleccione Plantilla", the copies
// box, "Imprimir", "Vista Previa", "Enviar por email", "Cerrar") and
// differ only in what is declared here.
struct PrintDialogDef
{
    // How "Imprimir" uses the copies box and which printer it prints on.
    enum class Copies {
        Once,           // one copy on the template's own printer, whatever the box says
        Repeat,         // the template printed once per copy, on the documents printer
        PrinterCopies,  // the documents printer, that many copies
        TemplateOwn,    // the template's own printer and copies
    };
    // Who receives the e-mail.
    enum class Recipient { None, Clinic, ClinicOrPatient };

    QString className;   // "Tdlgalbprn", ...
    QString caption;
    PrintKind kind = PrintKind::Note;
    Copies copies = Copies::Once;
    bool emailShown = true;  // "Enviar por email" visible
    Recipient recipient = Recipient::None; // None: the button does nothing

    // The e-mail's subject and text for `document`, signed with the
    // company's name.
    QString mailSubject(const PrintedDocument &document) const;
    QString mailText(const PrintedDocument &document, const QString &companyName) const;
};

class PrintDialogs
{
public:
    // Tdlgalbprn, Tdlgconfprn, Tdlgparprn, Tdlgfraprn, Tdlgfradprn,
    // Tdlgconfdprn.
    static const QList<PrintDialogDef> &all();
    // Throws std::out_of_range for another name.
    static const PrintDialogDef &byName(const QString &className);
    // The dialog an invoice opens from the invoice list: the invoice print
    // dialog for one of notes ("A"), the direct-invoice one for any other.
    static const PrintDialogDef &forInvoice(const QString &invoiceType);
};

} // namespace molvar
