#pragma once

namespace molvar {

// Registers the windows of the data import by kind with the window registry.
class MigrationWindows
{
public:
    static void registerAll();
};

} // namespace molvar
