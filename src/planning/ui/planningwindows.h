#pragma once

namespace molvar {

// Registers the planning windows by kind with the window registry.
class PlanningWindows
{
public:
    static void registerAll();
};

} // namespace molvar
