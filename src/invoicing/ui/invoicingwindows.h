#pragma once

namespace molvar {

// Registers the windows of invoicing with the main window's registry.
class InvoicingWindows
{
public:
    static void registerAll();
};

} // namespace molvar
