// The grid list window over a real table, on both engines: its commands
// and keys, the questions it asks, the word search and the order, simple
// mode, selection mode, and the per-user layout and position files.

#include "database.h"
#include "deletionlog.h"
#include "gridexporter.h"
#include "gridfooter.h"
#include "gridstyle.h"
#include "headerlayout.h"
#include "keyboardfilter.h"
#include "modalrunner.h"
#include "promptservice.h"
#include "scriptedpromptservice.h"
#include "selectionvalues.h"
#include "tablecomponent.h"
#include "tablemodel.h"
#include "tbrw2007.h"
#include "tdm1.h"
#include "testenvironment.h"
#include "testilo.h"
#include "windowlayoutfiles.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace molvar;

using Answer = PromptService::Answer;

namespace {

// Fields of the colores table; kCode also serves as the code column's title.
const QString kCode = QStringLiteral("Codigo");
const QString kName = QStringLiteral("Descripcion");

// The list window the tests open: component colores with a code and a colour column, word search
// on the description, and selection that stores code and description under Kind::Colour; the
// window name brwcolores also names the layout files that files() builds.
ListWindowDef colourList()
{
    ListWindowDef s;
    s.kind = QStringLiteral("Tbrwcolores");
    s.windowName = QStringLiteral("brwcolores");
    s.caption = QStringLiteral("Colores protesis");
    s.component = QStringLiteral("colores");
    s.columns = {{kCode, kCode, Qt::AlignRight | Qt::AlignVCenter, GridColumn::Format::Text},
                 {kName, QStringLiteral("Color"), Qt::AlignLeft | Qt::AlignVCenter, GridColumn::Format::Text}};
    s.searchFields = {kName};
    s.selection = ListSelection{SelectionValues::Kind::Colour, kCode, kName};
    // A stand-in editor: the test's modal hook plays the user.
    s.editor = [](TableComponent &, QWidget *parent) { return new QDialog(parent); };
    return s;
}

} // namespace

class TestGridListWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each test gets a new company with five colours coded 1 to 5 in this order; every expected
    // code list below follows from these names, e.g. ordered by name: Amarillo 4, Blanco claro
    // marfil 1, Claro blanco 5, Gris claro 2, Marfil claro 3.
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_env->createCompany();
        m_module = m_env->companyModule();
        TableComponent &t = m_module->component(QStringLiteral("colores"));
        const QStringList names = {QStringLiteral("Blanco claro marfil"), QStringLiteral("Gris claro"),
                                   QStringLiteral("Marfil claro"), QStringLiteral("Amarillo"),
                                   QStringLiteral("Claro blanco")};
        for (int i = 0; i < names.size(); ++i) {
            t.append();
            t.setValue(kCode, i + 1);
            t.setValue(kName, names.at(i));
            t.post();
        }
        // A new work folder per test, so layout files written by one test are never read by the
        // next.
        m_work = std::make_unique<QTemporaryDir>();
        // Questions go to the scripted service; the previous instance is kept to be put back in
        // cleanup.
        m_previous = PromptService::setInstance(&m_prompts);
        // Clears choices an earlier selection test may have stored.
        SelectionValues::instance().clearAll();
    }
    void cleanup()
    {
        // Windows left open by a failed test go before their tables.
        for (const QPointer<Tbrw2007> &w : std::as_const(m_windows))
            delete w.data();
        m_windows.clear();
        // Clears the hook so a lambda holding a finished test's locals is never called again.
        ModalRunner::setHook({});
        PromptService::setInstance(m_previous);
        m_prompts.clear();
        // The module goes before the environment it was taken from.
        m_module.reset();
        m_env.reset();
        m_work.reset();
    }

    void commandsAddModifyAndDelete()
    {
        QPointer<Tbrw2007> w = open();
        TableComponent &t = w->table();
        // "Añadir": the editor sees a new record and posts it.
        ModalRunner::setHook([&](QDialog &) {
            if (t.state() != TableComponent::State::Insert)
                return int(QDialog::Rejected);
            t.setValue(kCode, 9);
            t.setValue(kName, QStringLiteral("Nuevo"));
            t.post();
            return int(QDialog::Accepted);
        });
        w->button(QStringLiteral("Añadir"))->click();
        QCOMPARE(w->model().rowCount(), 6);
        // After the editor posts, the window focuses the new record, code 9.
        QCOMPARE(codeAt(*w, w->focusedRow()), 9.0);

        // "Modificar" edits the focused row.
        focusRow(*w, 1);
        ModalRunner::setHook([&](QDialog &) {
            if (t.state() != TableComponent::State::Edit)
                return int(QDialog::Rejected);
            t.setValue(kName, QStringLiteral("Gris oscuro"));
            t.post();
            return int(QDialog::Accepted);
        });
        w->button(QStringLiteral("Modificar"))->click();
        QCOMPARE(nameAt(*w, w->focusedRow()), QStringLiteral("Gris oscuro"));

        // An editor that closes without posting leaves the table browsing
        // and unchanged.
        ModalRunner::setHook([&](QDialog &) {
            t.setValue(kName, QStringLiteral("Abandonado"));
            return int(QDialog::Rejected);
        });
        // Called directly, modifyRecord takes the same path as the button.
        w->modifyRecord();
        // The unposted "Abandonado" is dropped and the table returns to browsing.
        QCOMPARE(t.state(), TableComponent::State::Browse);
        QCOMPARE(nameAt(*w, 1), QStringLiteral("Gris oscuro"));

        // "Eliminar" asks, and Yes deletes the focused record and logs it
        // with the window's name.
        focusRow(*w, 2);
        m_prompts.queueAnswer(Answer::Yes);
        w->button(QStringLiteral("Eliminar"))->click();
        const auto &asked = m_prompts.last();
        QCOMPARE(asked.caption, QStringLiteral("Atención"));
        QCOMPARE(asked.text, QStringLiteral("¿Seguro que quiere borrar el registro?"));
        QCOMPARE(asked.defaultButton, Answer::No);
        QCOMPARE(w->model().rowCount(), 5);
        // Row 2 held code 3, Marfil claro, before the delete.
        QVERIFY(!codes(*w).contains(3.0));
        // A second component on the log table reads the entry the delete wrote last: the table's
        // file name, the window's name, and code and description joined by a space.
        TableComponent log(m_module->database(), QStringLiteral("log"));
        log.open();
        log.last();
        QCOMPARE(log.asString(QStringLiteral("Tabla")), QStringLiteral("colores.DB"));
        QCOMPARE(log.asString(QStringLiteral("Comentario")), QStringLiteral("brwcolores"));
        QCOMPARE(log.asString(QStringLiteral("Comentario1")), QStringLiteral("3 Marfil claro"));
        w->close();
    }

    void deleteAnsweredNoKeepsTheRecord()
    {
        QPointer<Tbrw2007> w = open();
        focusRow(*w, 0);
        w->deleteRecord();  // no queued answer: the default button, No
        // The service records the answer it gave, here the default No.
        QCOMPARE(m_prompts.last().answer, Answer::No);
        QCOMPARE(w->model().rowCount(), 5);
        w->close();
    }

    void commandsNeedAFocusedRow()
    {
        // Every record is removed, so the window opens on an empty table.
        m_module->component(QStringLiteral("colores")).first();
        TableComponent &t = m_module->component(QStringLiteral("colores"));
        while (!t.isEmpty())
            t.remove();
        QPointer<Tbrw2007> w = open();
        bool editorRan = false;
        ModalRunner::setHook([&](QDialog &) {
            editorRan = true;
            return int(QDialog::Rejected);
        });
        // With no rows there is no focused row, and each command below returns without opening the
        // editor or asking anything.
        QCOMPARE(w->focusedRow(), -1);
        w->modifyRecord();
        w->deleteRecord();
        w->choose();
        QVERIFY(!editorRan);
        QVERIFY(m_prompts.prompts().isEmpty());
        w->close();
    }

    void keysOfTheGrid()
    {
        QPointer<Tbrw2007> w = open();
        TableComponent &t = w->table();
        QList<TableComponent::State> editorStates;
        ModalRunner::setHook([&](QDialog &) {
            editorStates.append(t.state());
            return int(QDialog::Rejected);
        });
        focusRow(*w, 0);
        // Keypad plus adds and Return modifies; the hook rejects both, so the editor states are
        // recorded but nothing is posted.
        QTest::keyClick(w->grid(), Qt::Key_Plus, Qt::KeypadModifier);
        QTest::keyClick(w->grid(), Qt::Key_Return);
        QCOMPARE(editorStates, (QList<TableComponent::State>{TableComponent::State::Insert, TableComponent::State::Edit}));
        QCOMPARE(w->model().rowCount(), 5);  // the new record was abandoned
        m_prompts.queueAnswer(Answer::Yes);
        // Keypad minus deletes the focused record once the queued Yes confirms it.
        QTest::keyClick(w->grid(), Qt::Key_Minus, Qt::KeypadModifier);
        QCOMPARE(w->model().rowCount(), 4);
        // The plain minus of the main keyboard is not a command.
        QTest::keyClick(w->grid(), Qt::Key_Minus);
        QCOMPARE(w->model().rowCount(), 4);
        w->close();
    }

    // The search keeps rows holding every word, in any order, ignoring case, accents and extra
    // blanks; e.g. "claro blanco" keeps codes 1 and 5 but not 2 or 3, which lack blanco, and
    // "MARFÍL" keeps 1 and 3.
    void searchKeepsRowsWithEveryWord_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<double>>("expected");
        QTest::newRow("two words, any order") << QStringLiteral("claro blanco") << QList<double>{1, 5};
        QTest::newRow("accents and case") << QStringLiteral("MARFÍL") << QList<double>{1, 3};
        QTest::newRow("extra blanks") << QStringLiteral("  gris   claro ") << QList<double>{2};
        QTest::newRow("nothing matches") << QStringLiteral("azul") << QList<double>{};
    }
    void searchKeepsRowsWithEveryWord()
    {
        QFETCH(QString, text);
        QFETCH(QList<double>, expected);
        QPointer<Tbrw2007> w = open();
        w->searchBox()->setText(text);
        w->button(QStringLiteral("Buscar"))->click();
        QCOMPARE(codes(*w), expected);
        // The footer's first cell shows the number of rows found.
        QCOMPARE(w->footer()->text(0), QString::number(expected.size()));
        // Inicializar clears both the box and the filter, bringing back all five records.
        w->button(QStringLiteral("Inicializar"))->click();
        QVERIFY(w->searchBox()->text().isEmpty());
        QCOMPARE(codes(*w).size(), 5);
        w->close();
    }

    void emptySearchDoesNothing()
    {
        QPointer<Tbrw2007> w = open();
        w->search(QStringLiteral("gris"));
        w->search(QString());
        // An empty search leaves the previous filter in place, so only code 2 remains from "gris".
        QCOMPARE(codes(*w), QList<double>{2});
        w->close();
    }

    void closingGivesTheComponentBackUnfilteredInItsOrder()
    {
        QPointer<Tbrw2007> w = open();
        w->search(QStringLiteral("claro"));
        // The order applies on top of the search: the four names with claro, sorted, are codes 1,
        // 5, 2, 3.
        w->orderByColumn(1);
        QCOMPARE(codes(*w), (QList<double>{1, 5, 2, 3}));
        w->close();
        // close() only schedules the deletion; running the deferred deletes makes the window's
        // destructor run and the QPointer turn null before the component is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
        TableComponent &t = m_module->component(QStringLiteral("colores"));
        // The shared component gets all five records back and its first record is code 1, its own
        // order.
        QCOMPARE(t.recordCount(), 5);
        t.first();
        QCOMPARE(t.asFloat(kCode), 1.0);
    }

    void orderByAColumnAndBack()
    {
        QPointer<Tbrw2007> w = open();
        w->orderByColumn(1);
        QCOMPARE(codes(*w), (QList<double>{4, 1, 5, 2, 3}));
        // Column -1 drops the order and returns to the component's order by code.
        w->orderByColumn(-1);
        QCOMPARE(codes(*w), (QList<double>{1, 2, 3, 4, 5}));
        w->close();
    }

    void simpleModeHoldsTheViewInMemory()
    {
        QPointer<Tbrw2007> w = open();
        QPushButton *mode = w->findChild<QPushButton *>(QStringLiteral("modo"));
        QCOMPARE(mode->text(), QStringLiteral("Modo avanzado"));
        w->toggleMode();
        QCOMPARE(mode->text(), QStringLiteral("Modo simple"));
        QCOMPARE(w->model().mode(), TableModel::Mode::Simple);
        QCOMPARE(w->grid()->model()->rowCount(), 5);
        // Sorting happens in the grid, by value.
        w->grid()->sortByColumn(1, Qt::DescendingOrder);
        // Sorted descending by colour, the first row is Marfil claro, code 3.
        QCOMPARE(w->grid()->model()->index(0, 0).data(TableModel::RawValueRole).toDouble(), 3.0);
        // The commands act on the record shown, whatever the sort.
        m_prompts.queueAnswer(Answer::Yes);
        // View row 0 is mapped back to its record, so the delete removes code 3 from the table,
        // not the record in model row 0.
        w->grid()->setCurrentIndex(w->grid()->model()->index(0, 0));
        w->deleteRecord();
        QCOMPARE(w->grid()->model()->rowCount(), 4);
        QVERIFY(!m_module->component(QStringLiteral("colores")).findKey({3}));
        w->toggleMode();
        QCOMPARE(mode->text(), QStringLiteral("Modo avanzado"));
        QCOMPARE(w->grid()->model(), &w->model());
        w->close();
    }

    // Grouped in simple mode, a heading is not a record: the commands act
    // on record rows only, and the footer counts records.
    void simpleModeGroups()
    {
        TableComponent &t = m_module->component(QStringLiteral("colores"));
        // A second Amarillo, code 6, gives one group two records.
        t.append();
        t.setValue(kCode, 6);
        t.setValue(kName, QStringLiteral("Amarillo"));
        t.post();
        QPointer<Tbrw2007> w = open();
        w->toggleMode();
        w->groupByColumn(1);
        QAbstractItemModel *shown = w->grid()->model();
        // Five distinct colours make five headings, plus six records, 11 rows.
        QCOMPARE(shown->rowCount(), 11);  // five groups, six records
        // A heading shows a minus, the column title, the value and the count in that group.
        QCOMPARE(shown->index(0, 0).data().toString(), QStringLiteral("- Color: Amarillo (2)"));
        QCOMPARE(w->grid()->columnSpan(0, 0), 2);
        // The footer counts the six records, not the eleven rows.
        QCOMPARE(w->footer()->text(0), QStringLiteral("6"));
        w->grid()->setCurrentIndex(shown->index(0, 0));
        // A heading maps to no record: focusedRow is -1 and deleteRecord asks nothing.
        QCOMPARE(w->focusedRow(), -1);
        w->deleteRecord();
        QVERIFY(m_prompts.prompts().isEmpty());
        // Row 2 is the second record of the Amarillo group, code 6.
        w->grid()->setCurrentIndex(shown->index(2, 0));
        m_prompts.queueAnswer(Answer::Yes);
        w->deleteRecord();
        QVERIFY(!t.findKey({6}));
        QCOMPARE(shown->index(0, 0).data().toString(), QStringLiteral("- Color: Amarillo (1)"));
        // Without grouping the same shown model holds only the five records left.
        w->groupByColumn(-1);
        QCOMPARE(shown->rowCount(), 5);
        w->close();
    }

    // Sorted or grouped, the view's rows are not the model's: after a
    // delete the focus goes to the record that took the deleted one's
    // place in the view, and a second delete takes that one.
    void deleteUnderASortFocusesTheNextShownRecord_data()
    {
        QTest::addColumn<bool>("grouped");
        QTest::newRow("sorted") << false;
        QTest::newRow("grouped") << true;
    }
    void deleteUnderASortFocusesTheNextShownRecord()
    {
        QFETCH(bool, grouped);
        QPointer<Tbrw2007> w = open();
        w->toggleMode();
        if (grouped)
            w->groupByColumn(1);
        // The sort is done by the grid, so view rows no longer match model rows.
        w->grid()->sortByColumn(1, Qt::DescendingOrder);
        QAbstractItemModel *shown = w->grid()->model();
        // The records as shown, headings left out.
        const auto shownCodes = [&] {
            QList<double> out;
            for (int row = 0; row < shown->rowCount(); ++row) {
                const QVariant v = shown->index(row, 0).data(TableModel::RawValueRole);
                // Headings are the rows whose display text starts with '-'; the others with a raw
                // value are records.
                if (v.isValid() && !shown->index(row, 0).data().toString().startsWith(QLatin1Char('-')))
                    out.append(v.toDouble());
            }
            return out;
        };
        // Sorted descending by colour (Marfil claro, Gris claro, Claro
        // blanco, Blanco claro marfil, Amarillo); grouped, by group.
        QList<double> before = shownCodes();
        // Ungrouped, the order is plain descending by colour; grouped it follows the groups, so
        // only the size is checked.
        if (!grouped)
            QCOMPARE(before, (QList<double>{3, 2, 5, 1, 4}));
        QCOMPARE(before.size(), 5);
        int viewRow = 0;
        // Skips any heading rows to reach the first record shown.
        while (shown->index(viewRow, 0).data().toString().startsWith(QLatin1Char('-')))
            ++viewRow;
        w->grid()->setCurrentIndex(shown->index(viewRow, 0));
        // focusedRow maps the view row back to the model, so its code must equal the first code
        // shown.
        QCOMPARE(codeAt(*w, w->focusedRow()), before.at(0));
        // Each pass deletes the focused record; the shown list loses its first code and the focus
        // lands on the new first one.
        for (int deleted = 0; deleted < 2; ++deleted) {
            m_prompts.queueAnswer(Answer::Yes);
            QTest::keyClick(w->grid(), Qt::Key_Minus, Qt::KeypadModifier);
            before.removeFirst();
            QCOMPARE(shownCodes(), before);
            QVERIFY(w->focusedRow() >= 0);
            QCOMPARE(codeAt(*w, w->focusedRow()), before.at(0));
        }
        w->close();
    }

    // Two windows on one table: what one changes the other shows at once,
    // each keeping its focused record; their searches and orders are their
    // own.
    void twoWindowsOnOneTable()
    {
        QPointer<Tbrw2007> a = open();
        QPointer<Tbrw2007> b = open();
        // a keeps the four names with claro in code order, b shows all five by name; each window
        // has its own filter and order.
        a->search(QStringLiteral("claro"));
        b->orderByColumn(1);
        QCOMPARE(codes(*a), (QList<double>{1, 2, 3, 5}));
        QCOMPARE(codes(*b), (QList<double>{4, 1, 5, 2, 3}));
        focusRow(*a, 3);          // code 5
        focusRow(*b, 1);          // code 1
        // b edits code 5; a shows the new name and keeps its row.
        focusRow(*b, 2);
        ModalRunner::setHook([&](QDialog &) {
            b->table().setValue(kName, QStringLiteral("Claro azul"));
            b->table().post();
            return int(QDialog::Accepted);
        });
        b->modifyRecord();
        // a, filtered to 1, 2, 3, 5, still shows code 5 at row 3 with its new name.
        QCOMPARE(nameAt(*a, 3), QStringLiteral("Claro azul"));
        QCOMPARE(codeAt(*a, a->focusedRow()), 5.0);
        // a deletes code 2; b loses the row and keeps code 5 focused.
        focusRow(*a, 1);
        m_prompts.queueAnswer(Answer::Yes);
        a->deleteRecord();
        QCOMPARE(codes(*a), (QList<double>{1, 3, 5}));
        // b, in name order, loses code 2 and still shows the others.
        QCOMPARE(codes(*b), (QList<double>{4, 1, 5, 3}));
        QCOMPARE(codeAt(*b, b->focusedRow()), 5.0);
        a->close();
        b->close();
    }

    void selectionModeChoosesAndWritesNoPosition_data()
    {
        QTest::addColumn<bool>("byDoubleClick");
        QTest::newRow("Enter") << false;
        QTest::newRow("double click") << true;
    }
    void selectionModeChoosesAndWritesNoPosition()
    {
        QFETCH(bool, byDoubleClick);
        // Opened in selection mode the window is a top-level window without a minimise button.
        QPointer<Tbrw2007> w = open(true);
        QVERIFY(w->isWindow());
        QVERIFY(!w->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        bool editorRan = false;
        ModalRunner::setHook([&](QDialog &) {
            editorRan = true;
            return int(QDialog::Rejected);
        });
        // Row 3 is code 4, Amarillo, the values then stored under Kind::Colour.
        focusRow(*w, 3);
        if (byDoubleClick)
            Q_EMIT w->grid()->doubleClicked(w->grid()->currentIndex());
        else
            QTest::keyClick(w->grid(), Qt::Key_Enter);
        QVERIFY(!editorRan);
        // Choosing hides the window instead of opening the editor.
        QVERIFY(!w->isVisible());
        const SelectionValues &values = SelectionValues::instance();
        QCOMPARE(values.number(SelectionValues::Kind::Colour), 4.0);
        QCOMPARE(values.name(SelectionValues::Kind::Colour), QStringLiteral("Amarillo"));
        // Closing a selection window writes no position file.
        QVERIFY(!QFile::exists(files().positionFile()));
    }

    void positionAndStyleAreKeptBetweenOpenings()
    {
        QPointer<Tbrw2007> w = open();
        // The last style name Testilo knows is applied, so its name must be found again after
        // reopening.
        const QString style = Testilo::instance().names().last();
        w->applyStyle(style);
        w->setGeometry(40, 50, 610, 420);
        // Closing a list window writes the position file with its geometry and style.
        w->close();
        QVERIFY(QFile::exists(files().positionFile()));
        const std::optional<WindowPosition> saved = files().readPosition();
        QVERIFY(saved);
        // Only the size is compared; the next opening is checked on size and style alone.
        QCOMPARE(saved->geometry.size(), QSize(610, 420));
        QCOMPARE(saved->styleName, style);

        // A new window on the same work folder reads the position file and takes its style and
        // size.
        QPointer<Tbrw2007> again = open();
        QCOMPARE(again->styleName(), style);
        QCOMPARE(again->size(), QSize(610, 420));
        again->close();
    }

    void viewsAreSavedRestoredAndResetToTheBuiltInLayout()
    {
        QPointer<Tbrw2007> w = open();
        QHeaderView *header = w->grid()->horizontalHeader();
        // Logical section 1 moves to visual 0 and is resized to 333.
        header->moveSection(1, 0);
        header->resizeSection(1, 333);
        w->button(QStringLiteral("Guardar Vista"))->click();
        QVERIFY(QFile::exists(files().viewsFile()));
        // A change not saved is undone by "Restaurar vista".
        header->setSectionHidden(0, true);
        w->button(QStringLiteral("Restaurar vista"))->click();
        QVERIFY(!header->isSectionHidden(0));
        // The saved layout is read back, so logical 1 stays first.
        QCOMPARE(header->logicalIndex(0), 1);
        w->close();

        // The next opening shows the saved layout and keeps its first copy.
        w = open();
        header = w->grid()->horizontalHeader();
        QCOMPARE(header->logicalIndex(0), 1);
        QCOMPARE(header->sectionSize(1), 333);
        QVERIFY(QFile::exists(files().copyFile()));

        // "Restaurar vista inicial": No keeps everything, Yes removes both
        // files and closes the window.
        m_prompts.queueAnswer(Answer::No);
        w->button(QStringLiteral("Restaurar vista inicial"))->click();
        QCOMPARE(m_prompts.last().caption, QStringLiteral("Configuración rejilla"));
        QCOMPARE(m_prompts.last().text, QStringLiteral("¿Esta seguro que desea restaurar la vista inicial?"));
        QVERIFY(w->isVisible());
        m_prompts.queueAnswer(Answer::Yes);
        // The same question as the button, now answered Yes: the files go and the window closes.
        w->restoreInitialView();
        QVERIFY(!w->isVisible());
        QVERIFY(!QFile::exists(files().viewsFile()));
        QVERIFY(!QFile::exists(files().copyFile()));

        w = open();
        // With no files the built-in layout returns: logical 0 first.
        QCOMPARE(w->grid()->horizontalHeader()->logicalIndex(0), 0);
        w->close();
    }

    void addedFieldsComeHiddenAndStayWithTheView()
    {
        ListWindowDef def = colourList();
        // Only the code column is declared, so Descripcion is a field the window does not show
        // yet.
        def.columns.removeLast();  // only the code
        QPointer<Tbrw2007> w = open(false, def);
        // The added field takes the field's title, Descripción, and comes in hidden.
        w->addFields();
        QCOMPARE(w->model().columns().size(), 2);
        QCOMPARE(w->model().columns().at(1).title, QStringLiteral("Descripción"));
        QHeaderView *header = w->grid()->horizontalHeader();
        QVERIFY(header->isSectionHidden(1));
        // Shown by the user and saved, it comes back at the next opening.
        header->setSectionHidden(1, false);
        w->saveView();
        w->close();
        // Reopened with the same one-column definition, the window still has two columns: the
        // saved view brings the added field back.
        w = open(false, def);
        QCOMPARE(w->model().columns().size(), 2);
        QVERIFY(!w->grid()->horizontalHeader()->isSectionHidden(1));
        QCOMPARE(w->model().data(w->model().index(0, 1)).toString(), QStringLiteral("Blanco claro marfil"));
        w->close();
    }

    // Columns declared without a title of their own (none, or the field's
    // name) show the field's title in the grid, the order and group
    // selectors and the export; a declared title stays.
    void titlesAreTheFieldsWords()
    {
        ListWindowDef def = colourList();
        // The code column's title is the field's own name and the name column has none, so both
        // must fall back to the field's title.
        def.columns = {{kCode, kCode, Qt::AlignRight | Qt::AlignVCenter, GridColumn::Format::Text},
                       {kName, QString(), Qt::AlignLeft | Qt::AlignVCenter, GridColumn::Format::Text}};
        QPointer<Tbrw2007> w = open(false, def);
        const QStringList expected{QStringLiteral("Código"), QStringLiteral("Descripción")};
        QCOMPARE(titles(*w->grid()->model()), expected);
        // Both selectors start with an empty item, then the column titles.
        QCOMPARE(items(*w->findChild<QComboBox *>(QStringLiteral("ordenarPor"))), QStringList{QString()} + expected);
        QCOMPARE(items(*w->findChild<QComboBox *>(QStringLiteral("agruparPor"))), QStringList{QString()} + expected);
        QCOMPARE(exportedTitles(*w), QStringLiteral("Código;Descripción"));
        w->close();
        w = open();
        // With the default definition the code column still shows Código, while the declared title
        // Color stays.
        QCOMPARE(titles(*w->grid()->model()), (QStringList{QStringLiteral("Código"), QStringLiteral("Color")}));
        w->close();
    }

    // "Agrupar por" in simple mode: the first row is a heading, and the
    // titles stay those of the columns, in the grid and in the export.
    void groupedGridKeepsItsTitles()
    {
        QPointer<Tbrw2007> w = open();
        w->toggleMode();
        w->groupByColumn(1);
        const QStringList expected{QStringLiteral("Código"), QStringLiteral("Color")};
        QCOMPARE(titles(*w->grid()->model()), expected);
        QCOMPARE(exportedTitles(*w), QStringLiteral("Código;Color"));
        // Grouping by the other column also keeps the column titles.
        w->groupByColumn(0);
        QCOMPARE(titles(*w->grid()->model()), expected);
        w->close();
    }

    // Enter in the search box searches, with the program's keyboard rules
    // on: it neither moves on nor chooses, and the grid then has the focus
    // on the rows found, in selection mode too.
    void enterInTheSearchBoxSearches_data()
    {
        QTest::addColumn<bool>("selection");
        QTest::newRow("list") << false;
        QTest::newRow("selection mode") << true;
    }
    void enterInTheSearchBoxSearches()
    {
        QFETCH(bool, selection);
        // The filter installed on the whole application applies the program's keyboard rules; it
        // is removed before it goes out of scope.
        KeyboardFilter keys;
        qApp->installEventFilter(&keys);
        QPointer<Tbrw2007> w = open(selection);
        // Waits for the window to be active so key events and focus behave as for a user.
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        bool editorRan = false;
        ModalRunner::setHook([&](QDialog &) {
            editorRan = true;
            return int(QDialog::Rejected);
        });
        w->searchBox()->setFocus();
        QTest::keyClicks(w->searchBox(), QStringLiteral("gris"));
        QTest::keyClick(w->searchBox(), Qt::Key_Return);
        qApp->removeEventFilter(&keys);
        QCOMPARE(codes(*w), QList<double>{2});
        QVERIFY(w->isVisible());
        QVERIFY(!editorRan);
        // In selection mode too, Return in the box chooses nothing.
        QVERIFY(!SelectionValues::instance().isChosen(SelectionValues::Kind::Colour));
        QCOMPARE(QApplication::focusWidget(), w->grid());
        // The found row, code 2, is view row 0 and is focused.
        QCOMPARE(w->focusedRow(), 0);
        w->close();
    }

    // A selection window opens centred on the screen, whole, whatever its
    // opener's place, without a minimise box.
    void selectionWindowIsCentredOnTheScreen()
    {
        QWidget opener;
        // A small opener at the screen's corner, so a window placed by its opener would not be
        // centred.
        opener.setGeometry(0, 0, 200, 150);
        opener.show();
        QPointer<Tbrw2007> w = open(true, colourList(), &opener);
        QVERIFY(w->isWindow());
        QVERIFY(w->windowFlags().testFlag(Qt::CustomizeWindowHint));
        QVERIFY(!w->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(w->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        const QRect area = opener.screen()->availableGeometry();
        const QRect frame = w->frameGeometry();
        // The whole frame, title bar included, lies inside the screen's available area.
        QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y())
                                                      .arg(frame.width()).arg(frame.height())));
        const QPoint off = w->geometry().center() - area.center();
        // The window's centre is within 20 pixels across and 30 down of the available area's
        // centre.
        QVERIFY2(qAbs(off.x()) <= 20 && qAbs(off.y()) <= 30,
                 qPrintable(QStringLiteral("%1,%2 off the centre").arg(off.x()).arg(off.y())));
        w->close();
    }

    // Built-in widths leave no title and no value of the rows cut, in the
    // font of the style the window shows, chosen before or after it opens.
    void columnsFitTheirTitlesAndValues()
    {
        // A copy of the styles, put back at the end so the big style does not reach other tests.
        const Testilo styles = Testilo::instance();
        GridStyle big = GridStyle::standard();
        big.name = QStringLiteral("Grande");
        big.font.setPointSize(big.font.pointSize() * 2);
        // The doubled-font style is registered under its name, so applyStyle can find it.
        Testilo::instance().setStyle(big);
        QPointer<Tbrw2007> w = open();
        w->applyStyle(big.name);
        QHeaderView *header = w->grid()->horizontalHeader();
        for (int c = 0; c < header->count(); ++c) {
            // Each section is at least as wide as its title needs and as the widest value the view
            // measures for that column.
            QVERIFY2(header->sectionSize(c) >= header->sectionSizeHint(c), qPrintable(QString::number(c)));
            QVERIFY2(header->sectionSize(c) >= static_cast<QAbstractItemView *>(w->grid())->sizeHintForColumn(c), qPrintable(QString::number(c)));
        }
        w->close();
        Testilo::instance() = styles;
    }

    void clickingTheSplitterHandleHidesAndShowsThePanel()
    {
        QPointer<Tbrw2007> w = open();
        QSplitter *splitter = w->findChild<QSplitter *>();
        QVERIFY(w->leftPanel()->isVisible());
        // Qt always hides a splitter's handle 0, so handle 1 is the one between the left panel and
        // the rest; each click toggles the panel.
        QSplitterHandle *handle = splitter->handle(1);
        QTest::mouseClick(handle, Qt::LeftButton);
        QVERIFY(!w->leftPanel()->isVisible());
        QTest::mouseClick(handle, Qt::LeftButton);
        QVERIFY(w->leftPanel()->isVisible());
        w->close();
    }

private:
    // Same work folder and window name as colourList, so the tests read the files the window
    // itself wrote.
    WindowLayoutFiles files() const { return WindowLayoutFiles(m_work->path(), QStringLiteral("brwcolores")); }

    // Opens a window on the test's module and folders and records it in m_windows, so cleanup
    // deletes it if the test fails before closing it.
    QPointer<Tbrw2007> open(bool selection = false, const ListWindowDef &def = colourList(), QWidget *opener = nullptr)
    {
        ListWindowContext context;
        context.module = m_module.get();
        context.workFolder = m_work->path();
        context.programFolder = m_env->home();
        auto *w = new Tbrw2007(def, context, selection, opener);
        m_windows.append(w);
        w->show();
        return w;
    }
    static void focusRow(Tbrw2007 &w, int row)
    {
        // The index is taken from the grid's model, which in simple mode is the shown, sorted or
        // grouped one, not the table model.
        w.grid()->setCurrentIndex(w.grid()->model()->index(row, 0));
    }
    static double codeAt(Tbrw2007 &w, int row)
    {
        // Reads the window's table model, whose rows follow the search and order but not a grid
        // sort; RawValueRole gives the stored number.
        return w.model().data(w.model().index(row, 0), TableModel::RawValueRole).toDouble();
    }
    static QString nameAt(Tbrw2007 &w, int row)
    {
        return w.model().data(w.model().index(row, 1)).toString();
    }
    static QStringList titles(const QAbstractItemModel &model)
    {
        QStringList out;
        for (int c = 0; c < model.columnCount(); ++c)
            out.append(model.headerData(c, Qt::Horizontal).toString());
        return out;
    }
    static QStringList items(const QComboBox &box)
    {
        QStringList out;
        for (int i = 0; i < box.count(); ++i)
            out.append(box.itemText(i));
        return out;
    }
    // The first line of the CSV export of what the grid shows.
    QString exportedTitles(Tbrw2007 &w)
    {
        const QString file = QDir(m_work->path()).filePath(QStringLiteral("titulos.csv"));
        GridExporter exporter(*w.grid()->model(), HeaderLayout::visibleColumns(*w.grid()->horizontalHeader()));
        if (!exporter.write(GridExporter::Format::Csv, file))
            return exporter.errorString();
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            return in.errorString();
        // Skips the first three bytes the export writes before the titles, and trimmed drops the
        // line end.
        return QString::fromUtf8(in.readLine().mid(3)).trimmed();
    }
    static QList<double> codes(Tbrw2007 &w)
    {
        QList<double> out;
        // Codes in the table model's row order, so they show the search and order of the window.
        for (int row = 0; row < w.model().rowCount(); ++row)
            out.append(codeAt(w, row));
        return out;
    }

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Tdm1> m_module;
    std::unique_ptr<QTemporaryDir> m_work;
    // Answers questions from a queue and records each one asked; with nothing queued it gives the
    // default button.
    ScriptedPromptService m_prompts;
    PromptService *m_previous = nullptr;
    // QPointer turns null for windows already deleted after closing, so cleanup deletes only those
    // still alive.
    QList<QPointer<Tbrw2007>> m_windows;
};

QTEST_MAIN(TestGridListWindow)
#include "tst_gridlistwindow.moc"
