#pragma once

namespace molvar {

// Registers the clinic windows with the main window's registry.
class ClinicWindows
{
public:
    static void registerAll();
};

} // namespace molvar
