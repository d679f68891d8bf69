#pragma once

namespace molvar {

// Registers the maintenance windows by kind with the window registry.
class MaintenanceWindows
{
public:
    static void registerAll();
};

} // namespace molvar
