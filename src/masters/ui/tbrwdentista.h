#pragma once

#include "tbrw2007.h"

namespace molvar {

class CompanySession;

// "Dentistas-Prescriptores" (menu "Clinicas"): the grid list window of the
// clinics. "Añadir" appends the clinic with the next code (1 on an empty
// table) and opens Tdentistadlg; "Modificar" opens it on the focused
// clinic; deletions are logged; the search panel looks in the name. In
// selection mode choosing hands the clinic's code and name back.
class Tbrwdentista : public Tbrw2007
{
    Q_OBJECT

public:
    static QString kind() { return QStringLiteral("Tbrwdentista"); }
    static ListWindowDef declaration(CompanySession &session);
    // The question before a clinic is deleted, in both clinic lists: the
    // standard one, preceded by how many records name the clinic.
    static bool confirmDelete(TableComponent &clinics);

    Tbrwdentista(CompanySession &session, bool selectionMode, QWidget *parent = nullptr);
};

} // namespace molvar
