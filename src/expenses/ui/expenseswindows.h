#pragma once

namespace molvar {

// Registers the windows of purchasing and expenses with the main window's
// registry, and the rule of the data that deletes a supplier invoice's
// payables with it.
class ExpensesWindows
{
public:
    static void registerAll();
};

} // namespace molvar
