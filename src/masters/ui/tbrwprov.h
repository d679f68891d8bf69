#pragma once

#include "tbrw2007.h"

namespace molvar {

class CompanySession;

// "Proveedores": the grid list window of the suppliers. "Añadir" appends an
// empty supplier (the user types its code) and opens Tprovdlg1;
// "Modificar" opens it on the focused supplier; deletions are logged; the
// search panel looks in the name. In selection mode choosing hands the
// supplier's code back.
class Tbrwprov : public Tbrw2007
{
    Q_OBJECT

public:
    static QString kind() { return QStringLiteral("Tbrwprov"); }
    static ListWindowDef declaration(CompanySession &session);

    Tbrwprov(CompanySession &session, bool selectionMode, QWidget *parent = nullptr);
};

} // namespace molvar
