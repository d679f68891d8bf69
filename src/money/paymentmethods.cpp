/*
 * Holds the payment-method rules: which editor boxes each instalment type uses, reading a method
 * by its code, and the checks run before a save. install hooks beforePost onto a cursor, so every
 * post through that cursor checks the code and then the instalments.
 */
#include "paymentmethods.h"

#include "database.h"
#include "databaseerror.h"
#include "record.h"
#include "storedrow.h"
#include "tablecomponent.h"

#include <cmath>

namespace molvar {

PaymentMethods::Boxes PaymentMethods::boxesFor(const QString &type)
{
    // The type is trimmed and uppercased first, so " f" picks the same boxes as "F". An empty or
    // unknown type falls through to the default Boxes, which has every flag true.
    const QString t = type.trimmed().toUpper();
    if (t == QLatin1String("F"))
        return {true, true, false, false};
    if (t == QLatin1String("P"))
        return {false, false, true, false};
    if (t == QLatin1String("Z"))
        return {false, true, false, true};
    return {};
}

std::optional<PaymentMethods::Method> PaymentMethods::find(Database &db, double code)
{
    const auto row = StoredRow::read(db, QStringLiteral("fpago"), {QStringLiteral("Codigo")}, {code}, false,
                                     {QStringLiteral("Nombre"), QStringLiteral("Caja")});
    if (!row)
        return std::nullopt;
    // A method counts as cash-book only when Caja is "S" after trimming and uppercasing. Any other
    // value, blank included, gives false.
    return Method{row->asString(QStringLiteral("Nombre")).trimmed(),
                  row->asString(QStringLiteral("Caja")).trimmed().toUpper() == QLatin1String("S")};
}

bool PaymentMethods::wholeInstalments(double plazos)
{
    // Rejects NaN, infinity and negatives as well as fractions: 3.0 passes, while 2.5 and -1 fail.
    return std::isfinite(plazos) && plazos >= 0 && plazos == std::floor(plazos);
}

void PaymentMethods::install(TableComponent &cursor)
{
    cursor.addBeforePost(&PaymentMethods::beforePost);
}

void PaymentMethods::beforePost(TableComponent &cursor)
{
    // The code is checked before the instalments. A record that fails both reports only the code
    // error, on Codigo.
    if (cursor.asFloat(QStringLiteral("Codigo")) == 0)
        throw DatabaseError(EmptyKey, invalidCodeMessage()).setField(QStringLiteral("Codigo"));
    if (!wholeInstalments(cursor.asFloat(QStringLiteral("Plazos"))))
        throw DatabaseError(OtherError, instalmentsMessage()).setField(QStringLiteral("Plazos"));
}

void PaymentMethods::prepareNew(TableComponent &cursor)
{
    cursor.setValue(QStringLiteral("Caja"), QStringLiteral("S"));
}

} // namespace molvar
