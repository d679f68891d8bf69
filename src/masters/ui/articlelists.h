#pragma once

#include "listwindowdef.h"
#include "lookupwindowdef.h"

namespace molvar {

class CompanySession;

// The declarations of the article windows: the grid list window of the
// articles "Tbrwmateriales" (menu "Trabajos"), the articles' lookup window
// "Tbrwarticulo" ("Artículos") and the grid list window of the article
// types "Tbrwtipoart" ("Tipos de artículos"), each with its editor.
class ArticleLists
{
public:
    static ListWindowDef articles(CompanySession &session);
    static ListWindowDef articleTypes();
    // Its order entries: "Código", "Descripción", "Tipo artículo" (in
    // that order, see Tbrwarticulo). It starts by description in selection
    // mode unless the code-order flag is set, by code otherwise.
    static LookupWindowDef articleLookup(CompanySession &session, bool selectionMode);
};

} // namespace molvar
