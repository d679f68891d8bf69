#pragma once

#include "tbrw2007.h"

#include <QList>
#include <QString>

#include <utility>

namespace molvar {

class CompanySession;

// "Albaranes a clinicas" (menu "Albaranes clinicas"): the grid list window
// of the delivery notes.
//
//  - "Añadir" appends a note of series "A" with the next number and the
//    defaults of a new note (DocumentHeaders::appendNew) and opens Tdlgalb
//    with that number proposed; "Modificar" opens it on the focused note;
//  - "Eliminar" refuses an invoiced note, asks the standard question and
//    deletes the note with its lines and their batch records, giving the
//    stock back (DeliveryNotes::remove, logged);
//  - "Cerrar" and "Abrir albarán cerrado" close (two questions) and reopen
//    (one question) the focused note, silently nothing when it is not in
//    the state for it;
//  - "Imprimir" opens the note print dialog on the focused note,
//    "Imprimir varios albaranes" on each chosen one in turn, "Imprimir
//    declaración conformidad" rebuilds the note's batch summary and opens
//    the declaration print dialog; the invoice commands wait for their
//    windows (disabled until invoicing registers them);
//  - the search keeps the notes whose clinic name holds every word, or
//    whose patient name does; the export proposes "exportar/albaranes.xls".
class Tbrwalbaran : public Tbrw2007
{
    Q_OBJECT

public:
    static QString kind() { return QStringLiteral("Tbrwalbaran"); }
    static ListWindowDef declaration(CompanySession &session);

    // The commands of the list on the note current in `notes`.
    static void closeNote(TableComponent &notes);
    static void reopenNote(TableComponent &notes);
    // "Facturar albarán": a closed note not invoiced, after the question,
    // goes alone to the invoice editor; otherwise nothing happens.
    static void invoiceNote(CompanySession &session, TableComponent &notes);
    static bool confirmDelete(TableComponent &notes);

    Tbrwalbaran(CompanySession &session, bool selectionMode, QWidget *parent = nullptr);

    // The notes of the grid's chosen rows, in the grid's order.
    QList<std::pair<QString, double>> chosenNotes() const;
    // "Imprimir varios albaranes": the note print dialog on each chosen note.
    void printSeveral();

private:
    CompanySession &m_session;
};

} // namespace molvar
