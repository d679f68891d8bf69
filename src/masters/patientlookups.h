#pragma once

#include <QString>

#include <optional>

namespace molvar {

class Database;

// The prescriber and the clinic of a patient, looked up by code when the
// user leaves their fields in the patient editor.
class PatientLookups
{
public:
    // The name of the prescriber (prescrip) or of the clinic (dentistas)
    // with that code; none when no record has it.
    static std::optional<QString> prescriberName(Database &db, double code);
    static std::optional<QString> clinicName(Database &db, double code);

    // Shown for an unknown code in either field.
    static QString unknownMessage() { return QStringLiteral("Dentista no existe"); }
};

} // namespace molvar
