#pragma once

#include "twndbrowers.h"

namespace molvar {

class CompanySession;

// "Dentistas": the lookup list window of the clinics, mostly the
// selection window of editors and reports. Orders "Código", "Nombre" and
// "Nif". It starts by code; in selection mode by name, unless the opener
// set the code-order flag. "Nuevo" switches to the code order and appends
// the clinic with the next code in the company's province and town;
// "Editar" opens Tdentistadlg. In selection mode Enter or a double click
// hands the clinic's code (and name) back.
class Tbrwdentistas : public Twndbrowers
{
    Q_OBJECT

public:
    enum Order { ByCode = 0, ByName = 1, ByNif = 2 };

    static QString kind() { return QStringLiteral("Tbrwdentistas"); }
    // The order the window starts with.
    static Order startOrder(bool selectionMode, bool codeOrderFlag);
    static LookupWindowDef declaration(CompanySession &session, bool selectionMode);

    Tbrwdentistas(CompanySession &session, bool selectionMode, QWidget *parent = nullptr);

    void newRecord() override;
};

} // namespace molvar
