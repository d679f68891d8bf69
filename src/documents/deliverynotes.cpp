/*
 * Handles the state changes of delivery notes, driven by the letter in Marca and by Factura, where
 * a value of 0 means not invoiced. Mark N is open; S is closed, and both S and F are read-only.
 * close() and reopen() edit the caller's component and post it, cancelling the edit if anything
 * fails. remove() deletes the lines and the header in one transaction. The batch summary is built
 * from caracprote1 and stored in mlotes.
 */
#include "deliverynotes.h"

#include "database.h"
#include "databaseerror.h"
#include "dialect.h"
#include "documentkind.h"
#include "documentlines.h"
#include "record.h"
#include "tablecomponent.h"
#include "transaction.h"

#include <QDate>
#include <QSqlQuery>

namespace molvar {

namespace {

const QString kSeries = QStringLiteral("Serie");
const QString kNumber = QStringLiteral("Albaran");
const QString kMark = QStringLiteral("Marca");

QString q(const QString &identifier)
{
    return Dialect::quote(identifier);
}

QString markOf(const Record &note)
{
    // The mark is trimmed and upper-cased, so " s" counts as S.
    return note.asString(kMark).trimmed().toUpper();
}

bool notInvoiced(const Record &note)
{
    return note.asFloat(QStringLiteral("Factura")) == 0;
}

void editIfBrowsing(TableComponent &notes)
{
    if (notes.state() == TableComponent::State::Browse)
        notes.edit();
}

} // namespace

bool DeliveryNotes::canClose(const Record &note)
{
    return markOf(note) == QLatin1String("N") && notInvoiced(note);
}

bool DeliveryNotes::canReopen(const Record &note)
{
    // Reopening and invoicing share the same condition: a closed note that is not invoiced.
    return markOf(note) == QLatin1String("S") && notInvoiced(note);
}

bool DeliveryNotes::canInvoice(const Record &note)
{
    return markOf(note) == QLatin1String("S") && notInvoiced(note);
}

bool DeliveryNotes::isReadOnly(const Record &note)
{
    const QString mark = markOf(note);
    // Any other mark, including N or an empty one, leaves the note writable.
    return mark == QLatin1String("S") || mark == QLatin1String("F");
}

void DeliveryNotes::close(TableComponent &notes, CloseFrom from)
{
    // A component already editing or inserting keeps its state, and the new values join its
    // pending changes.
    editIfBrowsing(notes);
    try {
        const QDate today = QDate::currentDate();
        notes.setValue(QStringLiteral("Fechafab"), today);
        // Fechafab is always stamped with today's date, while Fc is only set when the close comes
        // from the editor.
        if (from == CloseFrom::Editor)
            notes.setValue(QStringLiteral("Fc"), today);
        notes.setValue(kMark, QStringLiteral("S"));
        notes.post();
    } catch (...) {
        // The pending edit is discarded before the exception is passed on.
        notes.cancel();
        throw;
    }
}

void DeliveryNotes::reopen(TableComponent &notes)
{
    editIfBrowsing(notes);
    try {
        // Reopening clears the closing date to null.
        notes.setValue(QStringLiteral("Fechafab"), QVariant());
        notes.setValue(kMark, QStringLiteral("N"));
        notes.post();
    } catch (...) {
        notes.cancel();
        throw;
    }
}

DeliveryNotes::RemoveResult DeliveryNotes::remove(Database &db, const QString &series, double number,
                                                  const QString &logWindow)
{
    const DocumentKind &kind = DocumentKind::note();
    Transaction tx(db);
    // Every early return leaves the Transaction uncommitted, so its destructor rolls back.
    const auto header = DocumentLines::lockHeader(kind, db, series, number);
    if (!header)
        return RemoveResult::NotFound;
    // An invoiced note is never deleted, whatever its mark.
    if (!notInvoiced(*header))
        return RemoveResult::Invoiced;

    // The lines go before the header. If the header removal then fails, the deleted lines are
    // rolled back as well.
    DocumentLines::removeAll(kind, db, series, number, true);
    if (!DocumentLines::removeHeader(kind, db, series, number, logWindow))
        return RemoveResult::NotFound;
    tx.commit();
    return RemoveResult::Removed;
}

QString DeliveryNotes::batchSummary(Database &db, const QString &series, double number)
{
    // The records in line order, and in each line in the order they were
    // added.
    QSqlQuery records = db.exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? AND %5 = ? ORDER BY %6, %7 LIMIT 16")
                                    .arg(q(QStringLiteral("Descripcion")), q(QStringLiteral("Lote")),
                                         q(QStringLiteral("caracprote1")), q(kSeries), q(QStringLiteral("Numfra")),
                                         q(QStringLiteral("nlinea")), q(QStringLiteral("_id"))),
                                {series, number});
    QString summary;
    while (records.next()) {
        const QString batch = records.value(1).toString();
        if (batch.isEmpty())
            continue;
        // Each record adds text such as "Tornillo (Lote:A12).", with no separator between records.
        summary += records.value(0).toString() + QStringLiteral(" (Lote:") + batch + QStringLiteral(").");
    }
    return summary;
}

void DeliveryNotes::storeBatchSummary(TableComponent &notes)
{
    // The summary is read from the stored records before the note is put into edit.
    const QString summary = batchSummary(notes.database(), notes.asString(kSeries), notes.asFloat(kNumber));
    editIfBrowsing(notes);
    // An empty summary is stored as null rather than as an empty string.
    notes.setValue(QStringLiteral("mlotes"), summary.isEmpty() ? QVariant() : QVariant(summary));
    notes.post();
}

} // namespace molvar
