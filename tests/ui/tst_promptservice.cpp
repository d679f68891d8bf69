// The prompt service: the scripted service tests answer through, the
// message boxes of the running program, database errors as messages, and
// the standard questions word for word.

#include "databaseerror.h"
#include "messageboxpromptservice.h"
#include "scriptedpromptservice.h"
#include "standardquestions.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <stdexcept>

using namespace molvar;

using Icon = PromptService::Icon;
using Buttons = PromptService::Buttons;
using Answer = PromptService::Answer;
using Alignment = PromptService::Alignment;
using Kind = ScriptedPromptService::Kind;

// These declarations let the service's enums serve as QTest data columns.
Q_DECLARE_METATYPE(PromptService::Icon)
Q_DECLARE_METATYPE(PromptService::Buttons)
Q_DECLARE_METATYPE(PromptService::Answer)
Q_DECLARE_METATYPE(PromptService::Alignment)

namespace {

// The standard questions are separate functions, so askStandard maps each Question onto the
// StandardQuestions call and one data-driven test can check all three. It returns false only for a
// value outside the enum.
enum class Question { Delete, DeleteLine, Quit };

bool askStandard(Question question, PromptService &prompts)
{
    switch (question) {
    case Question::Delete:
        return StandardQuestions::confirmDelete(prompts);
    case Question::DeleteLine:
        return StandardQuestions::confirmDeleteLine(prompts);
    case Question::Quit:
        return StandardQuestions::confirmQuit(prompts);
    }
    return false;
}

} // namespace

Q_DECLARE_METATYPE(Question)

class TestPromptService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // --- the scripted service --------------------------------------------

    void scriptedRecordsTheExactQuestion()
    {
        ScriptedPromptService prompts;
        // The queued Cancel overrides the default button Ok. The text with blanks around it is
        // expected back unchanged, so the service keeps the exact string without trimming.
        prompts.queueAnswer(Answer::Cancel);
        const Answer answer = prompts.ask(QStringLiteral("Atención"), QStringLiteral(" ¿ Texto con blancos ? "),
                                          Icon::Warning, Buttons::OkCancel, Answer::Ok);
        QCOMPARE(answer, Answer::Cancel);
        QCOMPARE(prompts.prompts().size(), 1);
        const ScriptedPromptService::Prompt &p = prompts.last();
        QCOMPARE(p.kind, Kind::Question);
        QCOMPARE(p.caption, QStringLiteral("Atención"));
        QCOMPARE(p.text, QStringLiteral(" ¿ Texto con blancos ? "));
        QCOMPARE(p.icon, Icon::Warning);
        QCOMPARE(p.buttons, Buttons::OkCancel);
        QCOMPARE(p.defaultButton, Answer::Ok);
        QCOMPARE(p.answer, Answer::Cancel);
    }

    void scriptedAnswersByDefaultButton_data()
    {
        QTest::addColumn<Buttons>("buttons");
        QTest::addColumn<Answer>("defaultButton");
        QTest::newRow("yes/no, yes") << Buttons::YesNo << Answer::Yes;
        QTest::newRow("yes/no, no") << Buttons::YesNo << Answer::No;
        QTest::newRow("ok/cancel, ok") << Buttons::OkCancel << Answer::Ok;
        QTest::newRow("ok/cancel, cancel") << Buttons::OkCancel << Answer::Cancel;
    }
    // With nothing queued, ask returns the default button it was given, in each of the four
    // combinations.
    void scriptedAnswersByDefaultButton()
    {
        QFETCH(Buttons, buttons);
        QFETCH(Answer, defaultButton);
        ScriptedPromptService prompts;
        QCOMPARE(prompts.ask(QStringLiteral("c"), QStringLiteral("t"), Icon::Question, buttons, defaultButton),
                 defaultButton);
    }

    // Queued answers are used in the order they were queued: No first, then Yes. clear() drops
    // both the pending answers and the recorded prompts. The last ask therefore falls back to the
    // default button, Yes.
    void scriptedAnswersInQueueOrder()
    {
        ScriptedPromptService prompts;
        prompts.queueAnswer(Answer::No);
        prompts.queueAnswer(Answer::Yes);
        const auto ask = [&prompts] {
            return prompts.ask(QStringLiteral("c"), QStringLiteral("t"), Icon::Question, Buttons::YesNo, Answer::Yes);
        };
        QCOMPARE(ask(), Answer::No);
        QCOMPARE(ask(), Answer::Yes);
        QCOMPARE(prompts.pendingAnswers(), 0);
        prompts.queueAnswer(Answer::No);
        prompts.clear();
        QCOMPARE(prompts.pendingAnswers(), 0);
        QVERIFY(prompts.prompts().isEmpty());
        QCOMPARE(ask(), Answer::Yes);
    }

    void scriptedRefusesAnAnswerNotOffered()
    {
        ScriptedPromptService prompts;
        prompts.queueAnswer(Answer::Yes);
        // Yes is not among the OK and Cancel buttons, so ask throws std::logic_error. A script
        // that does not match the question fails the test instead of returning an answer the box
        // could not give.
        QVERIFY_THROWS_EXCEPTION(std::logic_error,
                                 prompts.ask(QStringLiteral("c"), QStringLiteral("t"), Icon::Question,
                                             Buttons::OkCancel, Answer::Ok));
    }

    void scriptedMessagesTakeNoAnswer()
    {
        ScriptedPromptService prompts;
        // A message takes no answer, so the queued No stays pending: the count is still 1
        // afterwards. The message is recorded with a single Ok button and natural alignment.
        prompts.queueAnswer(Answer::No);
        prompts.showMessage(QStringLiteral("Aviso"), QStringLiteral("No hay información"), Icon::Warning);
        QCOMPARE(prompts.pendingAnswers(), 1);
        const ScriptedPromptService::Prompt &p = prompts.last();
        QCOMPARE(p.kind, Kind::Message);
        QCOMPARE(p.caption, QStringLiteral("Aviso"));
        QCOMPARE(p.text, QStringLiteral("No hay información"));
        QCOMPARE(p.icon, Icon::Warning);
        QCOMPARE(p.buttons, Buttons::Ok);
        QCOMPARE(p.alignment, Alignment::Natural);
    }

    // --- database errors ---------------------------------------------------

    void showsDatabaseErrors_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shownCaption");
        QTest::addColumn<Alignment>("alignment");
        // An empty caption builds a plain DatabaseError, which is shown under the caption Error.
        // The other two rows use reaction() with an explicit caption. Of the three rows, only the
        // one captioned Aviso is expected centred.
        QTest::newRow("engine error") << QString() << QStringLiteral("Violación de clave.")
                                      << QStringLiteral("Error") << Alignment::Natural;
        QTest::newRow("stop dialog") << QStringLiteral("Aviso") << QStringLiteral("Proveedor existente")
                                     << QStringLiteral("Aviso") << Alignment::Centred;
        QTest::newRow("error box") << QStringLiteral("Error") << QStringLiteral("Empresa existente")
                                   << QStringLiteral("Error") << Alignment::Natural;
    }
    void showsDatabaseErrors()
    {
        QFETCH(QString, caption);
        QFETCH(QString, message);
        QFETCH(QString, shownCaption);
        QFETCH(Alignment, alignment);
        const DatabaseError error = caption.isEmpty() ? DatabaseError(KeyViolation, message)
                                                      : DatabaseError::reaction(KeyViolation, caption, message);
        ScriptedPromptService prompts;
        prompts.showError(error);
        QCOMPARE(prompts.prompts().size(), 1);
        QCOMPARE(prompts.last().kind, Kind::Message);
        QCOMPARE(prompts.last().caption, shownCaption);
        QCOMPARE(prompts.last().text, message);
        QCOMPARE(prompts.last().icon, Icon::Error);
        QCOMPARE(prompts.last().alignment, alignment);
    }

    // --- the current service -----------------------------------------------

    void currentServiceDefaultsToMessageBoxes()
    {
        // The message-box service is current until something else is set. setInstance returns the
        // service it replaces.
        QVERIFY(dynamic_cast<MessageBoxPromptService *>(&PromptService::instance()));
        {
            ScriptedPromptService scripted;
            PromptService *previous = PromptService::setInstance(&scripted);
            QVERIFY(dynamic_cast<MessageBoxPromptService *>(previous));
            QCOMPARE(&PromptService::instance(), static_cast<PromptService *>(&scripted));
            // confirmDelete() without an argument asks the current service. The scripted one has
            // no queued answer, so it gives the default No, and the result is false.
            QVERIFY(!StandardQuestions::confirmDelete());
            QCOMPARE(scripted.prompts().size(), 1);
            // Passing nullptr brings back the message boxes and returns the scripted service that
            // was current.
            QCOMPARE(PromptService::setInstance(nullptr), static_cast<PromptService *>(&scripted));
            QVERIFY(dynamic_cast<MessageBoxPromptService *>(&PromptService::instance()));
            // The scripted service is made current again so that its destruction at the end of the
            // block can be checked.
            PromptService::setInstance(&scripted);
        }
        // A current service that goes away leaves the message boxes current.
        QVERIFY(dynamic_cast<MessageBoxPromptService *>(&PromptService::instance()));
    }

    // --- the standard questions ---------------------------------------------

    void standardQuestions_data()
    {
        QTest::addColumn<Question>("question");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Answer>("defaultButton");
        // The texts are compared character for character, including the blanks inside the
        // delete-line question.
        QTest::newRow("delete") << Question::Delete << QStringLiteral("¿Seguro que quiere borrar el registro?")
                                << Answer::No;
        QTest::newRow("delete line") << Question::DeleteLine << QStringLiteral(" ¿ Desea borrar registro en curso ?")
                                     << Answer::Yes;
        QTest::newRow("quit") << Question::Quit << QStringLiteral("¿Terminar ahora la ejecución de la aplicación?")
                              << Answer::Yes;
    }
    void standardQuestions()
    {
        QFETCH(Question, question);
        QFETCH(QString, text);
        QFETCH(Answer, defaultButton);
        ScriptedPromptService prompts;
        // Enter at once gives the default button.
        QCOMPARE(askStandard(question, prompts), defaultButton == Answer::Yes);
        const ScriptedPromptService::Prompt p = prompts.last();
        QCOMPARE(p.kind, Kind::Question);
        QCOMPARE(p.caption, QStringLiteral("Atención"));
        QCOMPARE(p.text, text);
        QCOMPARE(p.icon, Icon::Question);
        QCOMPARE(p.buttons, Buttons::YesNo);
        QCOMPARE(p.defaultButton, defaultButton);

        // Queued answers then override the default either way: Yes gives true and No gives false,
        // whatever the question's default is.
        prompts.queueAnswer(Answer::Yes);
        QVERIFY(askStandard(question, prompts));
        prompts.queueAnswer(Answer::No);
        QVERIFY(!askStandard(question, prompts));
    }

    // --- the message boxes ----------------------------------------------------

    void messageBoxButtonsAndKeys_data()
    {
        QTest::addColumn<Buttons>("buttons");
        QTest::addColumn<Answer>("defaultButton");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<Answer>("onEscape");
        const QStringList yesNo{QStringLiteral("Sí"), QStringLiteral("No")};
        const QStringList okCancel{QStringLiteral("Aceptar"), QStringLiteral("Cancelar")};
        QTest::newRow("yes/no, yes") << Buttons::YesNo << Answer::Yes << yesNo << Answer::No;
        QTest::newRow("yes/no, no") << Buttons::YesNo << Answer::No << yesNo << Answer::No;
        QTest::newRow("ok/cancel, ok") << Buttons::OkCancel << Answer::Ok << okCancel << Answer::Cancel;
        QTest::newRow("ok/cancel, cancel") << Buttons::OkCancel << Answer::Cancel << okCancel << Answer::Cancel;
    }
    void messageBoxButtonsAndKeys()
    {
        QFETCH(Buttons, buttons);
        QFETCH(Answer, defaultButton);
        QFETCH(QStringList, texts);
        QFETCH(Answer, onEscape);
        const auto build = [&] {
            return MessageBoxPromptService::questionBox(QStringLiteral("Atención"), QStringLiteral("¿Seguro?"),
                                                        Icon::Question, buttons, defaultButton);
        };

        auto box = build();
        QCOMPARE(box->windowTitle(), QStringLiteral("Atención"));
        QCOMPARE(box->text(), QStringLiteral("¿Seguro?"));
        QCOMPARE(box->icon(), QMessageBox::Question);
        QStringList shown;
        for (QAbstractButton *b : box->buttons())
            shown.append(b->text());
        // Both lists are sorted before they are compared, so only the set of button texts counts,
        // not their order in the box.
        shown.sort();
        texts.sort();
        QCOMPARE(shown, texts);

        box->show();
        // Return presses the default button. Escape, on a freshly built box, always gives No or
        // Cancel, whichever button was the default.
        QTest::keyClick(box.get(), Qt::Key_Return);
        QCOMPARE(MessageBoxPromptService::answerOf(*box), defaultButton);

        // A new box is built because the first one has already been answered by Return.
        box = build();
        box->show();
        QTest::keyClick(box.get(), Qt::Key_Escape);
        QCOMPARE(MessageBoxPromptService::answerOf(*box), onEscape);
    }

    void messageBoxCentresTheStopDialog_data()
    {
        QTest::addColumn<Alignment>("alignment");
        QTest::addColumn<bool>("centred");
        QTest::newRow("natural") << Alignment::Natural << false;
        QTest::newRow("centred") << Alignment::Centred << true;
    }
    void messageBoxCentresTheStopDialog()
    {
        QFETCH(Alignment, alignment);
        QFETCH(bool, centred);
        auto box = MessageBoxPromptService::messageBox(QStringLiteral("Aviso"), QStringLiteral("Serie existente"),
                                                       Icon::Error, alignment);
        QCOMPARE(box->windowTitle(), QStringLiteral("Aviso"));
        // Icon::Error appears as QMessageBox::Critical, with a single Aceptar button.
        QCOMPARE(box->icon(), QMessageBox::Critical);
        QCOMPARE(box->buttons().size(), 1);
        QCOMPARE(box->buttons().constFirst()->text(), QStringLiteral("Aceptar"));
        // The text label is found by its object name qt_msgbox_label, and its horizontal centring
        // must match the requested alignment.
        auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("Serie existente"));
        QCOMPARE(label->alignment().testFlag(Qt::AlignHCenter), centred);
    }
};

QTEST_MAIN(TestPromptService)
#include "tst_promptservice.moc"
