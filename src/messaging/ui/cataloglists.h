#pragma once

#include "listwindowdef.h"
#include "lookupwindowdef.h"

namespace molvar {

class CompanySession;

// The contact, contact type, template and e-mail template list windows
// declared as data on their families. Each "Añadir" ("Nuevo") appends a
// record with the highest code + 1 and opens its editor; deletions are
// logged by their components.
class CatalogLists
{
public:
    // "Contactos" (Tbrwcontactos, grid list window): the search in
    // `Nombre`; Tdlgcontactos edits.
    static ListWindowDef contacts(CompanySession &session);
    // "Tipos de contacto" (Tbrwtcon, grid list window): code and name, the
    // search in `Nombre`; Tdlgtcon edits. Chooses the type's code.
    static ListWindowDef contactTypes(CompanySession &session);
    // "Plantillas de email" (Tbrwpemail, grid list window): code, name and
    // type, the search in `Nombre`; a new template is of type 1; export to
    // "exportar/plantillas email.xls"; Tdlgpemail edits.
    static ListWindowDef emailTemplates(CompanySession &session);
    // "Plantillas" (Tbrwplantillas, standard list window): code, name,
    // kind and file; orders "Código" and "Nombre" (index NOM); Tdlgplantilla
    // edits. The window (Tbrwplantillas) adds the kind selector.
    static LookupWindowDef templates(CompanySession &session);
};

} // namespace molvar
