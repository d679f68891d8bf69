/*
 * Builds the declarations of the article windows. Each one fills a ListWindowDef or a
 * LookupWindowDef with the window's identity, grid columns, search or order entries, selection,
 * new-record step and editor factory. The helpers fix a column's alignment and format from the
 * kind of value it shows.
 */
#include "articlelists.h"

#include "mastercodes.h"
#include "selectionvalues.h"
#include "tablecomponent.h"
#include "tarticulodlg.h"
#include "ttipoartidlg.h"

namespace molvar {

namespace {

// A left-aligned text column; an empty title falls back to the field name.
GridColumn text(const QString &field, const QString &title = QString())
{
    return {field, title.isEmpty() ? field : title, Qt::AlignLeft | Qt::AlignVCenter, GridColumn::Format::Text};
}

// Right-aligned but still of Text format: only the alignment differs from text().
GridColumn number(const QString &field, const QString &title = QString())
{
    return {field, title.isEmpty() ? field : title, Qt::AlignRight | Qt::AlignVCenter, GridColumn::Format::Text};
}

// Money format, titled with the field name.
GridColumn money(const QString &field)
{
    return {field, field, Qt::AlignRight | Qt::AlignVCenter, GridColumn::Format::Money};
}

const QString kCode = QStringLiteral("Codigo");
const QString kDescription = QStringLiteral("Descripcion");

} // namespace

ListWindowDef ArticleLists::articles(CompanySession &session)
{
    ListWindowDef s;
    s.kind = QStringLiteral("Tbrwmateriales");
    s.windowName = QStringLiteral("brwmateriales");
    s.caption = QStringLiteral("Trabajos");
    // The list and the lookup both work on the same `articulos` component.
    s.component = QStringLiteral("articulos");
    s.columns = {
        text(kCode),
        text(kDescription),
        number(QStringLiteral("Tipoarticulo")),
        number(QStringLiteral("Stock")),
        number(QStringLiteral("Entradas")),
        number(QStringLiteral("Salidas")),
        money(QStringLiteral("Pcoste")),
        money(QStringLiteral("Pvp1")),
        money(QStringLiteral("Pvp2")),
        money(QStringLiteral("Pvp3")),
        text(QStringLiteral("Proveedor")),
        text(QStringLiteral("nproveedor"), QStringLiteral("Nombre proveedor")),
        text(QStringLiteral("ntarticulo"), QStringLiteral("Tipo de artículo")),
    };
    s.searchFields = {kDescription};
    // Unlike articleLookup, the selection here also names the description field.
    s.selection = ListSelection{SelectionValues::Kind::Article, kCode, kDescription};
    // The code of an article is typed by the user: an empty record after
    // the last one.
    s.prepareNew = [](TableComponent &table) {
        table.last();
        table.append();
    };
    // The session is captured by reference, so it must outlive the returned definition.
    s.editor = [&session](TableComponent &table, QWidget *parent) -> QDialog * {
        return new Tarticulodlg(session, table, parent);
    };
    return s;
}

ListWindowDef ArticleLists::articleTypes()
{
    ListWindowDef s;
    s.kind = QStringLiteral("Tbrwtipoart");
    s.windowName = QStringLiteral("brwtipoart");
    s.caption = QStringLiteral("Tipos de artículos");
    s.component = QStringLiteral("tipoarti");
    s.columns = {number(kCode), text(kDescription)};
    s.searchFields = {kDescription};
    s.selection = ListSelection{SelectionValues::Kind::ArticleType, kCode, QString()};
    // New records go through MasterCodes::appendWithNextCode instead of the plain last-and-append
    // that articles use.
    s.prepareNew = [](TableComponent &table) { MasterCodes::appendWithNextCode(table); };
    // No session is needed here, so the editor lambda captures nothing.
    s.editor = [](TableComponent &table, QWidget *parent) -> QDialog * { return new Ttipoartidlg(table, parent); };
    return s;
}

LookupWindowDef ArticleLists::articleLookup(CompanySession &session, bool selectionMode)
{
    LookupWindowDef s;
    s.kind = QStringLiteral("Tbrwarticulo");
    s.windowName = QStringLiteral("brwarticulo");
    s.caption = QStringLiteral("Artículos");
    s.component = QStringLiteral("articulos");
    s.columns = {
        text(kCode),
        text(kDescription),
        text(QStringLiteral("ntarticulo"), QStringLiteral("Tipo articulo")),
        number(QStringLiteral("Stock")),
        money(QStringLiteral("Pcoste")),
        money(QStringLiteral("Pvp1")),
        money(QStringLiteral("Pvp2")),
        money(QStringLiteral("Pvp3")),
    };
    // startOrder is an index into this list: 0 is Código, 1 is Descripción.
    s.orders = {
        {QStringLiteral("Código"), QString(), {}, kCode},
        {QStringLiteral("Descripción"), QStringLiteral("des"), {}, kDescription},
        {QStringLiteral("Tipo artículo"), QStringLiteral("fami"), {}, QStringLiteral("ntarticulo")},
    };
    // In selection mode with codeOrder() false, the window starts at 1 (Descripción); outside
    // selection mode, or with codeOrder() true, it starts at 0 (Código).
    s.startOrder = selectionMode && !SelectionValues::instance().codeOrder() ? 1 : 0;
    s.selection = ListSelection{SelectionValues::Kind::Article, kCode, QString()};
    s.editor = [&session](TableComponent &table, QWidget *parent) -> QDialog * {
        return new Tarticulodlg(session, table, parent);
    };
    return s;
}

} // namespace molvar
