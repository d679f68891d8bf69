#pragma once

#include "listwindowdef.h"
#include "lookupwindowdef.h"

namespace molvar {

class CompanySession;

// The list windows of money declared as data on their families.
class MoneyLists
{
public:
    // "Formas de pagos" (Tbrwfpagos, grid list window): one column per
    // field, the search in `Nombre`; "Añadir" appends after the last
    // method with `Caja` "S"; Tdlgfpago edits. Chooses the method's code.
    static ListWindowDef paymentMethods(CompanySession &session);
    // "Formas de pago" (Tbrwfpag, lookup list window): code and name,
    // orders "Código" and "Nombre"; "Nuevo" with `Caja` "S". Chooses the
    // method's code.
    static LookupWindowDef paymentPicker(CompanySession &session);
    // "Cuentas" (Tbrwcuent, lookup list window): code and name, orders
    // "Código " and "Nombre" (index INOMBRE); Tdlgcuent edits. Chooses the
    // account's code.
    static LookupWindowDef accounts(CompanySession &session);
};

} // namespace molvar
