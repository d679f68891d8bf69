#pragma once

#include <QString>
#include <QStringList>

namespace molvar {

class Database;
class Record;

// The company's audit trail of deletions (log.DB). Every delete of a main
// master or document table appends one entry before the record goes; a
// failure to write it stops the delete.
class DeletionLog
{
public:
    // The listed fields of the record in their plain text form (dates
    // "dd/mm/yyyy"), joined by single blanks, cut to 255 characters.
    static QString describe(const Record &record, const QStringList &fields);

    // Appends an entry: number = last entry's number + 1 (1 when empty),
    // today's date and time, user 1, the active window's name, and the
    // description cut to the 100 characters of Comentario1.
    static void write(Database &db, const QString &label, const QString &description,
                      const QString &windowName);
};

} // namespace molvar
