/*
 * Reads and writes rows of the planing table through Database, binding date-times through the
 * engine's dialect. kColumns fixes the column order that read, the INSERT and the UPDATE values
 * all follow. save and remove each run inside a Transaction and call noteChanged on the table
 * before committing.
 */
#include "planningentries.h"

#include "database.h"
#include "databaseerror.h"
#include "dialect.h"
#include "transaction.h"

#include <QSqlQuery>
#include <QUuid>

namespace molvar {

namespace {

const QString kTable = QStringLiteral("planing");
const QString kColumns = QStringLiteral(
    "\"CLAVE\", \"NCliente\", \"Inicio\", \"Fin\", \"Notas\", \"Color\", \"Texto1\", \"Texto2\", \"Texto3\", \"Texto4\", \"Texto5\"");

// Date-times are bound in the form the dialect gives for FieldType::DateTime, and read converts
// them back the same way.
QVariant when(const Database &db, const QDateTime &t)
{
    return db.dialect().toEngine(FieldType::DateTime, t);
}

// Reads the row by position, so the indexes follow kColumns: 0 is CLAVE and 10 is Texto5.
PlanningEntry read(const Database &db, const QSqlQuery &q)
{
    const Dialect &d = db.dialect();
    PlanningEntry e;
    e.key = q.value(0).toString();
    e.caption = q.value(1).toString();
    e.start = d.fromEngine(FieldType::DateTime, q.value(2)).toDateTime();
    e.end = d.fromEngine(FieldType::DateTime, q.value(3)).toDateTime();
    e.notes = q.value(4).toString();
    e.colour = q.value(5).toDouble();
    e.code = q.value(6).toString();
    e.phone = q.value(7).toString();
    e.patient = q.value(8).toString();
    e.text4 = q.value(9).toString();
    e.text5 = q.value(10).toString();
    return e;
}

// An empty string is bound as a null string value rather than as "".
QVariant text(const QString &s)
{
    return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}

} // namespace

QList<PlanningEntry> PlanningEntries::between(Database &db, const QDateTime &from, const QDateTime &to)
{
    QList<PlanningEntry> out;
    // Both bounds are strict: an entry ending exactly at `from` or starting exactly at `to` is
    // left out. Entries with the same start are ordered by _id.
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE \"Inicio\" < ? AND \"Fin\" > ? ORDER BY \"Inicio\", \"_id\"")
                              .arg(kColumns, kTable),
                          {when(db, to), when(db, from)});
    while (q.next())
        out << read(db, q);
    return out;
}

PlanningEntry PlanningEntries::find(Database &db, const QString &key)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE \"CLAVE\" = ?").arg(kColumns, kTable), {key});
    PlanningEntry e;
    if (q.next())
        e = read(db, q);
    while (q.next()) {
    }
    return e;
}

void PlanningEntries::save(Database &db, PlanningEntry &entry)
{
    // Checked before a key is made or any row is touched, so a refused new entry keeps its empty
    // key.
    if (!entry.start.isValid() || !entry.end.isValid() || entry.end <= entry.start)
        throw DatabaseError(OtherError, endBeforeStartMessage());
    if (entry.key.isEmpty())
        entry.key = newKey();
    // Texts are cut to their stored widths (NCliente 35; Texto1 to Texto3 50) and listed in
    // kColumns order without CLAVE.
    const QVariantList values{text(entry.caption.left(35)), when(db, entry.start), when(db, entry.end), text(entry.notes),
                              entry.colour, text(entry.code.left(50)), text(entry.phone.left(50)),
                              text(entry.patient.left(50)), text(entry.text4), text(entry.text5)};
    Transaction tx(db);
    const bool exists = db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE \"CLAVE\" = ?").arg(kTable), {entry.key}).toInt() > 0;
    if (exists) {
        // The key goes last so it fills the WHERE placeholder.
        db.exec(QStringLiteral("UPDATE %1 SET \"NCliente\" = ?, \"Inicio\" = ?, \"Fin\" = ?, \"Notas\" = ?, \"Color\" = ?, "
                               "\"Texto1\" = ?, \"Texto2\" = ?, \"Texto3\" = ?, \"Texto4\" = ?, \"Texto5\" = ? "
                               "WHERE \"CLAVE\" = ?")
                    .arg(kTable),
                values + QVariantList{entry.key});
    } else {
        // Here the key goes first, because CLAVE heads kColumns.
        db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(kTable, kColumns),
                QVariantList{entry.key} + values);
    }
    db.noteChanged(kTable);
    tx.commit();
}

void PlanningEntries::remove(Database &db, const QString &key)
{
    Transaction tx(db);
    db.exec(QStringLiteral("DELETE FROM %1 WHERE \"CLAVE\" = ?").arg(kTable), {key});
    db.noteChanged(kTable);
    tx.commit();
}

QString PlanningEntries::newKey()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

bool PlanningEntries::isPast(const QDate &day, const QTime &start, const QDateTime &now)
{
    // A start equal to the current time is not past; 9:00 today is past at 9:01.
    return day < now.date() || (day == now.date() && start < now.time());
}

} // namespace molvar
