#pragma once

namespace molvar {

// Registers the contact, contact type, template and e-mail template
// windows by kind with the window registry: "Tbrwcontactos", "Tbrwtcon"
// (also the contact types' picker), "Tbrwplantillas" and "Tbrwpemail".
class CatalogWindows
{
public:
    static void registerAll();
};

} // namespace molvar
