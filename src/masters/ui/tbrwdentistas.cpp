/*
 * The clinics' lookup list window for the Twndbrowers family. The declaration picks the start
 * order with startOrder, appends new clinics in the company's place through ClinicRules and reuses
 * Tbrwdentista::confirmDelete, so both clinic lists ask the same question. newRecord moves to the
 * code order before the base appends, so the new clinic shows where its code puts it.
 */
#include "tbrwdentistas.h"

#include "clinicrules.h"
#include "listcontexts.h"
#include "selectionvalues.h"
#include "tablecomponent.h"
#include "tbrwdentista.h"
#include "tdentistadlg.h"

namespace molvar {

Tbrwdentistas::Order Tbrwdentistas::startOrder(bool selectionMode, bool codeOrderFlag)
{
    // For example, (true, false) gives ByName; (true, true) and (false, either) give ByCode.
    return selectionMode && !codeOrderFlag ? ByName : ByCode;
}

LookupWindowDef Tbrwdentistas::declaration(CompanySession &session, bool selectionMode)
{
    constexpr auto Right = Qt::AlignRight | Qt::AlignVCenter;
    constexpr auto Left = Qt::AlignLeft | Qt::AlignVCenter;
    const QString code = QStringLiteral("Codigo");
    const QString name = QStringLiteral("Nombre");
    const QString nif = QStringLiteral("Nif");
    LookupWindowDef s;
    s.kind = kind();
    s.windowName = QStringLiteral("brwdentistas");
    s.caption = QStringLiteral("Dentistas");
    s.component = QStringLiteral("dentistas");
    s.columns = {
        {code, QStringLiteral("Código"), Right, GridColumn::Format::Text},
        {name, QStringLiteral("Nombre"), Left, GridColumn::Format::Text},
        {nif, QStringLiteral("Nif"), Left, GridColumn::Format::Text},
        {QStringLiteral("Poblacion"), QStringLiteral("Población"), Left, GridColumn::Format::Text},
        {QStringLiteral("Tel1"), QStringLiteral("Teléfono"), Left, GridColumn::Format::Text},
    };
    // The entries must stay in Order's order: 0 code, 1 name (index NOM), 2 Nif (index nifden).
    s.orders = {
        {QStringLiteral("Código"), {}, {}, code},
        {QStringLiteral("Nombre"), QStringLiteral("NOM"), {}, name},
        {QStringLiteral("Nif"), QStringLiteral("nifden"), {}, nif},
    };
    // The code-order flag is only read here, not taken.
    s.startOrder = startOrder(selectionMode, SelectionValues::instance().codeOrder());
    s.selection = ListSelection{SelectionValues::Kind::Clinic, code, name};
    // The database for the place defaults is the one the table belongs to.
    s.prepareNew = [](TableComponent &table) { ClinicRules::appendWithCompanyPlace(table, table.database()); };
    // The session is captured by reference and must outlive the window.
    s.editor = [&session](TableComponent &table, QWidget *parent) -> QDialog * {
        return new Tdentistadlg(table, session, parent);
    };
    s.confirmDelete = &Tbrwdentista::confirmDelete;
    return s;
}

Tbrwdentistas::Tbrwdentistas(CompanySession &session, bool selectionMode, QWidget *parent)
    : Twndbrowers(declaration(session, selectionMode), ListContexts::company(session), selectionMode, parent)
{
}

void Tbrwdentistas::newRecord()
{
    // New codes are the last code + 1: the list shows them where they go.
    selectOrder(ByCode);
    Twndbrowers::newRecord();
}

} // namespace molvar
