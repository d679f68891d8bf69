/*
 * Builds the definitions of four catalogue windows as plain data: columns, search fields, a
 * prepareNew hook for "Añadir" and an editor factory. These functions only fill the structs; the
 * lambdas run later, when a record is added or edited.
 */
#include "cataloglists.h"

#include "catalogrecords.h"
#include "selectionvalues.h"
#include "tablecomponent.h"
#include "tdlgcontactos.h"
#include "tdlgpemail.h"
#include "tdlgplantilla.h"
#include "tdlgtcon.h"

namespace molvar {

namespace {

// Both alignments are vertically centred, so text cells and number cells line up in a row.
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

const QString kCode = QStringLiteral("Codigo");
const QString kName = QStringLiteral("Nombre");

// A left-aligned text column; an empty title is passed through as given.
GridColumn text(const QString &field, const QString &title = QString())
{
    return {field, title, kLeft, GridColumn::Format::Text};
}

GridColumn number(const QString &field, const QString &title)
{
    // Differs from text() only by right alignment; the format is still Text.
    return {field, title, kRight, GridColumn::Format::Text};
}

} // namespace

ListWindowDef CatalogLists::contacts(CompanySession &session)
{
    ListWindowDef s;
    s.kind = QStringLiteral("Tbrwcontactos");
    s.windowName = QStringLiteral("brwcontactos");
    s.caption = QStringLiteral("Contactos");
    s.component = QStringLiteral("contactos");
    // Columns appear in this order, and only Codigo and Tipoc are right-aligned.
    s.columns = {number(kCode, QStringLiteral("Código")),
                 text(kName, QStringLiteral("Nombre")),
                 text(QStringLiteral("Razonsocial"), QStringLiteral("Razon social")),
                 text(QStringLiteral("Telefono"), QStringLiteral("Teléfono")),
                 text(QStringLiteral("ntipoc"), QStringLiteral("Tipo de contacto")),
                 text(QStringLiteral("Domicilio"), QStringLiteral("Domicilio")),
                 text(QStringLiteral("Poblacion"), QStringLiteral("Población")),
                 text(QStringLiteral("Cpostal"), QStringLiteral("C. Postal")),
                 text(QStringLiteral("Provincia"), QStringLiteral("Provincia")),
                 text(QStringLiteral("Pais"), QStringLiteral("Pais")),
                 text(QStringLiteral("Telefono1"), QStringLiteral("Teléfono 1")),
                 text(QStringLiteral("Telefono2"), QStringLiteral("Teléfono 2")),
                 text(QStringLiteral("Telefono3"), QStringLiteral("Teléfono 3")),
                 text(QStringLiteral("Fax"), QStringLiteral("Fax")),
                 text(QStringLiteral("Cif"), QStringLiteral("Cif")),
                 text(QStringLiteral("Email"), QStringLiteral("Email")),
                 text(QStringLiteral("Url"), QStringLiteral("Url")),
                 text(QStringLiteral("Notas"), QStringLiteral("Notas")),
                 number(QStringLiteral("Tipoc"), QStringLiteral("Tipoc")),
                 text(QStringLiteral("Pcontacto"), QStringLiteral("Persona de contacto"))};
    s.searchFields = {kName};
    s.prepareNew = [](TableComponent &table) { CatalogRecords::appendWithNextCode(table); };
    // The lambda captures session by reference, so the session must outlive every use of the
    // returned definition.
    s.editor = [&session](TableComponent &table, QWidget *parent) -> QDialog * {
        return new Tdlgcontactos(session, table, parent);
    };
    return s;
}

// The session is unused, because Tdlgtcon takes only the table.
ListWindowDef CatalogLists::contactTypes(CompanySession &)
{
    ListWindowDef s;
    s.kind = QStringLiteral("Tbrwtcon");
    s.windowName = QStringLiteral("brwtcon");
    s.caption = QStringLiteral("Tipos de contacto");
    s.component = QStringLiteral("tipoc");
    s.columns = {number(kCode, QStringLiteral("Código")), text(kName, QStringLiteral("Nombre"))};
    s.searchFields = {kName};
    // A selection of kind ContactType that takes the chosen row's Codigo; its third field is left
    // empty.
    s.selection = ListSelection{SelectionValues::Kind::ContactType, kCode, QString()};
    s.prepareNew = [](TableComponent &table) { CatalogRecords::appendWithNextCode(table); };
    s.editor = [](TableComponent &table, QWidget *parent) -> QDialog * { return new Tdlgtcon(table, parent); };
    return s;
}

ListWindowDef CatalogLists::emailTemplates(CompanySession &)
{
    ListWindowDef s;
    s.kind = QStringLiteral("Tbrwpemail");
    s.windowName = QStringLiteral("brwpemail");
    s.caption = QStringLiteral("Plantillas de email");
    s.component = QStringLiteral("pemail");
    // The column titles here are upper-case, unlike those of the other lists.
    s.columns = {number(kCode, QStringLiteral("CODIGO")), text(kName, QStringLiteral("NOMBRE")),
                 number(QStringLiteral("Tipo"), QStringLiteral("Tipo"))};
    s.searchFields = {kName};
    s.exportFile = QStringLiteral("exportar/plantillas email.xls");
    // Tipo is written after appendWithNextCode has added the record, so the value lands on that
    // new record.
    s.prepareNew = [](TableComponent &table) {
        CatalogRecords::appendWithNextCode(table);
        table.setValue(QStringLiteral("Tipo"), 1.0);
    };
    s.editor = [](TableComponent &table, QWidget *parent) -> QDialog * { return new Tdlgpemail(table, parent); };
    return s;
}

LookupWindowDef CatalogLists::templates(CompanySession &session)
{
    LookupWindowDef s;
    s.kind = QStringLiteral("Tbrwplantillas");
    s.windowName = QStringLiteral("brwplantillas");
    s.caption = QStringLiteral("Plantillas");
    s.component = QStringLiteral("plantillas");
    s.columns = {number(kCode, QStringLiteral("Código")), text(kName, QStringLiteral("Nombre")),
                 text(QStringLiteral("Tipo"), QStringLiteral("Tipo")), text(QStringLiteral("Fichero"), QStringLiteral("Fichero"))};
    // The "Código" order leaves the index empty, while "Nombre" names the index NOM.
    s.orders = {{QStringLiteral("Código"), {}, {}, kCode}, {QStringLiteral("Nombre"), QStringLiteral("NOM"), {}, kName}};
    // Unlike the other lists, the new record is made by appendTemplate, which is given an empty
    // string here.
    s.prepareNew = [](TableComponent &table) { CatalogRecords::appendTemplate(table, QString()); };
    // Captures session by reference, as contacts() does.
    s.editor = [&session](TableComponent &table, QWidget *parent) -> QDialog * {
        return new Tdlgplantilla(session, table, parent);
    };
    return s;
}

} // namespace molvar
