#pragma once

namespace molvar {

class WorkOrderWindows
{
public:
    static void registerAll();
};

} // namespace molvar
