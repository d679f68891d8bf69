/*
 * Answers the clinic editors' data questions without widgets: how many records name a clinic and
 * how that reads as a sentence, the start of a new clinic or dentist row, and the names of
 * prescribers and payment methods by code. The look-ups and counts never touch a window's
 * component. nameByCode opens a TableComponent of its own, and countWhere asks the database for a
 * single scalar, so callers may use them while their own cursors sit on a record. references()
 * gives the counts that referencesText() turns into words.
 */
#include "clinicrules.h"

#include "database.h"
#include "dialect.h"

#include "masterchoices.h"
#include "mastercodes.h"
#include "tablecomponent.h"

#include <QStringList>
#include <QVariantList>

namespace molvar {

namespace {

// The value of `field` of the record whose primary key is `code`, read
// through a cursor of its own so that no window's cursor moves.
std::optional<QString> nameByCode(Database &db, const QString &table, double code)
{
    // A fresh component on the table, so the key search below moves only this cursor.
    TableComponent t(db, table);
    t.open();
    if (!t.findKey({code}))
        return std::nullopt;
    // The field read is always Nombre, whatever table is given.
    return t.asString(QStringLiteral("Nombre"));
}

// How many records of `table` have `field` equal to `code`: one count,
// with no page of records read.
qint64 countWhere(Database &db, const QString &table, const QString &field, double code)
{
    // Table and field names are quoted into the text, while the code is bound as a parameter.
    return db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?")
                         .arg(Dialect::quote(table), Dialect::quote(field)),
                     {code})
        .toLongLong();
}

} // namespace

ClinicRules::References ClinicRules::references(Database &company, double clinic)
{
    References r;
    // Patients point at the clinic through Clinica, notes and orders through Cliente, and invoices
    // through Dentista.
    r.patients = countWhere(company, QStringLiteral("clientes"), QStringLiteral("Clinica"), clinic);
    r.notes = countWhere(company, QStringLiteral("cabalb"), QStringLiteral("Cliente"), clinic);
    r.orders = countWhere(company, QStringLiteral("cabpar"), QStringLiteral("Cliente"), clinic);
    r.invoices = countWhere(company, QStringLiteral("cabfra"), QStringLiteral("Dentista"), clinic);
    return r;
}

QString ClinicRules::referencesText(const References &references)
{
    // Each kind has its singular and plural word, in the order the kinds appear in the sentence.
    const struct
    {
        qint64 count;
        const char16_t *one;
        const char16_t *many;
    } kinds[] = {
        {references.patients, u"paciente", u"pacientes"},
        {references.notes, u"albarán", u"albaranes"},
        {references.orders, u"orden de trabajo", u"órdenes de trabajo"},
        {references.invoices, u"factura", u"facturas"},
    };
    QStringList parts;
    for (const auto &k : kinds) {
        // Kinds with zero records are left out, and a count of exactly 1 takes the singular.
        if (k.count > 0)
            parts.append(QString::number(k.count) + QLatin1Char(' ')
                         + QString::fromUtf16(k.count == 1 ? k.one : k.many));
    }
    if (parts.isEmpty())
        return {};
    // Counts 306, 0, 0, 210 give parts "306 pacientes" and "210 facturas". The last part stands
    // alone and the rest are joined with ", " before " y ", giving "306 pacientes y 210 facturas".
    // Three parts read "a, b y c".
    QString list = parts.constLast();
    if (parts.size() > 1)
        list = QStringList(parts.mid(0, parts.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" y ") + list;
    return QStringLiteral("Hacen referencia a este registro ") + list + QLatin1Char('.');
}

void ClinicRules::appendWithCompanyPlace(TableComponent &clinics, Database &company)
{
    // The order matters: the record with the next code is appended first, so the preset place
    // lands on the new record being inserted.
    MasterCodes::appendWithNextCode(clinics);
    MasterChoices::presetCompanyPlace(clinics, company);
}

void ClinicRules::appendDentist(TableComponent &dentists, double clinic)
{
    dentists.append();
    dentists.setValue(QStringLiteral("Clinica"), clinic);
}

std::optional<QString> ClinicRules::prescriberName(Database &company, double code)
{
    return nameByCode(company, QStringLiteral("prescrip"), code);
}

std::optional<QString> ClinicRules::paymentMethodName(Database &company, const QString &code)
{
    bool ok = false;
    // Forma_pago is text, so it is trimmed and parsed before the key search: " 1 " finds code 1,
    // and "abc" gives none without any read.
    const double number = code.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return nameByCode(company, QStringLiteral("fpago"), number);
}

} // namespace molvar
