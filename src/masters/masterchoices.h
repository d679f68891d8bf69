#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace molvar {

class Database;
class TableComponent;

// What the drop-downs of the clinic and supplier editors offer, and the
// place a new record of theirs starts with. Each list is read through a
// cursor of its own, so no window's cursor moves.
class MasterChoices
{
public:
    struct PaymentMethod
    {
        QString code;  // the code as the masters store it: text ("1")
        QString name;
    };

    // The names of the provinces of the global tables, in code order.
    static QStringList provinceNames(Database &globals);
    // Every payment method of the company, in code order.
    static QList<PaymentMethod> paymentMethods(Database &company);
    // The text a float payment-method code is stored as in a master's
    // "Forma_pago": 1 -> "1", 2.5 -> "2.5".
    static QString paymentCodeText(double code);

    // Presets "Provincia" and "Poblacion" of the record being inserted in
    // `table` with "PROVINCIA" and "POBLACION" of the company's parameters;
    // nothing when the company has no parameters yet.
    static void presetCompanyPlace(TableComponent &table, Database &company);
};

} // namespace molvar
