#pragma once

#include "listwindowdef.h"
#include "lookupwindowdef.h"

namespace molvar {

// The expense concepts' list windows, declared as data:
//  - `Tbrwgastos` "Grupos de gastos" (grid list window): columns code,
//    description and "Gastos / Ingreso"; the word search over the
//    description; "Añadir" gives the next code (the highest + 1) and opens
//    Tdlgcongi; on opening, the first concept.
//  - `Tbrwcongi` "Conceptos. Grupos de gastos" (lookup list window):
//    columns "Código" and "Descripción", orders "Código " and "Nombre"; in
//    selection mode it starts in "Nombre" order and hands back the code;
//    "Nuevo" gives the next code whatever the order shown.
class ConceptLists
{
public:
    static QString listKind() { return QStringLiteral("Tbrwgastos"); }
    static QString pickerKind() { return QStringLiteral("Tbrwcongi"); }

    static ListWindowDef list();
    static LookupWindowDef picker(bool selectionMode);
};

} // namespace molvar
