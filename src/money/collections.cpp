/*
 * Records and undoes collections against pending collections and keeps the cash book in step.
 * collect and remove each work in one Transaction and commit only at the end. Each one locks the
 * invoice before the row it changes, which is the order an invoice deletion uses. It then checks
 * record locks held by other sessions, writes, and notes each changed table. Amounts go through
 * cents and fromCents, so stored sums and differences are whole cents. pendingOfInvoice and
 * balance only read. installPendingRules numbers new pending rows when a cursor saves them.
 */
#include "collections.h"

#include "cashbook.h"
#include "componentcatalog.h"
#include "componentdef.h"
#include "database.h"
#include "databaseerror.h"
#include "deletionlog.h"
#include "dialect.h"
#include "documenttotals.h"
#include "fieldtype.h"
#include "paymentmethods.h"
#include "record.h"
#include "recordlocker.h"
#include "rowwriter.h"
#include "schemacatalog.h"
#include "storedrow.h"
#include "tablecomponent.h"
#include "tabledef.h"
#include "transaction.h"

#include <cmath>

#include <QSqlQuery>

namespace molvar {

namespace {

const QString kPending = QStringLiteral("pendiente");
const QString kCollections = QStringLiteral("cobros");
const QString kCash = QStringLiteral("caixa");

QString q(const QString &identifier)
{
    return Dialect::quote(identifier);
}

qint64 cents(double amount)
{
    return std::llround(DocumentTotals::rnd2(amount) * 100);
}

// The division is done in long double and then rounded, so 1234 cents gives 12.34.
double fromCents(qint64 amount)
{
    return double(DocumentTotals::rnd2(static_cast<long double>(amount) / 100));
}

QString wholeNumber(double value)
{
    // A whole value prints without decimals (15.0 gives "15"). Any other value keeps up to 15
    // significant digits.
    return value == qint64(value) ? QString::number(qint64(value)) : QString::number(value, 'g', 15);
}

// "= ?" with its value, or "IS NULL" for an empty text (stored as NULL).
QString textCondition(const QString &field, const QString &value, QVariantList &params)
{
    // A text of blanks only counts as empty and adds no parameter. Callers must therefore append
    // the remaining parameters in the order their placeholders appear.
    if (value.trimmed().isEmpty())
        return q(field) + QStringLiteral(" IS NULL");
    params.append(value);
    return q(field) + QStringLiteral(" = ?");
}

void logDeletion(Database &db, const QString &component, const Record &record, const QString &window)
{
    const ComponentDef *def = ComponentCatalog::instance().component(QStringLiteral("tdm1.") + component);
    // Logs only when the component has a log label and the window name is not a null QString;
    // passing QString() skips the log.
    if (def && !def->logLabel.isEmpty() && !window.isNull())
        DeletionLog::write(db, def->logLabel, DeletionLog::describe(record, def->logFields), window);
}

// Locks the invoice a pending collection or a collection belongs to, when
// it exists, for the rest of the transaction. Deleting an invoice locks it
// first too, so a collection and the invoice's deletion never interleave
// (on PostgreSQL, a collection recorded while the invoice was being deleted
// was left behind for an invoice that no longer existed).
void lockInvoice(Database &db, const QString &series, double number)
{
    // An invoice number of 0 means no invoice, so nothing is locked.
    if (number != 0)
        StoredRow::read(db, QStringLiteral("cabfra"), {QStringLiteral("SERIE"), QStringLiteral("Numfra")}, {series, number},
                        true, {QStringLiteral("SERIE")});
}

void checkUnlocked(Database &db, const QString &table, qint64 rowId)
{
    // Session-level record locks (a row open for editing elsewhere) refuse the operation with
    // RecordLocked.
    if (db.locker().isLockedByOther(table, rowId))
        throw DatabaseError(RecordLocked, QStringLiteral("Registro bloqueado por otro usuario."));
}

QVariantList rowOf(const TableDef &table, const QList<QPair<QString, QVariant>> &values)
{
    QVariantList row(table.fields.size());
    // Fields not listed stay null in the row.
    for (const auto &[field, value] : values)
        row[table.fieldIndex(field)] = value;
    return row;
}

} // namespace

QString Collections::cashConcept(const QString &series, double number, const QString &clientName)
{
    QString s = series;
    // Only leading spaces go; for series "  A", number 15 and name "CLINICA" this gives "COBRO FRA
    // PEND A15 CLINICA".
    while (s.startsWith(QLatin1Char(' ')))
        s.remove(0, 1);
    return QStringLiteral("COBRO FRA PEND ") + s + wholeNumber(number) + QLatin1Char(' ') + clientName;
}

Collections::Result Collections::collect(Database &db, const Request &request, const QString &logWindow)
{
    // Validated before the transaction opens, so a refused request touches nothing.
    if (cents(request.amount) == 0)
        throw DatabaseError(OtherError, zeroAmountMessage()).setField(QStringLiteral("Importe"));
    if (!request.date.isValid())
        throw DatabaseError(OtherError, QStringLiteral("Fecha no válida")).setField(QStringLiteral("Fecha"));

    Transaction tx(db);
    // The invoice first, then its pending collection: the order deleting
    // an invoice takes them in.
    if (const auto seen = StoredRow::read(db, kPending, {QStringLiteral("_id")}, {request.pending}))
        lockInvoice(db, seen->asString(QStringLiteral("Serie")), seen->asFloat(QStringLiteral("Factura")));
    const auto pending = StoredRow::read(db, kPending, {QStringLiteral("_id")}, {request.pending}, true);
    // The pending collection can vanish between the two reads, for example when its invoice was
    // deleted, and is then refused.
    if (!pending)
        throw DatabaseError(OtherError, noPendingMessage());
    checkUnlocked(db, kPending, pending->rowId());

    std::optional<PaymentMethods::Method> method;
    // A method of 0 means none: no lookup and no cash movement.
    if (request.method != 0) {
        method = PaymentMethods::find(db, request.method);
        if (!method)
            throw DatabaseError(OtherError, unknownMethodMessage()).setField(QStringLiteral("Fpago"));
    }

    const QString series = pending->asString(QStringLiteral("Serie"));
    const double invoice = pending->asFloat(QStringLiteral("Factura"));
    const double client = pending->asFloat(QStringLiteral("Cliente"));
    // The client number is written as text in the collection and as the cash movement's account;
    // remove turns it back into a number.
    const QString clientText = wholeNumber(client);
    const qint64 amount = cents(request.amount);

    Result result;
    const TableDef &collections = *SchemaCatalog::instance().table(kCollections);
    // The key is taken inside the transaction, just before the insert that uses it.
    result.key = double(TableComponent::nextAutoIncrement(db, collections, QStringLiteral("Clave")));
    RowWriter(db, collections)
        .insert(rowOf(collections, {{QStringLiteral("Clave"), result.key},
                                    {QStringLiteral("Cliente"), clientText},
                                    {QStringLiteral("Serie"), series.isEmpty() ? QVariant() : QVariant(series)},
                                    {QStringLiteral("Factura"), invoice},
                                    {QStringLiteral("Concepto"), pending->asString(QStringLiteral("Descripcion")).left(30)},
                                    {QStringLiteral("Comentario"), request.comment.isEmpty() ? QVariant() : QVariant(request.comment.left(30))},
                                    {QStringLiteral("Fecha"), request.date},
                                    {QStringLiteral("Importe"), fromCents(amount)},
                                    {QStringLiteral("Fpago"), request.method}}));
    db.noteChanged(collections.sqlName());

    // Only a method found with its cash-book flag set writes an income; result.movement otherwise
    // stays 0.
    if (method && method->cashBook) {
        CashBook::Movement m;
        m.date = request.date;
        m.text = cashConcept(series, invoice, pending->asString(QStringLiteral("Nomcli")));
        m.debe = fromCents(amount);
        m.account = clientText;
        m.accountKind = QStringLiteral("C");
        m.method = request.method;
        m.kind = QStringLiteral("C");
        m.series = series;
        m.number = invoice;
        result.movement = CashBook::write(db, m);
    }

    // With 100.00 pending, collecting 40.00 leaves 6000 cents, stored as 60.00. Collecting 120.00
    // leaves -20.00 pending. Only exactly 0 cents deletes the row.
    const qint64 left = cents(pending->asFloat(QStringLiteral("Pendiente"))) - amount;
    if (left == 0) {
        // Logged before the delete, from the row as it was read.
        logDeletion(db, QStringLiteral("pen"), *pending, logWindow);
        db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(q(kPending), q(QStringLiteral("_id"))),
                {pending->rowId()});
        result.pendingDeleted = true;
    } else {
        db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                    .arg(q(kPending), q(QStringLiteral("Pendiente")), q(QStringLiteral("_id"))),
                {fromCents(left), pending->rowId()});
        result.pendingLeft = fromCents(left);
    }
    db.noteChanged(kPending);
    tx.commit();
    return result;
}

void Collections::remove(Database &db, double key, const QString &logWindow)
{
    Transaction tx(db);
    // Same order as collect: the invoice first, then the collection under a lock.
    if (const auto seen = StoredRow::read(db, kCollections, {QStringLiteral("Clave")}, {key}))
        lockInvoice(db, seen->asString(QStringLiteral("Serie")), seen->asFloat(QStringLiteral("Factura")));
    const auto collection = StoredRow::read(db, kCollections, {QStringLiteral("Clave")}, {key}, true);
    if (!collection)
        throw DatabaseError(OtherError, noCollectionMessage());
    checkUnlocked(db, kCollections, collection->rowId());

    const QString series = collection->asString(QStringLiteral("Serie"));
    const double invoice = collection->asFloat(QStringLiteral("Factura"));
    const QString clientText = collection->asString(QStringLiteral("Cliente")).trimmed();
    const double client = clientText.toDouble();
    const QString conceptText = collection->asString(QStringLiteral("Concepto")).trimmed();
    const QDate date = collection->value(QStringLiteral("Fecha")).toDate();
    const qint64 amount = cents(collection->asFloat(QStringLiteral("Importe")));

    // Its pending collection: the invoice's of that client, the one with
    // the same concept first.
    QVariantList params{client};
    QString where = q(QStringLiteral("Cliente")) + QStringLiteral(" = ? AND ")
        + textCondition(QStringLiteral("Serie"), series, params) + QStringLiteral(" AND ") + q(QStringLiteral("Factura"))
        + QStringLiteral(" = ?");
    params.append(invoice);
    // Candidates come in `Autonum` order, with `_id` breaking ties.
    QSqlQuery candidates = db.exec(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 ORDER BY %6, %1")
                                       .arg(q(QStringLiteral("_id")), q(QStringLiteral("Descripcion")),
                                            q(QStringLiteral("Pendiente")), q(kPending), where, q(QStringLiteral("Autonum"))),
                                   params);
    qint64 pendingId = 0;
    qint64 pendingAmount = 0;
    while (candidates.next()) {
        // The collection's concept is compared on its first 25 characters, the length a re-created
        // pending description is cut to.
        const bool sameConcept = candidates.value(1).toString().trimmed() == conceptText.left(25).trimmed();
        // The first candidate is kept unless a later one has the same concept; the first match
        // ends the loop. With candidates "A" and then a match, the match wins.
        if (pendingId == 0 || sameConcept) {
            pendingId = candidates.value(0).toLongLong();
            pendingAmount = cents(candidates.value(2).toDouble());
            if (sameConcept)
                break;
        }
    }
    // The query is finished before the next statements run on the same connection.
    candidates.finish();

    if (pendingId != 0) {
        checkUnlocked(db, kPending, pendingId);
        // Adds the amount back: 60.00 pending plus a 40.00 collection gives 100.00.
        db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                    .arg(q(kPending), q(QStringLiteral("Pendiente")), q(QStringLiteral("_id"))),
                {fromCents(pendingAmount + amount), pendingId});
    } else {
        // Re-created as it was when this collection deleted it.
        QVariantList sumParams{clientText};
        const QString sumWhere = q(QStringLiteral("Cliente")) + QStringLiteral(" = ? AND ")
            + textCondition(QStringLiteral("Serie"), series, sumParams) + QStringLiteral(" AND ")
            + q(QStringLiteral("Factura")) + QStringLiteral(" = ?");
        sumParams.append(invoice);
        // The collection being removed is still stored, so this sum includes it. A single 100.00
        // collection re-creates a row with total 100.00 and 100.00 pending. A NULL sum reads as 0.
        const double collected = db.scalar(QStringLiteral("SELECT SUM(%1) FROM %2 WHERE %3")
                                               .arg(q(QStringLiteral("Importe")), q(kCollections), sumWhere),
                                           sumParams)
                                     .toDouble();
        QDate invoiceDate = date;
        // Without a series the invoice is not looked up, and the collection's date serves as
        // invoice date and due date.
        if (!series.trimmed().isEmpty()) {
            const auto header = StoredRow::read(db, QStringLiteral("cabfra"), {QStringLiteral("SERIE"), QStringLiteral("Numfra")},
                                                {series, invoice}, false, {QStringLiteral("FECHA")});
            if (header && header->value(QStringLiteral("FECHA")).toDate().isValid())
                invoiceDate = header->value(QStringLiteral("FECHA")).toDate();
        }
        QString name;
        // The name is the clinic's `Razonsoc`, or `Nombre` when that is blank, upper-cased and cut
        // to 35 characters. When no name is found the field is NULL.
        if (const auto clinic = StoredRow::read(db, QStringLiteral("dentistas"), {QStringLiteral("Codigo")}, {client}, false,
                                                {QStringLiteral("Nombre"), QStringLiteral("Razonsoc")})) {
            name = clinic->asString(QStringLiteral("Razonsoc")).trimmed();
            if (name.isEmpty())
                name = clinic->asString(QStringLiteral("Nombre")).trimmed();
        }
        const TableDef &table = *SchemaCatalog::instance().table(kPending);
        const double autonum = double(TableComponent::nextAutoIncrement(db, table, QStringLiteral("Autonum")));
        RowWriter(db, table)
            .insert(rowOf(table, {{QStringLiteral("Autonum"), autonum},
                                  {QStringLiteral("Cliente"), client},
                                  {QStringLiteral("Nomcli"), name.isEmpty() ? QVariant() : QVariant(name.toUpper().left(35))},
                                  {QStringLiteral("Serie"), series.isEmpty() ? QVariant() : QVariant(series)},
                                  {QStringLiteral("Factura"), invoice},
                                  {QStringLiteral("Fechafra"), invoiceDate},
                                  {QStringLiteral("Vto"), invoiceDate},
                                  {QStringLiteral("Descripcion"), conceptText.isEmpty() ? QVariant() : QVariant(conceptText.left(25))},
                                  {QStringLiteral("Total"), fromCents(cents(collected))},
                                  {QStringLiteral("Pendiente"), fromCents(amount)}}));
    }
    db.noteChanged(kPending);

    // Its income in the cash book, the latest of the same day, client,
    // invoice and amount.
    QVariantList cashParams{QStringLiteral("C"), db.dialect().toEngine(FieldType::Date, date), clientText};
    // A movement counts as this collection's when its `Tipo` is "C", its date, account, series and
    // number match, and its `Debe` is within half a cent of the amount. The latest by `Autonum`
    // wins.
    const QString cashWhere = q(QStringLiteral("Tipo")) + QStringLiteral(" = ? AND ") + q(QStringLiteral("Fecha"))
        + QStringLiteral(" = ? AND ") + q(QStringLiteral("Cuenta")) + QStringLiteral(" = ? AND ")
        + textCondition(QStringLiteral("Serie"), series, cashParams) + QStringLiteral(" AND ") + q(QStringLiteral("Numero"))
        + QStringLiteral(" = ? AND ABS(") + q(QStringLiteral("Debe")) + QStringLiteral(" - ?) < 0.005");
    cashParams.append(invoice);
    cashParams.append(fromCents(amount));
    const QVariant movement = db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 DESC LIMIT 1")
                                            .arg(q(QStringLiteral("_id")), q(kCash), cashWhere, q(QStringLiteral("Autonum"))),
                                        cashParams);
    // When no movement matches, none is deleted, and the collection is still removed.
    if (movement.isValid() && !movement.isNull()) {
        checkUnlocked(db, kCash, movement.toLongLong());
        db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(q(kCash), q(QStringLiteral("_id"))), {movement});
        db.noteChanged(kCash);
    }

    // Logged before the delete, from the row as read under the lock.
    logDeletion(db, QStringLiteral("cob"), *collection, logWindow);
    db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(q(kCollections), q(QStringLiteral("_id"))),
            {collection->rowId()});
    db.noteChanged(kCollections);
    tx.commit();
}

std::optional<qint64> Collections::pendingOfInvoice(Database &db, const QString &series, double number)
{
    QVariantList params;
    // An empty series matches NULL; the first row by `Autonum`, then `_id`, is returned.
    const QString where = textCondition(QStringLiteral("Serie"), series, params) + QStringLiteral(" AND ")
        + q(QStringLiteral("Factura")) + QStringLiteral(" = ?");
    params.append(number);
    const QVariant id = db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4, %1 LIMIT 1")
                                      .arg(q(QStringLiteral("_id")), q(kPending), where, q(QStringLiteral("Autonum"))),
                                  params);
    if (!id.isValid() || id.isNull())
        return std::nullopt;
    return id.toLongLong();
}

double Collections::balance(Database &db, std::optional<double> clinic)
{
    // With no rows, SUM is NULL and the balance reads as 0.
    QString sql = QStringLiteral("SELECT SUM(%1) FROM %2").arg(q(QStringLiteral("Pendiente")), q(kPending));
    QVariantList params;
    if (clinic) {
        sql += QStringLiteral(" WHERE %1 = ?").arg(q(QStringLiteral("Cliente")));
        params.append(*clinic);
    }
    return double(DocumentTotals::rnd2(db.scalar(sql, params).toDouble()));
}

void Collections::installPendingRules(TableComponent &cursor)
{
    cursor.addBeforePost([](TableComponent &t) {
        // Edits keep their number; an insert's proposed `Autonum` is always overwritten.
        if (t.state() != TableComponent::State::Insert)
            return;
        const TableDef &table = *SchemaCatalog::instance().table(kPending);
        t.setValue(QStringLiteral("Autonum"),
                   double(TableComponent::nextAutoIncrement(t.database(), table, QStringLiteral("Autonum"))));
    });
}

} // namespace molvar
