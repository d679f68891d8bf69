/*
 * Builds the list window definition of the invoice series: kind and window name, caption, the
 * `seriesfras` component, its grid columns, the quick-search field, a picker selection that hands
 * back the Codigo field, the export file, the step run before a new row and the factory of the
 * Tseriesfrasdlg editor.
 */
#include "serieslists.h"

#include "tablecomponent.h"
#include "tseriesfrasdlg.h"

namespace molvar {

namespace {

// Left and right alignments, both centred vertically, for the grid columns.
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

} // namespace

ListWindowDef SeriesLists::series(CompanySession &session)
{
    ListWindowDef s;
    s.kind = kind();
    // The window name is the kind without its first character, so "Tbrwfrasseries" gives
    // "brwfrasseries".
    s.windowName = kind().mid(1);
    s.caption = QStringLiteral("Series de facturas");
    s.component = QStringLiteral("seriesfras");
    // Columns without a title of their own show the field's title.
    s.columns = {{QStringLiteral("Codigo"), QString(), kLeft, GridColumn::Format::Text},
                 {QStringLiteral("Dentista"), QString(), kRight, GridColumn::Format::Text},
                 {QStringLiteral("nomdentista"), QStringLiteral("Nombre dentista - prescriptor"), kLeft,
                  GridColumn::Format::Text},
                 {QStringLiteral("Numero"), QStringLiteral("Proximo numero"), kRight, GridColumn::Format::Text},
                 {QStringLiteral("Plantilla"), QString(), kLeft, GridColumn::Format::Text}};
    s.searchFields = {QStringLiteral("nomdentista")};
    s.selection = ListSelection{SelectionValues::Kind::InvoiceSeries, QStringLiteral("Codigo"), QString()};
    s.exportFile = QStringLiteral("exportar/exportar.xls");
    // "Añadir": a new series is appended after the last one.
    s.prepareNew = [](TableComponent &table) {
        table.last();
        table.append();
    };
    // The editor lambda captures the session by reference, so the returned definition must not be
    // used after that session is gone.
    s.editor = [&session](TableComponent &table, QWidget *parent) -> QDialog * {
        return new Tseriesfrasdlg(session, table, parent);
    };
    return s;
}

} // namespace molvar
