#pragma once

#include <QString>

#include <optional>

namespace molvar {

class Database;
class TableComponent;

// Payment methods (`fpagos`): how an amount is paid, how it may be split
// into instalments, and whether what is collected that way enters the
// cash book (`Caja` "S").
class PaymentMethods
{
public:
    // The boxes of the editor that a method's instalment rule uses.
    struct Boxes
    {
        bool fixedAmount = true;  // "Importe aplazado" (`Importefijo`)
        bool days = true;         // "Días" (`Dias`)
        bool shares = true;       // the five percentages and their days
        bool instalments = true;  // "NºPlazos" (`Plazos`)
        bool operator==(const Boxes &) const = default;
    };
    // "F" fixed amount: amount and days; "P" percentages: the five shares
    // with their days; "Z" instalments: number and days; any other type
    // (none chosen): every box.
    static Boxes boxesFor(const QString &type);

    struct Method
    {
        QString name;
        bool cashBook = false;  // `Caja` "S"
    };
    // The method of `code`, read by its key; none when there is no such
    // method.
    static std::optional<Method> find(Database &db, double code);

    // The rules of a save, for every cursor of `fpagos`: code 0 is refused
    // ("Codigo no válido", on `Codigo`); so is a number of instalments
    // that is not whole (on `Plazos`).
    static void install(TableComponent &cursor);
    static void beforePost(TableComponent &cursor);
    static bool wholeInstalments(double plazos);

    // The defaults of a new method: `Caja` "S".
    static void prepareNew(TableComponent &cursor);

    static QString invalidCodeMessage() { return QStringLiteral("Codigo no válido"); }
    static QString instalmentsMessage()
    {
        return QStringLiteral("El número de plazos debe ser un número entero");
    }
};

} // namespace molvar
