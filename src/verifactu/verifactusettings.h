#pragma once

#include <QString>

namespace molvar {

class Database;

// The company's VERI*FACTU setting, kept in the one row of `vfconfig`
// (`Id` 1). A company without that row has it off; a company created by
// the program turns it on (CompanyService's callers: the new-company
// window and `molvar-admin company create`), an existing company turns it
// on in its parameters. On, every invoice issued chains a registration
// record and needs the company's NIF (`CIF` of the parameters).
class VerifactuSettings
{
public:
    static bool isOn(Database &db);
    // In one transaction. Turning it on is refused without the company's
    // NIF (DatabaseError with noNifMessage()).
    static void setOn(Database &db, bool on);
    // A new company: on before it has a NIF; invoicing then asks for it
    // (lockChain()).
    static void startOn(Database &db);

    // The issuer: `CIF` of the parameters, blanks and separators removed,
    // upper case; its name: `RAZONSOCIAL`, else `NOMBRE`.
    static QString issuerNif(Database &db);
    static QString issuerName(Database &db);
    // The series of rectifying invoices: `Serierect`, "R" when empty.
    static QString rectifyingSeries(Database &db);
    static void setRectifyingSeries(Database &db, const QString &series);
    // Whether the agency's real services are used (`Produccion` "S"),
    // else its test services.
    static bool production(Database &db);

    // Inside the caller's transaction: locks the setting's row, which
    // every writer of the chain takes after the invoice's own locks (the
    // series row, the invoice row), so that records chain one after the
    // other from any number of workstations. Throws DatabaseError when
    // VERI*FACTU is off or the NIF is missing.
    static void lockChain(Database &db);

    static QString noNifMessage()
    {
        return QStringLiteral("VERI*FACTU necesita el NIF de la empresa: escríbalo en los parámetros de la empresa");
    }
};

} // namespace molvar
