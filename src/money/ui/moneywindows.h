#pragma once

namespace molvar {

// Registers the windows of money by kind, and the money tables' rules for
// every company the program opens.
class MoneyWindows
{
public:
    static void registerAll();
};

} // namespace molvar
