// The code tables (technicians, colours, kinds of work, kinds of test) and
// the provinces, through their windows as the main window opens them, on
// both engines: new codes, the editor's code and name rule and its close
// step, the deletion log, choosing in selection mode, and the one
// provinces window.

#include "codetableeditor.h"
#include "codetables.h"
#include "companysession.h"
#include "masterswindows.h"
#include "modalrunner.h"
#include "picker.h"
#include "scriptedpromptservice.h"
#include "selectionvalues.h"
#include "shelltestlab.h"
#include "tablecomponent.h"
#include "tablemodel.h"
#include "tbrw2007.h"
#include "tdm1.h"
#include "tdm2.h"
#include "tfprovincia.h"
#include "tprincipal.h"
#include "windowregistry.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace molvar;

using Answer = PromptService::Answer;

// Each test slot runs against a fresh ShellTestLab made in init() and dropped in cleanup(), so
// records posted by one test are not seen by the next.
class TestCodeTables : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Points MOLVAR_WORK_DIR at the temporary directory before any ShellTestLab is built, and
    // registers the masters windows once so WindowRegistry::factory can build them by kind name.
    void initTestCase()
    {
        qputenv("MOLVAR_WORK_DIR", m_work.path().toLocal8Bit());
        MastersWindows::registerAll();
    }
    void init()
    {
        // A lab with the single company "0001", which is selected next so that session->company()
        // is not null in the tests.
        m_lab = std::make_unique<ShellTestLab>(QList<QPair<QString, QString>>{
            {QStringLiteral("0001"), QStringLiteral("Laboratorio")}});
        m_lab->session->selectCompany(QStringLiteral("0001"));
        // SelectionValues is a singleton that outlives each lab, so a value picked in one test
        // would otherwise still be there in the next.
        SelectionValues::instance().clearAll();
    }
    void cleanup()
    {
        // The Picker hook is cleared before the lab goes, so a later pick does not reuse this
        // test's scripted choice.
        Picker::setHook({});
        m_lab.reset();
    }

    // One row per CodeTables member, named by its listKind, so members() runs once for every code
    // table.
    void members_data()
    {
        QTest::addColumn<QString>("listKind");
        for (const CodeTables::Member &m : CodeTables::members())
            QTest::newRow(qPrintable(m.listKind)) << m.listKind;
    }

    // "Añadir" on an empty table gives code 1, the next one the last + 1;
    // the editor of a new record has its code enabled and focused.
    void members()
    {
        QFETCH(QString, listKind);
        // openList turns off delete-on-close, so the unique_ptr is the only owner of the list.
        std::unique_ptr<Tbrw2007> w(openList(listKind));
        // Not checked for null, because listKind comes from CodeTables::members() in
        // members_data().
        const CodeTables::Member *member = CodeTables::find(listKind);
        QCOMPARE(w->windowTitle(), member->listCaption);
        QList<double> codesSeen;
        QStringList captions;
        // These start true and are ANDed over every editor shown, so a single failing call leaves
        // them false.
        bool codeReady = true, licenceAsDeclared = true;
        // The hook stands in for the modal run of each dialog: an editor is filled and accepted,
        // and any other dialog is rejected at once.
        ModalRunner::setHook([&](QDialog &d) {
            auto *editor = qobject_cast<CodeTableEditor *>(&d);
            if (!editor)
                return int(QDialog::Rejected);
            // Shown so that focusWidget() below reports a real focus.
            d.show();
            captions.append(d.windowTitle());
            codeReady = codeReady && editor->codeEdit()->isEnabled()
                && d.focusWidget() == editor->codeEdit();
            // The licence box must be present exactly when the member is declared withLicence.
            licenceAsDeclared = licenceAsDeclared && (editor->licenceEdit() != nullptr) == member->withLicence;
            // The code is read before the name is typed, so it is the one the new record was
            // given.
            codesSeen.append(editor->table().asFloat(QStringLiteral("Codigo")));
            editor->nameEdit()->setText(QStringLiteral("Nombre %1").arg(codesSeen.size()));
            // setText does not emit textEdited, so it is emitted by hand to make the editor react
            // as if the name had been typed.
            Q_EMIT editor->nameEdit()->textEdited(editor->nameEdit()->text());
            editor->okButton()->click();
            // Returns the result set by the OK click, so addRecord sees the editor as accepted.
            return d.result();
        });
        w->addRecord();
        w->addRecord();
        // On the empty table the first code is 1; the second is the last code plus one, 1 + 1 = 2.
        QCOMPARE(codesSeen, (QList<double>{1, 2}));
        QCOMPARE(captions, QStringList(2, member->editorCaption));
        QVERIFY(codeReady);
        QVERIFY(licenceAsDeclared);
        QCOMPARE(w->model().rowCount(), 2);
        // Row 1, column 1 is the name of the second record, "Nombre 2" from the second editor.
        QCOMPARE(w->model().data(w->model().index(1, 1)).toString(), QStringLiteral("Nombre 2"));

        // An existing record: the code is disabled and the name has the focus.
        w->grid()->setCurrentIndex(w->model().index(0, 0));
        bool checked = false;
        ModalRunner::setHook([&](QDialog &d) {
            auto *editor = qobject_cast<CodeTableEditor *>(&d);
            d.show();
            checked = !editor->codeEdit()->isEnabled() && d.focusWidget() == editor->nameEdit();
            // Cancelled, so the existing record is left unchanged.
            editor->cancelButton()->click();
            return d.result();
        });
        w->modifyRecord();
        QVERIFY(checked);

        // Chosen in selection mode: the code and the name go back to the
        // opener.
        Picker::setHook([](QWidget &window) {
            auto *list = qobject_cast<Tbrw2007 *>(&window);
            QVERIFY(list && list->isSelectionMode());
            list->show();
            // Row 1 is the record with code 2 and the name "Nombre 2".
            list->grid()->setCurrentIndex(list->model().index(1, 0));
            QTest::keyClick(list->grid(), Qt::Key_Return);
        });
        // pick returns true once the list hands back a choice; the code and the name are then read
        // from SelectionValues under the member's kind.
        QVERIFY(Picker::pick(*m_lab->session, listKind, member->kind));
        QCOMPARE(SelectionValues::instance().number(member->kind), 2.0);
        QCOMPARE(SelectionValues::instance().name(member->kind), QStringLiteral("Nombre 2"));
        QVERIFY(!SelectionValues::instance().selectionFlag());
        w->close();
    }

    // A refused close (a duplicate code) keeps the editor open with the
    // focus back on the code of the new record.
    void duplicateCodeKeepsTheEditorOpen()
    {
        // A colour with code 1 is posted straight to the table, so the code typed in the editor
        // below clashes with it.
        TableComponent &colours = m_lab->session->company()->component(QStringLiteral("colores"));
        colours.append();
        colours.setValue(QStringLiteral("Codigo"), 1);
        colours.setValue(QStringLiteral("Descripcion"), QStringLiteral("Blanco"));
        colours.post();
        std::unique_ptr<Tbrw2007> w(openList(QStringLiteral("Tbrwcolores")));
        bool stayedOpen = false;
        ModalRunner::setHook([&](QDialog &d) {
            auto *editor = qobject_cast<CodeTableEditor *>(&d);
            d.show();
            editor->codeEdit()->setText(QStringLiteral("1"));
            Q_EMIT editor->codeEdit()->textEdited(QStringLiteral("1"));
            // The focus is moved away from the code first, so the check after OK proves the
            // refusal puts it back on the code.
            editor->nameEdit()->setFocus();
            editor->okButton()->click();
            stayedOpen = d.isVisible() && d.focusWidget() == editor->codeEdit();
            // The user gives up: the question, then the record is dropped.
            m_lab->prompts.queueAnswer(Answer::Yes);
            editor->cancelButton()->click();
            return d.result();
        });
        w->addRecord();
        QVERIFY(stayedOpen);
        QCOMPARE(m_lab->prompts.last().text, QStringLiteral(" ¿ Cancelar edición en curso ?"));
        // Only the seeded colour remains, so the dropped record was never posted.
        QCOMPARE(w->model().rowCount(), 1);
        w->close();
    }

    void deletingAColourIsLogged()
    {
        TableComponent &colours = m_lab->session->company()->component(QStringLiteral("colores"));
        colours.append();
        colours.setValue(QStringLiteral("Codigo"), 7);
        colours.setValue(QStringLiteral("Descripcion"), QStringLiteral("A3 Vita"));
        colours.post();
        std::unique_ptr<Tbrw2007> w(openList(QStringLiteral("Tbrwcolores")));
        w->grid()->setCurrentIndex(w->model().index(0, 0));
        // Answers Yes to the delete confirmation that deleteRecord asks.
        m_lab->prompts.queueAnswer(Answer::Yes);
        w->deleteRecord();
        QCOMPARE(w->model().rowCount(), 0);
        TableComponent &log = m_lab->session->company()->component(QStringLiteral("log"));
        // refresh picks up the line the delete wrote, and last() moves to it.
        log.refresh();
        log.last();
        QCOMPARE(log.asString(QStringLiteral("Tabla")), QStringLiteral("colores.DB"));
        // The comment is the code and the description joined by a space: 7 and "A3 Vita" give "7
        // A3 Vita".
        QCOMPARE(log.asString(QStringLiteral("Comentario1")), QStringLiteral("7 A3 Vita"));
        w->close();
    }

    // The menu command shows the open provinces window rather than a
    // second one; a closed one is created again.
    void provincesWindowIsReusedWhileOpen()
    {
        // Provinces are read from the session's globals, not from the selected company.
        TableComponent &provinces = m_lab->session->globals().component(QStringLiteral("provincias"));
        provinces.append();
        provinces.setValue(QStringLiteral("CODIGO"), QStringLiteral("28"));
        provinces.setValue(QStringLiteral("NOMBRE"), QStringLiteral("Madrid"));
        provinces.post();
        Tprincipal window(*m_lab->session);
        window.runCommand(QStringLiteral("Provincias"));
        QList<Tfprovincia *> open = window.findChildren<Tfprovincia *>();
        QCOMPARE(open.size(), 1);
        Tfprovincia *first = open.constFirst();
        QCOMPARE(first->windowTitle(), QStringLiteral("Provincias"));
        QVERIFY(first->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(first->model().rowCount(), 1);
        QCOMPARE(first->model().headerData(2, Qt::Horizontal).toString(), QStringLiteral("Zona"));
        const QHeaderView *header = first->grid()->horizontalHeader();
        int width = 0;
        for (int i = 0; i < header->count(); ++i)
            width += header->sectionSize(i) + 15;
        // The maximum width is the sum of every column's width plus 15 for each column: three
        // columns of 100 give 3 × 115 = 345.
        QCOMPARE(first->maximumWidth(), width);

        // A second run of the command while the window is open must not add another Tfprovincia.
        window.runCommand(QStringLiteral("Provincias"));
        QCOMPARE(window.findChildren<Tfprovincia *>().size(), 1);
        QPointer<Tfprovincia> gone = first;
        first->close();
        // The QPointer turns null only once the window is destroyed; sending the posted
        // DeferredDelete events carries out that destruction now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!gone);
        // With the old window gone, the command creates a new one.
        window.runCommand(QStringLiteral("Provincias"));
        QCOMPARE(window.findChildren<Tfprovincia *>().size(), 1);
    }

private:
    // Builds the list with no parent and clears WA_DeleteOnClose, so close() only hides it and the
    // caller's unique_ptr deletes it exactly once.
    Tbrw2007 *openList(const QString &kind)
    {
        QWidget *w = WindowRegistry::factory(kind)(*m_lab->session, nullptr);
        auto *list = qobject_cast<Tbrw2007 *>(w);
        list->setAttribute(Qt::WA_DeleteOnClose, false);
        list->show();
        return list;
    }

    // Lives as long as the test object, so the work directory stays valid across all tests and is
    // removed at the end.
    QTemporaryDir m_work;
    std::unique_ptr<ShellTestLab> m_lab;
};

QTEST_MAIN(TestCodeTables)
#include "tst_codetables.moc"
