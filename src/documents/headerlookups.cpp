/*
 * Looks up the master rows a document header refers to (clinics, patients and the code tables of
 * Master), each with one SELECT returning at most one row, and copies a found patient into the
 * header being edited. Results come back as optionals, empty when no row matches. patient() chains
 * into clinic() and name() to fill in the clinic and prescriber names, so a single patient lookup
 * can run up to three queries on the same connection.
 */
#include "headerlookups.h"

#include "database.h"
#include "dialect.h"
#include "documentkind.h"
#include "tablecomponent.h"

#include <QSqlQuery>

namespace molvar {

namespace {

QString q(const QString &identifier)
{
    return Dialect::quote(identifier);
}

// One row of `table` whose `codeField` equals `code`, the first by row
// identity when codes repeat.
QSqlQuery findRow(Database &db, const QString &table, const QString &codeField, const QVariant &code,
                  const QStringList &fields)
{
    QStringList columns;
    for (const QString &f : fields)
        columns << q(f);
    // Only identifiers are formatted into the SQL text; the code itself is bound as the single
    // parameter.
    QSqlQuery query = db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %4 LIMIT 1")
                                  .arg(columns.join(QLatin1Char(',')), q(table), q(codeField),
                                       q(QStringLiteral("_id"))),
                              {code});
    return query;
}

} // namespace

std::optional<HeaderLookups::Clinic> HeaderLookups::clinic(Database &db, double code)
{
    QSqlQuery row = findRow(db, QStringLiteral("dentistas"), QStringLiteral("Codigo"), code,
                            {QStringLiteral("Codigo"), QStringLiteral("Nombre"), QStringLiteral("Tarifa")});
    if (!row.next())
        return std::nullopt;
    // Columns are read by position in the order requested. The price list is trimmed so that a
    // padded value does not look like a non-empty list.
    return Clinic{row.value(0).toDouble(), row.value(1).toString(), row.value(2).toString().trimmed()};
}

QString HeaderLookups::priceList(Database &db, double clinicCode)
{
    const auto found = clinic(db, clinicCode);
    return found ? found->priceList : QString();
}

std::optional<HeaderLookups::Patient> HeaderLookups::patient(Database &db, const QString &code)
{
    bool ok = false;
    // A code that does not parse as a number, such as "12a" or an empty string, gives no patient
    // and never reaches the database.
    const double number = code.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    QSqlQuery row = findRow(db, QStringLiteral("clientes"), QStringLiteral("Codigo"), number,
                            {QStringLiteral("Codigo"), QStringLiteral("Nombre"), QStringLiteral("Clinica"),
                             QStringLiteral("Dentista"), QStringLiteral("Fecnac")});
    if (!row.next())
        return std::nullopt;
    Patient p;
    // The birth date goes through the dialect's date conversion before toDate(), rather than being
    // read straight from the engine's value.
    p.birthDate = db.dialect().fromEngine(FieldType::Date, row.value(4)).toDate();
    // Fixed notation with no decimals turns a stored 1234.0 into "1234", the text applyPatient
    // later writes to `Paciente`.
    p.code = QString::number(row.value(0).toDouble(), 'f', 0);
    p.name = row.value(1).toString();
    p.clinic = row.value(2).toDouble();
    p.prescriber = row.value(3).toDouble();
    // Releases this result before clinic() and name() run their own queries.
    row.finish();
    // A clinic code of 0 means no clinic. A non-zero code with no matching row leaves clinicName
    // empty instead of failing the patient lookup.
    if (p.clinic != 0) {
        if (const auto c = clinic(db, p.clinic))
            p.clinicName = c->name;
    }
    if (p.prescriber != 0)
        p.prescriberName = name(db, Master::Prescriber, p.prescriber).value_or(QString());
    return p;
}

std::optional<QString> HeaderLookups::name(Database &db, Master master, double code)
{
    // Most masters share `Codigo` and `Descripcion`, so each case below overrides only the table
    // and whichever fields differ.
    QString table, codeField = QStringLiteral("Codigo"), nameField = QStringLiteral("Descripcion");
    switch (master) {
    case Master::Prescriber:
        table = QStringLiteral("prescrip");
        nameField = QStringLiteral("Nombre");
        break;
    case Master::WorkType: table = QStringLiteral("tipotra"); break;
    case Master::Colour: table = QStringLiteral("colores"); break;
    case Master::Technician: table = QStringLiteral("tecnicos"); break;
    case Master::TestType: table = QStringLiteral("tpruebas"); break;
    case Master::Protocol:
        table = QStringLiteral("protocolos");
        codeField = QStringLiteral("codigo");
        nameField = QStringLiteral("nombre");
        break;
    }
    QSqlQuery row = findRow(db, table, codeField, code, {nameField});
    if (!row.next())
        return std::nullopt;
    return row.value(0).toString();
}

QString HeaderLookups::unknownMessage(Master master)
{
    switch (master) {
    case Master::Prescriber: return QStringLiteral("Dentista no existe");
    case Master::WorkType: return QStringLiteral(" Tipo de trabajo - protesis no existe");
    case Master::Colour: return QStringLiteral(" Color no existe");
    case Master::Technician: return QStringLiteral(" Tecnico no existe");
    case Master::TestType: return QStringLiteral(" Tipo de prueba protesis no existe");
    case Master::Protocol: return QStringLiteral(" Protocolo no existe");
    }
    // Reached only for a value outside the enumeration, which gets an empty message.
    return QString();
}

void HeaderLookups::applyPatient(TableComponent &header, const DocumentKind &kind, const Patient &patient)
{
    header.setValue(QStringLiteral("Paciente"), patient.code);
    header.setValue(QStringLiteral("Nompaciente"), patient.name);
    if (patient.clinic != 0) {
        header.setValue(QStringLiteral("Cliente"), patient.clinic);
        header.setValue(QStringLiteral("Nombre"), patient.clinicName);
    }
    if (patient.prescriber != 0) {
        // The field names for the prescriber come from the kind, because each document kind names
        // them differently.
        header.setValue(kind.prescriber, patient.prescriber);
        header.setValue(kind.prescriberName, patient.prescriberName);
    }
}

} // namespace molvar
