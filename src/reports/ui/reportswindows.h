#pragma once

namespace molvar {

// Registers the report windows by kind with the window registry.
class ReportsWindows
{
public:
    static void registerAll();
};

} // namespace molvar
