#pragma once

#include <QDate>
#include <QString>

namespace molvar {

class Database;
class TableComponent;

// The cash book (`caixa`): one day's movements numbered from 1 by
// `Autonum`, each an entry (`Debe`) or an exit (`Haber`), never both.
class CashBook
{
public:
    // A movement written by the program itself (a collection's income).
    struct Movement
    {
        QDate date;
        QString text;     // cut to the field's 40 characters
        double debe = 0;
        double haber = 0;
        QString account;     // `Cuenta`
        QString accountKind; // `Tipocta`: "O" account, "C" clinic
        double method = 0;   // `Fpago`
        QString kind;        // `Tipo`: "C" for a collection
        QString series;      // `Serie`
        double number = 0;   // `Numero`
    };

    // The number the next movement of `date` takes: the day's largest
    // `Autonum` + 1, or 1. Inside the caller's write transaction, which on
    // PostgreSQL holds the day's numbering lock until it ends, so that two
    // workstations never take the same number.
    static qint64 nextNumber(Database &db, const QDate &date);

    // Inserts the movement, numbered inside the caller's transaction;
    // returns its `Autonum`. `Contabil` "N".
    static qint64 write(Database &db, const Movement &movement);

    // The rules of a save, for every cursor of `caixa` (a before-post step
    // in the save's transaction): an entry and an exit at once are refused
    // (amountsMessage()); a new movement takes its day's next number then,
    // whatever number the window proposed.
    static void install(TableComponent &cursor);
    static void beforePost(TableComponent &cursor);

    // Whether an entry and an exit are both non-zero (compared in cents).
    static bool bothAmounts(double debe, double haber);

    // "Cambiar estado contable": `Contabil` "N" when it is "S", "S"
    // otherwise, saved at once on the cursor's current movement.
    static void toggleAccounted(TableComponent &cursor);

    static QString amountsMessage()
    {
        return QStringLiteral("Un movimiento no puede tener entrada y salida a la vez");
    }
};

} // namespace molvar
