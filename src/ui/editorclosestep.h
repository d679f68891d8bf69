#pragma once

#include "promptservice.h"

namespace molvar {

class TableComponent;

// What an editor does with its record when it is about to close, without
// any widget: the editor calls run() from its close (accept or reject) and
// stays open when it returns false, then puts the focus where its own rules
// say (the code box of a new record, the name otherwise).
//
//  - Accepted (OK): the record is posted. A failed post keeps the editor
//    open; a DatabaseError is shown through the prompt service (a data-error
//    reaction with its own caption), an AbortError has been dealt with by
//    its hook and shows nothing. The record stays in edit state so that the
//    user can correct it.
//  - Otherwise, a modified record asks whether to abandon the edit
//    (caption "Atención", Yes/No): No keeps the editor open, Yes cancels the
//    record and closes.
//  - Otherwise the record is cancelled and the editor closes, without a
//    question: a new record that was never changed leaves nothing behind.
class EditorCloseStep
{
public:
    // Master editors (the code tables, clients, suppliers, ...) and document
    // editors (documents, payments, contacts, settings) differ only in the
    // wording of the question.
    enum class Editor { Master, Document };

    static QString question(Editor editor);

    // Returns whether the editor may close. Other exceptions than database
    // and abort errors are passed on. When a failed post was about one field
    // (a key left empty), `failedField` receives its name, for the editor
    // to put the focus on its control; it is cleared otherwise.
    static bool run(Editor editor, TableComponent &table, bool accepted,
                    PromptService &prompts = PromptService::instance(), QString *failedField = nullptr);
};

} // namespace molvar
