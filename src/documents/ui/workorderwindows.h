#pragma once

namespace molvar {

// Registers the work-order windows with the main window's registry: the
// list "Tbrwordenes" (command "Ordenes de trabajo").
class WorkOrderWindows
{
public:
    static void registerAll();
};

} // namespace molvar
