/*
 * Keeps the expense invoices in fraprov and the payables they give rise to in pendientep in step.
 * save() reads the stored row and asks payablesDiffer() whether the payables must be rebuilt. It
 * then refuses the change if hasPayments() finds a payment in cobrosp or pendientep, removes the
 * old payables, computes the new ones through payablesOf(), termsOf() and
 * SupplierInstalments::split(), writes them, and finally posts the invoice, all inside one
 * transaction. install() hooks deletePayablesOf() into the fpro cursors so that deletions pass the
 * same payment check. The anonymous helpers hold the table names, the quoting and the comparison
 * in cents.
 */
#include "supplierinvoices.h"

#include "database.h"
#include "databaseerror.h"
#include "datamodule.h"
#include "dialect.h"
#include "documenttotals.h"
#include "expenselookups.h"
#include "record.h"
#include "storedrow.h"
#include "tablecomponent.h"
#include "transaction.h"

#include <QSqlQuery>

namespace molvar {

namespace {

const QString kInvoices = QStringLiteral("fraprov");
const QString kPayables = QStringLiteral("pendientep");
const QString kPayments = QStringLiteral("cobrosp");

QString q(const QString &identifier)
{
    return Dialect::quote(identifier);
}

qint64 cents(double amount)
{
    // Amounts are compared as whole cents after rnd2, rather than as raw doubles.
    return qint64(DocumentTotals::rnd2(amount) * 100);
}

QString numberOf(const Record &invoice)
{
    return invoice.asString(QStringLiteral("FACTURA")).trimmed();
}

bool ticked(const Record &invoice)
{
    // The tick is stored as "N", read regardless of case and surrounding spaces.
    return invoice.asString(QStringLiteral("Pagada")).trimmed().toUpper() == QLatin1String("N");
}

// Whether the invoice as stored and as it is now give different payables.
bool payablesDiffer(const Record &before, const Record &now)
{
    for (const char *field : {"PROVEEDOR", "Fpago"}) {
        if (before.asFloat(QString::fromLatin1(field)) != now.asFloat(QString::fromLatin1(field)))
            return true;
    }
    for (const char *field : {"FECHA", "Vto"}) {
        if (before.asDate(QString::fromLatin1(field)) != now.asDate(QString::fromLatin1(field)))
            return true;
    }
    return numberOf(before) != numberOf(now) || ticked(before) != ticked(now)
        || cents(SupplierInvoices::totalOf(before)) != cents(SupplierInvoices::totalOf(now));
}

void deletePayables(Database &db, double supplier, const QString &number)
{
    // Deletes by supplier and number alone, whichever invoice wrote the rows, so callers first ask
    // otherInvoiceWith() whether another invoice still shares them.
    db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ?")
                .arg(q(kPayables), q(QStringLiteral("Proveedor")), q(QStringLiteral("Factura"))),
            {supplier, number});
    db.noteChanged(kPayables);
}

// Another invoice (not the row `rowId`) of the supplier with the number.
bool otherInvoiceWith(Database &db, double supplier, const QString &number, qint64 rowId)
{
    // The row itself is excluded by its _id so that an invoice never counts as its own duplicate.
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND %3 = ? AND %4 <> ?")
                         .arg(q(kInvoices), q(QStringLiteral("PROVEEDOR")), q(QStringLiteral("FACTURA")),
                              q(QStringLiteral("_id"))),
                     {supplier, number, rowId})
               .toLongLong()
        > 0;
}

} // namespace

void SupplierInvoices::install(DataModule &module)
{
    module.addCursorSetup(QStringLiteral("fpro"), [](TableComponent &invoices) {
        // Every deletion through an fpro cursor first checks for payments and removes the
        // invoice's payables.
        invoices.addBeforeDelete(&SupplierInvoices::deletePayablesOf);
    });
}

double SupplierInvoices::nextEntry(Database &db)
{
    const QVariant last = db.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(q(QStringLiteral("Orden")), q(kInvoices)));
    // MAX over an empty table is NULL, so the first entry number is 1.
    return (last.isNull() ? 0.0 : last.toDouble()) + 1;
}

void SupplierInvoices::appendNew(TableComponent &invoices, const Record &parameters, double supplier, const QDate &today)
{
    // The number is proposed outside any transaction; save() checks it again before writing.
    const double entry = nextEntry(invoices.database());
    invoices.append();
    invoices.setValue(QStringLiteral("Orden"), entry);
    for (const char *field : {"FECHA", "Fechafra", "Vto"})
        invoices.setValue(QString::fromLatin1(field), today);
    invoices.setValue(QStringLiteral("Grupo"), 1.0);
    invoices.setValue(QStringLiteral("PROVEEDOR"), supplier);
    const bool hasParameters = parameters.isValid();
    // Without valid company parameters, every rate starts at 0.
    const auto parameter = [&](const char *name) {
        return hasParameters ? parameters.asFloat(QString::fromLatin1(name)) : 0.0;
    };
    // The invoice's VAT fields take the parameters Ivan, Ivar and Ivas in that order, while the
    // surcharge fields share their names with the parameters.
    invoices.setValue(QStringLiteral("Iva1"), parameter("Ivan"));
    invoices.setValue(QStringLiteral("Iva2"), parameter("Ivar"));
    invoices.setValue(QStringLiteral("Iva3"), parameter("Ivas"));
    for (const char *field : {"Re1", "Re2", "Re3"})
        invoices.setValue(QString::fromLatin1(field), parameter(field));
    invoices.setValue(QStringLiteral("Pagada"), QStringLiteral("N"));
}

double SupplierInvoices::totalOf(const Record &invoice)
{
    DocumentTotals::SupplierInvoiceInput in;
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        in.base[i] = invoice.asFloat(QStringLiteral("Base") + n);
        in.cuotai[i] = invoice.asFloat(QStringLiteral("Cuotai") + n);
        in.cuotar[i] = invoice.asFloat(QStringLiteral("Cuotar") + n);
    }
    in.baseexe = invoice.asFloat(QStringLiteral("Baseexe"));
    in.retencion = invoice.asFloat(QStringLiteral("Retencion"));
    DocumentTotals::SupplierInvoiceAmounts out;
    DocumentTotals::computeSupplierInvoice(in, out);
    // An absent totalfra is taken as 0.
    return out.totalfra.value_or(0.0);
}

std::optional<SupplierInstalments::Terms> SupplierInvoices::termsOf(Database &db, double supplier, double method)
{
    // Method 0 means that no method is given. The supplier must also exist, although none of its
    // fields is read.
    if (method == 0)
        return std::nullopt;
    if (!ExpenseLookups::supplier(db, supplier))
        return std::nullopt;
    const auto found = ExpenseLookups::paymentMethod(db, method);
    if (!found)
        return std::nullopt;
    SupplierInstalments::Terms terms;
    terms.type = found->asString(QStringLiteral("Tipo"));
    terms.fixedAmount = found->asFloat(QStringLiteral("Importefijo"));
    terms.days = found->asFloat(QStringLiteral("Dias"));
    for (int i = 0; i < 5; ++i) {
        terms.percentages[i] = found->asFloat(QStringLiteral("Porcenapla%1").arg(i + 1));
        terms.percentageDays[i] = found->asFloat(QStringLiteral("Diasapla%1").arg(i + 1));
    }
    terms.instalments = found->asFloat(QStringLiteral("Plazos"));
    return terms;
}

QList<SupplierInstalments::Instalment> SupplierInvoices::payablesOf(Database &db, const Record &invoice)
{
    const QString number = numberOf(invoice);
    // A number that is blank once trimmed, or an invoice that is not ticked, gives no payables at
    // all.
    if (!ticked(invoice) || number.isEmpty())
        return {};
    SupplierInstalments::Invoice in;
    in.total = totalOf(invoice);
    in.entryDate = invoice.asDate(QStringLiteral("FECHA"));
    in.dueDate = invoice.asDate(QStringLiteral("Vto"));
    in.number = invoice.asString(QStringLiteral("FACTURA"));
    return SupplierInstalments::split(
        in, termsOf(db, invoice.asFloat(QStringLiteral("PROVEEDOR")), invoice.asFloat(QStringLiteral("Fpago"))));
}

bool SupplierInvoices::hasPayments(Database &db, double supplier, const QString &number)
{
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND %3 = ?")
                      .arg(q(kPayments), q(QStringLiteral("Proveedor")), q(QStringLiteral("Factura"))),
                  {supplier, number})
            .toLongLong()
        > 0)
        return true;
    QSqlQuery payables = db.exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? AND %5 = ?")
                                     .arg(q(QStringLiteral("Importe")), q(QStringLiteral("Pendiente")), q(kPayables),
                                          q(QStringLiteral("Proveedor")), q(QStringLiteral("Factura"))),
                                 {supplier, number});
    bool paid = false;
    while (payables.next())
        paid = paid || cents(payables.value(0).toDouble()) != cents(payables.value(1).toDouble());
    payables.finish();
    return paid;
}

void SupplierInvoices::save(TableComponent &invoices)
{
    const TableComponent::State state = invoices.state();
    // Any other state, such as browsing, has nothing to post.
    if (state != TableComponent::State::Insert && state != TableComponent::State::Edit)
        return;
    Database &db = invoices.database();
    Transaction tx(db);

    std::optional<Record> before;
    if (state == TableComponent::State::Edit)
        before = StoredRow::read(db, kInvoices, {QStringLiteral("_id")}, {invoices.record().rowId()}, true);
    else if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(q(kInvoices), q(QStringLiteral("Orden"))),
                       {invoices.asFloat(QStringLiteral("Orden"))})
                 .toLongLong()
             > 0)
        // Another workstation took the proposed entry number meanwhile;
        // here, inside the write transaction, no other can take the next.
        invoices.setValue(QStringLiteral("Orden"), nextEntry(db));

    const Record now = invoices.record();
    // A new invoice always has its payables built; an edit rebuilds them only when a field that
    // shapes them changed.
    if (!before || payablesDiffer(*before, now)) {
        const double supplier = now.asFloat(QStringLiteral("PROVEEDOR"));
        const QString number = now.asString(QStringLiteral("FACTURA"));
        // Old payables exist only under a non-blank old number. A payment on them blocks any
        // change that would rebuild them, even one that keeps the same supplier and number.
        if (before && !numberOf(*before).isEmpty()) {
            const double oldSupplier = before->asFloat(QStringLiteral("PROVEEDOR"));
            const QString oldNumber = before->asString(QStringLiteral("FACTURA"));
            if (hasPayments(db, oldSupplier, oldNumber))
                throw DatabaseError(OtherError, paidChangeMessage());
            // Payables still shared with another invoice of the same supplier and number are left
            // in place.
            if (!otherInvoiceWith(db, oldSupplier, oldNumber, now.rowId()))
                deletePayables(db, oldSupplier, oldNumber);
        }
        const QList<SupplierInstalments::Instalment> payables = payablesOf(db, now);
        if (!payables.isEmpty()) {
            // The duplicate number is refused only when payables would be written; an unticked or
            // unnumbered invoice may share a number.
            if (otherInvoiceWith(db, supplier, number, now.rowId()))
                throw DatabaseError(OtherError, duplicateMessage(number.trimmed()));
            // The new supplier and number may already have payments from another source, which
            // would be mixed with the new payables.
            if (hasPayments(db, supplier, number))
                throw DatabaseError(OtherError, paidChangeMessage());
            // Payables left under this number by an invoice deleted long
            // ago would be counted with the new ones.
            deletePayables(db, supplier, number);
            TableComponent out(db, kPayables);
            out.setPageSize(2);
            out.open();
            for (const SupplierInstalments::Instalment &p : payables) {
                out.append();
                out.setValue(QStringLiteral("Proveedor"), supplier);
                out.setValue(QStringLiteral("Factura"), number);
                out.setValue(QStringLiteral("Concepto"), p.description);
                out.setValue(QStringLiteral("Importe"), p.amount);
                out.setValue(QStringLiteral("Pendiente"), p.amount);
                out.setValue(QStringLiteral("Fechafac"), now.value(QStringLiteral("FECHA")));
                // An invalid due date is stored as null.
                out.setValue(QStringLiteral("Vto"), p.due.isValid() ? QVariant(p.due) : QVariant());
                out.post();
            }
        }
    }
    // The invoice is posted after its payables and before the commit, so a throw at any point
    // above skips the commit.
    invoices.post();
    tx.commit();
}

void SupplierInvoices::deletePayablesOf(TableComponent &invoices)
{
    const Record &invoice = invoices.record();
    const QString number = invoice.asString(QStringLiteral("FACTURA"));
    // A blank number has no payables to check or remove.
    if (number.trimmed().isEmpty())
        return;
    Database &db = invoices.database();
    const double supplier = invoice.asFloat(QStringLiteral("PROVEEDOR"));
    // The refusal comes before anything is deleted, so a paid invoice keeps its payables.
    if (hasPayments(db, supplier, number))
        throw DatabaseError(OtherError, paidDeleteMessage());
    if (!otherInvoiceWith(db, supplier, number, invoice.rowId()))
        deletePayables(db, supplier, number);
}

} // namespace molvar
