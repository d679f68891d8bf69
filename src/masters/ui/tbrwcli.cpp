#include "tbrwcli.h"

#include "companysession.h"
#include "listcontexts.h"
#include "mastercodes.h"
#include "schemacatalog.h"
#include "selectionvalues.h"
#include "tablecomponent.h"
#include "tabledef.h"
#include "tbrw2007.h"
#include "tclientesdlg.h"

namespace molvar {

ListWindowDef Tbrwcli::declaration(CompanySession &session)
{
    ListWindowDef s;
    s.kind = kind();
    s.windowName = QStringLiteral("brwcli");
    s.caption = QStringLiteral("Pacientes");
    s.component = QStringLiteral("clientes");
    const TableDef *table = SchemaCatalog::instance().table(QStringLiteral("clientes"));
    for (const FieldDef &f : table->fields) {
        // Pictures stored in the record have no text to show in a cell.
        if (f.type == FieldType::Picture || f.type == FieldType::Bytes)
            continue;
        GridColumn c{f.name, f.name, Qt::AlignLeft | Qt::AlignVCenter, GridColumn::Format::Text};
        if (f.type == FieldType::Date)
            c.format = GridColumn::Format::Date;
        else if (f.type == FieldType::Float || f.type == FieldType::Integer || f.type == FieldType::SmallInt)
            c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        s.columns.append(c);
    }
    s.columns.append({QStringLiteral("ndentis"), QStringLiteral("ndentis"), Qt::AlignLeft | Qt::AlignVCenter,
                      GridColumn::Format::Text});
    s.columns.append({QStringLiteral("nclinic"), QStringLiteral("nclinic"), Qt::AlignLeft | Qt::AlignVCenter,
                      GridColumn::Format::Text});
    s.searchFields = {QStringLiteral("Nombre")};
    s.footer = {{QStringLiteral("Codigo"), ListWindowDef::Footer::Kind::Count}};
    s.selection = ListSelection{SelectionValues::Kind::ClientPatient, QStringLiteral("Codigo"), QStringLiteral("Nombre")};
    // The next code is read over the whole table in code order, whatever
    // order or search the grid shows.
    s.prepareNew = [](TableComponent &t) { MasterCodes::appendWithNextCode(t); };
    CompanySession *sessionPtr = &session;
    s.editor = [sessionPtr](TableComponent &t, QWidget *parent) -> QDialog * {
        return new Tclientesdlg(*sessionPtr, t, parent);
    };
    return s;
}

QWidget *Tbrwcli::create(CompanySession &session, QWidget *parent)
{
    // The flag is taken first: a window that fails to open must not leave
    // it set for the next one.
    const bool selection = SelectionValues::instance().takeSelectionFlag();
    return new Tbrw2007(declaration(session), ListContexts::company(session), selection, parent);
}

} // namespace molvar
