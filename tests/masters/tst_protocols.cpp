// Protocols through their windows, on both engines: deleting a protocol
// deletes its material lines in the same transaction (and a failure keeps
// both), the column rules of the lines grid, a line filled from a picked
// material, the lines of a new protocol that is not kept, and the choice
// of a protocol handing back its code and name.

#include "companysession.h"
#include "databaseerror.h"
#include "masterswindows.h"
#include "modalrunner.h"
#include "picker.h"
#include "protocolcascade.h"
#include "protocollinecolumns.h"
#include "protocollines.h"
#include "scriptedpromptservice.h"
#include "selectionvalues.h"
#include "shelltestlab.h"
#include "tablecomponent.h"
#include "tablemodel.h"
#include "tbrw2007.h"
#include "tdm1.h"
#include "tprotodlg.h"
#include "windowregistry.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace molvar;

using Answer = PromptService::Answer;
using Col = ProtocolLineColumns;

class TestProtocols : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The work directory is pointed into a temporary directory that lives as long as the test
    // object. Registering the masters' windows lets WindowRegistry::factory build "Tbrwproto" in
    // openList.
    void initTestCase()
    {
        qputenv("MOLVAR_WORK_DIR", m_work.path().toLocal8Bit());
        MastersWindows::registerAll();
    }
    // Each test starts from a fresh lab with the single company "0001" selected. The shared
    // selection values are emptied so that a pick made in an earlier test cannot satisfy a later
    // comparison.
    void init()
    {
        m_lab = std::make_unique<ShellTestLab>(QList<QPair<QString, QString>>{
            {QStringLiteral("0001"), QStringLiteral("Laboratorio")}});
        m_lab->session->selectCompany(QStringLiteral("0001"));
        SelectionValues::instance().clearAll();
    }
    // The picker hook is cleared so that a lambda capturing a finished test's locals is not called
    // by a later test. The lab is dropped so that the next init starts from new data.
    void cleanup()
    {
        Picker::setHook({});
        m_lab.reset();
    }

    // The protocol deleted from the list takes its lines along; the next
    // protocol, which takes the freed code, starts without lines.
    void deletingAProtocolDeletesItsLines()
    {
        // Protocol 1 gets materials 10 and 11 and protocol 2 gets material 12, so each protocol's
        // lines can be told apart after the delete.
        addProtocol(1, QStringLiteral("CORONA"), {10, 11});
        addProtocol(2, QStringLiteral("PUENTE"), {12});
        std::unique_ptr<Tbrw2007> w(openList());
        // Row 1 is the protocol whose lines are checked as gone below, code 2, while protocol 1
        // must keep its two lines.
        w->grid()->setCurrentIndex(w->model().index(1, 0));
        // The answer is queued before the delete, so the scripted prompt service answers the
        // confirmation and no dialog blocks.
        m_lab->prompts.queueAnswer(Answer::Yes);
        w->deleteRecord();
        QCOMPARE(linesOf(2), QList<double>{});
        QCOMPARE(linesOf(1), (QList<double>{10, 11}));

        int shownLines = -1;
        double code = 0;
        // The hook runs in place of the editor's modal loop. It reads the code proposed for the
        // new protocol and the number of rows in its lines grid, then rejects so that nothing is
        // stored.
        ModalRunner::setHook([&](QDialog &d) {
            auto *editor = qobject_cast<Tprotodlg *>(&d);
            d.show();
            code = editor->table().asFloat(QStringLiteral("codigo"));
            shownLines = editor->linesGrid()->model()->rowCount();
            d.reject();
            return d.result();
        });
        w->addRecord();
        // The freed code 2 is proposed again. The grid count of 0 shows that no line with Codigop
        // 2 survived the delete to reappear under the new protocol.
        QCOMPARE(code, 2.0);
        QCOMPARE(shownLines, 0);
        w->close();
    }

    // A delete that fails after the lines went keeps the protocol and its
    // lines: both are in one transaction.
    // Not only the list: any delete of a protocol through the company's
    // module takes the lines along.
    void everyDeleteOfAProtocolTakesItsLines()
    {
        // This goes straight through the company module's "proto" component, with no window, to
        // show that the cascade does not depend on the list.
        addProtocol(1, QStringLiteral("CORONA"), {10, 11});
        TableComponent &protocols = company().component(QStringLiteral("proto"));
        QVERIFY(protocols.findKey({1.0}));
        protocols.remove();
        QCOMPARE(linesOf(1), QList<double>{});
    }

    void failedDeleteKeepsTheLines()
    {
        addProtocol(1, QStringLiteral("CORONA"), {10, 11});
        TableComponent &protocols = company().component(QStringLiteral("proto"));
        // The hook first deletes the lines, as the normal cascade does, then throws. If the two
        // were not in one transaction, the lines would stay deleted after the failure.
        protocols.setBeforeDelete([](TableComponent &t) {
            ProtocolCascade::deleteLinesOf(t);
            throw DatabaseError(0, QStringLiteral("fallo"));
        });
        protocols.refresh();
        QVERIFY(protocols.findKey({1.0}));
        // The DatabaseError thrown by the before-delete hook propagates out of remove().
        QVERIFY_THROWS_EXCEPTION(DatabaseError, protocols.remove());
        // The component is reread after the failure so that findKey checks what the database still
        // holds.
        protocols.refresh();
        QVERIFY(protocols.findKey({1.0}));
        // Both lines are back in order, so the deletion done inside the hook was undone along with
        // the protocol's.
        QCOMPARE(linesOf(1), (QList<double>{10, 11}));
    }

    // Where the cursor ends when it goes from one column to another.
    void columnRules_data()
    {
        // Each row gives the column left, the column aimed at and the current line's material
        // code, plus the column the cursor must end in.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<double>("lineCode");
        QTest::addColumn<int>("expected");
        // With code 0 the cursor cannot leave the code column at all: an attempt to reach
        // Distributor returns Code.
        QTest::newRow("code 0 stays in the code") << int(Col::Code) << int(Col::Distributor) << 0.0 << int(Col::Code);
        // Even from Brand, a move to Batch on a line with code 0 sends the cursor back to Code.
        QTest::newRow("code 0, batch back to code") << int(Col::Brand) << int(Col::Batch) << 0.0 << int(Col::Code);
        // With a real code, 7, going from Code to Description skips Description and lands on
        // Distributor.
        QTest::newRow("code to description skips it") << int(Col::Code) << int(Col::Description) << 7.0
                                                       << int(Col::Distributor);
        // Description reached from a later column, here Distributor, sends the cursor back to Code
        // rather than into Description.
        QTest::newRow("description from elsewhere goes to code") << int(Col::Distributor) << int(Col::Description)
                                                                 << 7.0 << int(Col::Code);
        QTest::newRow("other columns are entered") << int(Col::Brand) << int(Col::Model) << 7.0 << int(Col::Model);
        // Code is the one target accepted even with code 0.
        QTest::newRow("the code is always entered") << int(Col::Supplier) << int(Col::Code) << 0.0 << int(Col::Code);
    }
    void columnRules()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(double, lineCode);
        QFETCH(int, expected);
        // ProtocolLineColumns::enter is a plain function of the three inputs, so the rules are
        // checked here without any editor.
        QCOMPARE(ProtocolLineColumns::enter(from, to, lineCode), expected);
    }

    // Through the editor: a new line with code 0 cannot be left; the
    // material picked with the code button fills it; leaving `Lote` saves it.
    void lineFilledFromAPickedMaterial()
    {
        // A single material, 7, with every field filled. Its values are the ones the picked line
        // must show column by column below.
        TableComponent &materials = company().component(QStringLiteral("lotes"));
        materials.append();
        materials.setValue(QStringLiteral("Codigo"), 7);
        materials.setValue(QStringLiteral("Descripcion"), QStringLiteral("CERA AZUL"));
        materials.setValue(QStringLiteral("Distribuidor"), QStringLiteral("DENTAL SUR"));
        materials.setValue(QStringLiteral("Marca"), QStringLiteral("BEGO"));
        materials.setValue(QStringLiteral("Modelo"), QStringLiteral("B1"));
        materials.setValue(QStringLiteral("Lote"), QStringLiteral("L-77"));
        materials.setValue(QStringLiteral("Proveedor"), 3);
        materials.post();
        // The picker hook selects row 0, the only material, and presses Return on the grid to
        // choose it.
        Picker::setHook([](QWidget &window) {
            auto *list = qobject_cast<Tbrw2007 *>(&window);
            list->show();
            list->grid()->setCurrentIndex(list->model().index(0, 0));
            QTest::keyClick(list->grid(), Qt::Key_Return);
        });
        std::unique_ptr<Tbrw2007> w(openList());
        int columnWithCodeZero = -1;
        QStringList line;
        bool pendingAfterBatch = true;
        ModalRunner::setHook([&](QDialog &d) {
            auto *editor = qobject_cast<Tprotodlg *>(&d);
            d.show();
            // setText does not emit textEdited, so it is emitted by hand to make the editor react
            // as it would to typing.
            editor->nameEdit()->setText(QStringLiteral("CORONA"));
            Q_EMIT editor->nameEdit()->textEdited(editor->nameEdit()->text());
            // The added line starts with code 0, which is what makes the next move be refused.
            editor->addButton()->click();
            QTableView *grid = editor->linesGrid();
            // The attempt to move to Distributor on the code-0 line leaves the current column at
            // Code, and that column is recorded.
            grid->setCurrentIndex(grid->model()->index(0, Col::Distributor));
            columnWithCodeZero = grid->currentIndex().column();
            // Picking for row 0 goes through Picker, whose hook chooses material 7 and fills the
            // line from it.
            editor->pickMaterial(0);
            // The text of every column from 0 to Col::Count - 1 is collected in column order for
            // the comparison below.
            for (int c = 0; c < Col::Count; ++c)
                line.append(grid->model()->index(0, c).data().toString());
            // Entering Batch and then moving to Supplier leaves Batch. The line must be saved by
            // then, so isPending() is read right after.
            grid->setCurrentIndex(grid->model()->index(0, Col::Batch));
            grid->setCurrentIndex(grid->model()->index(0, Col::Supplier));
            pendingAfterBatch = editor->lines().isPending();
            editor->okButton()->click();
            return d.result();
        });
        w->addRecord();
        QCOMPARE(columnWithCodeZero, int(Col::Code));
        // The expected order gives the column order: code, description, distributor, brand, model,
        // batch, supplier. The supplier shows its number, 3.
        QCOMPARE(line, (QStringList{QStringLiteral("7"), QStringLiteral("CERA AZUL"), QStringLiteral("DENTAL SUR"),
                                    QStringLiteral("BEGO"), QStringLiteral("B1"), QStringLiteral("L-77"),
                                    QStringLiteral("3")}));
        QVERIFY(!pendingAfterBatch);
        // The protocol kept with OK is read back under code 1, and it has the one line with
        // material 7.
        QCOMPARE(linesOf(1), QList<double>{7});
        w->close();
    }

    // "Suprimir" asks the line question; a new protocol given up leaves no
    // line behind.
    void linesOfANewProtocolGivenUp()
    {
        std::unique_ptr<Tbrw2007> w(openList());
        ModalRunner::setHook([&](QDialog &d) {
            auto *editor = qobject_cast<Tprotodlg *>(&d);
            d.show();
            // Two lines, codes 5 and 6, are added and saved to the lines table while the protocol
            // itself has not been saved yet.
            editor->addButton()->click();
            editor->lines().setValue(0, QStringLiteral("Codigo"), 5.0);
            editor->addButton()->click();
            editor->lines().setValue(1, QStringLiteral("Codigo"), 6.0);
            editor->lines().save();
            // A Yes is queued for the question the delete button asks.
            m_lab->prompts.queueAnswer(Answer::Yes);
            editor->linesGrid()->setCurrentIndex(editor->linesGrid()->model()->index(0, Col::Code));
            // The delete on row 0 asks the question checked after addRecord returns, then removes
            // that line.
            editor->deleteButton()->click();
            // Rejecting gives the new protocol up. The line with code 6 is already stored, so
            // giving up must remove it too.
            d.reject();
            return d.result();
        });
        w->addRecord();
        // The first prompt recorded is the delete-line question, with its leading space, under the
        // caption "Atención".
        QCOMPARE(m_lab->prompts.prompts().constFirst().text, QStringLiteral(" ¿ Desea borrar registro en curso ?"));
        QCOMPARE(m_lab->prompts.prompts().constFirst().caption, QStringLiteral("Atención"));
        // No line is left under code 1, neither the deleted one nor the one that was kept until
        // the protocol was given up.
        QCOMPARE(linesOf(1), QList<double>{});
        // The list shows no protocol, so the given-up header was not stored either.
        QCOMPARE(w->model().rowCount(), 0);
        w->close();
    }

    // The protocols' list in selection mode hands back code and name.
    void choosingAProtocol()
    {
        addProtocol(1, QStringLiteral("CORONA"), {});
        addProtocol(2, QStringLiteral("PUENTE"), {});
        Picker::setHook([](QWidget &window) {
            auto *list = qobject_cast<Tbrw2007 *>(&window);
            list->show();
            // The click point is the centre of row 1, PUENTE in the comparison below.
            const QPoint cell = list->grid()->visualRect(list->model().index(1, 0)).center();
            // A double click is seen as such after a first click.
            QTest::mouseClick(list->grid()->viewport(), Qt::LeftButton, {}, cell);
            QTest::mouseDClick(list->grid()->viewport(), Qt::LeftButton, {}, cell);
        });
        // Picker::pick opens "Tbrwproto" in selection mode and runs the hook on it. The verified
        // return shows that a choice was made.
        QVERIFY(Picker::pick(*m_lab->session, QStringLiteral("Tbrwproto"), SelectionValues::Kind::Protocol));
        QCOMPARE(SelectionValues::instance().number(SelectionValues::Kind::Protocol), 2.0);
        QCOMPARE(SelectionValues::instance().name(SelectionValues::Kind::Protocol), QStringLiteral("PUENTE"));
    }

private:
    // This is the module of the company selected in init, "0001".
    DataModule &company() { return *m_lab->session->company(); }

    // The header is added through the module's "proto" component. The lines go through a separate
    // TableComponent on "protocolosl" over the same database, each with Codigop set to the
    // protocol code. An empty list adds the header alone.
    void addProtocol(double code, const QString &name, const QList<double> &materials)
    {
        TableComponent &protocols = company().component(QStringLiteral("proto"));
        protocols.append();
        protocols.setValue(QStringLiteral("codigo"), code);
        protocols.setValue(QStringLiteral("nombre"), name);
        protocols.post();
        TableComponent lines(company().database(), QStringLiteral("protocolosl"));
        lines.open();
        for (double material : materials) {
            lines.append();
            lines.setValue(QStringLiteral("Codigop"), code);
            lines.setValue(QStringLiteral("Codigo"), material);
            lines.post();
        }
    }

    // The material codes come through ProtocolLines set to the given protocol, in the order
    // lines() returns them. A protocol with no lines gives an empty list.
    QList<double> linesOf(double protocol)
    {
        ProtocolLines lines(company());
        lines.setProtocol(protocol);
        QList<double> codes;
        for (const Record &r : lines.lines())
            codes.append(r.asFloat(QStringLiteral("Codigo")));
        return codes;
    }

    // The list is built through the registry, as a menu would build it. WA_DeleteOnClose is turned
    // off because the caller's unique_ptr deletes the window; with it on, close() and the pointer
    // would both delete it.
    Tbrw2007 *openList()
    {
        QWidget *w = WindowRegistry::factory(QStringLiteral("Tbrwproto"))(*m_lab->session, nullptr);
        auto *list = qobject_cast<Tbrw2007 *>(w);
        list->setAttribute(Qt::WA_DeleteOnClose, false);
        list->show();
        return list;
    }

    // The directory must outlive every test because the environment variable keeps pointing at its
    // path.
    QTemporaryDir m_work;
    std::unique_ptr<ShellTestLab> m_lab;
};

QTEST_MAIN(TestProtocols)
#include "tst_protocols.moc"
