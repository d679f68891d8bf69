#pragma once

#include "listwindowdef.h"

class QWidget;

namespace molvar {

class CompanySession;

// The patients' grid list window "Pacientes" (Tbrw2007 family): every
// field of clientes and the names of the prescriber and the clinic;
// "Añadir" proposes the next code; the patient editor Tclientesdlg; the
// deletion is logged; in selection mode it hands back the patient's code
// and name.
class Tbrwcli
{
public:
    static QString kind() { return QStringLiteral("Tbrwcli"); }
    static ListWindowDef declaration(CompanySession &session);
    // The window as the main window opens it; takes the selection flag.
    static QWidget *create(CompanySession &session, QWidget *parent);
};

} // namespace molvar
