#pragma once

#include <QString>

namespace molvar {

class Database;
struct PrintDialogDef;
struct PrintedDocument;

// What the e-mail window is filled with when a print dialog sends its
// document: the company's address as sender, the recipient's address, the
// subject and text of the dialog, and, when the recipient's record is
// missing, the message to show ("Cliente no existe", "Dentista no
// existe"; the address then stays empty).
struct DocumentMail
{
    QString from;
    QString to;
    QString subject;
    QString text;
    QString missingMessage;

    // The recipient of a direct-invoice dialog: the patient for an invoice
    // of type "D", the clinic otherwise; of a note dialog, the clinic.
    static DocumentMail prepare(Database &db, const PrintDialogDef &dialog, const PrintedDocument &document);
};

} // namespace molvar
