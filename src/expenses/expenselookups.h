#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace molvar {

class Database;
class Record;

// The records a supplier invoice names, read alone by their code: what the
// editor, the list, the report dialogs and the intake look up. Each returns
// none when the code names no record.
class ExpenseLookups
{
public:
    // Suppliers keep their code as text; an invoice keeps it as a number,
    // whose whole-number text ("7") is the supplier's code.
    static QString supplierCode(double code);
    static std::optional<Record> supplier(Database &db, double code);
    static std::optional<Record> paymentMethod(Database &db, double code);
    static std::optional<Record> expenseConcept(Database &db, double code);
    static std::optional<Record> account(Database &db, const QString &code);
    // The first and the last concept codes (0 when there is none).
    static double firstConcept(Database &db);
    static double lastConcept(Database &db);
    // Every concept as (code, description), in code order: the editor's
    // group list.
    static QList<QPair<double, QString>> concepts(Database &db);
    // The first and the last supplier codes (empty when there is none).
    static QString firstSupplier(Database &db);
    static QString lastSupplier(Database &db);
};

} // namespace molvar
