/*
 * Turns a clinic's notes that are still to invoice into one invoice of notes ("A").
 * invoiceableNotes() and clinicsToInvoice() find the candidates. invoice() does the rest in one
 * transaction that commits only at its end. Inside it, invoice() takes the series number and marks
 * each still-invoiceable note with series, number and date while summing their bases. It then
 * posts the header through the `tdm1.fra` view, inserts the clinic's pending collection from the
 * header's amounts, registers the issue and raises the series counter.
 */
#include "noteinvoicing.h"

#include "componentcatalog.h"
#include "database.h"
#include "databaseerror.h"
#include "dialect.h"
#include "documentparameters.h"
#include "documenttotals.h"
#include "invoiceregistry.h"
#include "invoices.h"
#include "invoiceseries.h"
#include "record.h"
#include "recordlocker.h"
#include "rowwriter.h"
#include "schemacatalog.h"
#include "storedrow.h"
#include "tablecomponent.h"
#include "tabledef.h"
#include "transaction.h"

#include <QSqlQuery>

namespace molvar {

namespace {

QString q(const QString &identifier)
{
    return Dialect::quote(identifier);
}

// Fixed notation with no decimals, so 12.0 gives "12".
QString wholeNumber(double value)
{
    return QString::number(value, 'f', 0);
}

// Compares `Cliente` exactly as a double. `Marca` is trimmed and upper-cased, so "s " passes.
bool invoiceable(const Record &note, double clinic)
{
    return note.asString(QStringLiteral("Serief")).trimmed().isEmpty() && note.asFloat(QStringLiteral("Factura")) == 0
        && note.asFloat(QStringLiteral("Cliente")) == clinic
        && note.asString(QStringLiteral("Marca")).trimmed().toUpper() == QLatin1String("S");
}

} // namespace

QString NoteInvoicing::Result::text() const
{
    // For example, series "A" and number 12 give "A 12".
    return series + QLatin1Char(' ') + wholeNumber(number);
}

bool NoteInvoicing::clinicIsExempt(Database &db, double clinic)
{
    const auto row = StoredRow::read(db, QStringLiteral("dentistas"), {QStringLiteral("Codigo")}, {clinic});
    // An unknown clinic is not exempt.
    return row && row->asString(QStringLiteral("Iva")).trimmed().toUpper() == QLatin1String("E");
}

QList<NoteSelection::NoteId> NoteInvoicing::invoiceableNotes(Database &db, double clinic, const QDate &until)
{
    TableComponent notes(db, QStringLiteral("cabalb"));
    // first() followed by next() up to eof() collects every selected note. isEmpty() ends the loop
    // at once when nothing matches.
    notes.setPageSize(200);
    notes.open();
    NoteSelection::restrict(notes, clinic);
    // An invalid date leaves the notes unbounded, and a valid one includes notes of that day.
    if (until.isValid())
        notes.addCondition(QStringLiteral("Fecha"), TableComponent::Comparison::LessOrEqual, until);
    QList<NoteSelection::NoteId> ids;
    for (notes.first(); !notes.isEmpty() && !notes.eof(); notes.next())
        ids.append({notes.asString(QStringLiteral("Serie")), notes.asFloat(QStringLiteral("Albaran"))});
    return ids;
}

QList<double> NoteInvoicing::clinicsToInvoice(Database &db, const QDate &until)
{
    // Over the index `ifactura`: no invoice series (stored empty), invoice 0.
    QString sql = QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %3 IS NULL AND %4 = 0 AND %5 = 'S'")
                      .arg(q(QStringLiteral("Cliente")), q(QStringLiteral("cabalb")), q(QStringLiteral("Serief")),
                           q(QStringLiteral("Factura")), q(QStringLiteral("Marca")));
    QVariantList params;
    if (until.isValid()) {
        sql += QStringLiteral(" AND %1 <= ?").arg(q(QStringLiteral("Fecha")));
        // The date goes through the dialect's conversion, so it compares in the engine's own date
        // form.
        params.append(db.dialect().toEngine(FieldType::Date, until));
    }
    sql += QStringLiteral(" ORDER BY 1");
    QSqlQuery rows = db.exec(sql, params);
    QList<double> clinics;
    while (rows.next()) {
        // Notes with a null `Cliente` give no clinic.
        if (!rows.value(0).isNull())
            clinics.append(rows.value(0).toDouble());
    }
    return clinics;
}

NoteInvoicing::Result NoteInvoicing::invoice(Database &db, const Request &request)
{
    // An empty request fails before anything is read or a transaction opens.
    if (request.notes.isEmpty())
        throw DatabaseError(OtherError, noNotesMessage());
    const auto clinic = StoredRow::read(db, QStringLiteral("dentistas"), {QStringLiteral("Codigo")}, {request.clinic});
    if (!clinic)
        throw DatabaseError(OtherError, unknownClinicMessage());
    const Record parameters = DocumentParameters::read(db);

    Transaction tx(db);
    // The series is locked (and known to exist) once its number is taken.
    const double number = InvoiceSeries::take(db, request.series);
    const InvoiceSeries::Applied series = *InvoiceSeries::apply(db, request.series, parameters);
    const bool exempt = clinic->asString(QStringLiteral("Iva")).trimmed().toUpper() == QLatin1String("E");
    // Refused only when the series applies VAT, the clinic is exempt and the caller has not
    // allowed it. The message is the first sentence of exemptQuestion(), cut at its first period
    // with the period put back. Nothing has been marked yet.
    if (series.vat != 0 && exempt && !request.vatForExemptClinic)
        throw DatabaseError(OtherError, exemptQuestion().section(QLatin1Char('.'), 0, 0) + QLatin1Char('.'));

    // The notes as stored now, each locked and read in one statement: only
    // those still to invoice for this clinic. Each is marked with one
    // update; its base is the note view's `tbase`, worked out from its
    // stored fields by the same function.
    const QString regime = clinic->asString(QStringLiteral("Iva"));
    const QVariant invoiceDate = db.dialect().toEngine(FieldType::Date, request.date);
    long double importe = 0;
    QList<Record> billed;
    for (const NoteSelection::NoteId &id : request.notes) {
        static const QStringList columns = {
            QStringLiteral("Serief"), QStringLiteral("Factura"), QStringLiteral("Cliente"), QStringLiteral("Marca"),
            QStringLiteral("Base0"), QStringLiteral("Base1"), QStringLiteral("Base2"), QStringLiteral("Base3"),
            QStringLiteral("Iva1"), QStringLiteral("Iva2"), QStringLiteral("Iva3"), QStringLiteral("Re1"),
            QStringLiteral("Re2"), QStringLiteral("Re3"), QStringLiteral("Paciente"), QStringLiteral("Nompaciente"),
            QStringLiteral("Prescriptor"), QStringLiteral("Nombrepres"), QStringLiteral("Tecnico"),
            QStringLiteral("ntecnico"), QStringLiteral("ctrabajo")};
        // Each note is read for update with only these columns. A note that has gone, or is no
        // longer invoiceable, is skipped silently, so stale ids in the request are harmless.
        const auto note = StoredRow::read(db, QStringLiteral("cabalb"), {QStringLiteral("Serie"), QStringLiteral("Albaran")},
                                          {id.series, id.number}, true, columns);
        if (!note || !invoiceable(*note, request.clinic))
            continue;
        // A note locked by another workstation aborts the whole invoice, not just that note.
        if (db.locker().isLockedByOther(QStringLiteral("cabalb"), note->rowId()))
            throw DatabaseError(RecordLocked, QStringLiteral("Registro bloqueado por otro usuario."));
        DocumentTotals::NoteHeaderInput in;
        in.cliiva = regime;
        in.base0 = note->asFloat(QStringLiteral("Base0"));
        // Fields `Base1` to `Base3` fill indexes 0 to 2.
        for (int i = 0; i < 3; ++i) {
            in.base[size_t(i)] = note->asFloat(QStringLiteral("Base%1").arg(i + 1));
            in.iva[size_t(i)] = note->asFloat(QStringLiteral("Iva%1").arg(i + 1));
            in.re[size_t(i)] = note->asFloat(QStringLiteral("Re%1").arg(i + 1));
        }
        DocumentTotals::NoteHeaderAmounts amounts;
        DocumentTotals::computeNoteHeader(in, amounts);
        // An empty `tbase` adds 0. The sum is kept as long double and rounded once, by rnd2, when
        // `IMPORTE` is set.
        importe += amounts.tbase.value_or(0.0);
        billed.append(*note);
        // The statement text is the same in every pass, so it can be cached. Setting `Marca` to
        // 'F' takes the note out of invoiceable() and clinicsToInvoice().
        db.execCached(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ?, %5 = 'F' WHERE %6 = ?")
                          .arg(q(QStringLiteral("cabalb")), q(QStringLiteral("Serief")), q(QStringLiteral("Factura")),
                               q(QStringLiteral("Fechafac")), q(QStringLiteral("Marca")), q(QStringLiteral("_id"))),
                      {request.series, number, invoiceDate, note->rowId()});
    }
    db.noteChanged(QStringLiteral("cabalb"));
    // Thrown after the updates but before the commit.
    if (billed.isEmpty())
        throw DatabaseError(OtherError, QStringLiteral("Ninguno de los albaranes está cerrado y sin facturar"));

    // The header, through the declared view, whose amounts the pending
    // collection takes.
    TableComponent invoices(db, *ComponentCatalog::instance().component(QStringLiteral("tdm1.fra")));
    invoices.setPageSize(2);
    invoices.open();
    invoices.append();
    invoices.setValue(QStringLiteral("SERIE"), request.series);
    invoices.setValue(QStringLiteral("Numfra"), number);
    invoices.setValue(QStringLiteral("FECHA"), request.date);
    invoices.setValue(QStringLiteral("Tipofra"), QStringLiteral("A"));
    invoices.setValue(QStringLiteral("Dentista"), request.clinic);
    invoices.setValue(QStringLiteral("Razonsoc"), clinic->value(QStringLiteral("Nombre")));
    invoices.setValue(QStringLiteral("IMPORTE"), double(DocumentTotals::rnd2(importe)));
    invoices.setValue(QStringLiteral("DTO"), request.discount);
    invoices.setValue(QStringLiteral("IVA"), series.vat);
    // A request value wins. Otherwise `Irpf` comes from the parameters, and it is null when the
    // parameters record is invalid.
    if (request.irpf)
        invoices.setValue(QStringLiteral("Irpf"), *request.irpf);
    else
        invoices.setValue(QStringLiteral("Irpf"), parameters.isValid() ? parameters.value(QStringLiteral("Irpf")) : QVariant());
    // Patient, prescriber, technician and the per-rate amounts are copied only from a single note.
    // With several notes they stay unset on the header.
    if (billed.size() == 1) {
        const Record &note = billed.first();
        const auto copy = [&](const QString &to, const QString &from) { invoices.setValue(to, note.value(from)); };
        copy(QStringLiteral("Codpaciente"), QStringLiteral("Paciente"));
        copy(QStringLiteral("Paciente"), QStringLiteral("Nompaciente"));
        copy(QStringLiteral("nprescriptor"), QStringLiteral("Prescriptor"));
        copy(QStringLiteral("Nomdentista"), QStringLiteral("Nombrepres"));
        copy(QStringLiteral("Tecnico"), QStringLiteral("Tecnico"));
        copy(QStringLiteral("ntecnico"), QStringLiteral("ntecnico"));
        copy(QStringLiteral("ctrabajo"), QStringLiteral("ctrabajo"));
        for (int i = 1; i <= 3; ++i) {
            copy(QStringLiteral("base%1").arg(i), QStringLiteral("Base%1").arg(i));
            copy(QStringLiteral("iva%1").arg(i), QStringLiteral("Iva%1").arg(i));
            copy(QStringLiteral("re%1").arg(i), QStringLiteral("Re%1").arg(i));
        }
    }
    // The collection is worked out from the header's record before post(), and the pending row
    // below takes these amounts.
    const Invoices::Collection amounts = Invoices::collection(invoices.record());
    invoices.post();

    // The pending collection, for the clinic.
    const TableDef &collections = *SchemaCatalog::instance().table(QStringLiteral("pendiente"));
    const qint64 autonum = TableComponent::nextAutoIncrement(db, collections, QStringLiteral("Autonum"));
    // Every field of the table starts as an invalid value. set() matches names exactly, so a name
    // the table lacks is ignored.
    QVariantList row(collections.fields.size());
    const auto set = [&](const QString &field, const QVariant &value) {
        for (int i = 0; i < collections.fields.size(); ++i) {
            if (collections.fields.at(i).name == field)
                row[i] = value;
        }
    };
    set(QStringLiteral("Autonum"), double(autonum));
    set(QStringLiteral("Cliente"), request.clinic);
    set(QStringLiteral("Nomcli"), clinic->value(QStringLiteral("Razonsoc")).toString().trimmed().isEmpty()
                                      ? clinic->value(QStringLiteral("Nombre"))
                                      : clinic->value(QStringLiteral("Razonsoc")));
    set(QStringLiteral("Fechafra"), request.date);
    set(QStringLiteral("Vto"), request.date);
    set(QStringLiteral("Descripcion"), QString(QStringLiteral("FRA Nº:") + request.series.trimmed() + wholeNumber(number)));
    set(QStringLiteral("Factura"), number);
    set(QStringLiteral("Serie"), request.series);
    set(QStringLiteral("Pendiente"), amounts.pending);
    set(QStringLiteral("Total"), amounts.total);
    RowWriter(db, collections).insert(row);
    db.noteChanged(collections.sqlName());

    // Under VERI*FACTU the invoice is registered in this transaction, its
    // record chained after the series' lock.
    InvoiceRegistry::registerIssue(db, request.series, number);
    // Registration happens before the counter is raised, and both come before the commit. The
    // counter becomes number + 1 unless it is already higher.
    InvoiceSeries::reserve(db, request.series, number);
    tx.commit();
    // The count is of notes actually billed, which can be fewer than the notes requested.
    return {request.series, number, int(billed.size()), amounts.total};
}

} // namespace molvar
