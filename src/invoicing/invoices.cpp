/*
 * Changes and removes stored invoices in `cabfra`: it recalculates amounts for a new discount,
 * tells whether money was collected, undoes an invoice's effects, and deletes or annuls it. remove
 * first chooses between annulment and deletion from the VERI*FACTU setting and the registry. Both
 * paths read the invoice inside a transaction, refuse a row locked by another user and stop when
 * money was collected, then call undo to return stock or release delivery notes and drop the
 * pending entry. setDiscount keeps the same guard order and rewrites the header's DTO together
 * with the pending entry's Total and Pendiente.
 */
#include "invoices.h"

#include "componentcatalog.h"
#include "componentdef.h"
#include "database.h"
#include "databaseerror.h"
#include "deletionlog.h"
#include "dialect.h"
#include "documentlines.h"
#include "documenttotals.h"
#include "invoiceregistry.h"
#include "record.h"
#include "recordlocker.h"
#include "storedrow.h"
#include "tablecomponent.h"
#include "transaction.h"
#include "verifactusettings.h"

#include <QSqlQuery>

namespace molvar {

namespace {

QString q(const QString &identifier)
{
    return Dialect::quote(identifier);
}

// Amounts become whole cents so they are compared as integers rather than as doubles.
qint64 cents(double amount)
{
    return qRound64(double(DocumentTotals::rnd2(amount)) * 100.0);
}

} // namespace

Invoices::Collection Invoices::collection(const Record &invoice)
{
    DocumentTotals::InvoiceHeaderInput in;
    in.importe = invoice.asFloat(QStringLiteral("IMPORTE"));
    in.dto = invoice.asFloat(QStringLiteral("DTO"));
    in.iva = invoice.asFloat(QStringLiteral("IVA"));
    in.irpf = invoice.asFloat(QStringLiteral("Irpf"));
    in.icobro1 = invoice.asFloat(QStringLiteral("Icobro1"));
    in.icobro2 = invoice.asFloat(QStringLiteral("Icobro2"));
    DocumentTotals::InvoiceHeaderAmounts out;
    DocumentTotals::computeInvoiceHeader(in, out);
    // A total or pending amount that comes back empty is refused with the too-large message.
    if (!out.total || !out.pendiente)
        throw DatabaseError(OtherError, DocumentTotals::tooLargeMessage());
    return {*out.total, *out.pendiente};
}

bool Invoices::moneyCollected(Database &db, const Record &invoice)
{
    const QVariantList key = {invoice.value(QStringLiteral("SERIE")), invoice.value(QStringLiteral("Numfra"))};
    const QVariant collections = db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND %3 = ?")
                                               .arg(q(QStringLiteral("cobros")), q(QStringLiteral("Serie")),
                                                    q(QStringLiteral("Factura"))),
                                           key);
    // Money counts as collected when any `cobros` row exists for the invoice, or when Icobro1 or
    // Icobro2 is nonzero to the cent.
    bool collected = collections.toLongLong() > 0 || cents(invoice.asFloat(QStringLiteral("Icobro1"))) != 0
        || cents(invoice.asFloat(QStringLiteral("Icobro2"))) != 0;
    QSqlQuery pending = db.exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? AND %5 = ?")
                                    .arg(q(QStringLiteral("Total")), q(QStringLiteral("Pendiente")),
                                         q(QStringLiteral("pendiente")), q(QStringLiteral("Serie")),
                                         q(QStringLiteral("Factura"))),
                                key);
    while (pending.next())
        collected = collected || cents(pending.value(0).toDouble()) != cents(pending.value(1).toDouble());
    pending.finish();
    return collected;
}

Invoices::DiscountResult Invoices::setDiscount(Database &db, const QString &series, double number, double discount)
{
    Transaction tx(db);
    auto invoice = StoredRow::read(db, QStringLiteral("cabfra"), {QStringLiteral("SERIE"), QStringLiteral("Numfra")},
                                   {series, number}, true);
    // NotFound returns before anything is changed.
    if (!invoice)
        return DiscountResult::NotFound;
    if (db.locker().isLockedByOther(QStringLiteral("cabfra"), invoice->rowId()))
        throw DatabaseError(RecordLocked, QStringLiteral("Registro bloqueado por otro usuario."));
    // Collection is checked before the registry, so a collected registered invoice returns
    // Collected rather than throwing.
    if (moneyCollected(db, *invoice))
        return DiscountResult::Collected;
    if (InvoiceRegistry::isRegistered(db, series, number) || InvoiceRegistry::isAnnulled(db, series, number))
        throw DatabaseError(OtherError, QStringLiteral("La factura está registrada en VERI*FACTU: no se puede modificar; "
                                                       "emita una factura rectificativa"));

    // DTO is set on the record read first, so collection() works out the new amounts from it; the
    // UPDATE then changes only DTO, by _id.
    invoice->setValue(QStringLiteral("DTO"), discount);
    const Collection amounts = collection(*invoice);
    db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                .arg(q(QStringLiteral("cabfra")), q(QStringLiteral("DTO")), q(QStringLiteral("_id"))),
            {discount, invoice->rowId()});
    db.noteChanged(QStringLiteral("cabfra"));
    // The pending entry is rewritten in the same transaction, so its Total and Pendiente follow
    // the new discount.
    db.exec(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE %4 = ? AND %5 = ?")
                .arg(q(QStringLiteral("pendiente")), q(QStringLiteral("Total")), q(QStringLiteral("Pendiente")),
                     q(QStringLiteral("Serie")), q(QStringLiteral("Factura"))),
            {amounts.total, amounts.pending, series, number});
    db.noteChanged(QStringLiteral("pendiente"));
    tx.commit();
    return DiscountResult::Changed;
}

void Invoices::undo(Database &db, const QString &series, double number, const QString &kind, bool keepLines)
{
    // undo reverses an invoice's effects but never deletes the header itself; remove deletes it
    // and annul keeps it.
    if (kind == QLatin1String("D")) {
        // A direct invoice's lines give their stock back and go with their
        // feature and batch records.
        QSqlQuery lines = db.exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? AND %5 = ?")
                                      .arg(q(QStringLiteral("REF")), q(QStringLiteral("CANTIDAD")), q(QStringLiteral("linfra")),
                                           q(QStringLiteral("SERIE")), q(QStringLiteral("Numfra"))),
                                  {series, number});
        // The lines are gathered and the query finished before moveStock runs its own statements.
        QList<std::pair<QString, double>> taken;
        while (lines.next())
            taken.append({lines.value(0).toString().trimmed(), lines.value(1).toDouble()});
        lines.finish();
        for (const auto &[ref, quantity] : std::as_const(taken))
            DocumentLines::moveStock(db, ref, quantity);
        for (const QString &table : {QStringLiteral("linfra"), QStringLiteral("caracprote")}) {
            // With keepLines the loop breaks before deleting, so an annulled direct invoice keeps
            // its lines and feature records while its stock is still returned.
            if (keepLines)
                break;
            // `linfra` names the series field SERIE, while `caracprote` names it Serie.
            const QString seriesField = table == QLatin1String("linfra") ? QStringLiteral("SERIE") : QStringLiteral("Serie");
            db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ?").arg(q(table), q(seriesField), q(QStringLiteral("Numfra"))),
                    {series, number});
            db.noteChanged(table);
        }
    } else {
        // The notes go back to closed when they were closed, else to open.
        db.exec(QStringLiteral("UPDATE %1 SET %2 = CASE WHEN %3 IS NULL THEN 'N' ELSE 'S' END, %4 = 0, %5 = NULL, %6 = NULL "
                               "WHERE %5 = ? AND %4 = ?")
                    .arg(q(QStringLiteral("cabalb")), q(QStringLiteral("Marca")), q(QStringLiteral("Fc")),
                         q(QStringLiteral("Factura")), q(QStringLiteral("Serief")), q(QStringLiteral("Fechafac"))),
                {series, number});
        db.noteChanged(QStringLiteral("cabalb"));
    }
    // The pending entry is removed for every invoice kind.
    db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ?")
                .arg(q(QStringLiteral("pendiente")), q(QStringLiteral("Serie")), q(QStringLiteral("Factura"))),
            {series, number});
    db.noteChanged(QStringLiteral("pendiente"));
}

bool Invoices::annulsInsteadOfDeleting(Database &db, const QString &series, double number)
{
    // Annulment applies only with VERI*FACTU on and the invoice already in the registry; otherwise
    // the invoice is deleted.
    return VerifactuSettings::isOn(db) && (InvoiceRegistry::isRegistered(db, series, number)
                                           || InvoiceRegistry::isAnnulled(db, series, number));
}

Invoices::RemoveResult Invoices::annul(Database &db, const QString &series, double number)
{
    Transaction tx(db);
    const auto invoice = StoredRow::read(db, QStringLiteral("cabfra"), {QStringLiteral("SERIE"), QStringLiteral("Numfra")},
                                         {series, number}, true);
    if (!invoice)
        return RemoveResult::NotFound;
    if (db.locker().isLockedByOther(QStringLiteral("cabfra"), invoice->rowId()))
        throw DatabaseError(RecordLocked, QStringLiteral("Registro bloqueado por otro usuario."));
    // An invoice already annulled, or one never registered, is refused with the registry's
    // messages.
    if (InvoiceRegistry::isAnnulled(db, series, number))
        throw DatabaseError(OtherError, InvoiceRegistry::annulledMessage());
    if (!InvoiceRegistry::isRegistered(db, series, number))
        throw DatabaseError(OtherError, InvoiceRegistry::notRegisteredMessage());
    // Money already collected returns Collected, and nothing is undone or registered.
    if (moneyCollected(db, *invoice))
        return RemoveResult::Collected;
    // keepLines is true: stock and notes come back, but the lines stay with the annulled invoice.
    undo(db, series, number, invoice->asString(QStringLiteral("Tipofra")).trimmed().toUpper(), true);
    InvoiceRegistry::registerAnnulment(db, series, number);
    // The invoice reads as annulled from now on: the views over the
    // invoices (the list's mark) read again.
    db.noteChanged(QStringLiteral("cabfra"));
    tx.commit();
    return RemoveResult::Annulled;
}

Invoices::RemoveResult Invoices::remove(Database &db, const QString &series, double number, const QString &logWindow)
{
    if (annulsInsteadOfDeleting(db, series, number))
        return annul(db, series, number);
    Transaction tx(db);
    const auto invoice = StoredRow::read(db, QStringLiteral("cabfra"), {QStringLiteral("SERIE"), QStringLiteral("Numfra")},
                                         {series, number}, true);
    if (!invoice)
        return RemoveResult::NotFound;
    // Only invoices of notes and direct invoices are deleted here.
    const QString kind = invoice->asString(QStringLiteral("Tipofra")).trimmed().toUpper();
    // Invoices of any other type return Kept untouched.
    if (kind != QLatin1String("A") && kind != QLatin1String("D"))
        return RemoveResult::Kept;
    if (db.locker().isLockedByOther(QStringLiteral("cabfra"), invoice->rowId()))
        throw DatabaseError(RecordLocked, QStringLiteral("Registro bloqueado por otro usuario."));
    if (moneyCollected(db, *invoice))
        return RemoveResult::Collected;

    undo(db, series, number, kind, false);

    // The row is found again by key through a cursor so the deletion log can describe it before it
    // is removed.
    TableComponent invoices(db, QStringLiteral("cabfra"));
    invoices.setPageSize(2);
    invoices.open();
    if (!invoices.findKey({series, number}))
        return RemoveResult::NotFound;
    const ComponentDef *def = ComponentCatalog::instance().mainComponentOf(QStringLiteral("cabfra"));
    // A null logWindow skips the log, while an empty but non-null one still writes it.
    if (def && !def->logLabel.isEmpty() && !logWindow.isNull())
        DeletionLog::write(db, def->logLabel, DeletionLog::describe(invoices.record(), def->logFields), logWindow);
    invoices.remove();
    tx.commit();
    return RemoveResult::Removed;
}

} // namespace molvar
