#pragma once

#include <QList>
#include <QString>

#include <memory>

namespace molvar {

class Database;
class Record;
class TableComponent;

// "E-mail / Sms" of the patients' lookup list: the recipients of a mailing
// go to the user's work table tmpenvio, which the messaging window reads.
class PatientMailing
{
public:
    // Empties `recipients` (a view of tmpenvio) and appends one row per
    // patient record: Codigo, Nombre, Tlf = Tel1, Mail = Email. Nothing
    // selected leaves the table empty. One transaction: the table is either
    // refilled or left as it was.
    static void fill(TableComponent &recipients, const QList<Record> &patients);

    // The user's work tables in `workFolder` (tmpmolvar.sqlite, copied
    // there at start-up), open, with any work table still missing created.
    // Throws DatabaseError.
    static std::unique_ptr<Database> openWorkDatabase(const QString &workFolder);
};

} // namespace molvar
