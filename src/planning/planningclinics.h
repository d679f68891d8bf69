#pragma once

#include <QString>

#include <optional>

namespace molvar {

class Database;

// The clinic or prescriber an entry of the planning calendar names
// (dentistas.DB), by its code as the entry keeps it (a text).
class PlanningClinics
{
public:
    struct Clinic
    {
        double code = 0;
        QString name;
        QString phone; // Tel1
    };

    // The code an entry holds, as a number: 0 when it is empty or not a
    // number (the entry has no card).
    static double codeOf(const QString &text);
    static QString textOf(double code);
    static std::optional<Clinic> find(Database &db, double code);
    // The company's province (new cards start there); empty without
    // parameters.
    static QString companyProvince(Database &db);

    static QString notFoundMessage() { return QStringLiteral("No se encuentra el dentista/prescriptor"); }
    static QString createQuestion()
    {
        return QStringLiteral("Esta tarea no tiene ficha de dentista/prescriptor asignada\n"
                              "¿Desea crear una ficha de dentista/prescriptor ahora?");
    }
};

} // namespace molvar
