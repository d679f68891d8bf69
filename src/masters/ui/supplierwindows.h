#pragma once

namespace molvar {

// Registers the supplier windows with the main window's registry.
class SupplierWindows
{
public:
    static void registerAll();
};

} // namespace molvar
