/*
 * Turns a JSON object of supplier-invoice fields into a stored invoice. add checks every key
 * against the `fraprov` definition and converts each value with fieldValue before any write. Then,
 * in one transaction, it appends an invoice with SupplierInvoices::appendNew defaults, lays the
 * given values over them, and checks and fills supplier, payment method, concept, account and
 * quotas. Finally it saves through SupplierInvoices::save. Each refusal throws DatabaseError
 * through refuse, before the commit.
 */
#include "expenseintake.h"

#include "database.h"
#include "databaseerror.h"
#include "documentparameters.h"
#include "documenttotals.h"
#include "expenselookups.h"
#include "fielddef.h"
#include "record.h"
#include "supplierinvoices.h"
#include "tablecomponent.h"
#include "tabledef.h"
#include "transaction.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace molvar {

namespace {

// Marked noreturn so callers such as the `wrong` lambda need no value after it.
[[noreturn]] void refuse(const QString &message)
{
    throw DatabaseError(OtherError, message);
}

// The value is wrapped in a one-element array so any JSON value, not only objects, can be
// serialized; the brackets are then cut, so "abc" shows as "\"abc\"" and 12 as "12".
QString jsonText(const QJsonValue &value)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

QVariant fieldValue(const FieldDef &field, const QJsonValue &value)
{
    const auto wrong = [&]() -> QVariant {
        refuse(QStringLiteral("Valor no válido para %1: %2").arg(field.name, jsonText(value)));
    };
    // A JSON null is accepted for any field type and stores an empty value.
    if (value.isNull())
        return QVariant();
    switch (field.type) {
    case FieldType::Text:
        if (value.isString())
            return value.toString();
        // A number given for a text field keeps up to 15 significant digits: 12.5 becomes "12.5",
        // 1e20 becomes "1e+20".
        if (value.isDouble())
            return QString::number(value.toDouble(), 'g', 15);
        return wrong();
    case FieldType::Float:
        if (value.isDouble())
            return value.toDouble();
        if (value.isString()) {
            bool ok = false;
            // Numeric strings are accepted after trimming: " 3.5 " gives 3.5, while "3,5" does not
            // parse and is refused.
            const double d = value.toString().trimmed().toDouble(&ok);
            if (ok)
                return d;
        }
        return wrong();
    case FieldType::Date: {
        // Only ISO date strings such as "2020-01-31" pass; a non-string converts to no date and is
        // refused.
        const QDate d = QDate::fromString(value.toString(), Qt::ISODate);
        return d.isValid() ? QVariant(d) : wrong();
    }
    case FieldType::Boolean:
        // Booleans need JSON true or false; "S" or 1 is refused.
        return value.isBool() ? QVariant(value.toBool()) : wrong();
    default:
        return wrong();
    }
}

QString whole(double value)
{
    return QString::number(value, 'f', 0);
}

} // namespace

double ExpenseIntake::add(Database &db, const QByteArray &json)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // The parser's offset is reported so the sender can find the bad spot.
    if (parseError.error != QJsonParseError::NoError)
        refuse(QStringLiteral("JSON no válido: %1 (posición %2)").arg(parseError.errorString()).arg(parseError.offset));
    if (!document.isObject())
        refuse(QStringLiteral("JSON no válido: se espera un objeto con los campos de la factura"));
    const QJsonObject root = document.object();

    // The cursor is opened before the transaction only to reach the table definition for checking
    // the keys.
    TableComponent invoices(db, QStringLiteral("fraprov"));
    invoices.setPageSize(2);
    invoices.open();
    const TableDef &table = invoices.table();

    QList<std::pair<QString, QVariant>> given;
    for (auto it = root.begin(); it != root.end(); ++it) {
        const FieldDef *field = table.field(it.key());
        if (!field)
            refuse(QStringLiteral("Campo desconocido: %1").arg(it.key()));
        // The entry number is given by the save itself, so the JSON may not set it.
        if (field->name == QLatin1String("Orden"))
            refuse(QStringLiteral("El número de apunte (Orden) lo da la factura al guardarse"));
        // The stored name from the definition is kept, not the key as written, so later lookups by
        // name find it.
        given.append({field->name, fieldValue(*field, it.value())});
    }
    // Checks presence, not value: a key given as null still counts as given and keeps its default
    // from being filled.
    const auto isGiven = [&](const QString &name) {
        return std::any_of(given.cbegin(), given.cend(), [&](const auto &g) { return g.first == name; });
    };

    Transaction tx(db);
    SupplierInvoices::appendNew(invoices, DocumentParameters::read(db), 0);
    // Given values override every default appendNew set.
    for (const auto &[name, value] : std::as_const(given))
        invoices.setValue(name, value);
    // These four texts are trimmed and upper-cased, so " s " in `Pagada` becomes "S".
    for (const char *field : {"FACTURA", "Des", "Contable", "Pagada"})
        invoices.setValue(QString::fromLatin1(field), invoices.asString(QString::fromLatin1(field)).trimmed().toUpper());
    // Anything but "S", empty included, becomes "N".
    if (invoices.asString(QStringLiteral("Pagada")) != QLatin1String("S"))
        invoices.setValue(QStringLiteral("Pagada"), QStringLiteral("N"));

    const double supplierCode = invoices.asFloat(QStringLiteral("PROVEEDOR"));
    const auto supplier = ExpenseLookups::supplier(db, supplierCode);
    if (!supplier)
        refuse(QStringLiteral("Proveedor no existe: %1").arg(whole(supplierCode)));
    // The supplier's name is always taken from the supplier record, even when the JSON gave one.
    invoices.setValue(QStringLiteral("Nompro"), supplier->asString(QStringLiteral("Nombre")));
    // The supplier's account fills `Contable` only when the JSON left it out and the supplier has
    // a non-blank one.
    if (!isGiven(QStringLiteral("Contable")) && !supplier->asString(QStringLiteral("Contable")).trimmed().isEmpty())
        invoices.setValue(QStringLiteral("Contable"), supplier->asString(QStringLiteral("Contable")));

    const double method = invoices.asFloat(QStringLiteral("Fpago"));
    // Method 0 means none and is not looked up.
    if (method != 0 && !ExpenseLookups::paymentMethod(db, method))
        refuse(QStringLiteral("Forma de pago inexistente: %1").arg(whole(method)));
    const double group = invoices.asFloat(QStringLiteral("Grupo"));
    const auto groupRecord = ExpenseLookups::expenseConcept(db, group);
    // Unlike the method, group 0 is looked up and refused when no such concept exists.
    if (!groupRecord)
        refuse(QStringLiteral("Grupo inexistente: %1").arg(whole(group)));
    if (!isGiven(QStringLiteral("Nomgrupo")))
        invoices.setValue(QStringLiteral("Nomgrupo"), groupRecord->asString(QStringLiteral("Des")));
    const QString account = invoices.asString(QStringLiteral("Contable")).trimmed();
    // The supplier's own account is taken as it is, as the editor takes it.
    if (isGiven(QStringLiteral("Contable")) && !account.isEmpty() && !ExpenseLookups::account(db, account))
        refuse(QStringLiteral("Cuenta contable no existe: %1").arg(account));

    // The quotas of each base, as the editor works them out on leaving it.
    for (int i = 1; i <= 3; ++i) {
        const QString n = QString::number(i);
        // Each quota is rate × base / 100 before DocumentTotals::rnd2: base 200 at `Iva` 21 gives
        // 42.
        const long double base = invoices.asFloat(QStringLiteral("Base") + n);
        if (!isGiven(QStringLiteral("Cuotai") + n))
            invoices.setValue(QStringLiteral("Cuotai") + n,
                              double(DocumentTotals::rnd2(invoices.asFloat(QStringLiteral("Iva") + n) * base / 100)));
        if (!isGiven(QStringLiteral("Cuotar") + n))
            invoices.setValue(QStringLiteral("Cuotar") + n,
                              double(DocumentTotals::rnd2(invoices.asFloat(QStringLiteral("Re") + n) * base / 100)));
    }

    SupplierInvoices::save(invoices);
    // Read after the save because the save assigns the entry number.
    const double entry = invoices.asFloat(QStringLiteral("Orden"));
    // Committing after the read returns the number only once the invoice is stored.
    tx.commit();
    return entry;
}

} // namespace molvar
