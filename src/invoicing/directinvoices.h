#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace molvar {

class Database;
class Record;
class TableComponent;
struct DocumentKind;

// Direct invoices (`Tipofra` "D"): invoices typed line by line, with the
// clinical data of a delivery note and, per line, the feature and batch
// records of the materials used.
//
// What always holds: the header is stored, with its number reserved from
// the series counter in the same transaction, before its first line; each
// line save or delete is one transaction holding the line, the stock of its
// articles, its feature and batch records and the header's `IMPORTE` and
// `base1`..`base3` (DocumentLines with DocumentKind::directInvoice(): a line
// counts in the first of `iva1`..`iva3` equal to its rate, else, at rate 0,
// in the exempt part of `IMPORTE`).
class DirectInvoices
{
public:
    static const DocumentKind &kind();

    // The defaults of a new direct invoice: `SERIE` "A", `Numfra` the last
    // number of series "A" + 1, `FECHA` today, `Tipofra` "D", `Irpf` and the
    // rates `iva1`..`iva3` (`Ivan`, `Ivar`, `Ivas`) and surcharges
    // `re1`..`re3` of the company parameters.
    static QList<QPair<QString, QVariant>> newDefaults(Database &db);
    // Sets them on a record of `cabfra` / on the cursor's record being
    // inserted; returns the number proposed.
    static double applyNewDefaults(Database &db, Record &header);
    static double applyNewDefaults(TableComponent &header);

    // The last number of the series + 1 (1 for an empty series), read on
    // the key.
    static double nextNumber(Database &db, const QString &series);

    // Stores the new header being inserted in `header` (a view of
    // `cabfra`), in one transaction that locks the series row and raises
    // its counter past the number stored. A header whose number is still
    // `proposedNumber` takes the series' next number inside that
    // transaction, so two workstations never store the same one; a number
    // typed by the user is kept, and refused when already used. Returns the
    // number stored. Throws DatabaseError (saveFailedMessage(), the reason
    // as detail); on failure nothing is stored and the header keeps its
    // values and state.
    static double storeNew(TableComponent &header, double proposedNumber);

    // Appends to `lines` (a view of `linfra`, left in insert state) a line
    // of the invoice: `numlin` the last + 1, `CANTIDAD` 0, `Iva` the
    // company rate `IVA`.
    static void appendLine(TableComponent &lines, const Record &header, const Record &parameters);
    // Whether a line at `rate` counts in none of the invoice's sums, which
    // is asked before it is saved (DocumentLines::unmatchedRateQuestion).
    static bool rateInNoSum(const Record &header, double rate);
    // One transaction each (see DocumentLines::save and remove).
    static void saveLine(TableComponent &lines);
    static bool removeLine(Database &db, const QString &series, double number, double lineNumber);

    // The batches summary: walking the lines and each line's feature and
    // batch records, at most the first 16 records of the invoice; each
    // record with a batch gives "Descripcion (Lote:X)." and a line break.
    static QString batchSummary(Database &db, const QString &series, double number);
    // Stores the summary in the header's `mlotes`.
    static void storeBatchSummary(Database &db, const QString &series, double number);
    static constexpr int summaryRecords = 16;

    // A direct invoice taken in from JSON (`molvar-admin invoice direct`):
    // the header's fields by their stored names ("SERIE", "FECHA",
    // "Dentista", "Codpaciente", …) and "lineas", objects with "REF",
    // "CANTIDAD" and optionally "PRECIO", "DTO", "NOMBRE", "DESCRIP",
    // "UNDS", "Iva". What the editor fills is filled the same way (the
    // defaults, the series' number and rate, the names of the clinic,
    // patient, prescriber, work type, colour and technician, each line's
    // description and `Pvp1`), and the lines are saved as the line editor
    // saves them. All or nothing: a DatabaseError names what was refused.
    struct Stored
    {
        QString series;
        double number = 0;
        double total = 0;
        QString text() const; // "A 12 121.00"
    };
    static Stored intake(Database &db, const QByteArray &json);

    // Issuing under VERI*FACTU: a direct invoice is built line by line, so
    // it is issued once complete: when its editor is accepted (the invoice
    // list), at the end of its intake, or by `invoice issue`. In one
    // transaction: with VERI*FACTU on, chains its registration record
    // (InvoiceRegistry::registerIssue); false when off, not found or issued
    // already. From then on its lines are refused (issuedMessage()): an
    // issued invoice is corrected by a rectifying one.
    static bool issue(Database &db, const QString &series, double number);
    static bool isIssued(Database &db, const QString &series, double number);
    static QString issuedMessage()
    {
        return QStringLiteral("La factura está emitida y registrada en VERI*FACTU: no se puede modificar; "
                              "emita una factura rectificativa");
    }

    // The invoice's `total` as the declared view calculates it.
    static double total(Database &db, const QString &series, double number);

    static void refuseWhenIssued(Database &db, const QString &series, double number);
    static QString invalidNumberMessage() { return QStringLiteral("Factura no es válida"); }
    static QString noNumberMessage() { return QStringLiteral("Factura no válida"); }
    static QString saveFailedMessage() { return QStringLiteral("Error al grabar Factura"); }
    static QString unknownReferenceMessage() { return QStringLiteral("Referencia no válida"); }
    static QString unknownClinicMessage() { return QStringLiteral(" Clinica / Dentista no existe"); }
    static QString unknownPrescriberMessage() { return QStringLiteral("Prescriptor no existe"); }
};

} // namespace molvar
