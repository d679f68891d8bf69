/*
 * Works out a patient's delivery notes without windows. nextNumber reads the last number of a
 * series through a separately ordered view, and appendNew uses it while filling the new header's
 * defaults from the parameters record. remove passes the delete on to DeliveryNotes and maps its
 * result. The two predicates read a note's invoice series or number, so the editor can decide
 * whether to allow an edit or a delete.
 */
#include "patientnotes.h"

#include "database.h"
#include "deliverynotes.h"
#include "record.h"
#include "tablecomponent.h"

#include <QDate>

namespace molvar {

namespace {

// Field names shared by the number look-up and the new header.
const QString kSeries = QStringLiteral("Serie");
const QString kNumber = QStringLiteral("Albaran");

} // namespace

double PatientNotes::nextNumber(Database &db, const QString &series)
{
    // The editor's own view of the headers (by series and number), so that
    // no window's range or filter hides the last number.
    TableComponent notes(db, QStringLiteral("cabalb"), QStringLiteral("alb2"));
    // Ordering by series, then number, and ranging on one series makes lastValue the highest
    // number of that series. Notes A/1, A/7 and B/3 give 8 for A and 4 for B.
    notes.setOrderFields({kSeries, kNumber});
    notes.open();
    notes.setRange({series}, {series});
    const QVariant last = notes.lastValue(kNumber);
    // A series with no notes gives an invalid or null value, so its numbering starts at 1.
    return (last.isValid() && !last.isNull() ? last.toDouble() : 0.0) + 1.0;
}

void PatientNotes::appendNew(TableComponent &notes, const QString &series, const QVariant &patientCode,
                             const QString &patientName, TableComponent &parameters)
{
    // The number is taken before append, from the database that the notes component uses.
    const double number = nextNumber(notes.database(), series);
    parameters.guardCursor();
    const bool hasParameters = !parameters.isEmpty();
    const auto parameter = [&](const QString &field) {
        // An empty PARAMETROS gives null values, so every VAT, surcharge and technician field
        // starts empty rather than reading a missing record.
        return hasParameters ? parameters.value(field) : QVariant();
    };
    notes.append();
    notes.setValue(kSeries, series);
    notes.setValue(kNumber, number);
    notes.setValue(QStringLiteral("Fecha"), QDate::currentDate());
    notes.setValue(QStringLiteral("Paciente"), patientCode);
    notes.setValue(QStringLiteral("Nompaciente"), patientName);
    notes.setValue(QStringLiteral("Iva1"), parameter(QStringLiteral("Ivan")));
    notes.setValue(QStringLiteral("Iva2"), parameter(QStringLiteral("Ivar")));
    notes.setValue(QStringLiteral("Iva3"), parameter(QStringLiteral("Ivas")));
    notes.setValue(QStringLiteral("Re1"), parameter(QStringLiteral("Re1")));
    notes.setValue(QStringLiteral("Re2"), parameter(QStringLiteral("Re2")));
    notes.setValue(QStringLiteral("Re3"), parameter(QStringLiteral("Re3")));
    notes.setValue(QStringLiteral("Tecnico"), parameter(QStringLiteral("Tecnico")));
}

bool PatientNotes::carriesInvoiceSeries(const Record &note)
{
    return !note.asString(QStringLiteral("Serief")).trimmed().isEmpty();
}

bool PatientNotes::isInvoiced(const Record &note)
{
    // Any non-zero Factura, negative included, counts as invoiced.
    return note.asFloat(QStringLiteral("Factura")) != 0.0;
}

PatientNotes::RemoveResult PatientNotes::remove(Database &db, const QString &series, double number)
{
    // Each DeliveryNotes result is mapped one to one; the trailing return covers a value outside
    // the enum.
    switch (DeliveryNotes::remove(db, series, number)) {
    case DeliveryNotes::RemoveResult::Removed: return RemoveResult::Removed;
    case DeliveryNotes::RemoveResult::Invoiced: return RemoveResult::Invoiced;
    case DeliveryNotes::RemoveResult::NotFound: break;
    }
    return RemoveResult::NotFound;
}

} // namespace molvar
