#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace molvar {

class Database;
class TableComponent;

// Collections (`cob`) against pending collections (`pen`), with the cash
// book. Money is compared in cents and every sum or difference stored is
// rounded to the cent, so a pending collection collected in parts is gone
// once its last cent is in.
class Collections
{
public:
    struct Request
    {
        qint64 pending = 0;  // the pending collection's row identity
        QDate date;          // `Fecha`
        double amount = 0;   // `Importe`
        double method = 0;   // `Fpago`; 0: none
        QString comment;     // `Comentario`
    };
    struct Result
    {
        double key = 0;           // the collection's `Clave`
        bool pendingDeleted = false;
        double pendingLeft = 0;   // what is still owed
        qint64 movement = 0;      // the cash movement's `Autonum`; 0: none
    };

    // Records a collection, in one transaction: the collection (`Clave` the
    // largest + 1; client, series, invoice and concept from the pending
    // collection); its income in the cash book when the method has `Caja`
    // "S" (`Tipo` "C", numbered in its day, concept cashConcept()); the
    // pending collection reduced by the amount, or deleted (its deletion
    // logged) when nothing is left. Collecting more than is owed leaves a
    // negative amount pending. Refused with DatabaseError, nothing stored:
    // no such pending collection, an amount of 0, an unknown method, a
    // pending collection another session is editing.
    static Result collect(Database &db, const Request &request, const QString &logWindow = QStringLiteral("brwpen"));

    // Deletes the collection of `key`, in one transaction, undoing what it
    // did: its pending collection owes the amount again (re-created when
    // the collection had deleted it: the same client, series, invoice and
    // concept, the client's name, the invoice's date or else the
    // collection's, the total of every collection of that invoice, the
    // amount pending), and its cash movement goes. Refused when there is no
    // such collection.
    static void remove(Database &db, double key, const QString &logWindow = QStringLiteral("brwcob"));

    // The pending collection of an invoice (the first by `Autonum`), by its
    // series and number; none when there is none.
    static std::optional<qint64> pendingOfInvoice(Database &db, const QString &series, double number);

    // The balance "Saldo": what is pending, of one clinic or of all,
    // summed to the cent.
    static double balance(Database &db, std::optional<double> clinic = std::nullopt);

    // "COBRO FRA PEND " + the series without leading blanks + the invoice
    // number + " " + the client's name.
    static QString cashConcept(const QString &series, double number, const QString &clientName);

    // The rule of a save for every cursor of `pen`: a new pending
    // collection takes the largest `Autonum` + 1, in the save's transaction,
    // so that two entered on the same day are both kept.
    static void installPendingRules(TableComponent &cursor);

    static QString noPendingMessage() { return QStringLiteral("Cobro pendiente no existe"); }
    static QString noCollectionMessage() { return QStringLiteral("Cobro no existe"); }
    static QString zeroAmountMessage() { return QStringLiteral("Importe cobrado no válido"); }
    static QString unknownMethodMessage() { return QStringLiteral("Forma de pago no existe"); }
};

} // namespace molvar
