#pragma once

#include <QString>

namespace molvar {

class Database;
class Record;
class TableComponent;

// The states of a delivery note and the commands that move it: close,
// reopen, delete, and the batch summary of its declaration of conformity.
// `Marca` is "N" open, "S" closed, "F" invoiced; only a note whose
// `Factura` is 0 is closed, reopened, invoiced alone or deleted.
class DeliveryNotes
{
public:
    enum class CloseFrom { Editor, List };
    enum class RemoveResult { Removed, Invoiced, NotFound };

    static bool canClose(const Record &note);   // "N", Factura 0
    static bool canReopen(const Record &note);  // "S", Factura 0
    static bool canInvoice(const Record &note); // "S", Factura 0
    static bool isReadOnly(const Record &note); // "S" or "F"

    // Closes the current note of `notes` (browse, edit or insert state):
    // `Fechafab` := today, `Marca` := "S", and from the editor `Fc` :=
    // today too; posts it. The caller checks canClose() and asks first.
    static void close(TableComponent &notes, CloseFrom from);
    // Reopens it: `Fechafab` cleared, `Marca` := "N"; `Fc` keeps its value.
    static void reopen(TableComponent &notes);

    // Deletes the note with its lines and their feature and batch records
    // in one transaction, giving every stock-controlled line's quantity
    // back to its article. A `logWindow` (the window's name, "brwalbaran")
    // writes the deletion log entry in the same transaction; a null one
    // writes none (the patient editor's delete). Throws DatabaseError;
    // nothing changes on failure.
    static RemoveResult remove(Database &db, const QString &series, double number,
                               const QString &logWindow = QString());

    // The text of `mlotes`: the first 16 feature and batch records of the
    // note in line order, each with a batch giving `Descripcion` +
    // " (Lote:" + `Lote` + ").", joined without separator.
    static QString batchSummary(Database &db, const QString &series, double number);
    // Rebuilds `mlotes` of the current note of `notes` and posts it (the
    // note is put in edit state when it is not).
    static void storeBatchSummary(TableComponent &notes);

    static QString closeQuestion() { return QStringLiteral("¿Desea marcar el albaran en curso como cerrado?"); }
    static QString closeConfirmQuestion()
    {
        return QStringLiteral("¿Esta totalmente seguro que quiere marcar el albaran en curso como cerrado?");
    }
    static QString reopenQuestion() { return QStringLiteral("¿Seguro que desea abrir el albaran en curso?"); }
    static QString invoiceQuestion() { return QStringLiteral("¿Seguro que desea facturar el albaran en curso?"); }
    static QString closeRefusedMessage()
    {
        return QStringLiteral(" Este albarán ya esta facturado o no se puede cerrar ");
    }
    static QString invoiceRefusedMessage()
    {
        return QStringLiteral(" Este albarán no esta cerrado. Debe cerrarse para ser facturado. ");
    }
    static QString invoicedMessage() { return QStringLiteral(" Este albarán ha sido facturado. "); }
    static QString invoicedDeleteMessage()
    {
        return QStringLiteral(" Este albarán está facturado. No se puede eliminar. Debe eliminar la factura.");
    }
    static QString invalidNumberMessage() { return QStringLiteral("Albarán no válido"); }
};

} // namespace molvar
