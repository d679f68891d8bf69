/*
 * The suppliers' lookup list window for the Twndbrowers family: five columns, orders by code, name
 * and Nif, and the Tprovdlg1 editor. Selection hands back the code alone. New suppliers are
 * appended empty with the company's province and town preset, and newRecord first switches to the
 * code order. The start order is fixed and does not depend on selection mode.
 */
#include "tbrwproveedor.h"

#include "listcontexts.h"
#include "masterchoices.h"
#include "tablecomponent.h"
#include "tprovdlg1.h"

namespace molvar {

LookupWindowDef Tbrwproveedor::declaration(CompanySession &session)
{
    constexpr auto Left = Qt::AlignLeft | Qt::AlignVCenter;
    const QString code = QStringLiteral("Codigo");
    const QString name = QStringLiteral("Nombre");
    const QString nif = QStringLiteral("Nif");
    LookupWindowDef s;
    s.kind = kind();
    s.windowName = QStringLiteral("brwproveedor");
    s.caption = QStringLiteral("Proveedores");
    s.component = QStringLiteral("proveedores");
    s.columns = {
        {code, QStringLiteral("Código"), Left, GridColumn::Format::Text},
        {name, QStringLiteral("Nombre"), Left, GridColumn::Format::Text},
        {nif, QStringLiteral("Nif"), Left, GridColumn::Format::Text},
        {QStringLiteral("Poblacion"), QStringLiteral("Población"), Left, GridColumn::Format::Text},
        {QStringLiteral("Tel1"), QStringLiteral("Teléfono"), Left, GridColumn::Format::Text},
    };
    // The entries must stay in Order's order: 0 code, 1 name (index NOM), 2 Nif (index nifpro).
    s.orders = {
        {QStringLiteral("Código"), {}, {}, code},
        {QStringLiteral("Nombre"), QStringLiteral("NOM"), {}, name},
        {QStringLiteral("Nif"), QStringLiteral("nifpro"), {}, nif},
    };
    // Unlike the clinics' window, selection mode and the code-order flag do not change the start
    // order.
    s.startOrder = ByCode;
    // The empty name field means only the supplier's code is handed back.
    s.selection = ListSelection{SelectionValues::Kind::Supplier, code, QString()};
    s.prepareNew = [](TableComponent &table) {
        // The cursor goes to the last supplier before the append; the code is left for the user to
        // type.
        table.last();
        table.append();
        // Province and town come from the company's data in the table's own database.
        MasterChoices::presetCompanyPlace(table, table.database());
    };
    s.editor = [&session](TableComponent &table, QWidget *parent) -> QDialog * {
        return new Tprovdlg1(table, session, parent);
    };
    return s;
}

Tbrwproveedor::Tbrwproveedor(CompanySession &session, bool selectionMode, QWidget *parent)
    : Twndbrowers(declaration(session), ListContexts::company(session), selectionMode, parent)
{
}

void Tbrwproveedor::newRecord()
{
    // The list goes back to the code order before the base appends the new supplier.
    selectOrder(ByCode);
    Twndbrowers::newRecord();
}

} // namespace molvar
