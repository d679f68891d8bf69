#pragma once

#include <QDateTime>
#include <QString>

namespace molvar {

// One entry of the work planning calendar (a record of planing.DB).
struct PlanningEntry
{
    QString key;        // CLAVE: unique, made when the entry is created
    QString caption;    // NCliente: the clinic or prescriber's name
    QDateTime start;    // Inicio
    QDateTime end;      // Fin
    QString notes;      // Notas
    double colour = 0;  // Color, as stored: red in the low byte (PlanningColour)
    QString code;       // Texto1: the clinic's or prescriber's code
    QString phone;      // Texto2
    QString patient;    // Texto3
    QString text4;      // Texto4, Texto5: carried along, not edited
    QString text5;
};

} // namespace molvar
