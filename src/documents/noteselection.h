#pragma once

#include <QList>
#include <QString>

namespace molvar {

class Database;
class TableComponent;

// The closed, not invoiced notes of one clinic that one invoice takes
// (the selection window), and what the invoice gets back from it.
class NoteSelection
{
public:
    struct NoteId
    {
        QString series;
        double number = 0;
        bool operator==(const NoteId &) const = default;
    };

    // Shows in `notes` (a view of `cabalb` with the header's calculated
    // fields) the notes of `clinic` with `Marca` "S", `Factura` 0 and no
    // invoice series, in the order of the index `ifactura`.
    static void restrict(TableComponent &notes, double clinic);
    // Back to the primary order without range.
    static void release(TableComponent &notes);

    // "A57": the series and the number as a whole number.
    static QString resultText(const NoteId &note);
    // The sum of the taxable bases (`tbase`) of the notes as stored now,
    // rounded to the cent; a note that is gone or no longer selectable
    // (invoiced or reopened meanwhile) counts nothing.
    static double total(Database &db, double clinic, const QList<NoteId> &notes);
    // The notes of that list still selectable for the clinic.
    static QList<NoteId> stillSelectable(Database &db, double clinic, const QList<NoteId> &notes);
};

} // namespace molvar
