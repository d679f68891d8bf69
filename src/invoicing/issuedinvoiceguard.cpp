/*
 * Keeps the header of an invoice that has a registration record from changing in the covered
 * fields. beforePost() finds the row's stored key by its row id and asks isLocked(). It then reads
 * the stored row for update and compares each covered field through changedFields() and
 * sameValue(), throwing on a difference. install() attaches beforePost() to the cursors of every
 * catalog component over `cabfra`, and edits are the only posts it checks.
 */
#include "issuedinvoiceguard.h"

#include "componentcatalog.h"
#include "componentdef.h"
#include "database.h"
#include "databaseerror.h"
#include "datamodule.h"
#include "dialect.h"
#include "documenttotals.h"
#include "invoiceregistry.h"
#include "record.h"
#include "storedrow.h"
#include "tablecomponent.h"

#include <QDate>
#include <QSqlQuery>

namespace molvar {

namespace {

const QString kSeries = QStringLiteral("SERIE");
const QString kNumber = QStringLiteral("Numfra");

// Scales the result of rnd2 by 100 and rounds it to a whole number. Two amounts are therefore
// equal when they give the same count of cents.
qint64 cents(double amount)
{
    return qRound64(double(DocumentTotals::rnd2(amount)) * 100.0);
}

// An invalid and a null value both count as empty. The kind of comparison comes from the non-empty
// side, or from `b` when both are empty. Dates compare by day only, so a changed time in a
// date-time is not a change. For numbers, empty counts as 0, so null against 0.00 is equal.
// Anything else compares as trimmed text, so null, "" and "  " are all equal.
bool sameValue(const QVariant &a, const QVariant &b)
{
    const bool aEmpty = !a.isValid() || a.isNull();
    const bool bEmpty = !b.isValid() || b.isNull();
    const int type = aEmpty ? b.typeId() : a.typeId();
    if (type == QMetaType::QDate || type == QMetaType::QDateTime)
        return aEmpty == bEmpty && (aEmpty || a.toDate() == b.toDate());
    if (type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Float)
        return cents(aEmpty ? 0.0 : a.toDouble()) == cents(bEmpty ? 0.0 : b.toDouble());
    return (aEmpty ? QString() : a.toString().trimmed()) == (bEmpty ? QString() : b.toString().trimmed());
}

} // namespace

const QStringList &IssuedInvoiceGuard::coveredFields()
{
    // The list is built once. Its order decides which field changedFields() reports first, and so
    // which field the error names.
    static const QStringList fields = {
        kSeries, kNumber, QStringLiteral("FECHA"), QStringLiteral("Tipofra"),
        QStringLiteral("Dentista"), QStringLiteral("Cif"), QStringLiteral("Razonsoc"),
        QStringLiteral("IMPORTE"), QStringLiteral("DTO"), QStringLiteral("IVA"), QStringLiteral("Irpf"),
        QStringLiteral("base0"), QStringLiteral("base1"), QStringLiteral("base2"), QStringLiteral("base3"),
        QStringLiteral("iva1"), QStringLiteral("iva2"), QStringLiteral("iva3"),
        QStringLiteral("re1"), QStringLiteral("re2"), QStringLiteral("re3"),
    };
    return fields;
}

bool IssuedInvoiceGuard::isCovered(const QString &field)
{
    // The match ignores case, so "iva" is covered like "IVA".
    return coveredFields().contains(field, Qt::CaseInsensitive);
}

bool IssuedInvoiceGuard::isLocked(Database &db, const QString &series, double number)
{
    // An annulled invoice stays locked as well as a registered one.
    return InvoiceRegistry::isRegistered(db, series, number) || InvoiceRegistry::isAnnulled(db, series, number);
}

QStringList IssuedInvoiceGuard::changedFields(const Record &stored, const Record &edited)
{
    QStringList changed;
    for (const QString &field : coveredFields()) {
        if (!sameValue(stored.value(field), edited.value(field)))
            changed.append(field);
    }
    return changed;
}

void IssuedInvoiceGuard::beforePost(TableComponent &header)
{
    // Inserts and every state other than Edit pass unchecked.
    if (header.state() != TableComponent::State::Edit)
        return;
    Database &db = header.database();
    const Record &edited = header.record();
    // The row as stored, by its identity: the edit may be changing its key.
    QVariantList key;
    {
        // Only the first row found is kept. The loop still drains the query, and finish() releases
        // it before the next statement runs.
        QSqlQuery row = db.exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ?")
                                    .arg(Dialect::quote(kSeries), Dialect::quote(kNumber), Dialect::quote(QStringLiteral("cabfra")),
                                         Dialect::quote(rowIdColumn())),
                                {edited.rowId()});
        while (row.next()) {
            if (key.isEmpty())
                key = {row.value(0).toString().trimmed(), row.value(1).toDouble()};
        }
        row.finish();
    }
    // A row no longer stored, or an invoice without a record, passes.
    if (key.isEmpty() || !isLocked(db, key.at(0).toString(), key.at(1).toDouble()))
        return;
    // The stored key is read again for update. If that row has gone since the first read, the post
    // is let through.
    const auto stored = StoredRow::read(db, QStringLiteral("cabfra"), {kSeries, kNumber}, key, true);
    if (!stored)
        return;
    const QStringList changed = changedFields(*stored, edited);
    // Only the first changed field is set on the error, and the post is refused.
    if (!changed.isEmpty())
        throw DatabaseError(OtherError, lockedMessage()).setField(changed.first());
}

void IssuedInvoiceGuard::install(DataModule &module)
{
    // Each component whose table is `cabfra`, in any case, gets a cursor setup. That setup adds
    // beforePost() to every cursor the module builds for it.
    for (const ComponentDef &c : ComponentCatalog::instance().components()) {
        if (c.table.compare(QLatin1String("cabfra"), Qt::CaseInsensitive) == 0)
            module.addCursorSetup(c.name, [](TableComponent &cursor) { cursor.addBeforePost(&IssuedInvoiceGuard::beforePost); });
    }
}

} // namespace molvar
