#pragma once

#include "twndbrowers.h"

namespace molvar {

class CompanySession;

// "Proveedores": the lookup list window of the suppliers, the selection
// window of purchase documents, materials and reports. Orders "Código",
// "Nombre" and "Nif"; it starts by code. "Nuevo" switches to the code
// order and appends an empty supplier in the company's province and town;
// "Editar" opens Tprovdlg1. In selection mode Enter or a double click hands
// the supplier's code back.
class Tbrwproveedor : public Twndbrowers
{
    Q_OBJECT

public:
    enum Order { ByCode = 0, ByName = 1, ByNif = 2 };

    static QString kind() { return QStringLiteral("Tbrwproveedor"); }
    static LookupWindowDef declaration(CompanySession &session);

    Tbrwproveedor(CompanySession &session, bool selectionMode, QWidget *parent = nullptr);

    void newRecord() override;
};

} // namespace molvar
