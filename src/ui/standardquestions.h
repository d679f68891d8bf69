#pragma once

#include "promptservice.h"

namespace molvar {

// The questions many windows ask in the same words, each through the prompt
// service given (the current one by default). Each returns true when the
// user answered Yes.
class StandardQuestions
{
public:
    // Before deleting a record: No is preselected, so Enter keeps it.
    static bool confirmDelete(PromptService &prompts = PromptService::instance());
    // Before deleting the current line of a document: Yes is preselected.
    static bool confirmDeleteLine(PromptService &prompts = PromptService::instance());
    // Before the main window closes and the program ends.
    static bool confirmQuit(PromptService &prompts = PromptService::instance());
};

} // namespace molvar
