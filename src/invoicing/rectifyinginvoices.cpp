/*
 * Issues a rectifying invoice inside one Transaction. It first validates the reason and that some
 * invoices were named, then makes sure the target series exists and takes its next number. Next it
 * reads and checks every rectified invoice before anything derived from them is written. The
 * header is written through the `tdm1.fra` TableComponent, whose record supplies the collection
 * totals, followed by the pending collection row, the `vfrectif` links and the registry entry. The
 * series number is reserved just before commit, and every refusal is a DatabaseError thrown before
 * that commit.
 */
#include "rectifyinginvoices.h"

#include "componentcatalog.h"
#include "database.h"
#include "databaseerror.h"
#include "dialect.h"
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
#include "verifactusettings.h"

namespace molvar {

namespace {

// Quotes the identifier through Dialect, so the raw DELETE below names the table and columns the
// same way the rest of the schema code does.
QString q(const QString &identifier)
{
    return Dialect::quote(identifier);
}

// Builds a row as wide as the table: every field starts as a null QVariant and only the named ones
// are set, at their index in the definition. For example, a table of five fields with two values
// given yields five entries, three of them null.
QVariantList rowOf(const TableDef &table, const QList<std::pair<QString, QVariant>> &values)
{
    QVariantList row(table.fields.size());
    for (const auto &[field, value] : values)
        row[table.fieldIndex(field)] = value;
    return row;
}

// The series of rectifying invoices, created (with VAT) the first time.
void ensureSeries(Database &db, const QString &series)
{
    // An existing series is left untouched; only a missing one is created.
    if (StoredRow::read(db, QStringLiteral("seriesfras"), {QStringLiteral("Codigo")}, {series}))
        return;
    const TableDef &def = *SchemaCatalog::instance().table(QStringLiteral("seriesfras"));
    // The new series starts at `Numero` 1 with `aiva` "S", so its invoices carry VAT.
    RowWriter(db, def).insert(rowOf(def, {{QStringLiteral("Numero"), 1.0},
                                          {QStringLiteral("Codigo"), series},
                                          {QStringLiteral("aiva"), QStringLiteral("S")},
                                          {QStringLiteral("Descripcion"), QStringLiteral("RECTIFICATIVAS")}}));
    db.noteChanged(def.sqlName());
}

} // namespace

// Joins the series, the number with no decimals and the total with two decimals, separated by
// spaces: "R", 1 and -12.1 give "R 1 -12.10".
QString RectifyingInvoices::Result::text() const
{
    return series + QLatin1Char(' ') + QString::number(number, 'f', 0) + QLatin1Char(' ')
        + QString::number(total, 'f', 2);
}

bool RectifyingInvoices::isValidReason(const QString &reason)
{
    // The match is exact, so "r1" or " R1" is refused.
    static const QStringList reasons = {QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3"),
                                        QStringLiteral("R4"), QStringLiteral("R5")};
    return reasons.contains(reason);
}

RectifyingInvoices::Result RectifyingInvoices::issue(Database &db, const Request &request)
{
    // Both request checks run before the transaction opens, so a malformed request writes nothing.
    if (!isValidReason(request.reason))
        throw DatabaseError(OtherError, invalidReasonMessage());
    if (request.rectified.isEmpty())
        throw DatabaseError(OtherError, noInvoicesMessage());
    // A blank or whitespace-only series falls back to the company's rectifying series; any other
    // value is used trimmed.
    const QString series =
        request.series.trimmed().isEmpty() ? VerifactuSettings::rectifyingSeries(db) : request.series.trimmed();
    const bool substitution = request.method == Method::Substitution;

    Transaction tx(db);
    ensureSeries(db, series);
    // The number is taken before the rectified invoices are checked, so a refusal below relies on
    // the transaction never reaching commit.
    const double number = InvoiceSeries::take(db, series);

    // The rectified invoices, each locked, of one clinic, not annulled.
    QList<Record> rectified;
    // Kept parallel to `rectified`: entry i is the base and VAT quota of rectified invoice i, used
    // later for the links.
    QList<std::pair<double, double>> amounts; // base and quota of each
    for (const auto &[rSeries, rNumber] : request.rectified) {
        const auto invoice = StoredRow::read(db, QStringLiteral("cabfra"), {QStringLiteral("SERIE"), QStringLiteral("Numfra")},
                                             {rSeries, rNumber}, true);
        const QString printed = InvoiceRegistry::printedNumber(rSeries, rNumber);
        // A missing invoice, one locked by another user or one already annulled stops the whole
        // issue.
        if (!invoice)
            throw DatabaseError(OtherError, QStringLiteral("No existe la factura %1").arg(printed));
        if (db.locker().isLockedByOther(QStringLiteral("cabfra"), invoice->rowId()))
            throw DatabaseError(RecordLocked, QStringLiteral("Registro bloqueado por otro usuario."));
        if (InvoiceRegistry::isAnnulled(db, rSeries, rNumber))
            throw DatabaseError(OtherError, QStringLiteral("La factura %1 está anulada").arg(printed));
        // The first accepted invoice sets the clinic, and each later one must carry the same
        // `Dentista`.
        if (!rectified.isEmpty()
            && invoice->asFloat(QStringLiteral("Dentista")) != rectified.first().asFloat(QStringLiteral("Dentista")))
            throw DatabaseError(OtherError, otherClinicMessage());
        // Only by substitution: an invoice with money collected is refused, because its pending
        // collection is deleted below.
        if (substitution && Invoices::moneyCollected(db, *invoice))
            throw DatabaseError(OtherError, collectedMessage().arg(printed));
        DocumentTotals::InvoiceHeaderInput in;
        in.importe = invoice->asFloat(QStringLiteral("IMPORTE"));
        in.dto = invoice->asFloat(QStringLiteral("DTO"));
        in.iva = invoice->asFloat(QStringLiteral("IVA"));
        DocumentTotals::InvoiceHeaderAmounts out;
        // Base and quota are recomputed from the stored `IMPORTE`, `DTO` and `IVA` without the
        // collection part; a value left unset counts as 0.
        DocumentTotals::computeInvoiceHeader(in, out, DocumentTotals::InvoiceHeaderLayout::WithoutCollection);
        amounts.append({out.base.value_or(0), out.iiva.value_or(0)});
        rectified.append(*invoice);
    }
    // `rectified` cannot be empty here: the request list was checked, and each pass of the loop
    // either appends or throws.
    const Record &first = rectified.first();
    const double clinic = first.asFloat(QStringLiteral("Dentista"));
    // The clinic row may be missing; the collection's name then falls back to the first invoice's
    // `Razonsoc`.
    const auto clinicRow = StoredRow::read(db, QStringLiteral("dentistas"), {QStringLiteral("Codigo")}, {clinic});

    QStringList named;
    for (const Record &r : std::as_const(rectified))
        named.append(InvoiceRegistry::printedNumber(r.asString(QStringLiteral("SERIE")), r.asFloat(QStringLiteral("Numfra"))));
    TableComponent invoices(db, *ComponentCatalog::instance().component(QStringLiteral("tdm1.fra")));
    invoices.setPageSize(2);
    invoices.open();
    invoices.append();
    invoices.setValue(QStringLiteral("SERIE"), series);
    invoices.setValue(QStringLiteral("Numfra"), number);
    invoices.setValue(QStringLiteral("FECHA"), request.date);
    invoices.setValue(QStringLiteral("Tipofra"), QStringLiteral("R"));
    invoices.setValue(QStringLiteral("Dentista"), clinic);
    invoices.setValue(QStringLiteral("Razonsoc"), first.value(QStringLiteral("Razonsoc")));
    // `IMPORTE` is the requested amount as given, negative when less is owed by differences;
    // discount and retention are always 0.
    invoices.setValue(QStringLiteral("IMPORTE"), request.amount);
    invoices.setValue(QStringLiteral("DTO"), 0.0);
    invoices.setValue(QStringLiteral("IVA"), request.vat.value_or(first.asFloat(QStringLiteral("IVA"))));
    invoices.setValue(QStringLiteral("Irpf"), 0.0);
    // `NOTAS` lists the rectified invoices' printed numbers, comma-separated, followed by the
    // reason and the method in words.
    invoices.setValue(QStringLiteral("NOTAS"), QStringLiteral("Rectifica %1 (%2, %3)")
                                                   .arg(named.join(QStringLiteral(", ")), request.reason,
                                                        substitution ? QStringLiteral("por sustitución")
                                                                     : QStringLiteral("por diferencias")));
    // The totals are read from the record while it is still unposted, straight after the values
    // above were set.
    const Invoices::Collection total = Invoices::collection(invoices.record());
    invoices.post();

    // By substitution the rectified invoices' pending collections go.
    if (substitution) {
        // Deletes every pending collection whose `Serie` and `Factura` match a rectified invoice,
        // so the new one replaces them.
        for (const Record &r : std::as_const(rectified)) {
            db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ?")
                        .arg(q(QStringLiteral("pendiente")), q(QStringLiteral("Serie")), q(QStringLiteral("Factura"))),
                    {r.value(QStringLiteral("SERIE")), r.value(QStringLiteral("Numfra"))});
        }
    }
    const TableDef &collections = *SchemaCatalog::instance().table(QStringLiteral("pendiente"));
    const qint64 autonum = TableComponent::nextAutoIncrement(db, collections, QStringLiteral("Autonum"));
    QVariant clinicName = first.value(QStringLiteral("Razonsoc"));
    // With a clinic row, its `Razonsoc` is used, or `Nombre` when `Razonsoc` is blank.
    if (clinicRow) {
        clinicName = clinicRow->asString(QStringLiteral("Razonsoc")).trimmed().isEmpty()
            ? clinicRow->value(QStringLiteral("Nombre"))
            : clinicRow->value(QStringLiteral("Razonsoc"));
    }
    // The due date equals the invoice date. The description joins series and number with no
    // separator: "R" and 3 give "FRA Nº:R3".
    RowWriter(db, collections)
        .insert(rowOf(collections, {{QStringLiteral("Autonum"), double(autonum)},
                                    {QStringLiteral("Cliente"), clinic},
                                    {QStringLiteral("Nomcli"), clinicName},
                                    {QStringLiteral("Fechafra"), request.date},
                                    {QStringLiteral("Vto"), request.date},
                                    {QStringLiteral("Descripcion"), QString(QStringLiteral("FRA Nº:") + series
                                                                            + QString::number(number, 'f', 0))},
                                    {QStringLiteral("Factura"), number},
                                    {QStringLiteral("Serie"), series},
                                    {QStringLiteral("Pendiente"), total.pending},
                                    {QStringLiteral("Total"), total.total}}));
    db.noteChanged(collections.sqlName());

    const TableDef &links = *SchemaCatalog::instance().table(QStringLiteral("vfrectif"));
    RowWriter linkWriter(db, links);
    // `Linea` counts from 1 in request order. Base and quota are stored only by substitution
    // (`Tiporect` "S"); by differences ("I") they stay null.
    for (int i = 0; i < rectified.size(); ++i) {
        const Record &r = rectified.at(i);
        linkWriter.insert(rowOf(links, {{QStringLiteral("Serie"), series},
                                        {QStringLiteral("Numfra"), number},
                                        {QStringLiteral("Linea"), i + 1},
                                        {QStringLiteral("Serieorig"), r.value(QStringLiteral("SERIE"))},
                                        {QStringLiteral("Numorig"), r.value(QStringLiteral("Numfra"))},
                                        {QStringLiteral("Fechaorig"), r.value(QStringLiteral("FECHA"))},
                                        {QStringLiteral("Motivo"), request.reason},
                                        {QStringLiteral("Tiporect"), substitution ? QStringLiteral("S") : QStringLiteral("I")},
                                        {QStringLiteral("Baserect"), substitution ? QVariant(amounts.at(i).first) : QVariant()},
                                        {QStringLiteral("Cuotarect"), substitution ? QVariant(amounts.at(i).second) : QVariant()}}));
    }
    db.noteChanged(links.sqlName());

    InvoiceRegistry::registerIssue(db, series, number, request.reason,
                                   substitution ? QStringLiteral("S") : QStringLiteral("I"));
    // Reserves the number taken at the start, once every write has succeeded; the transaction
    // commits right after.
    InvoiceSeries::reserve(db, series, number);
    tx.commit();
    // The returned total is the collection total, not the requested amount.
    return {series, number, total.total};
}

} // namespace molvar
