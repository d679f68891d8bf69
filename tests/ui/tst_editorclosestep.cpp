// The close step of the editors over a real table: what accepting,
// cancelling and abandoning an edit leave in the table and what the user is
// asked or told on the way.

#include "database.h"
#include "databaseerror.h"
#include "dataerrors.h"
#include "editorclosestep.h"
#include "scriptedpromptservice.h"
#include "tablecomponent.h"
#include "testenvironment.h"

#include <QtTest>

using namespace molvar;

using Editor = EditorCloseStep::Editor;
using State = TableComponent::State;
using Kind = ScriptedPromptService::Kind;

// Registering both enums as metatypes is what lets `QTest::addColumn` and `QFETCH` carry them as
// data columns in the tables below.
Q_DECLARE_METATYPE(EditorCloseStep::Editor)
Q_DECLARE_METATYPE(TableComponent::State)

class TestEditorCloseStep : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before every test function and every data row, so each row starts from a
    // freshly created company whose colour table holds exactly one record: code 1, "Blanco".
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_env->createCompany();
        m_db = m_env->openCompany();
        // This component only seeds the table; it goes out of scope at the end of `init`, and each
        // test opens its own component over the same table.
        TableComponent colours(*m_db, QStringLiteral("colores"));
        colours.open();
        colours.append();
        colours.setValue(QStringLiteral("Codigo"), 1);
        colours.setValue(QStringLiteral("Descripcion"), QStringLiteral("Blanco"));
        colours.post();
    }
    void cleanup()
    {
        // The database is released before the environment that opened it.
        m_db.reset();
        m_env.reset();
    }

    void questionsOfEachEditor_data()
    {
        QTest::addColumn<Editor>("editor");
        QTest::addColumn<QString>("text");
        // The texts are compared exactly, so the leading space in the master editor's question is
        // part of what is expected.
        QTest::newRow("master") << Editor::Master << QStringLiteral(" ¿ Cancelar edición en curso ?");
        QTest::newRow("document") << Editor::Document << QStringLiteral("¿ Cancelar edición ?");
    }
    void questionsOfEachEditor()
    {
        QFETCH(Editor, editor);
        QFETCH(QString, text);
        QCOMPARE(EditorCloseStep::question(editor), text);
    }

    // The colour table holds colour 1 "Blanco". Each row either appends a
    // record (code > 0 sets its code) or edits colour 1; a non-empty name is
    // typed into `Descripcion`.
    void closeStep_data()
    {
        // Each row describes the edit (editor, append, code, name), the close request (hookAborts,
        // accepted, answer), and then what must follow: the result of `run`, the prompt shown, the
        // component's state, and what a fresh reader finds stored.
        QTest::addColumn<Editor>("editor");
        QTest::addColumn<bool>("append");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("hookAborts");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("answer");        // queued: "Sí", "No" or none
        QTest::addColumn<bool>("mayClose");
        QTest::addColumn<QString>("prompt");        // "caption|text" of what was shown, or none
        QTest::addColumn<State>("stateAfter");
        QTest::addColumn<QVariantList>("storedCodes");
        QTest::addColumn<QString>("storedName");    // of colour 1

        // An empty string stands for "nothing" in both the answer and prompt columns: no answer is
        // queued, and no prompt may appear.
        const QString none;
        // Stored codes are written as doubles so that they compare equal to the values read back
        // from `Codigo`.
        const QVariantList one{1.0};
        const QVariantList oneTwo{1.0, 2.0};
        const QString blanco = QStringLiteral("Blanco");
        const QString marfil = QStringLiteral("Marfil");
        const QString yes = QStringLiteral("Sí");
        const QString no = QStringLiteral("No");
        // Expected prompts join caption and text with '|', matching how `closeStep` rebuilds them
        // from the recorded prompt.
        const QString masterQuestion = QStringLiteral("Atención| ¿ Cancelar edición en curso ?");
        const QString documentQuestion = QStringLiteral("Atención|¿ Cancelar edición ?");

        // Trace: appending code 2 "Azul" and accepting posts the record silently, so `run` returns
        // true, the table is back in Browse, codes read {1, 2}, and colour 1 keeps "Blanco".
        QTest::newRow("accepted new record is posted")
            << Editor::Master << true << 2 << QStringLiteral("Azul") << false << true << none
            << true << none << State::Browse << oneTwo << blanco;
        QTest::newRow("accepted change is posted")
            << Editor::Document << false << 0 << marfil << false << true << none
            << true << none << State::Browse << one << marfil;
        // Code 1 already exists, so the post fails. The key-violation error is shown under
        // "Error", `run` returns false, the record stays in Insert, and nothing new is stored.
        QTest::newRow("accepted duplicate code stays open")
            << Editor::Master << true << 1 << QStringLiteral("Azul") << false << true << none
            << false << QStringLiteral("Error|Violación de clave.") << State::Insert << one << blanco;
        // When the post-error hook returns Abort, no message is shown at all, yet the editor still
        // may not close.
        QTest::newRow("accepted post aborted by its hook stays open silently")
            << Editor::Document << true << 1 << QStringLiteral("Azul") << true << true << none
            << false << none << State::Insert << one << blanco;
        // A cancel with nothing typed closes without asking, and the table returns to Browse.
        QTest::newRow("cancelled new record never changed")
            << Editor::Master << true << 0 << none << false << false << none
            << true << none << State::Browse << one << blanco;
        QTest::newRow("cancelled edit never changed")
            << Editor::Document << false << 0 << none << false << false << none
            << true << none << State::Browse << one << blanco;
        // A cancel after typing asks the editor's question. "Sí" discards the change and allows
        // the close; "No" keeps the record in Insert or Edit with nothing stored.
        QTest::newRow("master, modified, abandoned")
            << Editor::Master << true << 2 << QStringLiteral("Azul") << false << false << yes
            << true << masterQuestion << State::Browse << one << blanco;
        QTest::newRow("master, modified, kept")
            << Editor::Master << false << 0 << marfil << false << false << no
            << false << masterQuestion << State::Edit << one << blanco;
        QTest::newRow("document, modified, abandoned")
            << Editor::Document << false << 0 << marfil << false << false << yes
            << true << documentQuestion << State::Browse << one << blanco;
        QTest::newRow("document, modified, kept")
            << Editor::Document << true << 2 << QStringLiteral("Azul") << false << false << no
            << false << documentQuestion << State::Insert << one << blanco;
    }
    void closeStep()
    {
        QFETCH(Editor, editor);
        QFETCH(bool, append);
        QFETCH(int, code);
        QFETCH(QString, name);
        QFETCH(bool, hookAborts);
        QFETCH(bool, accepted);
        QFETCH(QString, answer);
        QFETCH(bool, mayClose);
        QFETCH(QString, prompt);
        QFETCH(State, stateAfter);
        QFETCH(QVariantList, storedCodes);
        QFETCH(QString, storedName);

        // Hooks and edits are set on this component alone; the check table further down sees only
        // what was posted.
        TableComponent colours(*m_db, QStringLiteral("colores"));
        colours.open();
        // The hook must be in place before `run`, since `run` is where the post happens.
        if (hookAborts) {
            colours.setOnPostError([](TableComponent &, const DatabaseError &) {
                return TableComponent::ErrorAction::Abort;
            });
        }
        // Edit rows leave the cursor on colour 1, the only record, so a typed name lands on it.
        if (append)
            colours.append();
        else
            colours.edit();
        // Code 0 leaves `Codigo` untouched, which on edit rows keeps colour 1's key.
        if (code > 0)
            colours.setValue(QStringLiteral("Codigo"), code);
        if (!name.isEmpty())
            colours.setValue(QStringLiteral("Descripcion"), name);

        ScriptedPromptService prompts;
        // The answer is queued before `run`. The pending-count check afterwards then fails any row
        // whose queued answer was never asked for.
        if (!answer.isEmpty())
            prompts.queueAnswer(answer == QStringLiteral("Sí") ? PromptService::Answer::Yes
                                                              : PromptService::Answer::No);

        QCOMPARE(EditorCloseStep::run(editor, colours, accepted, prompts), mayClose);
        QCOMPARE(prompts.pendingAnswers(), 0);
        if (prompt.isEmpty()) {
            QVERIFY(prompts.prompts().isEmpty());
        } else {
            QCOMPARE(prompts.prompts().size(), 1);
            const ScriptedPromptService::Prompt &p = prompts.last();
            QCOMPARE(p.caption + QLatin1Char('|') + p.text, prompt);
            // A question must offer Yes/No with the question icon; any other prompt must be an
            // error. The supplier test below instead expects a centred message.
            if (p.kind == Kind::Question) {
                QCOMPARE(p.icon, PromptService::Icon::Question);
                QCOMPARE(p.buttons, PromptService::Buttons::YesNo);
            } else {
                QCOMPARE(p.icon, PromptService::Icon::Error);
            }
        }
        QCOMPARE(colours.state(), stateAfter);

        // A second component reads the table back, so a change left in Insert or Edit on `colours`
        // does not show here.
        TableComponent check(*m_db, QStringLiteral("colores"));
        check.open();
        QVariantList codes;
        // Walks from the first record while `next` reports another; an empty table yields an empty
        // list.
        for (bool more = !check.isEmpty(); more; more = check.next())
            codes.append(check.value(QStringLiteral("Codigo")));
        QCOMPARE(codes, storedCodes);
        // `findKey` must position on colour 1 before its description is read.
        QVERIFY(check.findKey({1}));
        QCOMPARE(check.asString(QStringLiteral("Descripcion")), storedName);
    }

    // A table with a data-error reaction shows the reaction, not the
    // engine's text, and the editor stays open for the user to correct it.
    void acceptedPostShowsTheReactionOfItsTable()
    {
        // `DataErrors::install` is applied before the first post so that its reaction, and not the
        // engine's text, handles the duplicate key.
        TableComponent suppliers(*m_db, QStringLiteral("proveedores"));
        DataErrors::install(suppliers);
        suppliers.open();
        suppliers.append();
        suppliers.setValue(QStringLiteral("Codigo"), QStringLiteral("P01"));
        suppliers.post();
        // The second "P01" collides with the record just posted; it is left in Insert for `run` to
        // post.
        suppliers.append();
        suppliers.setValue(QStringLiteral("Codigo"), QStringLiteral("P01"));

        ScriptedPromptService prompts;
        QVERIFY(!EditorCloseStep::run(Editor::Master, suppliers, true, prompts));
        QCOMPARE(prompts.prompts().size(), 1);
        const ScriptedPromptService::Prompt &p = prompts.last();
        QCOMPARE(p.kind, Kind::Message);
        QCOMPARE(p.caption, QStringLiteral("Aviso"));
        QCOMPARE(p.text, QStringLiteral("Proveedor existente"));
        QCOMPARE(p.alignment, PromptService::Alignment::Centred);
        QCOMPARE(suppliers.state(), State::Insert);
    }

private:
    // Both are recreated in `init` and dropped in `cleanup` for every row.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Database> m_db;
};

QTEST_MAIN(TestEditorCloseStep)
#include "tst_editorclosestep.moc"
