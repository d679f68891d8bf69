/*
 * Writes the lines of notes, work orders and direct invoices and keeps article stock and the
 * header's bases in step with them. save and remove each run in one transaction. Each first reads
 * and locks the header and refuses one locked elsewhere or no longer writable. It then adjusts
 * each article's stock by what the stored line held and now holds, writes the line, and ends by
 * recomputing the three bases, and the gross amount where one is kept, from all the lines.
 * removeAll and removeHeader serve the deletion of whole documents and open no transaction of
 * their own.
 */
#include "documentlines.h"

#include "batchrecords.h"
#include "componentcatalog.h"
#include "componentdef.h"
#include "database.h"
#include "databaseerror.h"
#include "deletionlog.h"
#include "dialect.h"
#include "documentkind.h"
#include "documenttotals.h"
#include "record.h"
#include "recordlocker.h"
#include "storedrow.h"
#include "tablecomponent.h"
#include "transaction.h"

#include <QSqlQuery>

namespace molvar {

namespace {

// The feature and batch records name their document alike in both tables.
const QString kBatchSeries = QStringLiteral("Serie");

QString q(const QString &identifier)
{
    return Dialect::quote(identifier);
}

bool sameCode(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

void refuseLockedByOther(Database &db, const QString &table, qint64 rowId)
{
    // A row id of 0 means there is no stored row, so the locker is not asked.
    if (rowId != 0 && db.locker().isLockedByOther(table, rowId))
        throw DatabaseError(RecordLocked, QStringLiteral("Registro bloqueado por otro usuario."));
}

} // namespace

void DocumentLines::moveStock(Database &db, const QString &code, double delta)
{
    // A blank code or a zero delta writes nothing. Otherwise a delta of 3 turns a null stock into
    // 3, and only on articles whose "Cstock" is "S" or "s".
    if (code.trimmed().isEmpty() || delta == 0)
        return;
    db.execCached(QStringLiteral("UPDATE %1 SET %2 = COALESCE(%2, 0) + ? WHERE %3 = ? AND UPPER(%4) = 'S'")
                      .arg(q(QStringLiteral("articulos")), q(QStringLiteral("Stock")), q(QStringLiteral("Codigo")),
                           q(QStringLiteral("Cstock"))),
                  {delta, code.trimmed()});
    db.noteChanged(QStringLiteral("articulos"));
}

std::optional<int> DocumentLines::baseFor(const std::array<double, 3> &rates, double rate)
{
    // Returns the first index whose rate matches exactly: rates {21, 10, 21} with 21 give 0, and
    // with 4 give none.
    for (int i = 0; i < 3; ++i) {
        if (rates[i] == rate)
            return i;
    }
    return std::nullopt;
}

std::array<double, 3> DocumentLines::ratesOf(const Record &header)
{
    return {header.asFloat(QStringLiteral("Iva1")), header.asFloat(QStringLiteral("Iva2")),
            header.asFloat(QStringLiteral("Iva3"))};
}

bool DocumentLines::isWritable(const DocumentKind &kind, const Record &header)
{
    // A direct invoice is writable only when "Tipofra" is "D"; a note needs a mark other than "S"
    // or "F" and Factura 0; a work order only needs a mark other than "S".
    if (kind.document == DocumentKind::Document::DirectInvoice)
        return header.asString(QStringLiteral("Tipofra")).trimmed().toUpper() == QLatin1String("D");
    const QString mark = header.asString(QStringLiteral("Marca")).trimmed().toUpper();
    if (kind.hasBatches)
        return mark != QLatin1String("S") && mark != QLatin1String("F") && header.asFloat(QStringLiteral("Factura")) == 0;
    return mark != QLatin1String("S");
}

QString DocumentLines::readOnlyMessage(const DocumentKind &kind)
{
    if (kind.document == DocumentKind::Document::DirectInvoice)
        return QStringLiteral("La factura no es una factura directa: sus líneas no se modifican aquí.");
    return kind.hasBatches ? QStringLiteral("El albarán está cerrado o facturado: no se puede modificar.")
                           : QStringLiteral("La orden de trabajo ya está traspasada: no se puede modificar.");
}

QString DocumentLines::missingMessage(const DocumentKind &kind)
{
    switch (kind.document) {
    case DocumentKind::Document::Note:
        return QStringLiteral("El albarán no existe");
    case DocumentKind::Document::WorkOrder:
        return QStringLiteral("La orden de trabajo no existe");
    case DocumentKind::Document::DirectInvoice:
        break;
    }
    return QStringLiteral("La factura no existe");
}

QString DocumentLines::unmatchedRateQuestion(double rate)
{
    return QStringLiteral("El tipo de IVA de la línea (%1 %) no es ninguno de los tipos del documento. "
                          "La línea no sumará en sus bases ni en su factura. ¿Grabarla así?")
        .arg(Record::plainText(FieldType::Float, rate));
}

std::optional<Record> DocumentLines::lockHeader(const DocumentKind &kind, Database &db, const QString &series,
                                                double number)
{
    // Reads the header with the last argument true and refuses it when another user's lock holds
    // its row; a missing header comes back empty.
    auto header = StoredRow::read(db, kind.headerTable, {kind.series, kind.number}, {series, number}, true);
    if (header)
        refuseLockedByOther(db, kind.headerTable, header->rowId());
    return header;
}

void DocumentLines::recomputeBases(const DocumentKind &kind, Database &db, const QString &series, double number)
{
    const auto header = StoredRow::read(db, kind.headerTable, {kind.series, kind.number}, {series, number});
    if (header)
        storeBases(kind, db, series, number, ratesOf(*header));
}

double DocumentLines::lineAmount(const DocumentKind &kind, double price, double discount, double quantity)
{
    std::optional<double> amount;
    // Direct invoice lines and the other kinds' lines take their amount from different
    // DocumentTotals rules; the note rule gets 0 as its fourth input, and an empty result counts
    // as 0.
    if (kind.document == DocumentKind::Document::DirectInvoice) {
        DocumentTotals::InvoiceLineAmounts out;
        DocumentTotals::computeInvoiceLine({price, quantity, discount}, out);
        amount = out.importe;
    } else {
        DocumentTotals::NoteLineAmounts out;
        DocumentTotals::computeNoteLine({price, discount, quantity, 0.0}, out);
        amount = out.importe;
    }
    return amount.value_or(0.0);
}

void DocumentLines::storeBases(const DocumentKind &kind, Database &db, const QString &series, double number,
                               const std::array<double, 3> &rates)
{
    // Sums are kept as long double and rounded to two decimals only when stored.
    std::array<long double, 3> bases{};
    long double exempt = 0;
    QSqlQuery &lines = db.execCached(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 = ? AND %7 = ?")
                                         .arg(q(kind.price), q(kind.discount), q(kind.quantity),
                                              q(QStringLiteral("Iva")), q(kind.linesTable), q(kind.series),
                                              q(kind.number)),
                                     {series, number});
    // A line whose rate is neither one of the three nor 0 adds to no base and no gross, as
    // unmatchedRateQuestion warns. Example: rates {21, 10, 4} and lines of 100 at 21, 50 at 0 and
    // 30 at 7 give Base1 100 and a gross of 150. When a header rate is itself 0, rate-0 lines go
    // into that base and not into the exempt part.
    while (lines.next()) {
        const double amount = lineAmount(kind, lines.value(0).toDouble(), lines.value(1).toDouble(),
                                         lines.value(2).toDouble());
        const double rate = lines.value(3).toDouble();
        // Each line counts once: in the first base of its rate, else, at
        // rate 0, in the exempt part of the gross amount.
        if (const auto base = baseFor(rates, rate))
            bases[*base] += amount;
        else if (rate == 0)
            exempt += amount;
    }
    lines.finish();
    QString sets = QStringLiteral("%1 = ?, %2 = ?, %3 = ?").arg(q(kind.bases.at(0)), q(kind.bases.at(1)), q(kind.bases.at(2)));
    QVariantList values{double(DocumentTotals::rnd2(bases[0])), double(DocumentTotals::rnd2(bases[1])),
                        double(DocumentTotals::rnd2(bases[2]))};
    // Only a kind that names a gross field gets it: the three bases plus the exempt part; of the
    // three kinds only the direct invoice names one.
    if (!kind.gross.isEmpty()) {
        sets += QStringLiteral(", %1 = ?").arg(q(kind.gross));
        values.append(double(DocumentTotals::rnd2(bases[0] + bases[1] + bases[2] + exempt)));
    }
    values << series << number;
    db.execCached(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ? AND %4 = ?")
                      .arg(q(kind.headerTable), sets, q(kind.series), q(kind.number)),
                  values);
    db.noteChanged(kind.headerTable);
}

void DocumentLines::removeAll(const DocumentKind &kind, Database &db, const QString &series, double number,
                              bool giveBackStock)
{
    QSqlQuery lines = db.exec(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = ? AND %6 = ?")
                                  .arg(q(QStringLiteral("_id")), q(kind.reference), q(kind.quantity),
                                       q(kind.linesTable), q(kind.series), q(kind.number)),
                              {series, number});
    // Read to the end before any other statement: on PostgreSQL rows
    // stream, and the next statement on the connection would cut them off.
    QList<qint64> rows;
    QList<std::pair<QString, double>> taken;
    while (lines.next()) {
        rows.append(lines.value(0).toLongLong());
        taken.append({lines.value(1).toString(), lines.value(2).toDouble()});
    }
    lines.finish();
    // Every line is checked for another user's lock before any stock moves or any row is deleted,
    // so a locked line stops the deletion before anything is written.
    for (qint64 row : std::as_const(rows))
        refuseLockedByOther(db, kind.linesTable, row);
    // One statement per line, so that an article moves however often it
    // repeats.
    if (giveBackStock) {
        for (const auto &[ref, quantity] : std::as_const(taken))
            moveStock(db, ref, quantity);
    }
    // The lines are deleted after the stock is given back, since their references and quantities
    // had to be read first; batch records match the series in "Serie" and the number in "Numfra".
    db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ?").arg(q(kind.linesTable), q(kind.series), q(kind.number)),
            {series, number});
    db.noteChanged(kind.linesTable);
    if (kind.hasBatches) {
        db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ?").arg(q(kind.batchesTable), q(kBatchSeries), q(QStringLiteral("Numfra"))),
                {series, number});
        db.noteChanged(kind.batchesTable);
    }
}

bool DocumentLines::removeHeader(const DocumentKind &kind, Database &db, const QString &series, double number,
                                 const QString &logWindow)
{
    TableComponent headers(db, kind.headerTable);
    headers.setPageSize(2);
    headers.open();
    // Returns false when no header has the key; nothing is logged or deleted then.
    if (!headers.findKey({series, number}))
        return false;
    // A null logWindow skips the log; an empty but non-null one still writes it when the catalogue
    // gives the table a log label.
    if (!logWindow.isNull()) {
        const ComponentDef *def = ComponentCatalog::instance().mainComponentOf(kind.headerTable);
        if (def && !def->logLabel.isEmpty())
            DeletionLog::write(db, def->logLabel, DeletionLog::describe(headers.record(), def->logFields), logWindow);
    }
    // Removed after the log entry, which describes the record while it is still current.
    headers.remove();
    return true;
}

void DocumentLines::save(const DocumentKind &kind, TableComponent &lines)
{
    Database &db = lines.database();
    const QString series = lines.asString(kind.series);
    const double number = lines.asFloat(kind.number);
    const bool inserting = lines.state() == TableComponent::State::Insert;
    // Only a line in insert or edit state can be saved.
    if (!inserting && lines.state() != TableComponent::State::Edit)
        throw DatabaseError(OtherError, QStringLiteral("La línea no está en edición"));

    Transaction tx(db);
    // The header is read and locked first, and the rates read here feed storeBases at the end.
    const auto header = lockHeader(kind, db, series, number);
    if (!header)
        throw DatabaseError(OtherError, missingMessage(kind));
    if (!isWritable(kind, *header))
        throw DatabaseError(OtherError, readOnlyMessage(kind));

    // What the stored line took, read now: the stock given back is what
    // is stored, not what a window remembered.
    QString previousRef;
    double previousQuantity = 0;
    if (!inserting) {
        // An edited line's previous values come from its stored row by rowid; if that row is gone
        // they stay empty and 0, so only the new quantity is taken from stock.
        QSqlQuery stored = db.exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ?")
                                       .arg(q(kind.reference), q(kind.quantity),
                                            q(kind.linesTable), q(QStringLiteral("_id"))),
                                   {lines.record().rowId()});
        if (stored.next()) {
            previousRef = stored.value(0).toString();
            previousQuantity = stored.value(1).toDouble();
        }
        stored.finish();
    } else {
        QSqlQuery &max = db.execCached(QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %3 = ? AND %4 = ?")
                                           .arg(q(kind.lineNumber), q(kind.linesTable), q(kind.series), q(kind.number)),
                                       {series, number});
        const QVariant last = max.next() ? max.value(0) : QVariant();
        max.finish();
        lines.setValue(kind.lineNumber, (last.isNull() ? 0.0 : last.toDouble()) + 1.0);
    }

    const QString ref = lines.asString(kind.reference);
    const double quantity = lines.asFloat(kind.quantity);
    // Stock moves only on a change. Editing article X from 2 to 5 gives back 2 and takes 5, a net
    // of -3, while changing X 2 to Y 2 returns 2 to X and takes 2 from Y. On insert previousRef is
    // empty, so only the take happens.
    if (!sameCode(ref, previousRef) || quantity != previousQuantity) {
        moveStock(db, previousRef, previousQuantity);
        moveStock(db, ref, -quantity);
    }
    const double lineNumber = lines.asFloat(kind.lineNumber);
    lines.post();

    // Only a note or direct invoice line whose article changed to a composite one ("Compuesto"
    // "S") gets the composite list added as batch records, so re-saving the same article adds
    // nothing again.
    if (kind.hasBatches && !ref.trimmed().isEmpty() && !sameCode(ref, previousRef)) {
        const auto article = StoredRow::read(db, QStringLiteral("articulos"), {QStringLiteral("Codigo")}, {ref.trimmed()});
        if (article && article->asString(QStringLiteral("Compuesto")).trimmed().toUpper() == QLatin1String("S")) {
            BatchRecords::addCompositeList(db, ref, series, number, lineNumber, kind.batchesTable);
            db.noteChanged(kind.batchesTable);
        }
    }
    storeBases(kind, db, series, number, ratesOf(*header));
    tx.commit();
}

bool DocumentLines::remove(const DocumentKind &kind, Database &db, const QString &series, double number,
                           double lineNumber)
{
    Transaction tx(db);
    const auto header = lockHeader(kind, db, series, number);
    if (!header)
        return false;
    if (!isWritable(kind, *header))
        throw DatabaseError(OtherError, readOnlyMessage(kind));
    // If several lines share the number, ORDER BY _id makes the first stored one the line removed.
    QSqlQuery line = db.exec(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = ? AND %6 = ? AND %7 = ? ORDER BY %1")
                                 .arg(q(QStringLiteral("_id")), q(kind.reference),
                                      q(kind.quantity), q(kind.linesTable), q(kind.series), q(kind.number),
                                      q(kind.lineNumber)),
                             {series, number, lineNumber});
    // A missing line returns false without committing.
    if (!line.next())
        return false;
    const qint64 rowId = line.value(0).toLongLong();
    const QString ref = line.value(1).toString();
    const double quantity = line.value(2).toDouble();
    line.finish();
    refuseLockedByOther(db, kind.linesTable, rowId);

    // The removed line's quantity goes back to its article's stock.
    moveStock(db, ref, quantity);
    db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(q(kind.linesTable), q(QStringLiteral("_id"))), {rowId});
    db.noteChanged(kind.linesTable);
    if (kind.hasBatches) {
        // The line's records go with it, unless another line of the note
        // still carries the same number.
        const QVariant twin = db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND %3 = ? AND %4 = ?")
                                            .arg(q(kind.linesTable), q(kind.series), q(kind.number), q(kind.lineNumber)),
                                        {series, number, lineNumber});
        if (twin.toLongLong() == 0) {
            db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ? AND %4 = ?")
                        .arg(q(kind.batchesTable), q(kBatchSeries), q(QStringLiteral("Numfra")), q(QStringLiteral("nlinea"))),
                    {series, number, lineNumber});
            db.noteChanged(kind.batchesTable);
        }
    }
    storeBases(kind, db, series, number, ratesOf(*header));
    tx.commit();
    return true;
}

} // namespace molvar
