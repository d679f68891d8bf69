#pragma once

#include <QString>

#include <optional>

namespace molvar {

class Database;
class Record;
class TableComponent;

// Work orders: their state (`Marca` "N" not transferred, "S" transferred),
// deletion, and the transfer into a new delivery note.
class WorkOrders
{
public:
    enum class RemoveResult { Removed, NotFound };

    static bool isTransferred(const Record &order);

    // Deletes the work order with its lines in one transaction (deletion
    // log written). The lines of an order not transferred give their
    // quantities back to stock; a transferred order's stock went to its
    // delivery note, so nothing moves. The log entry names `logWindow`.
    // Throws DatabaseError; nothing changes on failure.
    static RemoveResult remove(Database &db, const QString &series, double number,
                               const QString &logWindow = QStringLiteral("brwordenes"));

    // "Desmarcar": `Marca` "N" becomes "S", anything else "N"; posted.
    static void toggleMark(TableComponent &orders);

    // The number of a delivery note already made from this order (the
    // first note whose `Ordent` is its number); none when there is none.
    static std::optional<double> existingNote(Database &db, double orderNumber);

    // Transfers the order into a new note of series "A", in one
    // transaction: header copied (texts cut to the note's widths, `Ordent`
    // := the order's number, open), lines copied in order, feature and
    // batch records from the composite lists (`upd` "D") or from the
    // protocol onto the last line (`upd` "P"), the note's bases computed
    // from its lines, the order marked "S". No stock moves: what the order
    // took passes to the note. Returns the new note's number. Throws
    // DatabaseError (alreadyTransferredMessage() for a transferred order).
    static double transfer(Database &db, const QString &series, double number);

    static QString transferQuestion()
    {
        return QStringLiteral("¿Traspasar hoja de trabajo en curso a un nuevo albaran y marcar hoja de trabajo "
                              "como traspasada?");
    }
    // Asked, default "No", when a note made from the order exists.
    static QString secondTransferQuestion(double noteNumber);
    static QString alreadyTransferredMessage()
    {
        return QStringLiteral(" Esta orden de trabajo ya ha sido traspasada a albarán de entrega.");
    }
    static QString generatedMessage(double noteNumber);
    static QString toggleQuestion()
    {
        return QStringLiteral("¿Seguro que quiere cambiar el estado de esta orden de trabajo?");
    }
    static QString invalidNumberMessage() { return QStringLiteral("Parte de trabajo no válido"); }
    static QString unknownTestTypeMessage() { return QStringLiteral(" Tipo de prueba protesis no existe"); }
};

} // namespace molvar
