/*
 * Turns one JSON object into a stored header and its lines in a single transaction, and refuses
 * with a DatabaseError at the first bad value. The header is first filled the way appendNew fills
 * it, and the given fields are then laid over those defaults. The number, patient, clinic and
 * coded masters are checked, and their names are copied wherever none was given, before
 * DocumentHeaders::store writes the header. Each line is then checked, priced from its article and
 * the clinic's price list, and stored through DocumentLines::save; its material codes become batch
 * records under the line number that save assigned.
 */
#include "documentintake.h"

#include "batchrecords.h"
#include "database.h"
#include "databaseerror.h"
#include "documentheaders.h"
#include "documentkind.h"
#include "documentlines.h"
#include "documentparameters.h"
#include "fielddef.h"
#include "headerlookups.h"
#include "linepricing.h"
#include "record.h"
#include "tablecomponent.h"
#include "tabledef.h"
#include "transaction.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTime>

namespace molvar {

namespace {

const QString kLines = QStringLiteral("lineas");

[[noreturn]] void refuse(const QString &message)
{
    // Every refusal is thrown as OtherError, so bad input reaches the caller through the same
    // exception type as a failing database.
    throw DatabaseError(OtherError, message);
}

QString wholeNumber(double value)
{
    return QString::number(value, 'f', 0);
}

// The JSON value as a value of the field, or a refusal naming both.
QVariant valueOf(const FieldDef &field, const QJsonValue &value, const QString &where)
{
    // refuse never returns, so this lambda's QVariant return type only lets it stand in the
    // conditional expressions below.
    const auto wrong = [&]() -> QVariant {
        // The value is written as a one-element compact JSON array with the brackets cut off, so a
        // string keeps its quotes and an object or array shows in full.
        refuse(QStringLiteral("Valor no válido para %1%2: %3")
                   .arg(field.name, where,
                        QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact)).mid(1).chopped(1)));
    };
    // A JSON null clears the field, whatever its type.
    if (value.isNull())
        return QVariant();
    switch (field.type) {
    case FieldType::Text:
    case FieldType::Memo:
    case FieldType::FmtMemo:
        if (value.isString())
            return value.toString();
        if (value.isDouble())
            return Record::plainText(FieldType::Float, value.toDouble()).replace(QLatin1Char(','), QLatin1Char('.'));
        return wrong();
    case FieldType::Float:
    case FieldType::SmallInt:
    case FieldType::Integer:
        if (value.isDouble())
            return value.toDouble();
        if (value.isString()) {
            bool ok = false;
            const double d = value.toString().trimmed().toDouble(&ok);
            if (ok)
                return d;
        }
        return wrong();
    case FieldType::Date: {
        // Dates and times must be ISO text; a number or a malformed string gives an invalid value
        // and so a refusal.
        const QDate d = QDate::fromString(value.toString(), Qt::ISODate);
        return d.isValid() ? QVariant(d) : wrong();
    }
    case FieldType::Time: {
        QTime t = QTime::fromString(value.toString(), Qt::ISODate);
        return t.isValid() ? QVariant(t) : wrong();
    }
    case FieldType::Boolean:
        return value.isBool() ? QVariant(value.toBool()) : wrong();
    // Any other field type cannot be set from an order and is refused by its name.
    default:
        refuse(QStringLiteral("El campo %1 no se puede dar en un pedido").arg(field.name));
    }
}

bool exists(Database &db, const DocumentKind &kind, const QString &series, double number)
{
    // Opens the header table with a page of 2 rows and searches on series and number; true when a
    // header with that key already exists.
    TableComponent headers(db, kind.headerTable);
    headers.setPageSize(2);
    headers.open();
    return headers.findKey({series, number});
}

// A code field and the name field the header copies from its master.
struct NamedCode
{
    QString code;
    QString name;
    HeaderLookups::Master master;
};

} // namespace

QVariant DocumentIntake::fieldValue(const FieldDef &field, const QJsonValue &value, const QString &where)
{
    return valueOf(field, value, where);
}

QString DocumentIntake::Stored::text() const
{
    // Joins series and whole number with one space: "A" and 57 give "A 57".
    return series + QLatin1Char(' ') + wholeNumber(number);
}

DocumentIntake::Stored DocumentIntake::add(Database &db, const DocumentKind &kind, const QByteArray &json)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // Malformed JSON is refused with Qt's parse message and the offset where parsing stopped.
    if (parseError.error != QJsonParseError::NoError)
        refuse(QStringLiteral("JSON no válido: %1 (posición %2)").arg(parseError.errorString()).arg(parseError.offset));
    if (!document.isObject())
        refuse(QStringLiteral("JSON no válido: se espera un objeto con la cabecera y sus «lineas»"));
    const QJsonObject root = document.object();

    TableComponent headers(db, kind.headerTable);
    headers.setPageSize(2);
    // Opened before the transaction so that its field definitions can be read; the new header is
    // appended to it later.
    headers.open();
    const TableDef &headerTable = headers.table();

    // The header's fields, by their stored names, in any case.
    QList<std::pair<const FieldDef *, QVariant>> given;
    // Each header value is converted and checked here, before the transaction starts, so a bad
    // field is refused before anything is written.
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (it.key() == kLines)
            continue;
        const FieldDef *field = headerTable.field(it.key());
        if (!field)
            refuse(QStringLiteral("Campo desconocido en la cabecera: %1").arg(it.key()));
        given.append({field, fieldValue(*field, it.value(), QString())});
    }
    // An empty optional means the field is absent; an optional holding an invalid QVariant means
    // it was given as JSON null.
    const auto givenValue = [&](const QString &name) -> std::optional<QVariant> {
        for (const auto &[field, value] : given) {
            if (field->name.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return std::nullopt;
    };
    // A new document must be open: "Marca" may only be given as "N" and "Factura" only as 0, and
    // any non-null "Serief" or "Fechafac" is refused; a null for any of the four passes.
    for (const QString &state : {QStringLiteral("Marca"), QStringLiteral("Factura"), QStringLiteral("Serief"),
                                 QStringLiteral("Fechafac")}) {
        const auto v = givenValue(state);
        if (!v || !v->isValid())
            continue;
        if (state == QLatin1String("Marca") && v->toString().trimmed().toUpper() == QLatin1String("N"))
            continue;
        if (state == QLatin1String("Factura") && v->toDouble() == 0)
            continue;
        refuse(kind.hasBatches ? QStringLiteral("Un albarán nuevo ha de estar abierto: no se admite %1").arg(state)
                               : QStringLiteral("Una orden de trabajo nueva ha de estar abierta: no se admite %1").arg(state));
    }

    const QJsonValue linesValue = root.value(kLines);
    // An absent "lineas" gives an empty array and a header with no lines; any value that is not an
    // array is refused.
    if (!linesValue.isUndefined() && !linesValue.isArray())
        refuse(QStringLiteral("«lineas» ha de ser una lista"));
    const QJsonArray lines = linesValue.toArray();

    Transaction tx(db);
    const Record parameters = DocumentParameters::read(db);
    // appendNew fills series "A", the next number of "A" and the defaults; the given values then
    // overwrite any of them, "Serie" and "Albaran" included.
    double proposed = DocumentHeaders::appendNew(headers, kind, parameters);
    for (const auto &[field, value] : given)
        headers.setValue(field->name, value);
    const QString series = headers.asString(QStringLiteral("Serie")).trimmed();
    if (series.isEmpty())
        refuse(QStringLiteral("Serie no válida"));
    if (const auto number = givenValue(QStringLiteral("Albaran"))) {
        // A given number must be whole and run from 1 to 99999999: 12.5 fails the rounding test,
        // while 0 and 123456789 fail isValidNumberText.
        if (!DocumentHeaders::isValidNumberText(wholeNumber(number->toDouble())) || number->toDouble() != qRound64(number->toDouble()))
            refuse(QStringLiteral("Número no válido: %1").arg(number->toString()));
        if (exists(db, kind, series, number->toDouble()))
            refuse(QStringLiteral("El número %1 %2 ya está usado").arg(series, wholeNumber(number->toDouble())));
        // -1 never equals the header's number, so store keeps the given number instead of taking
        // the next one.
        proposed = -1; // kept as given
    } else if (series != QLatin1String("A")) {
        proposed = DocumentHeaders::nextNumber(db, kind, series);
        headers.setValue(QStringLiteral("Albaran"), proposed);
        if (!kind.hasBatches)
            headers.setValue(QStringLiteral("ctrabajo"),
                             QString(wholeNumber(proposed) + QLatin1Char('/')
                                     + parameters.value(QStringLiteral("prefijo")).toString().trimmed()));
    }

    // The patient, and through it the clinic and prescriber not given.
    if (const auto code = givenValue(QStringLiteral("Paciente")); code && code->isValid()) {
        const auto patient = HeaderLookups::patient(db, code->toString());
        if (!patient)
            refuse(QStringLiteral("Paciente no existe: %1").arg(code->toString()));
        // The clinic or prescriber given in the JSON is zeroed in the copy passed to applyPatient,
        // so the patient supplies only those that were not given.
        HeaderLookups::Patient p = *patient;
        if (givenValue(QStringLiteral("Cliente")))
            p.clinic = 0;
        if (givenValue(kind.prescriber))
            p.prescriber = 0;
        HeaderLookups::applyPatient(headers, kind, p);
        if (!givenValue(QStringLiteral("Nompaciente")))
            headers.setValue(QStringLiteral("Nompaciente"), patient->name);
    }
    QString priceList;
    // Read after the patient is applied, so a clinic taken from the patient is checked too; 0
    // means there is none, and the lines are then priced with an empty price list.
    const double clinic = headers.asFloat(QStringLiteral("Cliente"));
    if (clinic != 0) {
        const auto found = HeaderLookups::clinic(db, clinic);
        if (!found)
            refuse(QStringLiteral("Dentista no existe: %1").arg(wholeNumber(clinic)));
        if (!givenValue(QStringLiteral("Nombre")))
            headers.setValue(QStringLiteral("Nombre"), found->name);
        priceList = found->priceList;
    }
    // Each entry pairs a code field with the name field filled from its master; "protocolo" has no
    // name field, so its code is only checked to exist.
    const QList<NamedCode> named = {
        {kind.prescriber, kind.prescriberName, HeaderLookups::Master::Prescriber},
        {QStringLiteral("ntipoprot"), QStringLiteral("Tipoprot"), HeaderLookups::Master::WorkType},
        {kind.colour, kind.colourName, HeaderLookups::Master::Colour},
        {QStringLiteral("ntecnico"), QStringLiteral("Tecnico"), HeaderLookups::Master::Technician},
        {QStringLiteral("protocolo"), QString(), HeaderLookups::Master::Protocol},
    };
    for (const NamedCode &n : named) {
        const auto code = givenValue(n.code);
        // An absent, null or zero code is skipped, since a null converts to 0.
        if (!code || code->toDouble() == 0)
            continue;
        const auto name = HeaderLookups::name(db, n.master, code->toDouble());
        if (!name)
            refuse(HeaderLookups::unknownMessage(n.master).trimmed() + QStringLiteral(": ") + wholeNumber(code->toDouble()));
        if (!n.name.isEmpty() && !givenValue(n.name))
            headers.setValue(n.name, *name);
    }
    // Only work orders get "dia", the weekday of "Fentrega", unless one is given; an empty
    // delivery date gives an empty name.
    if (!kind.hasBatches && !givenValue(QStringLiteral("dia")))
        headers.setValue(QStringLiteral("dia"), DocumentHeaders::weekdayName(headers.record().asDate(QStringLiteral("Fentrega"))));

    // Stored before the lines because DocumentLines::save locks and reads this header by series
    // and number, and refuses one that is missing.
    const double number = DocumentHeaders::store(headers, kind, proposed);

    // The lines, as the line editor stores them.
    TableComponent lineView(db, kind.linesTable);
    lineView.setPageSize(2);
    lineView.open();
    const TableDef &lineTable = lineView.table();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString where = QStringLiteral(" (línea %1)").arg(i + 1);
        if (!lines.at(i).isObject())
            refuse(QStringLiteral("Línea %1 no válida: se espera un objeto").arg(i + 1));
        const QJsonObject line = lines.at(i).toObject();
        // Besides "Lotes" on a note, a line accepts only these keys, in any case; "Lotes" on a
        // work order is refused as an unknown field.
        static const QStringList allowed = {QStringLiteral("Ref"), QStringLiteral("Cantidad"), QStringLiteral("Dto"),
                                            QStringLiteral("Precio"), QStringLiteral("Concepto")};
        QList<double> materials;
        for (auto it = line.begin(); it != line.end(); ++it) {
            if (kind.hasBatches && it.key().compare(QLatin1String("Lotes"), Qt::CaseInsensitive) == 0) {
                if (!it.value().isArray())
                    refuse(QStringLiteral("«Lotes»%1 ha de ser una lista de códigos de material").arg(where));
                for (const QJsonValue &m : it.value().toArray()) {
                    // Material codes must be JSON numbers; "12" given as text is refused.
                    if (!m.isDouble())
                        refuse(QStringLiteral("Código de material no válido%1").arg(where));
                    materials << m.toDouble();
                }
                continue;
            }
            bool known = false;
            for (const QString &a : allowed)
                known = known || a.compare(it.key(), Qt::CaseInsensitive) == 0;
            if (!known)
                refuse(QStringLiteral("Campo desconocido en la línea %1: %2").arg(i + 1).arg(it.key()));
        }
        const auto value = [&](const QString &name) -> std::optional<QVariant> {
            for (auto it = line.begin(); it != line.end(); ++it) {
                // Converted against the line table's field of the canonical name, with " (línea
                // n)" in any refusal.
                if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                    return fieldValue(*lineTable.field(name), it.value(), where);
            }
            return std::nullopt;
        };
        const auto ref = value(QStringLiteral("Ref"));
        const auto quantity = value(QStringLiteral("Cantidad"));
        // A missing, null or blank "Ref" and a missing "Cantidad" are refused; a null "Cantidad"
        // passes as a null value.
        if (!ref || ref->toString().trimmed().isEmpty())
            refuse(QStringLiteral("Falta «Ref»%1").arg(where));
        if (!quantity)
            refuse(QStringLiteral("Falta «Cantidad»%1").arg(where));
        // The article is looked up by its trimmed upper-case code against the clinic's price list
        // and gives the stored code, description, price, cost and rate.
        const auto article = LinePricing::article(db, ref->toString().trimmed().toUpper(), priceList, parameters);
        if (!article)
            refuse(QStringLiteral("Referencia no existe: %1%2").arg(ref->toString(), where));
        lineView.append();
        lineView.setValue(QStringLiteral("Serie"), series);
        lineView.setValue(QStringLiteral("Albaran"), number);
        // The article's values go in first, and a given "Dto", "Precio" or "Concepto" then
        // overrides them; "Concepto" is upper-cased either way.
        lineView.setValue(QStringLiteral("Ref"), article->code);
        lineView.setValue(QStringLiteral("Concepto"), article->description.toUpper());
        lineView.setValue(QStringLiteral("Precio"), article->price);
        lineView.setValue(QStringLiteral("Pcoste"), article->cost);
        lineView.setValue(QStringLiteral("Iva"), article->rate);
        lineView.setValue(QStringLiteral("Cantidad"), *quantity);
        if (const auto v = value(QStringLiteral("Dto")))
            lineView.setValue(QStringLiteral("Dto"), *v);
        if (const auto v = value(QStringLiteral("Precio")))
            lineView.setValue(QStringLiteral("Precio"), *v);
        if (const auto v = value(QStringLiteral("Concepto")))
            lineView.setValue(QStringLiteral("Concepto"), v->toString().toUpper());
        DocumentLines::save(kind, lineView);
        // The line number is read back from lineView, where save set it, so the materials' batch
        // records attach to that line.
        if (!materials.isEmpty())
            BatchRecords::addMaterials(db, series, number, lineView.asFloat(kind.lineNumber), materials);
    }
    // Commits only after every line has been stored; a refusal anywhere above throws before
    // reaching this point.
    tx.commit();
    return {series, number};
}

} // namespace molvar
