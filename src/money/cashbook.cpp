/*
 * Writes and guards movements of the `caixa` cash book. nextNumber gives a day's next `Autonum`.
 * write builds a full row from a Movement and inserts it with that number. beforePost applies the
 * same amount rule and numbering to cursor saves once install has registered it. toggleAccounted
 * flips `Contabil` and saves at once. Both numbering paths must run inside the caller's
 * transaction: on PostgreSQL, the advisory lock taken by nextNumber is held until that transaction
 * ends.
 */
#include "cashbook.h"

#include "database.h"
#include "databaseerror.h"
#include "dialect.h"
#include "documenttotals.h"
#include "fieldtype.h"
#include "rowwriter.h"
#include "schemacatalog.h"
#include "tablecomponent.h"
#include "tabledef.h"

#include <cmath>

namespace molvar {

namespace {

const QString kTable = QStringLiteral("caixa");

QString q(const QString &identifier)
{
    return Dialect::quote(identifier);
}

qint64 cents(double amount)
{
    return std::llround(DocumentTotals::rnd2(amount) * 100);
}

} // namespace

qint64 CashBook::nextNumber(Database &db, const QDate &date)
{
    // The lock key joins the database location and the ISO date, so only numbering of the same
    // database and day waits; other engines take no lock.
    if (db.engine() == Engine::Postgresql) {
        // Serialise the numbering of the day between sessions until the
        // caller's transaction ends.
        db.exec(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?))"),
                {QVariant(db.location() + QStringLiteral(".caixa.") + date.toString(Qt::ISODate))});
    }
    // Served by the index of the natural order (Fecha, Autonum).
    const QVariant max = db.scalar(QStringLiteral("SELECT max(%1) FROM %2 WHERE %3 = ?")
                                       .arg(q(QStringLiteral("Autonum")), q(kTable), q(QStringLiteral("Fecha"))),
                                   {db.dialect().toEngine(FieldType::Date, date)});
    // A day with no movements yields a NULL max and starts at 1; a day whose largest number is 7
    // gives 8.
    return max.isNull() ? 1 : max.toLongLong() + 1;
}

qint64 CashBook::write(Database &db, const Movement &m)
{
    // Checked before numbering, so a refused movement takes no number and writes nothing.
    if (bothAmounts(m.debe, m.haber))
        throw DatabaseError(OtherError, amountsMessage());
    const TableDef &table = *SchemaCatalog::instance().table(kTable);
    const qint64 number = nextNumber(db, m.date);
    // Fields that are not set below stay as null QVariants in the inserted row.
    QVariantList row(table.fields.size());
    const auto set = [&](const QString &field, const QVariant &value) { row[table.fieldIndex(field)] = value; };
    set(QStringLiteral("Fecha"), m.date);
    set(QStringLiteral("Autonum"), double(number));
    set(QStringLiteral("Concept"), m.text.left(40));
    set(QStringLiteral("Debe"), double(DocumentTotals::rnd2(m.debe)));
    set(QStringLiteral("Haber"), double(DocumentTotals::rnd2(m.haber)));
    set(QStringLiteral("Cuenta"), m.account.left(12));
    set(QStringLiteral("Tipocta"), m.accountKind);
    set(QStringLiteral("Fpago"), m.method);
    set(QStringLiteral("Tipo"), m.kind.isEmpty() ? QVariant() : QVariant(m.kind));
    set(QStringLiteral("Serie"), m.series.isEmpty() ? QVariant() : QVariant(m.series));
    set(QStringLiteral("Numero"), m.number);
    set(QStringLiteral("Contabil"), QStringLiteral("N"));
    RowWriter(db, table).insert(row);
    db.noteChanged(table.sqlName());
    return number;
}

bool CashBook::bothAmounts(double debe, double haber)
{
    // Any non-zero cent count, negative included, counts as an amount.
    return cents(debe) != 0 && cents(haber) != 0;
}

void CashBook::install(TableComponent &cursor)
{
    cursor.addBeforePost(&CashBook::beforePost);
}

void CashBook::beforePost(TableComponent &cursor)
{
    if (bothAmounts(cursor.asFloat(QStringLiteral("Debe")), cursor.asFloat(QStringLiteral("Haber"))))
        throw DatabaseError(OtherError, amountsMessage()).setField(QStringLiteral("Debe"));
    // Only inserts are renumbered; an edited movement keeps its number even when its date changes.
    if (cursor.state() == TableComponent::State::Insert) {
        QDate date = cursor.value(QStringLiteral("Fecha")).toDate();
        if (!date.isValid())
            throw DatabaseError(EmptyKey, QStringLiteral("Codigo no válido")).setField(QStringLiteral("Fecha"));
        cursor.setValue(QStringLiteral("Autonum"), double(nextNumber(cursor.database(), date)));
    }
}

void CashBook::toggleAccounted(TableComponent &cursor)
{
    if (cursor.isEmpty() || cursor.eof())
        return;
    // Trimmed and upper-cased, so "s " counts as accounted; any other value, empty included, is
    // taken as not accounted and becomes "S".
    const bool accounted = cursor.asString(QStringLiteral("Contabil")).trimmed().toUpper() == QLatin1String("S");
    cursor.edit();
    try {
        cursor.setValue(QStringLiteral("Contabil"), accounted ? QStringLiteral("N") : QStringLiteral("S"));
        cursor.post();
    } catch (...) {
        cursor.cancel();
        throw;
    }
}

} // namespace molvar
