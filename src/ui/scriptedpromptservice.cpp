/*
 * Records, for tests, every box the code under test would have shown. ask() and showMessage() each
 * append a Prompt, and ask() takes its answer from the front of the queue that queueAnswer()
 * fills. A test queues answers, runs the code, then reads prompts() or last(); clear() empties
 * both between cases.
 */
#include "scriptedpromptservice.h"

#include <stdexcept>

namespace molvar {

void ScriptedPromptService::queueAnswer(Answer answer)
{
    m_answers.enqueue(answer);
}

const ScriptedPromptService::Prompt &ScriptedPromptService::last() const
{
    if (m_prompts.isEmpty())
        throw std::logic_error("no prompt was shown");
    return m_prompts.constLast();
}

void ScriptedPromptService::clear()
{
    m_answers.clear();
    m_prompts.clear();
}

PromptService::Answer ScriptedPromptService::ask(const QString &caption, const QString &text, Icon icon,
                                                 Buttons buttons, Answer defaultButton)
{
    Prompt p;
    p.kind = Kind::Question;
    p.caption = caption;
    p.text = text;
    p.icon = icon;
    p.buttons = buttons;
    p.defaultButton = defaultButton;
    // Questions consume queued answers in order, one each; once the queue is empty, the default
    // button answers.
    p.answer = m_answers.isEmpty() ? defaultButton : m_answers.dequeue();
    m_prompts.append(p);
    // The prompt is recorded before the check, so after the throw last() still shows the question
    // whose buttons did not match.
    if (!offers(buttons, p.answer))
        throw std::logic_error("the queued answer is not one of the question's buttons");
    return p.answer;
}

void ScriptedPromptService::showMessage(const QString &caption, const QString &text, Icon icon,
                                        Alignment alignment)
{
    Prompt p;
    p.kind = Kind::Message;
    p.caption = caption;
    p.text = text;
    p.icon = icon;
    p.buttons = Buttons::Ok;
    p.defaultButton = Answer::Ok;
    p.alignment = alignment;
    p.answer = Answer::Ok;
    m_prompts.append(p);
}

} // namespace molvar
