/*
 * Builds the ListWindowDef for each of four list windows. Each starts from base(), then sets its
 * columns, its search fields, what a selection hands back, how a new record is prepared and which
 * dialog edits a record. The editor callbacks capture the session by reference, so a definition
 * must not outlive the session it was built from. Prescriber columns are not listed by hand; they
 * are read from the schema catalog each time the definition is built.
 */
#include "materiallists.h"

#include "fieldtype.h"
#include "mastercodes.h"
#include "schemacatalog.h"
#include "tabledef.h"
#include "tablecomponent.h"
#include "tdlglotes.h"
#include "tprescripdlg.h"
#include "tprotodlg.h"
#include "ttipolotedlg.h"

namespace molvar {

namespace {

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// The title defaults to the field name, and the column is left-aligned.
GridColumn text(const QString &field, const QString &title = QString())
{
    return {field, title.isEmpty() ? field : title, kLeft, GridColumn::Format::Text};
}

// Uses the same text format as text(); only the right alignment differs.
GridColumn number(const QString &field, const QString &title = QString())
{
    return {field, title.isEmpty() ? field : title, kRight, GridColumn::Format::Text};
}

// Fills only the identity fields; callers add columns, search, selection and callbacks.
ListWindowDef base(const QString &kind, const QString &caption, const QString &component)
{
    ListWindowDef s;
    s.kind = kind;
    s.windowName = kind.mid(1); // "Tbrwclotes" -> "brwclotes"
    s.caption = caption;
    s.component = component;
    return s;
}

} // namespace

ListWindowDef MaterialLists::materials(CompanySession &session)
{
    ListWindowDef s = base(QStringLiteral("Tbrwclotes"), QStringLiteral("Materiales"), QStringLiteral("lotes"));
    s.columns = {number(QStringLiteral("Codigo")),       text(QStringLiteral("Descripcion")),
                 text(QStringLiteral("Distribuidor")),   text(QStringLiteral("Marca")),
                 text(QStringLiteral("Modelo")),         text(QStringLiteral("Lote")),
                 text(QStringLiteral("ntipo")),          number(QStringLiteral("tipo"))};
    s.searchFields = {QStringLiteral("Descripcion")};
    // The empty third value means a material hands back only its code.
    s.selection = ListSelection{SelectionValues::Kind::Material, QStringLiteral("Codigo"), QString()};
    // A new record is appended with its code before the editor opens; the field name is left to
    // the helper's default.
    s.prepareNew = [](TableComponent &table) { MasterCodes::appendWithNextCode(table); };
    // The session is captured by reference and is used when the editor opens, not when the
    // definition is built.
    s.editor = [&session](TableComponent &table, QWidget *parent) -> QDialog * {
        return new Tdlglotes(session, table, parent);
    };
    return s;
}

ListWindowDef MaterialLists::batchTypes()
{
    ListWindowDef s = base(QStringLiteral("Tbrwtipolotes"), QStringLiteral("Tipo de lotes"), QStringLiteral("tipol"));
    s.columns = {number(QStringLiteral("Codigo")), text(QStringLiteral("Descripcion"))};
    s.searchFields = {QStringLiteral("Descripcion")};
    s.selection = ListSelection{SelectionValues::Kind::BatchType, QStringLiteral("Codigo"), QStringLiteral("Descripcion")};
    s.prepareNew = [](TableComponent &table) { MasterCodes::appendWithNextCode(table); };
    s.editor = [](TableComponent &table, QWidget *parent) -> QDialog * { return new Ttipolotedlg(table, parent); };
    return s;
}

ListWindowDef MaterialLists::protocols(CompanySession &session)
{
    ListWindowDef s = base(QStringLiteral("Tbrwproto"), QStringLiteral("Protocolos"), QStringLiteral("proto"));
    s.columns = {number(QStringLiteral("codigo")), text(QStringLiteral("nombre"))};
    s.searchFields = {QStringLiteral("nombre")};
    s.selection = ListSelection{SelectionValues::Kind::Protocol, QStringLiteral("codigo"), QStringLiteral("nombre")};
    // This table's fields are lower-case, so the code field is named explicitly.
    s.prepareNew = [](TableComponent &table) { MasterCodes::appendWithNextCode(table, QStringLiteral("codigo")); };
    s.editor = [&session](TableComponent &table, QWidget *parent) -> QDialog * {
        return new Tprotodlg(session, table, parent);
    };
    return s;
}

ListWindowDef MaterialLists::prescribers(CompanySession &session)
{
    ListWindowDef s = base(QStringLiteral("Tbrwprescrip"), QStringLiteral("Dentistas - Prescriptores"),
                            QStringLiteral("prescrip"));
    // Every field of the prescriber, in declared order; a picture cannot
    // be shown in a cell.
    if (const TableDef *table = SchemaCatalog::instance().table(QStringLiteral("prescrip"))) {
        for (const FieldDef &f : table->fields) {
            if (f.type == FieldType::Picture || f.type == FieldType::Bytes)
                continue;
            // Dates get the date format, text-like types are left-aligned, and every other type is
            // right-aligned as a number.
            if (f.type == FieldType::Date)
                s.columns.append({f.name, f.name, kLeft, GridColumn::Format::Date});
            else if (f.type == FieldType::Text || f.type == FieldType::Memo || f.type == FieldType::FmtMemo)
                s.columns.append(text(f.name));
            else
                s.columns.append(number(f.name));
        }
    }
    // The prescriber's name field is capitalised "Nombre", unlike the protocol's "nombre".
    s.searchFields = {QStringLiteral("Nombre")};
    s.selection = ListSelection{SelectionValues::Kind::Prescriber, QStringLiteral("Codigo"), QStringLiteral("Nombre")};
    s.prepareNew = [](TableComponent &table) { MasterCodes::appendWithNextCode(table); };
    s.editor = [&session](TableComponent &table, QWidget *parent) -> QDialog * {
        return new Tprescripdlg(session, table, parent);
    };
    return s;
}

} // namespace molvar
