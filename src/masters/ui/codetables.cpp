/*
 * Holds the static table of the four code tables and turns a member into its list window's
 * declaration, whose editor is a CodeTableEditor built for that member.
 */
#include "codetables.h"

#include "codetableeditor.h"
#include "mastercodes.h"
#include "tablecomponent.h"

namespace molvar {

const QList<CodeTables::Member> &CodeTables::members()
{
    using Kind = SelectionValues::Kind;
    // Only the technicians table has the licence field; an empty nameTitle leaves the name column
    // titled with its field name.
    static const QList<Member> list = {
        {QStringLiteral("Tbrwtecnico"), QStringLiteral("Tecnicos laboratorio"), QStringLiteral("Ttecnicodlg"),
         QStringLiteral("Tecnicos laboratorio"), QStringLiteral("tecni"), QStringLiteral("Nombre"), true, Kind::Technician},
        {QStringLiteral("Tbrwcolores"), QStringLiteral("Colores protesis"), QStringLiteral("Tcoloresdlg"),
         QStringLiteral("Colores protesis"), QStringLiteral("colores"), QStringLiteral("Color"), false, Kind::Colour},
        {QStringLiteral("Tbrwtrab"), QStringLiteral("Tipos de trabajos - protesis"), QStringLiteral("Ttradlg"),
         QStringLiteral("Tipos de trabajo - protesis"), QStringLiteral("tpro"), QString(), false, Kind::KindOfWork},
        {QStringLiteral("Tbrwtp"), QStringLiteral("Tipos de prueba. Protesis"), QStringLiteral("Ttpdlg"),
         QStringLiteral("Tipos de prueba. Protesis"), QStringLiteral("tp"), QString(), false, Kind::KindOfTest},
    };
    return list;
}

const CodeTables::Member *CodeTables::find(const QString &listKind)
{
    // A linear search by list kind; it returns a pointer into the function-local static list,
    // which stays valid until the program exits.
    for (const Member &m : members())
        if (m.listKind == listKind)
            return &m;
    return nullptr;
}

ListWindowDef CodeTables::def(const Member &member)
{
    // Every code table shares these field names; only the titles and the component differ.
    const QString code = QStringLiteral("Codigo");
    const QString name = QStringLiteral("Descripcion");
    ListWindowDef s;
    s.kind = member.listKind;
    s.windowName = member.listKind.mid(1); // "Tbrwtecnico" -> "brwtecnico"
    s.caption = member.listCaption;
    s.component = member.component;
    s.columns = {
        {code, code, Qt::AlignRight | Qt::AlignVCenter, GridColumn::Format::Text},
        {name, member.nameTitle.isEmpty() ? name : member.nameTitle, Qt::AlignLeft | Qt::AlignVCenter,
         GridColumn::Format::Text},
    };
    s.searchFields = {name};
    s.selection = ListSelection{member.kind, code, name};
    // New records get their code from MasterCodes::appendWithNextCode, as article types do.
    s.prepareNew = [](TableComponent &table) { MasterCodes::appendWithNextCode(table); };
    // The member is captured by value, so the editor does not depend on the Member reference
    // passed to def().
    s.editor = [member](TableComponent &table, QWidget *parent) -> QDialog * {
        return new CodeTableEditor(member, table, parent);
    };
    return s;
}

} // namespace molvar
