/*
 * Asks the common Yes/No questions under one shared caption, through whichever PromptService is
 * passed, and returns true only for Yes. The default answer given to askYesNo() decides what Enter
 * does.
 */
#include "standardquestions.h"

namespace molvar {

namespace {

const QString kAttention = QStringLiteral("Atención");

} // namespace

bool StandardQuestions::confirmDelete(PromptService &prompts)
{
    return prompts.askYesNo(kAttention, QStringLiteral("¿Seguro que quiere borrar el registro?"),
                            PromptService::Icon::Question, PromptService::Answer::No);
}

bool StandardQuestions::confirmDeleteReferenced(const QString &references, PromptService &prompts)
{
    // With nothing to list, the question is exactly the one confirmDelete() asks.
    if (references.isEmpty())
        return confirmDelete(prompts);
    return prompts.askYesNo(kAttention, references + QLatin1Char('\n') + QStringLiteral("¿Seguro que quiere borrar el registro?"),
                            PromptService::Icon::Question, PromptService::Answer::No);
}

bool StandardQuestions::confirmDeleteLine(PromptService &prompts)
{
    // Yes is the default here, unlike the record deletions, so Enter deletes the line.
    return prompts.askYesNo(kAttention, QStringLiteral(" ¿ Desea borrar registro en curso ?"),
                            PromptService::Icon::Question, PromptService::Answer::Yes);
}

bool StandardQuestions::confirmQuit(PromptService &prompts)
{
    return prompts.askYesNo(kAttention, QStringLiteral("¿Terminar ahora la ejecución de la aplicación?"),
                            PromptService::Icon::Question, PromptService::Answer::Yes);
}

} // namespace molvar
