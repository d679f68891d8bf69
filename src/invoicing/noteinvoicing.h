#pragma once

#include "noteselection.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace molvar {

class Database;

// Invoices of delivery notes: one invoice for one clinic's closed notes,
// with its pending collection, in one transaction.
class NoteInvoicing
{
public:
    struct Request
    {
        QString series;           // a series of `seriesfras.db`
        QDate date;               // the invoice date (`FECHA`)
        double clinic = 0;        // `Dentista`
        QList<NoteSelection::NoteId> notes;
        double discount = 0;      // `DTO`
        // `Irpf`, the retention percentage; none: the parameter `Irpf`.
        std::optional<double> irpf;
        // Invoice the notes of an exempt clinic with the series' VAT anyway
        // (the question has been answered Yes).
        bool vatForExemptClinic = false;
    };
    struct Result
    {
        QString series;
        double number = 0;
        int notes = 0;
        double total = 0;        // the invoice's `total`
        QString text() const;    // "A 120"
    };

    // In one transaction: takes the series' number; re-reads every note and
    // keeps those still closed, not invoiced and of the clinic (refuses when
    // none is left); marks them invoiced ("F", `Serief`, `Factura`,
    // `Fechafac`); writes the header (`Tipofra` "A", `IMPORTE` the sum of
    // their `tbase`, `IVA` by the series, `Irpf` as asked or from the parameters, the
    // clinic's name; for one note its patient, prescriber, technician and
    // work code too); writes its pending collection; raises the counter.
    // Throws DatabaseError and leaves everything as it was on failure.
    static Result invoice(Database &db, const Request &request);

    // The clinic's closed, not invoiced notes dated up to `until`, in the
    // order of the index `ifactura`.
    static QList<NoteSelection::NoteId> invoiceableNotes(Database &db, double clinic, const QDate &until);
    // The clinics that have such notes, in code order.
    static QList<double> clinicsToInvoice(Database &db, const QDate &until);
    // Whether the clinic's VAT regime is exempt ("E").
    static bool clinicIsExempt(Database &db, double clinic);

    static QString noNotesMessage() { return QStringLiteral("No ha seleccionado ningún albarán"); }
    static QString exemptQuestion() { return QStringLiteral("La clínica está exenta de IVA. ¿Facturar con IVA?"); }
    static QString unknownClinicMessage() { return QStringLiteral("Cliente no válido"); }
};

} // namespace molvar
