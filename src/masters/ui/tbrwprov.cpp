/*
 * Declares the suppliers' grid list window for the Tbrw2007 family: ten left-aligned columns,
 * Contacto included, a name search and the Tprovdlg1 editor. Selection hands back the code alone.
 * No new-record callback is set, so the family's own append is used and no code is proposed. The
 * constructor passes the declaration straight to the base.
 */
#include "tbrwprov.h"

#include "listcontexts.h"
#include "tprovdlg1.h"

namespace molvar {

ListWindowDef Tbrwprov::declaration(CompanySession &session)
{
    constexpr auto Left = Qt::AlignLeft | Qt::AlignVCenter;
    // Every column shares one left alignment, the code included.
    const auto column = [](const QString &field, const QString &title) {
        return GridColumn{field, title, Left, GridColumn::Format::Text};
    };
    ListWindowDef s;
    s.kind = kind();
    s.windowName = QStringLiteral("brwprov");
    s.caption = QStringLiteral("Proveedores");
    s.component = QStringLiteral("proveedores");
    s.columns = {
        column(QStringLiteral("Codigo"), QStringLiteral("Código")),
        column(QStringLiteral("Nombre"), QStringLiteral("Nombre")),
        column(QStringLiteral("Razonsoc"), QStringLiteral("Razón social")),
        column(QStringLiteral("Nif"), QStringLiteral("Cif/Dni")),
        column(QStringLiteral("Direccion"), QStringLiteral("Dirección")),
        column(QStringLiteral("Poblacion"), QStringLiteral("Población")),
        column(QStringLiteral("Provincia"), QStringLiteral("Provincia")),
        column(QStringLiteral("Tel1"), QStringLiteral("Teléfono")),
        column(QStringLiteral("Contacto"), QStringLiteral("Contacto")),
        column(QStringLiteral("Email"), QStringLiteral("Email")),
    };
    s.searchFields = {QStringLiteral("Nombre")};
    // The empty name field means only the supplier's code is handed back.
    s.selection = ListSelection{SelectionValues::Kind::Supplier, QStringLiteral("Codigo"), QString()};
    // "Añadir" proposes no code: the last supplier, then an empty one.
    s.editor = [&session](TableComponent &table, QWidget *parent) -> QDialog * {
        // The session is captured by reference and must outlive the window.
        return new Tprovdlg1(table, session, parent);
    };
    return s;
}

// The window adds no behaviour of its own to Tbrw2007.
Tbrwprov::Tbrwprov(CompanySession &session, bool selectionMode, QWidget *parent)
    : Tbrw2007(declaration(session), ListContexts::company(session), selectionMode, parent)
{
}

} // namespace molvar
