/*
 * Reads the lookups that the expense code needs. Single rows come from `proveedores`, `fpago`,
 * `conceptosgi` and `cuentas` through StoredRow::read. There are also the lowest and highest
 * `Codigo` of concepts and suppliers, and the concepts listed in code order.
 */
#include "expenselookups.h"

#include "database.h"
#include "dialect.h"
#include "record.h"
#include "storedrow.h"

#include <QSqlQuery>

namespace molvar {

namespace {

// The aggregate name is spliced in as text; callers here pass only "MIN" or "MAX". On an empty
// table the aggregate is null.
QVariant codeBound(Database &db, const char *aggregate, const QString &table)
{
    return db.scalar(QStringLiteral("SELECT %1(%2) FROM %3")
                         .arg(QString::fromLatin1(aggregate), Dialect::quote(QStringLiteral("Codigo")), Dialect::quote(table)));
}

double conceptBound(Database &db, const char *aggregate)
{
    const QVariant v = codeBound(db, aggregate, QStringLiteral("conceptosgi"));
    // A null bound becomes 0, so with no concepts lastConcept is 0 and the next code is 1.
    return v.isNull() ? 0.0 : v.toDouble();
}

} // namespace

QString ExpenseLookups::supplierCode(double code)
{
    // Supplier codes are looked up as text with no decimals: 17.0 becomes "17".
    return QString::number(code, 'f', 0);
}

std::optional<Record> ExpenseLookups::supplier(Database &db, double code)
{
    // Only the code, name and account columns are read.
    return StoredRow::read(db, QStringLiteral("proveedores"), {QStringLiteral("Codigo")}, {supplierCode(code)}, false,
                           {QStringLiteral("Codigo"), QStringLiteral("Nombre"), QStringLiteral("Contable")});
}

std::optional<Record> ExpenseLookups::paymentMethod(Database &db, double code)
{
    return StoredRow::read(db, QStringLiteral("fpago"), {QStringLiteral("Codigo")}, {code});
}

std::optional<Record> ExpenseLookups::expenseConcept(Database &db, double code)
{
    return StoredRow::read(db, QStringLiteral("conceptosgi"), {QStringLiteral("Codigo")}, {code});
}

std::optional<Record> ExpenseLookups::account(Database &db, const QString &code)
{
    const QString typed = code.trimmed();
    // A blank code is refused without querying.
    if (typed.isEmpty())
        return std::nullopt;
    return StoredRow::read(db, QStringLiteral("cuentas"), {QStringLiteral("CODIGO")}, {typed});
}

double ExpenseLookups::firstConcept(Database &db)
{
    return conceptBound(db, "MIN");
}

double ExpenseLookups::lastConcept(Database &db)
{
    return conceptBound(db, "MAX");
}

QList<QPair<double, QString>> ExpenseLookups::concepts(Database &db)
{
    QList<QPair<double, QString>> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT \"Codigo\", \"Des\" FROM \"conceptosgi\" ORDER BY \"Codigo\""));
    while (q.next())
        out.append({q.value(0).toDouble(), q.value(1).toString()});
    return out;
}

QString ExpenseLookups::firstSupplier(Database &db)
{
    // Returned as text, with no 0 default as the concept bounds have.
    return codeBound(db, "MIN", QStringLiteral("proveedores")).toString();
}

QString ExpenseLookups::lastSupplier(Database &db)
{
    return codeBound(db, "MAX", QStringLiteral("proveedores")).toString();
}

} // namespace molvar
