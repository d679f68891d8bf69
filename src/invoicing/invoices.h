#pragma once

#include <QString>

namespace molvar {

class Database;

// Deleting an invoice: one transaction. An invoice of notes returns its
// notes (closed when they carry a closing date, else open; invoice fields
// cleared); a direct invoice gives its lines' stock back and deletes its
// lines and their feature and batch records; its pending collection goes
// too. An invoice on which money has been collected stays.
class Invoices
{
public:
    enum class RemoveResult { Removed, Collected, NotFound };

    static RemoveResult remove(Database &db, const QString &series, double number,
                               const QString &logWindow = QStringLiteral("brwfactura"));

    static QString collectedMessage() { return QStringLiteral("La factura tiene cobros registrados"); }
    static QString collectedCaption() { return QStringLiteral("Aviso"); }
};

} // namespace molvar
