/*
 * Declares the clinics' grid list window for the Tbrw2007 family: ten fixed columns with Spanish
 * titles, a name search, a selection that hands back code and name, next-code append and the
 * Tdentistadlg editor. Deleting goes through confirmDelete, which puts the count of records still
 * naming the clinic before the standard question; the lookup window Tbrwdentistas reuses it. The
 * constructor passes the declaration straight to the base.
 */
#include "tbrwdentista.h"

#include "clinicrules.h"
#include "listcontexts.h"
#include "mastercodes.h"
#include "standardquestions.h"
#include "tablecomponent.h"
#include "tdentistadlg.h"

namespace molvar {

ListWindowDef Tbrwdentista::declaration(CompanySession &session)
{
    // Only the code column is right-aligned.
    constexpr auto Right = Qt::AlignRight | Qt::AlignVCenter;
    constexpr auto Left = Qt::AlignLeft | Qt::AlignVCenter;
    const auto column = [](const QString &field, const QString &title, Qt::Alignment alignment) {
        return GridColumn{field, title, alignment, GridColumn::Format::Text};
    };
    ListWindowDef s;
    s.kind = kind();
    s.windowName = QStringLiteral("brwdentista");
    s.caption = QStringLiteral("Dentistas-Prescriptores");
    s.component = QStringLiteral("dentistas");
    s.columns = {
        column(QStringLiteral("Codigo"), QStringLiteral("Código"), Right),
        column(QStringLiteral("Nombre"), QStringLiteral("Nombre"), Left),
        column(QStringLiteral("Razonsoc"), QStringLiteral("Razón social"), Left),
        column(QStringLiteral("Nif"), QStringLiteral("Cif/Dni"), Left),
        column(QStringLiteral("Direccion"), QStringLiteral("Dirección"), Left),
        column(QStringLiteral("Poblacion"), QStringLiteral("Población"), Left),
        column(QStringLiteral("Cp"), QStringLiteral("C.P."), Left),
        column(QStringLiteral("Provincia"), QStringLiteral("Provincia"), Left),
        column(QStringLiteral("Tel1"), QStringLiteral("Teléfono"), Left),
        column(QStringLiteral("Email"), QStringLiteral("Email"), Left),
    };
    s.searchFields = {QStringLiteral("Nombre")};
    s.selection = ListSelection{SelectionValues::Kind::Clinic, QStringLiteral("Codigo"), QStringLiteral("Nombre")};
    // The next code is computed over the whole table, 1 on an empty one.
    s.prepareNew = [](TableComponent &table) { MasterCodes::appendWithNextCode(table); };
    // The session is captured by reference, so it must outlive the window.
    s.editor = [&session](TableComponent &table, QWidget *parent) -> QDialog * {
        return new Tdentistadlg(table, session, parent);
    };
    // A plain static function, so the lookup window can point at the same one.
    s.confirmDelete = &Tbrwdentista::confirmDelete;
    return s;
}

bool Tbrwdentista::confirmDelete(TableComponent &clinics)
{
    // Patients, notes and invoices keep the code of a deleted clinic: the
    // question says how many.
    const ClinicRules::References refs
        = ClinicRules::references(clinics.database(), clinics.asFloat(QStringLiteral("Codigo")));
    // Returns true to go on with the deletion.
    return StandardQuestions::confirmDeleteReferenced(ClinicRules::referencesText(refs));
}

Tbrwdentista::Tbrwdentista(CompanySession &session, bool selectionMode, QWidget *parent)
    : Tbrw2007(declaration(session), ListContexts::company(session), selectionMode, parent)
{
}

} // namespace molvar
