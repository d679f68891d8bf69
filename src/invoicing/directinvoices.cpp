/*
 * Creates, numbers, fills and issues direct invoices (`Tipofra` "D"), whose headers are in
 * `cabfra` and whose lines are in `linfra`. A new header gets defaults from the company parameters
 * and the next number of series "A". storeNew then takes the real number from the series counter
 * inside a transaction, checks that it is unused and posts the header before any line exists. Line
 * saves and deletes go through DocumentLines, but they are refused once the invoice is registered
 * or annulled in InvoiceRegistry. intake builds a whole invoice from JSON under one outer
 * transaction: it checks the header fields, fills what the editor would fill, stores the header,
 * saves each line and finally issues the invoice.
 */
#include "directinvoices.h"

#include "componentcatalog.h"
#include "database.h"
#include "databaseerror.h"
#include "dialect.h"
#include "documentintake.h"
#include "documentkind.h"
#include "documentlines.h"
#include "documentparameters.h"
#include "fielddef.h"
#include "headerlookups.h"
#include "invoiceseries.h"
#include "record.h"
#include "storedrow.h"
#include "tablecomponent.h"
#include "tabledef.h"
#include "transaction.h"
#include "invoiceregistry.h"
#include "verifactusettings.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

namespace molvar {

namespace {

// Field names of the invoice key, shared by `cabfra` and `linfra`. kLines is the JSON key holding
// the line objects, and it is skipped when header fields are read.
const QString kSeries = QStringLiteral("SERIE");
const QString kNumber = QStringLiteral("Numfra");
const QString kLines = QStringLiteral("lineas");

// Quotes an identifier for the database's SQL dialect; every table and field name in the SQL built
// here goes through it.
QString q(const QString &identifier)
{
    return Dialect::quote(identifier);
}

// Formats a number with no decimals for messages: 12.0 gives "12", and a fractional value is
// rounded, so 12.6 gives "13".
QString wholeNumber(double value)
{
    return QString::number(value, 'f', 0);
}

// Marked noreturn so callers can use it where a throw or return would otherwise be needed.
[[noreturn]] void refuse(const QString &message)
{
    throw DatabaseError(OtherError, message);
}

// Only presence matters, so just the SERIE column is read for the (series, number) key.
bool exists(Database &db, const QString &series, double number)
{
    return StoredRow::read(db, QStringLiteral("cabfra"), {kSeries, kNumber}, {series, number}, false, {kSeries})
        .has_value();
}

} // namespace

// The shared kind description; its lineNumber names the line-number field that appendLine fills.
const DocumentKind &DirectInvoices::kind()
{
    return DocumentKind::directInvoice();
}

// Takes MAX(Numfra) of the series and adds 1. With 1, 2 and 7 stored it returns 8, and an empty
// series yields NULL, which reads as 0 and gives 1.
double DirectInvoices::nextNumber(Database &db, const QString &series)
{
    // The key (SERIE, Numfra) serves the maximum.
    QSqlQuery &max = db.execCached(QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %3 = ?")
                                       .arg(q(kNumber), q(QStringLiteral("cabfra")), q(kSeries)),
                                   {series});
    // No row and a NULL maximum both fall back to 0.
    const QVariant last = max.next() ? max.value(0) : QVariant();
    // The cached query is finished after reading so its result set is released before its next
    // use.
    max.finish();
    return (last.isNull() ? 0.0 : last.toDouble()) + 1.0;
}

QList<QPair<QString, QVariant>> DirectInvoices::newDefaults(Database &db)
{
    // Defaults always use series "A"; a caller that changes the series must renumber, as intake
    // does through InvoiceSeries::apply.
    const QString series = QStringLiteral("A");
    const Record parameters = DocumentParameters::read(db);
    // When the parameters row can't be read, each rate default becomes an invalid QVariant instead
    // of failing.
    const auto parameter = [&](const QString &field) {
        return parameters.isValid() ? parameters.value(field) : QVariant();
    };
    return {
        {kSeries, series},
        {kNumber, nextNumber(db, series)},
        {QStringLiteral("FECHA"), QDate::currentDate()},
        {QStringLiteral("Tipofra"), QStringLiteral("D")},
        {QStringLiteral("Irpf"), parameter(QStringLiteral("Irpf"))},
        {QStringLiteral("iva1"), parameter(QStringLiteral("Ivan"))},
        {QStringLiteral("iva2"), parameter(QStringLiteral("Ivar"))},
        {QStringLiteral("iva3"), parameter(QStringLiteral("Ivas"))},
        {QStringLiteral("re1"), parameter(QStringLiteral("Re1"))},
        {QStringLiteral("re2"), parameter(QStringLiteral("Re2"))},
        {QStringLiteral("re3"), parameter(QStringLiteral("Re3"))},
    };
}

double DirectInvoices::applyNewDefaults(Database &db, Record &header)
{
    for (const auto &[field, value] : newDefaults(db))
        header.setValue(field, value);
    // The number is read back from the record, so it is what the record holds after every default
    // was set.
    return header.asFloat(kNumber);
}

double DirectInvoices::applyNewDefaults(TableComponent &header)
{
    // Same as above on the cursor's current record, using the cursor's own database; intake calls
    // it right after append.
    for (const auto &[field, value] : newDefaults(header.database()))
        header.setValue(field, value);
    return header.asFloat(kNumber);
}

double DirectInvoices::storeNew(TableComponent &header, double proposedNumber)
{
    Database &db = header.database();
    const QString series = header.asString(kSeries).trimmed();
    // The number as it stands before the transaction, kept so the catch can restore it.
    const double typed = header.asFloat(kNumber);
    try {
        Transaction tx(db);
        // The series row stays locked to the end: a second workstation
        // waits here and then reads the counter this one raised.
        const double next = InvoiceSeries::take(db, series);
        // If the header still holds the proposal, the counter's number wins. For example, proposal
        // 8 with the header still at 8 stores whatever take returns (9 if another workstation
        // stored 8 meanwhile), while a typed 20 is kept. intake passes -1, so a number it was
        // given is always kept.
        const double number = typed == proposedNumber ? next : typed;
        // Zero or a negative number can come from the counter or from typing, and is refused.
        if (number <= 0)
            refuse(noNumberMessage());
        // The duplicate check runs while the series row is still held; it is raised as
        // KeyViolation naming series and number.
        if (exists(db, series, number))
            throw DatabaseError(KeyViolation, QStringLiteral("La factura %1 %2 ya existe").arg(series, wholeNumber(number)));
        header.setValue(kNumber, number);
        // Tipofra is forced to "D" whatever the record held before posting.
        header.setValue(QStringLiteral("Tipofra"), QStringLiteral("D"));
        header.post();
        // Raises the counter past the stored number, so a typed number above the counter is not
        // handed out again later.
        InvoiceSeries::reserve(db, series, number);
        tx.commit();
        return number;
    } catch (const DatabaseError &e) {
        // On failure the record gets its typed number back, but only while it is still inserting.
        // The error is rethrown with the generic save message and the original reason as detail.
        if (header.state() == TableComponent::State::Insert && header.asFloat(kNumber) != typed)
            header.setValue(kNumber, typed);
        throw DatabaseError(e.code(), saveFailedMessage(), e.message());
    }
}

void DirectInvoices::appendLine(TableComponent &lines, const Record &header, const Record &parameters)
{
    const double next = lines.lastValue(kind().lineNumber).toDouble() + 1;
    lines.append();
    // The key is copied from the header so the line belongs to that invoice.
    lines.setValue(kSeries, header.asString(kSeries));
    lines.setValue(kNumber, header.asFloat(kNumber));
    lines.setValue(kind().lineNumber, next);
    lines.setValue(QStringLiteral("CANTIDAD"), 0.0);
    // Iva starts at the company rate; intake may override it from the JSON.
    lines.setValue(QStringLiteral("Iva"), InvoiceSeries::companyRate(parameters));
}

bool DirectInvoices::rateInNoSum(const Record &header, double rate)
{
    // Rate 0 always counts, so only a nonzero rate matching none of the header's rates lands in no
    // sum. For example, header rates 21, 10 and 4 with a line at 7 give true.
    return rate != 0 && !DocumentLines::baseFor(DocumentLines::ratesOf(header), rate);
}

void DirectInvoices::saveLine(TableComponent &lines)
{
    // The line's own SERIE and Numfra locate the invoice whose issued state is checked before
    // DocumentLines saves.
    refuseWhenIssued(lines.database(), lines.asString(QStringLiteral("SERIE")), lines.asFloat(QStringLiteral("Numfra")));
    DocumentLines::save(kind(), lines);
}

bool DirectInvoices::removeLine(Database &db, const QString &series, double number, double lineNumber)
{
    refuseWhenIssued(db, series, number);
    return DocumentLines::remove(kind(), db, series, number, lineNumber);
}

bool DirectInvoices::isIssued(Database &db, const QString &series, double number)
{
    // Annulled counts as issued too, so an annulled invoice's lines stay refused.
    return InvoiceRegistry::isRegistered(db, series, number) || InvoiceRegistry::isAnnulled(db, series, number);
}

void DirectInvoices::refuseWhenIssued(Database &db, const QString &series, double number)
{
    if (isIssued(db, series, number))
        throw DatabaseError(OtherError, issuedMessage());
}

bool DirectInvoices::issue(Database &db, const QString &series, double number)
{
    Transaction tx(db);
    // The invoice's row first, as every change to it; the chain after.
    const auto invoice = StoredRow::read(db, QStringLiteral("cabfra"), {QStringLiteral("SERIE"), QStringLiteral("Numfra")},
                                         {series, number}, true);
    // A missing invoice, VERI*FACTU switched off or an invoice already issued each return false
    // without committing anything.
    if (!invoice || !VerifactuSettings::isOn(db) || isIssued(db, series, number))
        return false;
    InvoiceRegistry::registerIssue(db, series, number);
    tx.commit();
    return true;
}

QString DirectInvoices::batchSummary(Database &db, const QString &series, double number)
{
    // The lines in their order, each line's records in theirs.
    QSqlQuery rows = db.exec(QStringLiteral("SELECT c.%1, c.%2 FROM %3 l JOIN %4 c ON c.%5 = l.%6 AND c.%7 = l.%7 "
                                            "AND c.%8 = l.%9 WHERE l.%6 = ? AND l.%7 = ? "
                                            "ORDER BY l.%9, l.%10, c.%10 LIMIT %11")
                                 .arg(q(QStringLiteral("Descripcion")), q(QStringLiteral("Lote")),
                                      q(QStringLiteral("linfra")), q(QStringLiteral("caracprote")),
                                      q(QStringLiteral("Serie")), q(kSeries), q(kNumber),
                                      q(QStringLiteral("nlinea")), q(QStringLiteral("numlin")),
                                      q(QStringLiteral("_id")))
                                 .arg(summaryRecords),
                             {series, number});
    QString summary;
    while (rows.next()) {
        const QString batch = rows.value(1).toString();
        // A record with a blank Lote is skipped, but it has already counted toward the limit of
        // the query.
        if (batch.trimmed().isEmpty())
            continue;
        // For example, Descripcion "Zirconio" with Lote "L12" adds "Zirconio (Lote:L12)." and a
        // line break.
        summary += rows.value(0).toString() + QStringLiteral(" (Lote:") + batch + QStringLiteral(").\n");
    }
    return summary;
}

void DirectInvoices::storeBatchSummary(Database &db, const QString &series, double number)
{
    const QString summary = batchSummary(db, series, number);
    // An empty summary is stored as NULL rather than an empty string.
    db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ? AND %4 = ?")
                .arg(q(QStringLiteral("cabfra")), q(QStringLiteral("mlotes")), q(kSeries), q(kNumber)),
            {summary.isEmpty() ? QVariant() : QVariant(summary), series, number});
    // Lets the open views of `cabfra` read again.
    db.noteChanged(QStringLiteral("cabfra"));
}

double DirectInvoices::total(Database &db, const QString &series, double number)
{
    // The catalog's `tdm1.fra` component is opened so the total comes from its calculation; a key
    // that isn't found gives 0.
    TableComponent invoices(db, *ComponentCatalog::instance().component(QStringLiteral("tdm1.fra")));
    invoices.setPageSize(2);
    invoices.open();
    return invoices.findKey({series, number}) ? invoices.asFloat(QStringLiteral("total")) : 0.0;
}

QString DirectInvoices::Stored::text() const
{
    // The number has no decimals and the total has two.
    return series + QLatin1Char(' ') + wholeNumber(number) + QLatin1Char(' ') + QString::number(total, 'f', 2);
}

DirectInvoices::Stored DirectInvoices::intake(Database &db, const QByteArray &json)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // Parse errors report Qt's reason and the byte offset.
    if (parseError.error != QJsonParseError::NoError)
        refuse(QStringLiteral("JSON no válido: %1 (posición %2)").arg(parseError.errorString()).arg(parseError.offset));
    // A top-level array or scalar is refused too.
    if (!document.isObject())
        refuse(QStringLiteral("JSON no válido: se espera un objeto con la cabecera y sus «lineas»"));
    const QJsonObject root = document.object();

    // This view gives the header's field definitions and is the cursor the new header is inserted
    // through.
    TableComponent headers(db, *ComponentCatalog::instance().component(QStringLiteral("tdm1.fra")));
    headers.setPageSize(2);
    headers.open();
    const TableDef &headerTable = headers.table();
    QList<std::pair<const FieldDef *, QVariant>> given;
    // Every key but "lineas" must name a header field, and its value is converted by that field's
    // definition. All of this happens before the transaction starts.
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (it.key() == kLines)
            continue;
        const FieldDef *field = headerTable.field(it.key());
        if (!field)
            refuse(QStringLiteral("Campo desconocido en la cabecera: %1").arg(it.key()));
        given.append({field, DocumentIntake::fieldValue(*field, it.value(), QString())});
    }
    // Finds a given value by field name, ignoring case. An absent key gives nullopt, so the code
    // below can tell "not given" from "given empty".
    const auto givenValue = [&](const QString &name) -> std::optional<QVariant> {
        for (const auto &[field, value] : given) {
            if (field->name.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return std::nullopt;
    };
    const auto type = givenValue(QStringLiteral("Tipofra"));
    // Tipofra may be left out; if it is given, it must be "D" after trimming and upper-casing.
    if (type && type->toString().trimmed().toUpper() != QLatin1String("D"))
        refuse(QStringLiteral("Una factura directa es de tipo D"));
    const QJsonValue linesValue = root.value(kLines);
    // A missing "lineas" is allowed and yields an empty array, which takes in a header with no
    // lines.
    if (!linesValue.isUndefined() && !linesValue.isArray())
        refuse(QStringLiteral("«lineas» ha de ser una lista"));
    const QJsonArray lines = linesValue.toArray();

    // From here to the commit is one transaction, so a refusal after the header is stored leaves
    // nothing behind.
    Transaction tx(db);
    const Record parameters = DocumentParameters::read(db);
    headers.append();
    // The defaults come first (series "A" and its next number); the series actually given then
    // replaces them.
    applyNewDefaults(headers);
    const QString series = givenValue(kSeries).value_or(QStringLiteral("A")).toString().trimmed();
    // apply returns the series' number and VAT rate; an unknown series is refused.
    const auto applied = InvoiceSeries::apply(db, series, parameters);
    if (!applied)
        refuse(InvoiceSeries::unknownSeriesMessage(series));
    headers.setValue(kSeries, applied->series);
    headers.setValue(kNumber, applied->number);
    headers.setValue(QStringLiteral("IVA"), applied->vat);
    // Given fields are set after the defaults and the series values, so they override them, IVA
    // and Numfra included.
    for (const auto &[field, value] : given)
        headers.setValue(field->name, value);
    double proposed = applied->number;
    if (const auto number = givenValue(kNumber)) {
        const double n = number->toDouble();
        // A given number must be a whole number from 1 to 99999999, so 0 or 12.5 is refused.
        if (n <= 0 || n != qRound64(n) || n > 99999999)
            refuse(QStringLiteral("Número no válido: %1").arg(number->toString()));
        // -1 never equals the header's number, so storeNew keeps the given one instead of taking
        // the counter's.
        proposed = -1; // kept as given
    }

    // The names the editor copies from the codes.
    if (const auto clinic = givenValue(QStringLiteral("Dentista")); clinic && clinic->toDouble() != 0) {
        const auto found = HeaderLookups::clinic(db, clinic->toDouble());
        if (!found)
            refuse(unknownClinicMessage().trimmed() + QStringLiteral(": ") + wholeNumber(clinic->toDouble()));
        // The clinic's name fills Razonsoc only when Razonsoc was not given.
        if (!givenValue(QStringLiteral("Razonsoc")))
            headers.setValue(QStringLiteral("Razonsoc"), found->name);
    }
    if (const auto code = givenValue(QStringLiteral("Codpaciente")); code && code->isValid()) {
        const auto patient = HeaderLookups::patient(db, code->toString());
        if (!patient)
            refuse(HeaderLookups::unknownPatientMessage() + QStringLiteral(": ") + code->toString());
        // The code the lookup returns replaces the given one; the name and a valid birth date fill
        // in only when they are absent.
        headers.setValue(QStringLiteral("Codpaciente"), patient->code);
        if (!givenValue(QStringLiteral("Paciente")))
            headers.setValue(QStringLiteral("Paciente"), patient->name);
        if (!givenValue(QStringLiteral("Fechanac")) && patient->birthDate.isValid())
            headers.setValue(QStringLiteral("Fechanac"), patient->birthDate);
    }
    struct Named
    {
        QString code;
        QString name;
        HeaderLookups::Master master;
        QString message;
    };
    // Each entry pairs a code field with the name field filled from its master table and the
    // message used when the code is unknown.
    const QList<Named> named = {
        {QStringLiteral("nprescriptor"), QStringLiteral("Nomdentista"), HeaderLookups::Master::Prescriber,
         unknownPrescriberMessage()},
        {QStringLiteral("ntipoprot"), QStringLiteral("Tipoprotesis"), HeaderLookups::Master::WorkType,
         HeaderLookups::unknownMessage(HeaderLookups::Master::WorkType)},
        {QStringLiteral("color"), QStringLiteral("ncolor"), HeaderLookups::Master::Colour,
         HeaderLookups::unknownMessage(HeaderLookups::Master::Colour)},
        {QStringLiteral("ntecnico"), QStringLiteral("Tecnico"), HeaderLookups::Master::Technician,
         HeaderLookups::unknownMessage(HeaderLookups::Master::Technician)},
    };
    for (const Named &n : named) {
        const auto code = givenValue(n.code);
        // Same rule as for the clinic: an absent or 0 code is skipped, an unknown one is refused
        // and the name is filled only when not given.
        if (!code || code->toDouble() == 0)
            continue;
        const auto name = HeaderLookups::name(db, n.master, code->toDouble());
        if (!name)
            refuse(n.message.trimmed() + QStringLiteral(": ") + wholeNumber(code->toDouble()));
        if (!givenValue(n.name))
            headers.setValue(n.name, *name);
    }

    // The header is stored before any line; the stored number may differ from proposed when the
    // counter moved.
    const double number = storeNew(headers, proposed);
    // The stored header is read back so each line's rate is checked against its stored iva1..iva3;
    // a missing row gives an empty Record.
    const Record header = StoredRow::read(db, QStringLiteral("cabfra"), {kSeries, kNumber}, {applied->series, number})
                              .value_or(Record());

    TableComponent lineView(db, QStringLiteral("linfra"));
    lineView.setPageSize(2);
    lineView.open();
    const TableDef &lineTable = lineView.table();
    // The only keys a line may carry, matched ignoring case.
    static const QStringList allowed = {QStringLiteral("REF"),    QStringLiteral("CANTIDAD"), QStringLiteral("PRECIO"),
                                        QStringLiteral("DTO"),    QStringLiteral("NOMBRE"),   QStringLiteral("DESCRIP"),
                                        QStringLiteral("UNDS"),   QStringLiteral("Iva")};
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Numbering seen by the user starts at 1, so the third element reports "(línea 3)".
        const QString where = QStringLiteral(" (línea %1)").arg(i + 1);
        if (!lines.at(i).isObject())
            refuse(QStringLiteral("Línea %1 no válida: se espera un objeto").arg(i + 1));
        const QJsonObject line = lines.at(i).toObject();
        for (auto it = line.begin(); it != line.end(); ++it) {
            bool known = false;
            for (const QString &a : allowed)
                known = known || a.compare(it.key(), Qt::CaseInsensitive) == 0;
            if (!known)
                refuse(QStringLiteral("Campo desconocido en la línea %1: %2").arg(i + 1).arg(it.key()));
        }
        // A line value is converted by the linfra field of the canonical name, and `where` points
        // any error at the line.
        const auto value = [&](const QString &name) -> std::optional<QVariant> {
            for (auto it = line.begin(); it != line.end(); ++it) {
                if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                    return DocumentIntake::fieldValue(*lineTable.field(name), it.value(), where);
            }
            return std::nullopt;
        };
        const auto ref = value(QStringLiteral("REF"));
        const auto quantity = value(QStringLiteral("CANTIDAD"));
        if (!ref || ref->toString().trimmed().isEmpty())
            refuse(QStringLiteral("Falta «REF»%1").arg(where));
        if (!quantity)
            refuse(QStringLiteral("Falta «CANTIDAD»%1").arg(where));
        // The reference is trimmed and upper-cased before the lookup in articulos.Codigo, so "
        // ab1" finds "AB1".
        const auto article = StoredRow::read(db, QStringLiteral("articulos"), {QStringLiteral("Codigo")},
                                             {ref->toString().trimmed().toUpper()});
        if (!article)
            refuse(unknownReferenceMessage() + QStringLiteral(": ") + ref->toString() + where);
        // The line starts from appendLine's defaults, then takes the article's code, its
        // description (in both NOMBRE and DESCRIP), its Pvp1 price and the given quantity.
        appendLine(lineView, header, parameters);
        lineView.setValue(QStringLiteral("REF"), article->value(QStringLiteral("Codigo")));
        lineView.setValue(QStringLiteral("NOMBRE"), article->value(QStringLiteral("Descripcion")));
        lineView.setValue(QStringLiteral("DESCRIP"), article->value(QStringLiteral("Descripcion")));
        lineView.setValue(QStringLiteral("PRECIO"), article->value(QStringLiteral("Pvp1")));
        lineView.setValue(QStringLiteral("CANTIDAD"), *quantity);
        // Optional JSON values override the article's; REF and CANTIDAD were already set, so they
        // are not in this list.
        for (const QString &field : {QStringLiteral("PRECIO"), QStringLiteral("DTO"), QStringLiteral("NOMBRE"),
                                     QStringLiteral("DESCRIP"), QStringLiteral("UNDS"), QStringLiteral("Iva")}) {
            if (const auto v = value(field))
                lineView.setValue(field, *v);
        }
        // The rate is checked after the overrides, against the stored header.
        const double rate = lineView.asFloat(QStringLiteral("Iva"));
        if (rateInNoSum(header, rate))
            refuse(QStringLiteral("El tipo de IVA %1 no es ninguno de los de la factura%2")
                       .arg(Record::plainText(FieldType::Float, rate), where));
        saveLine(lineView);
    }
    // Complete: issued (registered under VERI*FACTU) in the same transaction.
    issue(db, applied->series, number);
    tx.commit();
    // The total is read after the commit through the declared view's calculation.
    return {applied->series, number, total(db, applied->series, number)};
}

} // namespace molvar
