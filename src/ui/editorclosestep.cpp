/*
 * Decides whether an editor may close, posting or cancelling its table record and asking the user
 * through the prompt service when needed.
 */
#include "editorclosestep.h"

#include "databaseerror.h"
#include "tablecomponent.h"

namespace molvar {

QString EditorCloseStep::question(Editor editor)
{
    return editor == Editor::Master ? QStringLiteral(" ¿ Cancelar edición en curso ?")
                                    : QStringLiteral("¿ Cancelar edición ?");
}

bool EditorCloseStep::run(Editor editor, TableComponent &table, bool accepted, PromptService &prompts,
                          QString *failedField)
{
    // Cleared first, so a value from an earlier call is never left behind.
    if (failedField)
        failedField->clear();
    if (accepted) {
        try {
            table.post();
        } catch (const AbortError &) {
            return false;
        } catch (const DatabaseError &e) {
            prompts.showError(e);
            if (failedField)
                *failedField = e.field();
            return false;
        }
        return true;
    }
    // An unmodified record is cancelled without asking; the question's default answer is Yes.
    if (table.isModified()
        && !prompts.askYesNo(QStringLiteral("Atención"), question(editor), PromptService::Icon::Question,
                             PromptService::Answer::Yes)) {
        return false;
    }
    table.cancel();
    return true;
}

} // namespace molvar
