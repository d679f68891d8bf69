#pragma once

#include <QString>
#include <QVariant>

namespace molvar {

class Database;
class Record;
class TableComponent;

// The rules of a patient's delivery notes as the patient editor works them:
// the number of a new note, its defaults, and the delete that gives the
// lines' quantities back to stock. Window-free: the editor asks the
// questions and shows the messages named here.
class PatientNotes
{
public:
    enum class RemoveResult { Removed, Invoiced, NotFound };

    // The number a new note of `series` takes: the last number of that
    // series in CABALB plus 1, 1 for the first note of a series. Read
    // through a view of its own, whatever the windows' views show.
    static double nextNumber(Database &db, const QString &series);

    // "Nuevo": appends to `notes` (a view of CABALB, left in insert state)
    // a note of `series` with the next number, today's date, the patient
    // and the company's VAT, surcharge and technician from `parameters`
    // (the current record of PARAMETROS; an empty table gives empty
    // defaults).
    static void appendNew(TableComponent &notes, const QString &series, const QVariant &patientCode,
                          const QString &patientName, TableComponent &parameters);

    // A note that carries an invoice series may no longer be edited.
    static bool carriesInvoiceSeries(const Record &note);
    // A note with an invoice number is never deleted from the patient.
    static bool isInvoiced(const Record &note);

    // Deletes the note `series`/`number` as the note list does
    // (DeliveryNotes::remove: lines, their feature and batch records and
    // the header in one transaction, stock given back), but without a
    // deletion log entry. An invoiced note is left alone.
    static RemoveResult remove(Database &db, const QString &series, double number);

    static QString invoicedEditMessage() { return QStringLiteral(" Albarán facturado, no se puede editar "); }
    static QString invoicedDeleteMessage() { return QStringLiteral("Albaran ya está facturado"); }
};

} // namespace molvar
