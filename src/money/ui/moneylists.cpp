/*
 * Builds the window definitions of money as plain values: columns, orders, search fields, the
 * selection key, the "new" preparation and an editor factory. It covers the payment methods (a
 * grid list and a lookup picker) and the accounts. MoneyWindows hands these definitions to
 * Tbrw2007 or Twndbrowers when a window of that kind is opened.
 */
#include "moneylists.h"

#include "paymentmethods.h"
#include "selectionvalues.h"
#include "tablecomponent.h"
#include "tdlgcuent.h"
#include "tdlgfpago.h"

namespace molvar {

namespace {

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// Shared by both payment-method windows. It moves to the last record, appends, then applies
// PaymentMethods::prepareNew, so a new method starts with Caja "S" before the editor sees it.
void newMethod(TableComponent &table)
{
    table.last();
    table.append();
    PaymentMethods::prepareNew(table);
}

} // namespace

ListWindowDef MoneyLists::paymentMethods(CompanySession &session)
{
    ListWindowDef s;
    s.kind = QStringLiteral("Tbrwfpagos");
    s.windowName = QStringLiteral("brwfpagos");
    s.caption = QStringLiteral("Formas de pagos");
    s.component = QStringLiteral("fpagos");
    s.columns = {{QStringLiteral("Codigo"), QStringLiteral("Código"), kRight, GridColumn::Format::Text},
                 {QStringLiteral("Nombre"), QStringLiteral("Nombre"), kLeft, GridColumn::Format::Text},
                 {QStringLiteral("Tipo"), QStringLiteral("Tipo"), kLeft, GridColumn::Format::Text},
                 {QStringLiteral("Importefijo"), QStringLiteral("Importe aplazado"), kRight, GridColumn::Format::Money},
                 {QStringLiteral("Importefijoe"), QString(), kRight, GridColumn::Format::Money},
                 {QStringLiteral("Dias"), QStringLiteral("Días"), kRight, GridColumn::Format::Text}};
    // The percentage columns are generated from numbered field names: i = 1 gives field
    // Porcenapla1 titled "Aplazamiento #1 %", and so on up to Porcenapla5.
    for (int i = 1; i <= 5; ++i)
        s.columns.append({QStringLiteral("Porcenapla%1").arg(i), QStringLiteral("Aplazamiento #%1 %").arg(i), kRight,
                          GridColumn::Format::Text});
    // The day columns Diasapla1 to Diasapla5 follow the same pattern. As a result all five
    // percentages come first, then all five day columns, rather than each share beside its days.
    for (int i = 1; i <= 5; ++i)
        s.columns.append({QStringLiteral("Diasapla%1").arg(i), QStringLiteral("Días  aplazamiento #%1").arg(i), kRight,
                          GridColumn::Format::Text});
    s.columns.append({QStringLiteral("Plazos"), QStringLiteral("NºPlazos"), kRight, GridColumn::Format::Text});
    s.columns.append({QStringLiteral("Contable"), QStringLiteral("Cuenta Contable"), kLeft, GridColumn::Format::Text});
    s.columns.append({QStringLiteral("Caja"), QStringLiteral("Añadir a caja"), kLeft, GridColumn::Format::Text});
    s.searchFields = {QStringLiteral("Nombre")};
    // Choosing a row yields its Codigo under the PaymentMethod kind.
    s.selection = ListSelection{SelectionValues::Kind::PaymentMethod, QStringLiteral("Codigo"), QString()};
    s.prepareNew = &newMethod;
    // The lambda captures the session by reference, so the session must outlive the returned
    // definition and every editor it creates.
    s.editor = [&session](TableComponent &table, QWidget *parent) -> QDialog * {
        return new Tdlgfpago(session, table, parent);
    };
    return s;
}

LookupWindowDef MoneyLists::paymentPicker(CompanySession &session)
{
    const QString code = QStringLiteral("Codigo");
    const QString name = QStringLiteral("Nombre");
    LookupWindowDef s;
    s.kind = QStringLiteral("Tbrwfpag");
    s.windowName = QStringLiteral("brwfpag");
    s.caption = QStringLiteral("Formas de pago");
    s.component = QStringLiteral("fpagos");
    s.columns = {{code, QStringLiteral("Código"), kRight, GridColumn::Format::Text},
                 {name, QStringLiteral("Nombre"), kLeft, GridColumn::Format::Text}};
    // Each order pairs a caption with an index name and the field it belongs to. The index name is
    // empty for "Código" and "nom" for "Nombre".
    s.orders = {{QStringLiteral("Código"), {}, {}, code}, {QStringLiteral("Nombre"), QStringLiteral("nom"), {}, name}};
    s.selection = ListSelection{SelectionValues::Kind::PaymentMethod, code, QString()};
    s.prepareNew = &newMethod;
    s.editor = [&session](TableComponent &table, QWidget *parent) -> QDialog * {
        return new Tdlgfpago(session, table, parent);
    };
    return s;
}

LookupWindowDef MoneyLists::accounts(CompanySession &)
{
    const QString code = QStringLiteral("CODIGO");
    const QString name = QStringLiteral("NOMBRE");
    LookupWindowDef s;
    s.kind = QStringLiteral("Tbrwcuent");
    s.windowName = QStringLiteral("brwcuent");
    s.caption = QStringLiteral("Cuentas");
    s.component = QStringLiteral("cta");
    s.columns = {{code, QStringLiteral("Código"), kLeft, GridColumn::Format::Text},
                 {name, QStringLiteral("Descripción"), kLeft, GridColumn::Format::Text}};
    // The caption "Código " keeps its trailing space. Anything that matches this order by its text
    // must include that space.
    s.orders = {{QStringLiteral("Código "), {}, {}, code}, {QStringLiteral("Nombre"), QStringLiteral("INOMBRE"), {}, name}};
    s.selection = ListSelection{SelectionValues::Kind::Account, code, QString()};
    // Tdlgcuent takes no session, so this definition ignores its CompanySession parameter. It also
    // sets no prepareNew, unlike the payment-method windows.
    s.editor = [](TableComponent &table, QWidget *parent) -> QDialog * { return new Tdlgcuent(table, parent); };
    return s;
}

} // namespace molvar
