#pragma once

#include "listwindowdef.h"

namespace molvar {

class CompanySession;

// The invoice series list "Series de facturas" (Tbrwfrasseries) over the
// `seriesfras` component: code, clinic, clinic name, next number and
// template; "Añadir" and "Modificar" open Tseriesfrasdlg; the quick search
// looks for every word in the clinic's name (`nomdentista`, a lookup field
// searched through its subquery); a picker hands back the series letter.
class SeriesLists
{
public:
    static QString kind() { return QStringLiteral("Tbrwfrasseries"); }
    static ListWindowDef series(CompanySession &session);
};

} // namespace molvar
