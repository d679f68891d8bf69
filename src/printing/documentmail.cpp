/*
 * Fills an outgoing mail for a printed document. The sender's address and the company name come
 * from the parameters record. The subject and text come from the dialog's definition. The
 * recipient's address is read by code from clientes for the patient or from dentistas for the
 * clinic.
 */
#include "documentmail.h"

#include "printdialogdef.h"
#include "printeddocument.h"
#include "record.h"
#include "storedrow.h"

namespace molvar {

DocumentMail DocumentMail::prepare(Database &db, const PrintDialogDef &dialog, const PrintedDocument &document)
{
    DocumentMail mail;
    const auto company = StoredRow::read(db, QStringLiteral("parametros"), {}, {}, false,
                                         {QStringLiteral("Email"), QStringLiteral("NOMBRE")});
    // Without a parameters record the sender and the company name at the end of the text stay
    // empty, and no message is set for that.
    const QString companyName = company ? company->asString(QStringLiteral("NOMBRE")).trimmed() : QString();
    mail.from = company ? company->asString(QStringLiteral("Email")).trimmed() : QString();
    mail.subject = dialog.mailSubject(document);
    mail.text = dialog.mailText(document, companyName);

    const bool toPatient = dialog.recipient == PrintDialogDef::Recipient::ClinicOrPatient
                        && document.invoiceType == QLatin1String("D");
    // Subject and text are filled even when the dialog has no recipient; only the address lookup
    // is skipped.
    if (dialog.recipient == PrintDialogDef::Recipient::None)
        return mail;
    const QString email = QStringLiteral("Email");
    if (toPatient) {
        bool ok = false;
        // A patient code that is not a number is treated like a missing patient and gives "Cliente
        // no existe".
        const double code = document.patient.toDouble(&ok);
        const auto patient = ok ? StoredRow::read(db, QStringLiteral("clientes"), {QStringLiteral("Codigo")}, {code}, false, {email})
                                : std::nullopt;
        if (patient)
            mail.to = patient->asString(email).trimmed();
        else
            mail.missingMessage = QStringLiteral("Cliente no existe");
        return mail;
    }
    const auto clinic = StoredRow::read(db, QStringLiteral("dentistas"), {QStringLiteral("Codigo")}, {document.clinic}, false, {email});
    // A missing clinic sets a message only for clinic-or-patient dialogs; a clinic-only dialog
    // just leaves the address empty.
    if (clinic)
        mail.to = clinic->asString(email).trimmed();
    else if (dialog.recipient == PrintDialogDef::Recipient::ClinicOrPatient)
        mail.missingMessage = QStringLiteral("Dentista no existe");
    return mail;
}

} // namespace molvar
