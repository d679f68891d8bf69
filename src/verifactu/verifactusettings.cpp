/*
 * Reads and writes the company's VERI*FACTU setting in the `vfconfig` row with Id 1, and derives
 * the issuer's NIF and name from the document parameters. Flags are stored as "S" or "N" and read
 * after trimming and upper-casing, so any other value reads as off. The setters write through
 * store(), which creates the row on first use, inside a transaction they open themselves.
 * lockChain() instead runs inside the caller's transaction and reads the row for update before its
 * checks.
 */
#include "verifactusettings.h"

#include "database.h"
#include "databaseerror.h"
#include "dialect.h"
#include "documentparameters.h"
#include "record.h"
#include "storedrow.h"
#include "transaction.h"

#include <QDateTime>
#include <QRegularExpression>

namespace molvar {

namespace {

QString q(const QString &identifier)
{
    return Dialect::quote(identifier);
}

std::optional<Record> settingRow(Database &db, bool forUpdate = false)
{
    return StoredRow::read(db, QStringLiteral("vfconfig"), {QStringLiteral("Id")}, {1}, forUpdate);
}

// Writes one field of the setting's row, creating the row when missing.
void store(Database &db, const QString &field, const QVariant &value)
{
    // Opens no transaction of its own: callers wrap it, so setOn() writes Activo and Activado
    // together.
    if (!settingRow(db, true)) {
        db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (1)").arg(q(QStringLiteral("vfconfig")), q(QStringLiteral("Id"))));
    }
    db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = 1")
                .arg(q(QStringLiteral("vfconfig")), q(field), q(QStringLiteral("Id"))),
            {value});
    db.noteChanged(QStringLiteral("vfconfig"));
}

} // namespace

bool VerifactuSettings::isOn(Database &db)
{
    // A company whose tables predate VERI*FACTU (not yet brought up to
    // date by `molvar-admin init`) has it off.
    if (!db.hasTable(QStringLiteral("vfconfig")))
        return false;
    const auto row = settingRow(db);
    // Only "S" turns it on, after trimming and upper-casing, so "s " counts as on while empty or
    // NULL count as off.
    return row && row->asString(QStringLiteral("Activo")).trimmed().toUpper() == QLatin1String("S");
}

QString VerifactuSettings::issuerNif(Database &db)
{
    const Record parameters = DocumentParameters::read(db);
    if (!parameters.isValid())
        return {};
    // Removes whitespace, dots, hyphens and slashes. For example, " b-12.345/678 " becomes
    // "B12345678".
    static const QRegularExpression separators(QStringLiteral("[\\s.\\-/]"));
    return parameters.asString(QStringLiteral("CIF")).remove(separators).toUpper();
}

QString VerifactuSettings::issuerName(Database &db)
{
    const Record parameters = DocumentParameters::read(db);
    if (!parameters.isValid())
        return {};
    const QString name = parameters.asString(QStringLiteral("RAZONSOCIAL")).trimmed();
    // A blank RAZONSOCIAL falls back to NOMBRE.
    return name.isEmpty() ? parameters.asString(QStringLiteral("NOMBRE")).trimmed() : name;
}

void VerifactuSettings::setOn(Database &db, bool on)
{
    // Checked before the transaction opens, so a refusal writes nothing. Turning it off needs no
    // NIF.
    if (on && issuerNif(db).isEmpty())
        throw DatabaseError(OtherError, noNifMessage());
    Transaction tx(db);
    // Read before the write, so Activado is set only when switching from off to on. Turning on an
    // already enabled company keeps its date.
    const bool was = isOn(db);
    store(db, QStringLiteral("Activo"), on ? QStringLiteral("S") : QStringLiteral("N"));
    if (on && !was)
        store(db, QStringLiteral("Activado"), db.dialect().toEngine(FieldType::DateTime, QDateTime::currentDateTime()));
    tx.commit();
}

void VerifactuSettings::startOn(Database &db)
{
    Transaction tx(db);
    // Unlike setOn(), this makes no NIF check and always overwrites Activado.
    store(db, QStringLiteral("Activo"), QStringLiteral("S"));
    store(db, QStringLiteral("Activado"), db.dialect().toEngine(FieldType::DateTime, QDateTime::currentDateTime()));
    tx.commit();
}

QString VerifactuSettings::rectifyingSeries(Database &db)
{
    const auto row = settingRow(db);
    const QString series = row ? row->asString(QStringLiteral("Serierect")).trimmed() : QString();
    return series.isEmpty() ? QStringLiteral("R") : series;
}

void VerifactuSettings::setRectifyingSeries(Database &db, const QString &series)
{
    Transaction tx(db);
    // Keeps only the first character, so " AB " stores "A". Blank input stores NULL, so the
    // default "R" applies.
    store(db, QStringLiteral("Serierect"), series.trimmed().isEmpty() ? QVariant() : QVariant(series.trimmed().left(1)));
    tx.commit();
}

bool VerifactuSettings::production(Database &db)
{
    const auto row = settingRow(db);
    return row && row->asString(QStringLiteral("Produccion")).trimmed().toUpper() == QLatin1String("S");
}

void VerifactuSettings::lockChain(Database &db)
{
    // Reads the row for update inside the caller's transaction and checks Activo on that same read
    // instead of calling isOn().
    const auto row = settingRow(db, true);
    if (!row || row->asString(QStringLiteral("Activo")).trimmed().toUpper() != QLatin1String("S"))
        throw DatabaseError(OtherError, QStringLiteral("VERI*FACTU no está activado en la empresa"));
    // The NIF is checked only after the setting's row has been read for update.
    if (issuerNif(db).isEmpty())
        throw DatabaseError(OtherError, noNifMessage());
}

} // namespace molvar
