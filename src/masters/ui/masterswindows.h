#pragma once

namespace molvar {

// Registers the master-data windows with the main window's registry.
class MastersWindows
{
public:
    static void registerAll();
};

} // namespace molvar
