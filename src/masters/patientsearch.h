#pragma once

#include <QList>
#include <QString>

namespace molvar {

class Database;

// The atypical search of the patients ("Busquedas atípicas"): the patients
// whose name contains a first text and also a second one, in any place.
class PatientSearch
{
public:
    struct Found
    {
        double code = 0;
        QString name;
        QString nif;
        QString phone;
    };

    // Read-only, on the company's reader connection, every text bound as a
    // parameter. Both texts match folded (accents and case ignored, as the
    // word search of the lists) and literally (a "%" typed is a "%"). An
    // empty first text finds nothing; an empty second one matches every
    // name. Ordered by name, then code.
    static QList<Found> find(Database &db, const QString &first, const QString &second);
};

} // namespace molvar
