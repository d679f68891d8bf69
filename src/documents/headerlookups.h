#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace molvar {

class Database;
class TableComponent;
struct DocumentKind;

// The master records a document header names, each found by its code, and
// what the header copies from them. Read on the company connection, one
// record at a time: no window's cursor moves.
class HeaderLookups
{
public:
    struct Clinic
    {
        double code = 0;
        QString name;
        QString priceList; // `Tarifa`: "1", "2", "3" or empty
    };
    struct Patient
    {
        QString code;
        QString name;
        double clinic = 0;
        QString clinicName;
        double prescriber = 0;
        QString prescriberName;
        QDate birthDate; // `Fecnac`
    };
    // The code tables a header box checks on leaving.
    enum class Master { Prescriber, WorkType, Colour, Technician, TestType, Protocol };

    static std::optional<Clinic> clinic(Database &db, double code);
    // The clinic's price list; empty when there is no such clinic.
    static QString priceList(Database &db, double clinicCode);
    // By the patient's code as typed (a number held as text).
    static std::optional<Patient> patient(Database &db, const QString &code);
    // The name (`Nombre`, `Descripcion` or `nombre`) of that record.
    static std::optional<QString> name(Database &db, Master master, double code);

    // The message of an unknown code: "Dentista no existe", " Color no
    // existe", …, blanks as shown.
    static QString unknownMessage(Master master);
    static QString unknownClinicMessage() { return QStringLiteral("Dentista no existe"); }
    static QString unknownPatientMessage() { return QStringLiteral("Paciente no existe"); }

    // Copies the patient into the header being edited: `Paciente`,
    // `Nompaciente`, and its clinic and prescriber only when they are not
    // zero (a patient without a clinic leaves the note's clinic alone).
    static void applyPatient(TableComponent &header, const DocumentKind &kind, const Patient &patient);
};

} // namespace molvar
