#pragma once

#include "planningentry.h"

#include <QList>

namespace molvar {

class Database;

// The entries of the work planning calendar (planing.DB of the company).
class PlanningEntries
{
public:
    // The entries that overlap [from, to): started before `to` and ending
    // after `from` (an entry that began the day before the first day shown
    // and goes on into it is shown), by start. Bound as date-times.
    static QList<PlanningEntry> between(Database &db, const QDateTime &from, const QDateTime &to);
    // The entry of that key; an empty key when there is none.
    static PlanningEntry find(Database &db, const QString &key);

    // Inserts the entry, or rewrites the one of its key (a new entry gets a
    // key first). Throws DatabaseError: endBeforeStartMessage() when it
    // does not end after it starts, or the engine's failure.
    static void save(Database &db, PlanningEntry &entry);
    static void remove(Database &db, const QString &key);

    // A new unique key (fits the 40 characters of CLAVE).
    static QString newKey();
    // Whether an entry on `day` starting at `start` is in the past at `now`.
    static bool isPast(const QDate &day, const QTime &start, const QDateTime &now);

    static QString endBeforeStartMessage() { return QStringLiteral("«Hasta» debe ser posterior a «Desde»"); }
    static QString deleteQuestion() { return QStringLiteral("¿Seguro que quiere borrar este elemento de la agenda?"); }
    static QString pastWarning() { return QStringLiteral("Warning: this appointment occurs in the past"); }
};

} // namespace molvar
