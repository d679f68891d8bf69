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
    // The delete question preceded by what refers to the record ("Hacen
    // referencia a este registro 3 pacientes y 1 factura."), default No; the
    // plain question when `references` is empty.
    static bool confirmDeleteReferenced(const QString &references,
                                        PromptService &prompts = PromptService::instance());
    static bool confirmDeleteLine(PromptService &prompts = PromptService::instance());
    // Before the main window closes and the program ends.
    static bool confirmQuit(PromptService &prompts = PromptService::instance());
};

} // namespace molvar
