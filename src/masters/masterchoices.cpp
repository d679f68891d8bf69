/*
 * Fills the editors' drop-downs and presets a new record's place. Each read goes through a
 * throw-away TableComponent, so no window's cursor moves. paymentMethods writes each code through
 * paymentCodeText, the same form a master's Forma_pago holds.
 */
#include "masterchoices.h"

#include "tablecomponent.h"

namespace molvar {

QStringList MasterChoices::provinceNames(Database &globals)
{
    QStringList names;
    TableComponent provinces(globals, QStringLiteral("provincias"));
    provinces.open();
    // Walks from the first record to eof, giving one name per record in the table's order.
    for (; !provinces.eof(); provinces.next())
        names.append(provinces.asString(QStringLiteral("NOMBRE")));
    return names;
}

QList<MasterChoices::PaymentMethod> MasterChoices::paymentMethods(Database &company)
{
    QList<PaymentMethod> methods;
    TableComponent fpago(company, QStringLiteral("fpago"));
    fpago.open();
    for (; !fpago.eof(); fpago.next())
        methods.append({paymentCodeText(fpago.asFloat(QStringLiteral("Codigo"))), fpago.asString(QStringLiteral("Nombre"))});
    return methods;
}

QString MasterChoices::paymentCodeText(double code)
{
    // Format 'g' with 15 significant digits drops the ".0" of whole codes: 1.0 gives "1".
    return QString::number(code, 'g', 15);
}

void MasterChoices::presetCompanyPlace(TableComponent &table, Database &company)
{
    TableComponent parameters(company, QStringLiteral("parametros"));
    parameters.open();
    // An empty parameters table leaves the fields as the caller set them.
    if (parameters.isEmpty())
        return;
    table.setValue(QStringLiteral("Provincia"), parameters.asString(QStringLiteral("PROVINCIA")));
    table.setValue(QStringLiteral("Poblacion"), parameters.asString(QStringLiteral("POBLACION")));
}

} // namespace molvar
