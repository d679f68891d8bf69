#pragma once

namespace molvar {

// Registers the windows of delivery notes and work orders with the main
// window's registry.
class DocumentsWindows
{
public:
    static void registerAll();
};

} // namespace molvar
