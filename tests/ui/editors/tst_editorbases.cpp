// The editor bases over a real table: what closing a master or a document
// editor leaves in the table and asks on the way, where the focus goes, how
// Enter walks a grid, and how the field binder shows and writes a record.

#include "database.h"
#include "fieldbinder.h"
#include "keyboardfilter.h"
#include "scriptedpromptservice.h"
#include "tablecomponent.h"
#include "tdm1.h"
#include "testenvironment.h"
#include "twnddatos.h"
#include "twnddonnee.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextEdit>
#include <QtTest>

using namespace molvar;

using Answer = PromptService::Answer;
using State = TableComponent::State;

namespace {

// The colour editor of the tests: a code and a description over `colores`.
template<class Base>
class ColourEditor : public Base
{
public:
    // Builds the two line edits inside the base's body and binds each to the field of the same
    // name. The object names match the field names, so `closing` and `codeAndNameOnShow` can
    // compare `focusWidget()->objectName()` directly against "Codigo" or "Descripcion".
    explicit ColourEditor(TableComponent &table)
        : Base(table)
    {
        code = new QLineEdit(this->body());
        code->setObjectName(QStringLiteral("Codigo"));
        name = new QLineEdit(this->body());
        name->setObjectName(QStringLiteral("Descripcion"));
        // The form layout becomes the body's layout; `enterInGridMovesToNextColumn` later appends
        // a grid to it through `body()->layout()`.
        auto *form = new QFormLayout(this->body());
        form->addRow(QStringLiteral("Código"), code);
        form->addRow(QStringLiteral("Descripción"), name);
        // Binding is done here, once per editor, so every editor built over a table shows that
        // table's current record through its own binder.
        this->binder().bindLineEdit(code, QStringLiteral("Codigo"));
        this->binder().bindLineEdit(name, QStringLiteral("Descripcion"));
    }

    // Public so the tests can type into the boxes and read them without searching by object name.
    QLineEdit *code = nullptr;
    QLineEdit *name = nullptr;
};

// The master editor over the colour table. It hands its code and name boxes to the base's
// code-and-name rule.
class MasterColourEditor : public ColourEditor<Twnddonnee>
{
public:
    explicit MasterColourEditor(TableComponent &table)
        : ColourEditor<Twnddonnee>(table)
    {
        // The tests expect this rule to do two things. On show, a new record opens on the code and
        // an existing one on the name with the code disabled. After a refused close, the focus
        // goes to the code box ("duplicate code stays open", "modified new record kept").
        setCodeAndName(code, name);
    }
};

// The document editor has no code and name rule: its own goes to the name.
class DocumentColourEditor : public ColourEditor<TWndDatos>
{
public:
    using ColourEditor<TWndDatos>::ColourEditor;

protected:
    // After a refused close, the tests expect this override to win for the document editor. A
    // duplicate code, or a kept modified record, leaves the focus in the name box. The exception
    // is an empty code, which the `closing` data still sends to the code box.
    void focusAfterRefusedClose() override { name->setFocus(); }
};

// Replaces the box's text with `text`. It selects all, deletes, then sends one key press per
// character. No key releases are sent.
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    // Clearing through a key, not `clear()`, makes an emptied value reach the binder the same way
    // a user's edit would.
    QTest::keyClick(edit, Qt::Key_Delete);
    // Key by key, accented letters too (QTest::keyClicks takes ASCII only).
    for (const QChar c : text) {
        // The key code is 0 and the character travels only in the event text. Accented letters
        // such as "í" or "é" therefore arrive unchanged.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
}

} // namespace

// Each test gets a fresh company whose colour table holds only colour 1 "Blanco". Every prompt is
// captured by a scripted prompt service that also supplies queued answers.
class TestEditorBases : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The keyboard filter is installed on the whole application once, before any test. It stays
    // there for the run, since `m_keys` lives as long as the test object.
    void initTestCase() { qApp->installEventFilter(&m_keys); }

    // `append`, `setValue` and `post` leave the colour table in browse state on the one stored
    // row. A later `edit()` therefore edits colour 1 "Blanco".
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_env->createCompany();
        m_db = m_env->openCompany();
        m_colours = std::make_unique<TableComponent>(*m_db, QStringLiteral("colores"));
        m_colours->open();
        m_colours->append();
        m_colours->setValue(QStringLiteral("Codigo"), 1);
        m_colours->setValue(QStringLiteral("Descripcion"), QStringLiteral("Blanco"));
        m_colours->post();
        // The previous service is kept so `cleanup` can put it back. From here on, the editors'
        // questions go to `m_prompts`.
        m_previous = PromptService::setInstance(&m_prompts);
    }
    // Restores the prompt service, then forgets the recorded prompts and answers. Objects are
    // released in reverse order of creation: the table is built on `*m_db` and the database comes
    // from `m_env`, so the table must go first.
    void cleanup()
    {
        PromptService::setInstance(m_previous);
        m_prompts.clear();
        m_colours.reset();
        m_db.reset();
        m_env.reset();
    }

    // Both bases label their buttons "Aceptar" and "Cancelar". Only the master editor's tooltips
    // are checked. The document editor must also own a status bar that is a direct child of the
    // dialog.
    void buttons()
    {
        MasterColourEditor master(*m_colours);
        QCOMPARE(master.okButton()->text(), QStringLiteral("Aceptar"));
        QCOMPARE(master.okButton()->toolTip(), QStringLiteral("Datos correctos, abandonar formulario"));
        QCOMPARE(master.cancelButton()->text(), QStringLiteral("Cancelar"));
        QCOMPARE(master.cancelButton()->toolTip(), QStringLiteral("Datos no son correctos, abandonar formulario"));

        DocumentColourEditor document(*m_colours);
        QCOMPARE(document.okButton()->text(), QStringLiteral("Aceptar"));
        QCOMPARE(document.cancelButton()->text(), QStringLiteral("Cancelar"));
        QVERIFY(document.statusBar());
        QCOMPARE(document.statusBar()->parentWidget(), &document);
    }

    // Each row either appends a colour (a non-empty code is typed) or edits
    // colour 1 "Blanco"; a non-empty name is typed; then the editor is
    // closed by "Aceptar", "Cancelar" or Escape in the name box.
    void closing_data()
    {
        // `master` picks the editor kind; `append` picks a new record (insert) or colour 1 (edit).
        QTest::addColumn<bool>("master");
        QTest::addColumn<bool>("append");
        // An empty `code` or `name` means nothing is typed into that box, which keeps the
        // "untouched" rows unmodified.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("how");       // "ok", "cancel", "escape"
        QTest::addColumn<QString>("answer");    // queued "yes" / "no", or none
        // `closed` is whether the dialog ended hidden; `focus` is checked only when it did not.
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("prompt");    // "caption|text", or none
        QTest::addColumn<QString>("focus");     // object name after a refused close
        QTest::addColumn<QStringList>("stored"); // "code name" of every colour

        // `none` stands for "not typed", "no answer queued", "no prompt" and "no focus check",
        // depending on the column.
        const QString none;
        const QStringList blanco{QStringLiteral("1 Blanco")};
        // The two questions differ in text, including the space before "¿" in the master one. The
        // comparison is exact, so each kind keeps its own string.
        const QString masterQuestion = QStringLiteral("Atención| ¿ Cancelar edición en curso ?");
        const QString documentQuestion = QStringLiteral("Atención|¿ Cancelar edición ?");
        const QString duplicate = QStringLiteral("Error|Violación de clave.");
        const QString code = QStringLiteral("Codigo");
        const QString name = QStringLiteral("Descripcion");

        // Every scenario runs once per editor kind. Titles are prefixed with "master: " or
        // "document: " to keep row names unique.
        for (const bool master : {true, false}) {
            const QString kind = master ? QStringLiteral("master: ") : QStringLiteral("document: ");
            const QString question = master ? masterQuestion : documentQuestion;
            auto row = [&](const char *title) -> QTestData & { return QTest::newRow(qPrintable(kind + QLatin1String(title))); };
            // Appending code 2 "Azul" and accepting stores it beside colour 1, with no prompt.
            row("new record posted")
                << master << true << QStringLiteral("2") << QStringLiteral("Azul") << QStringLiteral("ok") << none
                << true << none << none << QStringList{QStringLiteral("1 Blanco"), QStringLiteral("2 Azul")};
            // Editing colour 1 and accepting replaces "Blanco" with "Marfil".
            row("change posted")
                << master << false << none << QStringLiteral("Marfil") << QStringLiteral("ok") << none
                << true << none << none << QStringList{QStringLiteral("1 Marfil")};
            // The new record keeps its code box: the rule sends the user there.
            row("duplicate code stays open")
                << master << true << QStringLiteral("1") << QStringLiteral("Azul") << QStringLiteral("ok") << none
                << false << duplicate << (master ? code : name) << blanco;
            // Whatever the editor's own rule, a refused empty key sends the
            // user to the control of that field.
            row("new record without code stays open on the code")
                << master << true << none << QStringLiteral("Azul") << QStringLiteral("ok") << none
                << false << QStringLiteral("Error|Codigo no válido") << code << blanco;
            // Cancelling a typed new record asks first. Answering "no" keeps the dialog open in
            // Insert state, so nothing is stored.
            row("modified new record kept")
                << master << true << QStringLiteral("2") << QStringLiteral("Azul") << QStringLiteral("cancel")
                << QStringLiteral("no") << false << question << (master ? code : name) << blanco;
            row("modified record kept")
                << master << false << none << QStringLiteral("Marfil") << QStringLiteral("cancel")
                << QStringLiteral("no") << false << question << name << blanco;
            // Answering "yes" closes the dialog as rejected and discards "Marfil"; colour 1 keeps
            // "Blanco".
            row("modified record abandoned")
                << master << false << none << QStringLiteral("Marfil") << QStringLiteral("cancel")
                << QStringLiteral("yes") << true << question << none << blanco;
            row("modified record abandoned by escape")
                << master << false << none << QStringLiteral("Marfil") << QStringLiteral("escape")
                << QStringLiteral("yes") << true << question << none << blanco;
            // Nothing typed on a new record means no question: the dialog closes and no row is
            // appended.
            row("untouched new record leaves nothing")
                << master << true << none << none << QStringLiteral("cancel") << none
                << true << none << none << blanco;
            row("untouched record closes by escape")
                << master << false << none << none << QStringLiteral("escape") << none
                << true << none << none << blanco;
        }
    }
    // Runs one `closing_data` row end to end. It enters insert or edit, opens the editor, types,
    // queues the scripted answer, closes by the chosen means, then checks visibility, state,
    // focus, prompts and the stored rows.
    void closing()
    {
        QFETCH(bool, master);
        QFETCH(bool, append);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, how);
        QFETCH(QString, answer);
        QFETCH(bool, closed);
        QFETCH(QString, prompt);
        QFETCH(QString, focus);
        QFETCH(QStringList, stored);

        // The table state is set before the editor is built, so the editor sees a new or an
        // existing record when it is shown.
        if (append)
            m_colours->append();
        else
            m_colours->edit();
        // Both editor kinds fit in a `unique_ptr<QDialog>`, so both bases derive from `QDialog`.
        // `result()` and `isVisible()` can then be checked the same way for either kind.
        std::unique_ptr<QDialog> editor;
        QLineEdit *codeEdit = nullptr;
        QLineEdit *nameEdit = nullptr;
        if (master) {
            auto *e = new MasterColourEditor(*m_colours);
            codeEdit = e->code;
            nameEdit = e->name;
            editor.reset(e);
        } else {
            auto *e = new DocumentColourEditor(*m_colours);
            codeEdit = e->code;
            nameEdit = e->name;
            editor.reset(e);
        }
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        if (!code.isEmpty())
            typeInto(codeEdit, code);
        if (!name.isEmpty())
            typeInto(nameEdit, name);
        if (answer == QLatin1String("yes"))
            m_prompts.queueAnswer(Answer::Yes);
        else if (answer == QLatin1String("no"))
            m_prompts.queueAnswer(Answer::No);

        auto *dialog = editor.get();
        if (how == QLatin1String("ok")) {
            // The buttons are found by their object names "aceptar" and "cancelar", not by their
            // labels.
            dialog->findChild<QPushButton *>(QStringLiteral("aceptar"))->click();
        } else if (how == QLatin1String("cancel")) {
            dialog->findChild<QPushButton *>(QStringLiteral("cancelar"))->click();
        } else {
            // Escape is pressed in the name box with that box focused, so the key starts where a
            // user's would.
            nameEdit->setFocus();
            QTest::keyClick(nameEdit, Qt::Key_Escape);
        }

        QCOMPARE(!dialog->isVisible(), closed);
        if (closed) {
            // Only "ok" ends as Accepted; both "cancel" and Escape end as Rejected.
            QCOMPARE(dialog->result(), how == QLatin1String("ok") ? int(QDialog::Accepted) : int(QDialog::Rejected));
            QCOMPARE(m_colours->state(), State::Browse);
        } else {
            // A refused close leaves the record as it was being edited: Insert for a new one, Edit
            // for colour 1.
            QCOMPARE(m_colours->state(), append ? State::Insert : State::Edit);
            QCOMPARE(dialog->focusWidget()->objectName(), focus);
        }
        // An answer left queued means the expected question was never asked.
        QCOMPARE(m_prompts.pendingAnswers(), 0);
        // At most one prompt is expected per row; `prompt` is compared in the "caption|text" form
        // that `shownPrompts` builds.
        QCOMPARE(shownPrompts(), prompt.isEmpty() ? QStringList() : QStringList{prompt});

        // Discards any edit a refused close left pending, so `storedColours` compares only rows
        // that were really posted.
        m_colours->cancel();
        QCOMPARE(storedColours(), stored);
    }

    // A new record whose opener proposed a code closes without a question
    // while the user changed nothing, and asks as soon as a value differs.
    void proposedValuesAreNotAnEdit_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("prompts");
        QTest::newRow("untouched") << QString() << QStringList();
        QTest::newRow("typed") << QStringLiteral("Azul")
                               << QStringList{QStringLiteral("Atención| ¿ Cancelar edición en curso ?")};
    }
    void proposedValuesAreNotAnEdit()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, prompts);
        m_colours->append();
        m_colours->setValue(QStringLiteral("Codigo"), QStringLiteral("7"));
        QVERIFY(m_colours->isModified());
        MasterColourEditor editor(*m_colours);
        editor.show();
        QCOMPARE(editor.code->text(), QStringLiteral("7"));
        if (!typed.isEmpty()) {
            typeInto(editor.name, typed);
            m_prompts.queueAnswer(Answer::Yes);
        }
        editor.cancelButton()->click();
        QVERIFY(!editor.isVisible());
        QCOMPARE(shownPrompts(), prompts);
        QCOMPARE(m_colours->state(), State::Browse);
        // Either way the proposed record is dropped, leaving only colour 1.
        QCOMPARE(storedColours(), QStringList{QStringLiteral("1 Blanco")});
    }

    // A tall editor opens as tall as it asks while the screen holds it, and
    // no taller than the screen: its body scrolls, the buttons stay in view.
    void tallEditorOpensWhole_data()
    {
        QTest::addColumn<int>("bodyHeight");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("fits") << 560 << false;
        QTest::newRow("taller than the screen") << 2000 << true;
    }
    // Raises the body's minimum height, shows the editor, and checks three things: the whole frame
    // lies on the screen's available area, the "Aceptar" button's bottom-right corner is on
    // screen, and the body scroll area scrolls only when the body cannot fit.
    void tallEditorOpensWhole()
    {
        QFETCH(int, bodyHeight);
        QFETCH(bool, scrolls);
        m_colours->edit();
        MasterColourEditor editor(*m_colours);
        // 560 is expected to fit on the test screen. The 2000 row assumes an available height
        // below 2000 pixels, so the body must scroll.
        editor.body()->setMinimumHeight(bodyHeight);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        const QRect screen = editor.screen()->availableGeometry();
        QVERIFY(screen.contains(editor.frameGeometry()));
        QVERIFY(screen.contains(editor.okButton()->mapToGlobal(editor.okButton()->rect().bottomRight())));
        // The base is expected to wrap the body in a scroll area named "bodyScroll".
        auto *scroll = editor.findChild<QScrollArea *>(QStringLiteral("bodyScroll"));
        QVERIFY(scroll);
        // A vertical scroll bar maximum above 0 means there is content to scroll to.
        QCOMPARE(scroll->verticalScrollBar()->maximum() > 0, scrolls);
        if (!scrolls)
            QVERIFY(editor.body()->height() >= bodyHeight);
        m_colours->cancel();
    }

    // At every showing a new record opens on its code, an existing one on
    // its name with the code locked.
    void codeAndNameOnShow_data()
    {
        QTest::addColumn<bool>("append");
        QTest::addColumn<bool>("codeEnabled");
        QTest::addColumn<QString>("focus");
        QTest::newRow("new record") << true << true << QStringLiteral("Codigo");
        QTest::newRow("existing record") << false << false << QStringLiteral("Descripcion");
    }
    // Shows the master editor on a new or an existing record and checks the code box's enabled
    // state, the focused box, and the loaded texts.
    void codeAndNameOnShow()
    {
        QFETCH(bool, append);
        QFETCH(bool, codeEnabled);
        QFETCH(QString, focus);
        if (append)
            m_colours->append();
        else
            m_colours->edit();
        MasterColourEditor editor(*m_colours);
        editor.show();
        QCOMPARE(editor.code->isEnabled(), codeEnabled);
        QCOMPARE(editor.focusWidget()->objectName(), focus);
        // A new record shows empty boxes, while an existing one shows colour 1 as "1" and
        // "Blanco".
        QCOMPARE(editor.name->text(), append ? QString() : QStringLiteral("Blanco"));
        QCOMPARE(editor.code->text(), append ? QString() : QStringLiteral("1"));
        // Filling the boxes on show must not count as a change, or closing an untouched record
        // would ask a question.
        QVERIFY(!m_colours->isModified());
        m_colours->cancel();
    }

    // Enter in a grid walks its columns, hidden ones skipped, and wraps to
    // the first column of the same row; it never presses "Aceptar".
    void enterInGridMovesToNextColumn()
    {
        m_colours->edit();
        MasterColourEditor editor(*m_colours);
        auto *grid = new QTableWidget(2, 4, editor.body());
        grid->setColumnHidden(2, true);
        editor.body()->layout()->addWidget(grid);
        editor.okButton()->setDefault(true);
        editor.show();
        grid->setFocus();
        grid->setCurrentCell(1, 1);
        QList<int> walk;
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(grid, Qt::Key_Return);
            walk.append(grid->currentColumn());
        }
        // The walk from column 1 runs to column 3 (hidden column 2 skipped), wraps to 0 on the
        // same row, then returns to 1.
        QCOMPARE(walk, QList<int>({3, 0, 1}));
        QCOMPARE(grid->currentRow(), 1);
        QVERIFY(editor.isVisible());
        QCOMPARE(m_colours->state(), State::Edit);
        m_colours->cancel();
    }

    // Each row stores `stored` in a field of a saved record, edits it, binds
    // one control, checks what it shows, makes the user's change and checks
    // what was written.
    void binderRoundTrip_data()
    {
        // `control` picks the widget; `table` and `field` pick what it is bound to. `stored` is
        // saved first, `shown` is what the widget must display, `input` is the user's change, and
        // `written` is the field's value after it.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QVariant>("written");

        const QString clientes = QStringLiteral("clientes");
        const QString parametros = QStringLiteral("parametros");
        // A null `QVariant`, used both as "nothing stored" and as the value written when a line
        // edit is emptied.
        const QVariant empty;
        QTest::newRow("line edit, text") << QStringLiteral("line") << clientes << QStringLiteral("Nombre")
            << QVariant(QStringLiteral("García")) << QStringLiteral("García") << QStringLiteral("Pérez Ruiz")
            << QVariant(QStringLiteral("Pérez Ruiz"));
        QTest::newRow("line edit, emptied text") << QStringLiteral("line") << clientes << QStringLiteral("Nombre")
            << QVariant(QStringLiteral("García")) << QStringLiteral("García") << QString() << empty;
        // Floats show with a decimal comma: 12.5 shows as "12,5", and typing "7,25" writes 7.25.
        QTest::newRow("line edit, float with comma") << QStringLiteral("line") << clientes
            << QStringLiteral("Descuento") << QVariant(12.5) << QStringLiteral("12,5") << QStringLiteral("7,25")
            << QVariant(7.25);
        QTest::newRow("line edit, integer") << QStringLiteral("line") << parametros << QStringLiteral("IVA")
            << QVariant(21) << QStringLiteral("21") << QStringLiteral("10") << QVariant(10);
        // Dates in a line edit show as dd/MM/yyyy and accept unpadded input: "1/2/2027" writes 1
        // February 2027.
        QTest::newRow("line edit, date") << QStringLiteral("line") << clientes
            << QStringLiteral("Fecha_ultima_compra") << QVariant(QDate(2026, 3, 5)) << QStringLiteral("05/03/2026")
            << QStringLiteral("1/2/2027") << QVariant(QDate(2027, 2, 1));
        QTest::newRow("check box, boolean") << QStringLiteral("check") << clientes << QStringLiteral("Activo")
            << QVariant(true) << QStringLiteral("on") << QString() << QVariant(false);
        // A text flag field shows "S" as checked; a click writes "N".
        QTest::newRow("check box, S flag") << QStringLiteral("check") << parametros << QStringLiteral("Aivasa")
            << QVariant(QStringLiteral("S")) << QStringLiteral("on") << QString() << QVariant(QStringLiteral("N"));
        // A null flag shows unchecked, and the click writes "S".
        QTest::newRow("check box, empty flag") << QStringLiteral("check") << parametros << QStringLiteral("Aivasb")
            << empty << QStringLiteral("off") << QString() << QVariant(QStringLiteral("S"));
        QTest::newRow("drop-down, text") << QStringLiteral("combo") << clientes << QStringLiteral("Provincia")
            << QVariant(QStringLiteral("Soria")) << QStringLiteral("Soria") << QStringLiteral("Teruel")
            << QVariant(QStringLiteral("Teruel"));
        // An editable combo shows a stored value that is not in its list ("Ávila"); choosing
        // "Teruel" writes that text.
        QTest::newRow("drop-down, text not listed") << QStringLiteral("editable combo") << clientes
            << QStringLiteral("Provincia") << QVariant(QStringLiteral("Ávila")) << QStringLiteral("Ávila")
            << QStringLiteral("Teruel") << QVariant(QStringLiteral("Teruel"));
        // With item data, the combo shows the item whose data matches: "D" shows "Descompuesto",
        // and choosing "Protocolo" writes "P".
        QTest::newRow("drop-down, mapped") << QStringLiteral("mapped combo") << parametros << QStringLiteral("upd")
            << QVariant(QStringLiteral("D")) << QStringLiteral("Descompuesto") << QStringLiteral("Protocolo")
            << QVariant(QStringLiteral("P"));
        QTest::newRow("date edit") << QStringLiteral("date") << clientes << QStringLiteral("Fecha_ultima_compra")
            << QVariant(QDate(2026, 3, 5)) << QStringLiteral("05/03/2026") << QStringLiteral("01/02/2027")
            << QVariant(QDate(2027, 2, 1));
        // A null date is expected to show as a single space in the date edit.
        QTest::newRow("date edit, empty") << QStringLiteral("date") << clientes
            << QStringLiteral("Fecha_ultima_compra") << empty << QStringLiteral(" ") << QStringLiteral("01/02/2027")
            << QVariant(QDate(2027, 2, 1));
        QTest::newRow("plain text memo") << QStringLiteral("plain") << parametros << QStringLiteral("infgen")
            << QVariant(QStringLiteral("Uno\nDos")) << QStringLiteral("Uno\nDos") << QStringLiteral("Tres")
            << QVariant(QStringLiteral("Tres"));
        // The rich text editor is expected to show "<b>no</b>" literally in `toPlainText()`, so
        // the binder does not render the markup.
        QTest::newRow("rich text editor, memo") << QStringLiteral("text") << parametros << QStringLiteral("advpre")
            << QVariant(QStringLiteral("<b>no</b>")) << QStringLiteral("<b>no</b>") << QStringLiteral("Tres")
            << QVariant(QStringLiteral("Tres"));
        QTest::newRow("radio buttons") << QStringLiteral("radio") << parametros << QStringLiteral("upd")
            << QVariant(QStringLiteral("P")) << QStringLiteral("Protocolo") << QStringLiteral("Descompuesto")
            << QVariant(QStringLiteral("D"));
        // With no stored value, neither radio button is checked, so `show` returns an empty
        // string.
        QTest::newRow("radio buttons, no value") << QStringLiteral("radio") << parametros << QStringLiteral("upd")
            << empty << QString() << QStringLiteral("Protocolo") << QVariant(QStringLiteral("P"));
        QTest::newRow("spin box") << QStringLiteral("spin") << parametros << QStringLiteral("IVA") << QVariant(21)
            << QStringLiteral("21") << QStringLiteral("16") << QVariant(16);
        // `QString::number` formats with a dot, so the decimal spin box row expects "2.5", unlike
        // the line edit's "12,5".
        QTest::newRow("decimal spin box") << QStringLiteral("dspin") << clientes << QStringLiteral("Descuento")
            << QVariant(2.5) << QStringLiteral("2.5") << QStringLiteral("3.75") << QVariant(3.75);
    }
    // Saves `stored` into a fresh record of `table`, reopens it for editing, binds one widget, and
    // runs a generic show/change pair.
    void binderRoundTrip()
    {
        QFETCH(QString, control);
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        QFETCH(QString, input);
        QFETCH(QVariant, written);

        TableComponent t(*m_db, table);
        t.open();
        t.append();
        // Only the clientes table gets a "Codigo" before posting; parametros rows are posted with
        // the tested field alone.
        if (table == QLatin1String("clientes"))
            t.setValue(QStringLiteral("Codigo"), 1);
        t.setValue(field, stored);
        t.post();
        // Post and then edit, so the bound record is a saved one in Edit state, as a real editor
        // would have it.
        t.edit();

        // Every widget is parented to `window` and is deleted with it at the end of the test.
        QWidget window;
        FieldBinder binder(&t);
        // `show` reads the widget as a string comparable to `shown`; `change` performs the user's
        // edit. Both are set per control kind below.
        std::function<QString()> show;
        std::function<void()> change;
        if (control == QLatin1String("line")) {
            auto *e = new QLineEdit(&window);
            binder.bindLineEdit(e, field);
            show = [e] { return e->text(); };
            change = [e, input] { typeInto(e, input); };
        } else if (control == QLatin1String("check")) {
            auto *e = new QCheckBox(&window);
            binder.bindCheckBox(e, field);
            show = [e] { return e->isChecked() ? QStringLiteral("on") : QStringLiteral("off"); };
            change = [e] { e->click(); };
        } else if (control.endsWith(QLatin1String("combo"))) {
            auto *e = new QComboBox(&window);
            const bool mapped = control.startsWith(QLatin1String("mapped"));
            if (mapped) {
                e->addItem(QStringLiteral("Protocolo"), QStringLiteral("P"));
                e->addItem(QStringLiteral("Descompuesto"), QStringLiteral("D"));
            } else {
                e->addItems({QStringLiteral("Soria"), QStringLiteral("Teruel")});
            }
            e->setEditable(control.startsWith(QLatin1String("editable")));
            binder.bindComboBox(e, field, mapped ? FieldBinder::ComboStore::ItemData : FieldBinder::ComboStore::Text);
            show = [e] { return e->currentText(); };
            // `findText` picks the listed item equal to `input`; every row's `input` is in the
            // list.
            change = [e, input] { e->setCurrentIndex(e->findText(input)); };
        } else if (control == QLatin1String("date")) {
            auto *e = new QDateEdit(&window);
            binder.bindDateEdit(e, field);
            show = [e] { return e->text(); };
            // The date edit rows give `input` as dd/MM/yyyy, the same pattern used to parse it
            // here.
            change = [e, input] { e->setDate(QDate::fromString(input, QStringLiteral("dd/MM/yyyy"))); };
        } else if (control == QLatin1String("plain")) {
            auto *e = new QPlainTextEdit(&window);
            binder.bindPlainTextEdit(e, field);
            show = [e] { return e->toPlainText(); };
            change = [e, input] { e->setPlainText(input); };
        } else if (control == QLatin1String("text")) {
            auto *e = new QTextEdit(&window);
            binder.bindTextEdit(e, field);
            show = [e] { return e->toPlainText(); };
            change = [e, input] { e->setPlainText(input); };
        } else if (control == QLatin1String("radio")) {
            auto *p = new QRadioButton(QStringLiteral("Protocolo"), &window);
            auto *d = new QRadioButton(QStringLiteral("Descompuesto"), &window);
            // Each radio button is paired with the value it stands for; the binder writes that
            // value when the button is chosen.
            binder.bindRadioButtons(field, {{p, QStringLiteral("P")}, {d, QStringLiteral("D")}});
            show = [p, d] { return p->isChecked() ? p->text() : d->isChecked() ? d->text() : QString(); };
            // Clicks "Protocolo" when `input` is its text, otherwise "Descompuesto".
            change = [p, d, input] { (input == p->text() ? p : d)->click(); };
        } else if (control == QLatin1String("spin")) {
            auto *e = new QSpinBox(&window);
            // The range covers both the stored and the new values (21 and 16).
            e->setRange(0, 100);
            binder.bindSpinBox(e, field);
            show = [e] { return QString::number(e->value()); };
            change = [e, input] { e->setValue(input.toInt()); };
        } else {
            auto *e = new QDoubleSpinBox(&window);
            e->setRange(0, 100);
            binder.bindDoubleSpinBox(e, field);
            show = [e] { return QString::number(e->value()); };
            change = [e, input] { e->setValue(input.toDouble()); };
        }
        window.show();
        QSignalSpy changed(&binder, &FieldBinder::fieldChanged);

        binder.load();
        QCOMPARE(show(), shown);
        // Loading a value into a widget must not mark the record modified.
        QVERIFY(!t.isModified());
        QVERIFY(changed.isEmpty());

        change();
        QVERIFY(t.isModified());
        QCOMPARE(t.value(field), written);
        // The last signal's first argument must name the field that was written.
        QCOMPARE(changed.last().at(0).toString(), field);
        QVERIFY(m_prompts.prompts().isEmpty());
        t.cancel();
    }

    // A text field's edit is limited to the field's width, whatever the
    // table bound when it is loaded.
    void lineEditTakesTheFieldWidth()
    {
        m_colours->edit();
        QLineEdit edit;
        // The binder starts without a table: the widget is bound first and the table set
        // afterwards. The maximum length must still come from the field once `load()` runs.
        FieldBinder binder;
        binder.bindLineEdit(&edit, QStringLiteral("Descripcion"));
        binder.setTable(m_colours.get());
        binder.load();
        // The colour description field is expected to be 20 characters wide. Typing the
        // 22-character "Blanco hueso muy claro" therefore keeps only "Blanco hueso muy cla".
        QCOMPARE(edit.maxLength(), 20);
        typeInto(&edit, QStringLiteral("Blanco hueso muy claro"));
        QCOMPARE(m_colours->asString(QStringLiteral("Descripcion")), QStringLiteral("Blanco hueso muy cla"));
        m_colours->cancel();
    }

    // A number being typed is written once it is one; a text that never
    // becomes a number ("1,2,3") leaves the field and shows it again on
    // leaving; a letter never enters the box.
    void lineEditNumberAsTyped()
    {
        // Uses the numeric "Codigo" field of colour 1 to follow a number while it is typed.
        m_colours->edit();
        QLineEdit edit;
        FieldBinder binder(m_colours.get());
        binder.bindLineEdit(&edit, QStringLiteral("Codigo"));
        binder.load();
        // With a dot for thousands and a comma for decimals, "1.234,5" writes 1234.5 while typing.
        typeInto(&edit, QStringLiteral("1.234,5"));
        QCOMPARE(m_colours->asFloat(QStringLiteral("Codigo")), 1234.5);
        // Finishing the edit reshows the value without the thousands separator: "1234,5".
        Q_EMIT edit.editingFinished();
        QCOMPARE(edit.text(), QStringLiteral("1234,5"));
        // Moves the cursor to the end without selecting, so the next keys append rather than
        // replace.
        edit.end(false);
        QTest::keyClicks(&edit, QStringLiteral("x"));
        QCOMPARE(edit.text(), QStringLiteral("1234,5"));
        // ",3" is let in, but "1234,5,3" is no number, so the field keeps 1234.5 and finishing the
        // edit shows "1234,5" again.
        QTest::keyClicks(&edit, QStringLiteral(",3"));
        QCOMPARE(edit.text(), QStringLiteral("1234,5,3"));
        QCOMPARE(m_colours->asFloat(QStringLiteral("Codigo")), 1234.5);
        Q_EMIT edit.editingFinished();
        QCOMPARE(edit.text(), QStringLiteral("1234,5"));
        QVERIFY(m_prompts.prompts().isEmpty());
        m_colours->cancel();
    }

    // Number boxes take only what a number of their field may hold, as it
    // is typed: letters never enter, whole numbers take no separator, a
    // key (a code) takes no minus; a Spanish amount goes in as typed.
    void numberBoxRefusesWhatNoNumberHas_data()
    {
        // `component` and `field` pick the bound field; `typed` is sent key by key; `shown` and
        // `stored` are what the box and the field hold afterwards.
        QTest::addColumn<QString>("component");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("stored");

        const QString clients = QStringLiteral("clientes");
        const QString log = QStringLiteral("log");
        // Letters are dropped as they come: "1a2,5b" becomes "12,5", stored as 12.5.
        QTest::newRow("amount: letters never enter")
            << clients << QStringLiteral("Descuento") << QStringLiteral("1a2,5b") << QStringLiteral("12,5") << 12.5;
        QTest::newRow("amount: sign and thousands")
            << clients << QStringLiteral("Descuento") << QStringLiteral("-1.234,5") << QStringLiteral("-1.234,5")
            << -1234.5;
        // A minus is taken only at the start: "12-3" becomes "123".
        QTest::newRow("amount: a minus only in front")
            << clients << QStringLiteral("Descuento") << QStringLiteral("12-3") << QStringLiteral("123") << 123.0;
        // "Codigo" refuses any minus, so "-7" becomes "7".
        QTest::newRow("code: no minus")
            << clients << QStringLiteral("Codigo") << QStringLiteral("-7") << QStringLiteral("7") << 7.0;
        // A whole-number field takes no separators: "1,5.0" becomes "150".
        QTest::newRow("whole number: no separators")
            << log << QStringLiteral("Usuario") << QStringLiteral("1,5.0") << QStringLiteral("150") << 150.0;
        QTest::newRow("whole number: a minus")
            << log << QStringLiteral("Usuario") << QStringLiteral("-4x") << QStringLiteral("-4") << -4.0;
    }
    // Types into a line edit bound to a new, unsaved record of `component`, then cancels the
    // record so nothing is stored.
    void numberBoxRefusesWhatNoNumberHas()
    {
        QFETCH(QString, component);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(double, stored);

        TableComponent t(*m_db, component);
        t.open();
        t.append();
        QWidget window;
        auto *edit = new QLineEdit(&window);
        FieldBinder binder(&t);
        binder.bindLineEdit(edit, field);
        binder.load();
        window.show();
        typeInto(edit, typed);
        QCOMPARE(edit->text(), shown);
        QCOMPARE(t.asFloat(field), stored);
        QVERIFY(m_prompts.prompts().isEmpty());
        t.cancel();
    }

    // The keypad's decimal key types the comma of an amount.
    void numberBoxTakesTheKeypadComma()
    {
        TableComponent t(*m_db, QStringLiteral("clientes"));
        t.open();
        t.append();
        QWidget window;
        auto *edit = new QLineEdit(&window);
        FieldBinder binder(&t);
        binder.bindLineEdit(edit, QStringLiteral("Descuento"));
        binder.load();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_2);
        // The keypad's period key, sent with `KeypadModifier`, must appear as the decimal comma:
        // 2, keypad period, 5 shows "2,5" and stores 2.5.
        QTest::keyClick(edit, Qt::Key_Period, Qt::KeypadModifier);
        QTest::keyClick(edit, Qt::Key_5);
        QCOMPARE(edit->text(), QStringLiteral("2,5"));
        QCOMPARE(t.asFloat(QStringLiteral("Descuento")), 2.5);
        t.cancel();
    }

    // An invoice amount beyond what its totals can compute is refused as it
    // is typed: a message, the box back to the amount kept, the focus still
    // in the box; a value the box takes but the totals cannot (a discount
    // that overflows the gross amount) is refused by the record the same way.
    void amountBeyondTheTotalsIsRefused_data()
    {
        // `kept` is the field's value after the attempt: the new value when taken, the previous
        // one when refused.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("prompt"); // "caption|text"; empty: taken
        QTest::addColumn<double>("kept");

        // 92000000000000000 is above the 90.000.000.000.000,00 limit (9e13), so it is refused and
        // 1e13 stays.
        QTest::newRow("gross amount 9,2e16")
            << QStringLiteral("IMPORTE") << QStringLiteral("92000000000000000") << QStringLiteral("Error|Número demasiado grande: el máximo es 90.000.000.000.000,00")
            << 1e13;
        // -90000000000001 is 1 beyond the limit in size, and a negative amount is refused the same
        // way.
        QTest::newRow("negative gross amount")
            << QStringLiteral("IMPORTE") << QStringLiteral("-90000000000001") << QStringLiteral("Error|Número demasiado grande: el máximo es 90.000.000.000.000,00")
            << 1e13;
        // Exactly the limit, typed in Spanish form, is taken with no prompt and stored as 9e13.
        QTest::newRow("largest gross amount")
            << QStringLiteral("IMPORTE") << QStringLiteral("90.000.000.000.000,00") << QString() << 9e13;
        // A discount of 1e9 passes the box's own check but not the totals, so the record refuses
        // it and 10 stays.
        QTest::newRow("discount that overflows the totals")
            << QStringLiteral("DTO") << QStringLiteral("1000000000") << QStringLiteral("Error|Importe demasiado grande: con este valor no se pueden calcular los totales")
            << 10.0;
    }
    // Binds one invoice amount on a new invoice of 1e13 with a discount of 10, sets the whole
    // typed text at once, and checks the prompt, the kept value, the restored text and the focus.
    void amountBeyondTheTotalsIsRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, prompt);
        QFETCH(double, kept);

        // Uses the company module's own invoice component rather than a new `TableComponent`, so
        // the totals of that component take part in the check.
        auto module = m_env->companyModule();
        TableComponent &invoices = module->component(QStringLiteral("fra"));
        invoices.append();
        invoices.setValue(QStringLiteral("IMPORTE"), 1e13);
        invoices.setValue(QStringLiteral("DTO"), 10);
        QWidget window;
        auto *edit = new QLineEdit(&window);
        FieldBinder binder(&invoices);
        binder.bindLineEdit(edit, field);
        binder.load();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        edit->setFocus();
        // Kept so a refused value can be checked to have put back exactly what the box showed
        // before.
        const QString before = edit->text();
        // `setText` delivers the whole value in one step rather than key by key.
        edit->setText(typed);
        QCOMPARE(shownPrompts(), prompt.isEmpty() ? QStringList() : QStringList{prompt});
        QCOMPARE(invoices.asFloat(field), kept);
        if (!prompt.isEmpty())
            QCOMPARE(edit->text(), before);
        // Focus must stay in the box whether the value was taken or refused.
        QVERIFY(edit->hasFocus());
        invoices.cancel();
    }

    // A record that is not being edited refuses the change: the user is
    // told and the control shows the stored value again.
    void changeRefusedOutsideEditing()
    {
        // After `post()` the parametros record is no longer in edit. Clicking the bound box must
        // then prompt, be rechecked, and leave "Aivasa" as "S".
        QCheckBox box;
        TableComponent params(*m_db, QStringLiteral("parametros"));
        params.open();
        params.append();
        params.setValue(QStringLiteral("Aivasa"), QStringLiteral("S"));
        params.post();
        FieldBinder binder(&params);
        binder.bindCheckBox(&box, QStringLiteral("Aivasa"));
        binder.load();
        box.click();
        QCOMPARE(shownPrompts(), QStringList{QStringLiteral("Error|La tabla parametros no está en edición")});
        QVERIFY(box.isChecked());
        QCOMPARE(params.asString(QStringLiteral("Aivasa")), QStringLiteral("S"));
    }

private:
    // "caption|text" of every box shown.
    QStringList shownPrompts() const
    {
        // Builds "caption|text" for each prompt recorded by the scripted service, in the order
        // shown, matching the prompt columns of the data tables.
        QStringList out;
        for (const auto &p : m_prompts.prompts())
            out.append(p.caption + QLatin1Char('|') + p.text);
        return out;
    }

    // Reads the colour table through a new component, so only posted rows appear. Each row becomes
    // the code's display text and the description joined by a space, e.g. "1 Blanco".
    QStringList storedColours()
    {
        QStringList out;
        TableComponent t(*m_db, QStringLiteral("colores"));
        t.open();
        for (t.first(); !t.eof(); t.next())
            out.append(t.record().displayText(QStringLiteral("Codigo")) + QLatin1Char(' ')
                       + t.asString(QStringLiteral("Descripcion")));
        return out;
    }

    // Installed on the application in `initTestCase` and kept for every test.
    KeyboardFilter m_keys;
    // Members are destroyed in reverse declaration order: colours, then database, then
    // environment. This matches the order `cleanup` releases them in.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<TableComponent> m_colours;
    // Records every prompt and answers questions from its queue; it is installed as the prompt
    // service for each test.
    ScriptedPromptService m_prompts;
    // The service in place before `init`, put back by `cleanup`.
    PromptService *m_previous = nullptr;
};

// Creates the application object the widgets need and runs every private slot as a test. The moc
// include is needed because the `Q_OBJECT` class is defined in this file.
QTEST_MAIN(TestEditorBases)
#include "tst_editorbases.moc"
