#pragma once

// What the window tests do as a user would: type into a box, show a
// window and wait until it is active, move the focus on as Tab does, and
// read the prompts shown as "caption|text".

#include "scriptedpromptservice.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QStringList>
#include <QtTest>

namespace molvar {

inline QStringList shown(const ScriptedPromptService &prompts)
{
    QStringList texts;
    for (const ScriptedPromptService::Prompt &p : prompts.prompts())
        texts.append(p.caption + QLatin1Char('|') + p.text);
    return texts;
}

// Replaces the box's text by `text` typed key by key (empty: deleted).
inline void type(QLineEdit *edit, const QString &text)
{
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

inline void showActive(QWidget &window)
{
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

// The focus moved to `target` as Tab moves it, with the checks on leaving
// the previous box run.
inline void tabTo(QWidget *target)
{
    target->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace molvar
