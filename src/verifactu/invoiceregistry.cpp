/*
 * Stores and reads the chain of registration records in `vfregistro`, with their breakdown lines
 * in `vfdesglose`. registerIssue() and registerAnnulment() build a record from the stored invoice
 * or its issue record. They then call append(), which takes the chain lock, links the record to
 * the last one, stamps it, computes its fingerprint and seal, and inserts the rows of both tables.
 * readRecords() is the one reader; chain(), last() and lastOf() differ only in their WHERE clause.
 * An invoice's state is its latest record: an issue means registered, an annulment means annulled.
 */
#include "invoiceregistry.h"

#include "database.h"
#include "databaseerror.h"
#include "dialect.h"
#include "documenttotals.h"
#include "fingerprint.h"
#include "record.h"
#include "rowwriter.h"
#include "schemacatalog.h"
#include "storedrow.h"
#include "tabledef.h"
#include "verifactusettings.h"

#include <QDateTime>
#include <QSqlQuery>

namespace molvar {

namespace {

QString q(const QString &identifier)
{
    return Dialect::quote(identifier);
}

const QStringList &recordColumns()
{
    // The order here is the order readRecords() consumes the columns with s(), d() and day(); a
    // column moved here must move there too.
    static const QStringList columns = {
        QStringLiteral("Numreg"),      QStringLiteral("Tiporeg"),     QStringLiteral("Nif"),
        QStringLiteral("Nombre"),      QStringLiteral("Serie"),       QStringLiteral("Numfra"),
        QStringLiteral("Numserie"),    QStringLiteral("Fecha"),       QStringLiteral("Tipofactura"),
        QStringLiteral("Tiporect"),    QStringLiteral("Regimen"),     QStringLiteral("Descripcion"),
        QStringLiteral("Nifdest"),     QStringLiteral("Nomdest"),     QStringLiteral("Cuotatotal"),
        QStringLiteral("Importetotal"), QStringLiteral("Nifant"),     QStringLiteral("Numserieant"),
        QStringLiteral("Fechaant"),    QStringLiteral("Huellaant"),   QStringLiteral("Fechahora"),
        QStringLiteral("Huella"),      QStringLiteral("Sello")};
    return columns;
}

QVariantList rowOf(const TableDef &table, const QList<std::pair<QString, QVariant>> &values)
{
    // Fields not named in `values` stay as null QVariants.
    QVariantList row(table.fields.size());
    for (const auto &[field, value] : values)
        row[table.fieldIndex(field)] = value;
    return row;
}

QVariant text(const QString &value)
{
    // Empty strings are stored as NULL. NULL reads back through toString() as an empty string, so
    // a record read from the table hashes the same as when it was written.
    return value.isEmpty() ? QVariant() : QVariant(value);
}

QList<RegistrationRecord> readRecords(Database &db, const QString &where, const QVariantList &params)
{
    QStringList selected;
    for (const QString &c : recordColumns())
        selected.append(q(c));
    // `where` is spliced straight after the table name, so it must start with a space or be empty.
    // Ordering by Numreg gives chain order.
    QSqlQuery rows = db.exec(QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4")
                                 .arg(selected.join(QStringLiteral(", ")), q(QStringLiteral("vfregistro")), where,
                                      q(QStringLiteral("Numreg"))),
                             params);
    const Dialect &dialect = db.dialect();
    QList<RegistrationRecord> out;
    while (rows.next()) {
        RegistrationRecord r;
        int i = 0;
        // Each lambda advances `i`, so the calls below must follow recordColumns() exactly.
        const auto s = [&] { return rows.value(i++).toString(); };
        const auto d = [&] { return rows.value(i++).toDouble(); };
        // Dates go through the dialect's conversion from the engine's stored form before toDate().
        const auto day = [&] { return dialect.fromEngine(FieldType::Date, rows.value(i++)).toDate(); };
        r.position = d();
        // Only "N" reads as an annulment; any other value, including an empty one, reads as an
        // issue.
        r.kind = s().trimmed() == QLatin1String("N") ? RegistrationRecord::Kind::Annulment : RegistrationRecord::Kind::Issue;
        r.nif = s();
        r.name = s();
        r.series = s();
        r.number = d();
        r.printedNumber = s();
        r.date = day();
        r.invoiceType = s();
        r.rectifyingKind = s();
        r.regime = s();
        r.description = s();
        r.recipientNif = s();
        r.recipientName = s();
        r.totalQuota = d();
        r.totalAmount = d();
        r.previousNif = s();
        r.previousNumber = s();
        r.previousDate = day();
        r.previousFingerprint = s();
        r.generated = s();
        r.fingerprint = s();
        r.seal = s();
        out.append(r);
    }
    rows.finish();
    // With no records the lines query is skipped, since its range would have no ends.
    if (out.isEmpty())
        return out;
    // The breakdown lines of the records read.
    QSqlQuery lines = db.exec(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7 WHERE %1 >= ? AND %1 <= ? ORDER BY %1, %8")
                                  .arg(q(QStringLiteral("Numreg")), q(QStringLiteral("Calificacion")),
                                       q(QStringLiteral("Exencion")), q(QStringLiteral("Tipo")),
                                       q(QStringLiteral("Base")), q(QStringLiteral("Cuota")),
                                       q(QStringLiteral("vfdesglose")), q(QStringLiteral("Linea"))),
                              {out.first().position, out.last().position});
    // Lines are fetched for the Numreg range from the first to the last record read, and matched
    // back by position as an integer. For a single-record read the range is that one record; a
    // line whose position was not read is skipped.
    QHash<qint64, int> byPosition;
    for (int i = 0; i < out.size(); ++i)
        byPosition.insert(qint64(out.at(i).position), i);
    while (lines.next()) {
        const auto it = byPosition.constFind(qint64(lines.value(0).toDouble()));
        if (it == byPosition.constEnd())
            continue;
        // The line's fields go in this order: qualification, exemption, rate, base, quota.
        out[*it].lines.append({lines.value(1).toString(), lines.value(2).toString(), lines.value(3).toDouble(),
                               lines.value(4).toDouble(), lines.value(5).toDouble()});
    }
    return out;
}

// Returns the invoice's latest record, issue or annulment, or none when the table or a record is
// missing.
std::optional<RegistrationRecord> lastOf(Database &db, const QString &series, double number)
{
    // Tables that predate VERI*FACTU hold no record.
    if (!db.hasTable(QStringLiteral("vfregistro")))
        return std::nullopt;
    // For example, invoice A120 issued at position 5 and annulled at 9: the subquery picks 9, so
    // the annulment is returned.
    const QString where = QStringLiteral(" WHERE %1 = (SELECT MAX(%1) FROM %2 WHERE %3 = ? AND %4 = ?)")
                              .arg(q(QStringLiteral("Numreg")), q(QStringLiteral("vfregistro")), q(QStringLiteral("Serie")),
                                   q(QStringLiteral("Numfra")));
    const QList<RegistrationRecord> found = readRecords(db, where, {series, number});
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

} // namespace

QString InvoiceRegistry::printedNumber(const QString &series, double number)
{
    // Series "A " and number 120 give "A120": the series is trimmed and the number prints without
    // decimals.
    return series.trimmed() + QString::number(number, 'f', 0);
}

QList<RegistrationRecord> InvoiceRegistry::chain(Database &db)
{
    return readRecords(db, QString(), {});
}

std::optional<RegistrationRecord> InvoiceRegistry::last(Database &db)
{
    // Reads the record with the highest Numreg; none when the table is empty.
    const QList<RegistrationRecord> found = readRecords(
        db, QStringLiteral(" WHERE %1 = (SELECT MAX(%1) FROM %2)").arg(q(QStringLiteral("Numreg")), q(QStringLiteral("vfregistro"))),
        {});
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

bool InvoiceRegistry::isAnnulled(Database &db, const QString &series, double number)
{
    const auto record = lastOf(db, series, number);
    return record && record->kind == RegistrationRecord::Kind::Annulment;
}

QSet<qint64> InvoiceRegistry::annulledInvoiceRows(Database &db)
{
    QSet<qint64> rows;
    if (!db.hasTable(QStringLiteral("vfregistro")))
        return rows;
    // An annulment that is the invoice's last record; annulments are few,
    // and each finds its invoice and its later records by their keys.
    QSqlQuery annulled = db.exec(
        QStringLiteral("SELECT c.%1 FROM %2 r JOIN %3 c ON c.%4 = r.%5 AND c.%6 = r.%6 "
                       "WHERE r.%7 = 'N' AND NOT EXISTS (SELECT 1 FROM %2 l WHERE l.%5 = r.%5 AND l.%6 = r.%6 AND l.%8 > r.%8)")
            .arg(q(rowIdColumn()), q(QStringLiteral("vfregistro")), q(QStringLiteral("cabfra")), q(QStringLiteral("SERIE")),
                 q(QStringLiteral("Serie")), q(QStringLiteral("Numfra")), q(QStringLiteral("Tiporeg")),
                 q(QStringLiteral("Numreg"))));
    // Each row is a `cabfra` row id. The NOT EXISTS drops an annulment followed by a later record
    // for the same invoice, and the set removes repeats.
    while (annulled.next())
        rows.insert(annulled.value(0).toLongLong());
    annulled.finish();
    return rows;
}

bool InvoiceRegistry::isRegistered(Database &db, const QString &series, double number)
{
    const auto record = lastOf(db, series, number);
    return record && record->kind == RegistrationRecord::Kind::Issue;
}

void InvoiceRegistry::append(Database &db, RegistrationRecord &r)
{
    // The lock comes before reading the last record, so two workstations cannot both read position
    // N and both write N+1. The first record gets position 1.
    VerifactuSettings::lockChain(db);
    const std::optional<RegistrationRecord> previous = last(db);
    r.position = previous ? previous->position + 1 : 1;
    // Issuer NIF and name come from the settings at append time, replacing whatever the caller
    // set.
    r.nif = VerifactuSettings::issuerNif(db);
    r.name = VerifactuSettings::issuerName(db);
    if (previous) {
        r.previousNif = previous->nif;
        r.previousNumber = previous->printedNumber;
        r.previousDate = previous->date;
        r.previousFingerprint = previous->fingerprint;
    }
    // Whole seconds of the local time, never before the previous record's.
    QDateTime now = QDateTime::currentDateTime();
    // Milliseconds are dropped, so the stamp is whole seconds and matches what timestamp() prints.
    now = now.addMSecs(-now.time().msec());
    r.generated = Fingerprint::timestamp(now);
    if (previous) {
        // If the clock went back (previous at 10:00:05, now at 10:00:02), the previous stamp is
        // reused, so stamps never decrease; equal stamps are allowed. An unparseable previous
        // stamp leaves the current time.
        const QDateTime before = QDateTime::fromString(previous->generated, Qt::ISODate);
        if (before.isValid() && before > now)
            r.generated = previous->generated;
    }
    // The fingerprint needs every field it covers, including the stamp and the previous
    // fingerprint, so it comes after them. The seal covers the fingerprint, so it comes last.
    r.fingerprint = Fingerprint::of(r);
    r.seal = Fingerprint::seal(r, previous ? previous->seal : QString());

    // The catalog's definition orders the row values, and rowOf() places each column by name.
    const TableDef &records = *SchemaCatalog::instance().table(QStringLiteral("vfregistro"));
    RowWriter(db, records)
        .insert(rowOf(records,
                      {{QStringLiteral("Numreg"), r.position},
                       {QStringLiteral("Tiporeg"), r.kind == RegistrationRecord::Kind::Annulment ? QStringLiteral("N")
                                                                                                : QStringLiteral("A")},
                       {QStringLiteral("Nif"), text(r.nif)},
                       {QStringLiteral("Nombre"), text(r.name)},
                       {QStringLiteral("Serie"), text(r.series)},
                       {QStringLiteral("Numfra"), r.number},
                       {QStringLiteral("Numserie"), text(r.printedNumber)},
                       {QStringLiteral("Fecha"), r.date},
                       {QStringLiteral("Tipofactura"), text(r.invoiceType)},
                       {QStringLiteral("Tiporect"), text(r.rectifyingKind)},
                       {QStringLiteral("Regimen"), text(r.regime)},
                       {QStringLiteral("Descripcion"), text(r.description)},
                       {QStringLiteral("Nifdest"), text(r.recipientNif)},
                       {QStringLiteral("Nomdest"), text(r.recipientName)},
                       {QStringLiteral("Cuotatotal"), r.totalQuota},
                       {QStringLiteral("Importetotal"), r.totalAmount},
                       {QStringLiteral("Nifant"), text(r.previousNif)},
                       {QStringLiteral("Numserieant"), text(r.previousNumber)},
                       {QStringLiteral("Fechaant"), r.previousDate.isValid() ? QVariant(r.previousDate) : QVariant()},
                       {QStringLiteral("Huellaant"), text(r.previousFingerprint)},
                       {QStringLiteral("Fechahora"), text(r.generated)},
                       {QStringLiteral("Huella"), text(r.fingerprint)},
                       {QStringLiteral("Sello"), text(r.seal)}}));
    // Each line row is keyed by the record's position and its line number.
    const TableDef &breakdown = *SchemaCatalog::instance().table(QStringLiteral("vfdesglose"));
    RowWriter lines(db, breakdown);
    for (int i = 0; i < r.lines.size(); ++i) {
        const RegistrationRecord::Line &line = r.lines.at(i);
        // Line numbers run from 1 in list order; readRecords() restores that order with ORDER BY
        // Numreg, Linea.
        lines.insert(rowOf(breakdown, {{QStringLiteral("Numreg"), r.position},
                                       {QStringLiteral("Linea"), i + 1},
                                       {QStringLiteral("Calificacion"), text(line.qualification)},
                                       {QStringLiteral("Exencion"), text(line.exemption)},
                                       {QStringLiteral("Tipo"), line.rate},
                                       {QStringLiteral("Base"), line.base},
                                       {QStringLiteral("Cuota"), line.quota}}));
    }
    // Both tables are reported changed after all inserts are done.
    db.noteChanged(records.sqlName());
    db.noteChanged(breakdown.sqlName());
}

std::optional<RegistrationRecord> InvoiceRegistry::registerIssue(Database &db, const QString &series, double number,
                                                                 const QString &type, const QString &rectifyingKind)
{
    // When VERI*FACTU is off, nothing is read or written.
    if (!VerifactuSettings::isOn(db))
        return std::nullopt;
    const auto invoice = StoredRow::read(db, QStringLiteral("cabfra"), {QStringLiteral("SERIE"), QStringLiteral("Numfra")},
                                         {series, number});
    if (!invoice)
        throw DatabaseError(OtherError, QStringLiteral("No existe la factura %1").arg(printedNumber(series, number)));
    // Any record for the invoice, even an annulment, blocks a second registration, so an annulled
    // invoice cannot be registered again.
    if (lastOf(db, series, number))
        throw DatabaseError(OtherError,
                            QStringLiteral("La factura %1 ya está registrada").arg(printedNumber(series, number)));

    DocumentTotals::InvoiceHeaderInput in;
    in.importe = invoice->asFloat(QStringLiteral("IMPORTE"));
    in.dto = invoice->asFloat(QStringLiteral("DTO"));
    in.iva = invoice->asFloat(QStringLiteral("IVA"));
    DocumentTotals::InvoiceHeaderAmounts amounts;
    // The base and VAT come back empty when the header's amounts are out of range; that case is
    // reported with the too-large message.
    DocumentTotals::computeInvoiceHeader(in, amounts, DocumentTotals::InvoiceHeaderLayout::WithoutCollection);
    if (!amounts.base || !amounts.iiva)
        throw DatabaseError(OtherError, DocumentTotals::tooLargeMessage());

    RegistrationRecord r;
    r.kind = RegistrationRecord::Kind::Issue;
    r.series = series;
    r.number = number;
    r.printedNumber = printedNumber(series, number);
    r.date = invoice->value(QStringLiteral("FECHA")).toDate();
    r.invoiceType = type;
    r.rectifyingKind = rectifyingKind;
    r.regime = QStringLiteral("01");
    // Types starting with 'R' (R1..R5) get the rectification description.
    r.description = type.startsWith(QLatin1Char('R')) ? QStringLiteral("Rectificación de factura de prótesis dentales")
                                                      : QStringLiteral("Prótesis dentales");
    const auto clinic = StoredRow::read(db, QStringLiteral("dentistas"), {QStringLiteral("Codigo")},
                                        {invoice->value(QStringLiteral("Dentista"))});
    // The recipient is the invoice's dentist. The company name (Razonsoc) is preferred over
    // Nombre; without a dentist, or with both names blank, the invoice's own Razonsoc is used.
    if (clinic) {
        r.recipientNif = clinic->asString(QStringLiteral("Nif")).trimmed().toUpper();
        const QString name = clinic->asString(QStringLiteral("Razonsoc")).trimmed();
        r.recipientName = name.isEmpty() ? clinic->asString(QStringLiteral("Nombre")).trimmed() : name;
    }
    if (r.recipientName.isEmpty())
        r.recipientName = invoice->asString(QStringLiteral("Razonsoc")).trimmed();
    const double base = *amounts.base;
    const double quota = *amounts.iiva;
    RegistrationRecord::Line line;
    line.base = base;
    // At rate 0 only the base and exemption cause E1 are set. Otherwise the line is subject (S1),
    // with the invoice's rate and VAT quota.
    if (in.iva == 0) {
        // Prostheses supplied to dentists: exempt, art. 20.Uno.5º.
        line.exemption = QStringLiteral("E1");
    } else {
        line.qualification = QStringLiteral("S1");
        line.rate = in.iva;
        line.quota = quota;
    }
    r.lines.append(line);
    r.totalQuota = line.quota;
    // The total is base plus quota, summed in long double and rounded to two decimals: base 100.00
    // and quota 21.00 give 121.00.
    r.totalAmount = double(DocumentTotals::rnd2(static_cast<long double>(base) + line.quota));
    append(db, r);
    return r;
}

RegistrationRecord InvoiceRegistry::registerAnnulment(Database &db, const QString &series, double number)
{
    // An annulment copies the identity of the invoice's latest issue record: series, number,
    // printed number and date. Amounts and lines are left empty because the annulment text does
    // not use them.
    const auto issued = lastOf(db, series, number);
    if (!issued)
        throw DatabaseError(OtherError, notRegisteredMessage());
    if (issued->kind == RegistrationRecord::Kind::Annulment)
        throw DatabaseError(OtherError, annulledMessage());
    RegistrationRecord r;
    r.kind = RegistrationRecord::Kind::Annulment;
    r.series = issued->series;
    r.number = issued->number;
    r.printedNumber = issued->printedNumber;
    r.date = issued->date;
    append(db, r);
    return r;
}

} // namespace molvar
