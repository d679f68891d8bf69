#pragma once

#include "promptservice.h"

#include <QList>
#include <QQueue>

namespace molvar {

// A prompt service for tests: questions take their answers from a queue,
// and every question and message is recorded with its exact caption, text,
// icon, buttons and default button, so that a test can assert what the
// user would have read. A question with no queued answer gets its default
// button, as if the user had pressed Enter. Messages take no answer from
// the queue.
class ScriptedPromptService : public PromptService
{
public:
    enum class Kind { Question, Message };

    // One box as it would have been shown.
    struct Prompt
    {
        Kind kind = Kind::Question;
        QString caption;
        QString text;
        Icon icon = Icon::Information;
        Buttons buttons = Buttons::Ok;
        Answer defaultButton = Answer::Ok;
        Alignment alignment = Alignment::Natural;
        Answer answer = Answer::Ok;  // what the box returned
    };

    // Queues the answer of the next question not yet answered. A queued
    // answer that is not among that question's buttons throws
    // std::logic_error: the script no longer matches the program.
    void queueAnswer(Answer answer);
    int pendingAnswers() const { return int(m_answers.size()); }

    const QList<Prompt> &prompts() const { return m_prompts; }
    // The last prompt; throws std::logic_error when there is none.
    const Prompt &last() const;
    // Forgets the recorded prompts and the queued answers.
    void clear();

    Answer ask(const QString &caption, const QString &text, Icon icon, Buttons buttons,
               Answer defaultButton) override;
    void showMessage(const QString &caption, const QString &text, Icon icon,
                     Alignment alignment = Alignment::Natural) override;

private:
    QQueue<Answer> m_answers;
    QList<Prompt> m_prompts;
};

} // namespace molvar
