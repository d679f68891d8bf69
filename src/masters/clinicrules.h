#pragma once

#include <QString>

#include <optional>

namespace molvar {

class Database;
class TableComponent;

// The data rules of the clinics and of the dentists who work at each one:
// new clinic records, the dentist rows of a clinic and the look-ups the
// clinic editors make when a code is left. No widgets; the windows call it.
class ClinicRules
{
public:
    // "Nuevo" of the clinics' lookup window: goes to the last clinic,
    // appends one with the next code (1 on an empty table) and presets its
    // "Provincia" and "Poblacion" with those of the company's parameters.
    // `company` is the company's database. The component is left in insert
    // state.
    static void appendWithCompanyPlace(TableComponent &clinics, Database &company);

    // Appends a dentist row to `dentists` (the ldentis view) for the clinic
    // whose code is `clinic`; the component is left in insert state.
    static void appendDentist(TableComponent &dentists, double clinic);

    // The name of the prescriber with that code; none when there is no such
    // prescriber.
    static std::optional<QString> prescriberName(Database &company, double code);

    // The name of the payment method whose code is the text `code` (a
    // clinic's "Forma_pago" holds it as text); none when the text is no
    // number or there is no such payment method.
    static std::optional<QString> paymentMethodName(Database &company, const QString &code);

    // The records that name the clinic `clinic`: its patients, delivery
    // notes, work orders and invoices, counted on `company`.
    struct References
    {
        qint64 patients = 0;
        qint64 notes = 0;
        qint64 orders = 0;
        qint64 invoices = 0;
    };
    static References references(Database &company, double clinic);
    // "Hacen referencia a este registro 306 pacientes y 210 facturas.":
    // what refers to a clinic in words, the kinds without records left
    // out; empty when nothing does.
    static QString referencesText(const References &references);
};

} // namespace molvar
