#pragma once

namespace molvar {

// Registers the material windows with the main window's registry.
class MaterialWindows
{
public:
    static void registerAll();
};

} // namespace molvar
