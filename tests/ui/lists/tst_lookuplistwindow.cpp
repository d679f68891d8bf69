// The lookup list window (Twndbrowers) and the standard list window
// (Tbrwstd) over the clients-patients of a real company, on both engines:
// the search box, the order selector and F5, the navigator, the grid and
// the table following each other, the commands with their question and
// editor, selection mode, and the standard window's own commands.
//
// The table holds 30 clients. Client c is named "Paciente nn" with
// nn = 7c mod 30 and has NIF "Nnn" with nn = 11c mod 30, so the three
// orders (name, code, NIF) all differ and, in the name order, row n holds
// "Paciente n".

#include "database.h"
#include "keyboardfilter.h"
#include "lookupwindowdef.h"
#include "modalrunner.h"
#include "recordnavigator.h"
#include "rowwriter.h"
#include "schemacatalog.h"
#include "scriptedpromptservice.h"
#include "selectionvalues.h"
#include "tablecomponent.h"
#include "tablemodel.h"
#include "tbrw2007.h"
#include "tbrwstd.h"
#include "tdm1.h"
#include "testenvironment.h"
#include "transaction.h"
#include "twndbrowers.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace molvar;

namespace {

// The number of clients. Since 7 and 11 share no factor with 30, the name and NIF formulas give
// the 30 clients 30 different two-digit numbers, 00 to 29.
constexpr int Clients = 30;

// Name of client `code`, padded to two digits so that names sort by their number. Code 5 gives 35
// mod 30 = 5, "Paciente 05"; code 30 gives 210 mod 30 = 0, "Paciente 00".
QString nameOf(int code)
{
    return QStringLiteral("Paciente %1").arg((7 * code) % Clients, 2, 10, QLatin1Char('0'));
}

// NIF of client `code`, padded the same way. Code 10 gives 110 mod 30 = 20, "N20"; code 5 gives 55
// mod 30 = 25, "N25".
QString nifOf(int code)
{
    return QStringLiteral("N%1").arg((11 * code) % Clients, 2, 10, QLatin1Char('0'));
}

// The name held by row `row` of the name order.
QString nameAtRow(int row)
{
    // This holds only because every name is zero-padded: "Paciente 05" sorts before "Paciente 10",
    // so a name's place in the name order equals its number.
    return QStringLiteral("Paciente %1").arg(row, 2, 10, QLatin1Char('0'));
}

// Field names of the clients table, used by the declared columns, the orders, the selection and
// the tests' locate and read calls.
const QString kName = QStringLiteral("Nombre");
const QString kCode = QStringLiteral("Codigo");

// Declares the lookup window over "clientes": code, name and NIF columns, and three orders. The
// name order is listed first, so a fresh window browses by name with column 1 highlighted.
LookupWindowDef clientsWindow()
{
    LookupWindowDef declared;
    declared.kind = QStringLiteral("Tbrwclientes");
    declared.windowName = QStringLiteral("brwclientes");
    declared.caption = QStringLiteral("Clientes-pacientes");
    declared.component = QStringLiteral("clientes");
    declared.columns = {
        {kCode, QStringLiteral("Código"), Qt::AlignRight | Qt::AlignVCenter, GridColumn::Format::Text},
        {kName, QStringLiteral("Nombre"), Qt::AlignLeft | Qt::AlignVCenter, GridColumn::Format::Text},
        {QStringLiteral("Nif"), QStringLiteral("NIF"), Qt::AlignLeft | Qt::AlignVCenter, GridColumn::Format::Text},
    };
    // Each order gives a selector title, an index name (empty for the code order), no order
    // fields, and the field of the column whose title is highlighted while the order is selected.
    declared.orders = {
        {QStringLiteral("Nombre"), QStringLiteral("NOM"), {}, kName},
        {QStringLiteral("Código"), {}, {}, kCode},
        {QStringLiteral("NIF"), QStringLiteral("nifcli"), {}, QStringLiteral("Nif")},
    };
    // In selection mode the chosen record hands back its code as the number and its name as the
    // name of the client-patient selection.
    declared.selection = ListSelection{SelectionValues::Kind::ClientPatient, kCode, kName};
    return declared;
}

// An editor for the tests: a plain dialog; the modal runner's hook plays
// the user.
LookupWindowDef withEditor(LookupWindowDef declared, int *opened = nullptr)
{
    // The editor factory bumps `opened` when one is given, so tests can see whether a command
    // reached the editor.
    declared.editor = [opened](TableComponent &, QWidget *parent) {
        if (opened)
            ++*opened;
        return new QDialog(parent);
    };
    // A new record is appended and given code 100 before the editor runs, which is why the added
    // records in the editor tests report code 100.
    declared.prepareNew = [](TableComponent &t) {
        t.append();
        t.setValue(kCode, 100);
    };
    return declared;
}

} // namespace

// Each slot works on one window over a freshly created company. init and cleanup rebuild the data
// and restore the shared singletons around every test, so no state carries from one test to the
// next.
class TestLookupListWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Builds a company, writes the 30 clients in one transaction, puts the scripted prompt service
    // in place of the current one, and clears any earlier selection.
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_env->createCompany();
        m_module = m_env->companyModule();
        {
            Transaction tx(m_module->database());
            RowWriter w(m_module->database(), *SchemaCatalog::instance().table(QStringLiteral("clientes")));
            for (int code = 1; code <= Clients; ++code)
                w.insert({code, nameOf(code), QString(), nifOf(code)});
            tx.commit();
        }
        // setInstance returns the service it replaces, which is kept so cleanup can put it back.
        m_previousPrompts = PromptService::setInstance(&m_prompts);
        SelectionValues::instance().clearAll();
    }
    // Undoes init. The window is deleted only if it still exists: the QPointer is null once the
    // window has closed itself, and deleting null does nothing. The modal hook and prompt service
    // are then restored, and the module goes before the environment it came from.
    void cleanup()
    {
        delete m_window.data();
        ModalRunner::setHook({});
        PromptService::setInstance(m_previousPrompts);
        m_prompts.clear();
        m_module.reset();
        m_env.reset();
    }

    void controlsCarryTheirTexts_data()
    {
        QTest::addColumn<bool>("standard");
        QTest::addColumn<bool>("editor");
        // Three rows: the lookup window with and without an editor, and the standard window with
        // one.
        QTest::newRow("lookup with editor") << false << true;
        QTest::newRow("lookup without editor") << false << false;
        QTest::newRow("standard with editor") << true << true;
    }
    void controlsCarryTheirTexts()
    {
        QFETCH(bool, standard);
        QFETCH(bool, editor);
        // open also shows and activates the window; `standard` picks Tbrwstd.
        Twndbrowers *w = open(editor ? withEditor(clientsWindow()) : clientsWindow(), false, standard);
        QCOMPARE(w->objectName(), QStringLiteral("Tbrwclientes"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Clientes-pacientes"));
        QCOMPARE(w->toolBar()->windowTitle(), QStringLiteral("Herramientas"));
        QCOMPARE(w->searchBox()->placeholderText(), QStringLiteral("Buscar..."));
        QCOMPARE(w->searchBox()->toolTip(), QStringLiteral("Buscar..."));
        QCOMPARE(w->orderSelector()->toolTip(), QStringLiteral("Selector de indices de busqueda"));
        QStringList orders;
        for (int i = 0; i < w->orderSelector()->count(); ++i)
            orders.append(w->orderSelector()->itemText(i));
        QCOMPARE(orders, (QStringList{QStringLiteral("Nombre"), QStringLiteral("Código"), QStringLiteral("NIF")}));

        const QStringList commands{QStringLiteral("Nuevo"), QStringLiteral("Editar"), QStringLiteral("Suprimir"),
                                   QStringLiteral("Salir")};
        // Toolbar and context menu must list the same four commands. Without an editor only
        // "Suprimir" and "Salir" are enabled.
        QStringList toolbar, menu, enabled;
        for (QAction *a : w->toolBar()->actions())
            toolbar.append(a->text());
        for (QAction *a : w->grid()->actions()) {
            menu.append(a->text());
            if (a->isEnabled())
                enabled.append(a->text());
        }
        QCOMPARE(toolbar, commands);
        // The grid's context menu is built from its own actions, so the commands read from
        // grid()->actions() are the menu's entries.
        QCOMPARE(w->grid()->contextMenuPolicy(), Qt::ActionsContextMenu);
        QCOMPARE(menu, commands);
        QCOMPARE(enabled, editor ? commands : QStringList({QStringLiteral("Suprimir"), QStringLiteral("Salir")}));

        QStringList hints;
        // The navigator's buttons are read in child order, which gives the order of the eight
        // hints below.
        for (QToolButton *b : w->navigator()->findChildren<QToolButton *>())
            hints.append(b->toolTip());
        QCOMPARE(hints, (QStringList{QStringLiteral("Primero"), QStringLiteral("Diez atrás"),
                                     QStringLiteral("Anterior"), QStringLiteral("Siguiente"),
                                     QStringLiteral("Diez adelante"), QStringLiteral("Último"),
                                     QStringLiteral("Marcar"), QStringLiteral("Ir a la marca")}));

        // The grid selects whole rows, cannot be edited in place, and its first column is titled
        // "Código".
        QCOMPARE(w->grid()->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(w->grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(w->grid()->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
        QCOMPARE(w->grid()->horizontalHeader()->model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("Código"));
    }

    // Each text is typed key by key into the box; the component and the grid
    // end on the same record.
    void searchFindsTheNearestRecordAsYouType_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("row");
        // "Paciente 1" is a prefix; the nearest name at or after it is "Paciente 10", at row 10.
        QTest::newRow("name, prefix of a longer name") << 0 << QStringLiteral("Paciente 1") << nameAtRow(10) << 10;
        // "Paciente 15x" sorts after "Paciente 15" and before "Paciente 16", so the next name, row
        // 16, is found.
        QTest::newRow("name, between two names") << 0 << QStringLiteral("Paciente 15x") << nameAtRow(16) << 16;
        QTest::newRow("name, exact") << 0 << QStringLiteral("Paciente 23") << nameAtRow(23) << 23;
        // "Z" sorts after every "Paciente" name, so the search settles on the last row, 29.
        QTest::newRow("name, after every name: the last") << 0 << QStringLiteral("Z") << nameAtRow(29) << 29;
        // In the code order row = code − 1, so client 12 is at row 11.
        QTest::newRow("code, exact") << 1 << QStringLiteral("12") << nameOf(12) << 11;
        // 12,5 falls between clients 12 and 13; the next one, client 13, is found at row 12.
        QTest::newRow("code, with decimals: the next") << 1 << QStringLiteral("12,5") << nameOf(13) << 12;
        // The switch to the code order keeps the first name, client 30, current.
        QTest::newRow("code, letters move nothing") << 1 << QStringLiteral("abc") << nameOf(30) << 29;
        // N2 is a prefix of N20 to N29; the first of these, N20, is at row 20 of the NIF order.
        QTest::newRow("NIF") << 2 << QStringLiteral("N2") << nameOf(10) << 20;  // N20 is client 10
    }
    // Four views of one position are compared: the component's record, currentRow, the grid's
    // selected row, and the model's bookmark for that row against the table's own.
    void searchFindsTheNearestRecordAsYouType()
    {
        QFETCH(int, order);
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(int, row);
        Twndbrowers *w = open(clientsWindow());
        w->selectOrder(order);
        QTest::keyClicks(w->searchBox(), text);
        QCOMPARE(w->searchBox()->text(), text);
        QCOMPARE(w->table().asString(kName), name);
        QCOMPARE(w->currentRow(), row);
        QCOMPARE(w->grid()->selectionModel()->selectedRows().value(0).row(), row);
        QCOMPARE(w->model().bookmarkAt(row).rowId, w->table().bookmark().rowId);
    }

    // Typing "Paciente 2" finds "Paciente 20" at row 20. Entering the box with a mouse focus
    // reason empties it and goes back to row 0. Tab then leaves the record found by "Paciente 07".
    void enteringTheSearchBoxEmptiesItAndLeavingGoesToTheGrid()
    {
        Twndbrowers *w = open(clientsWindow());
        QTest::keyClicks(w->searchBox(), QStringLiteral("Paciente 2"));
        QCOMPARE(w->currentRow(), 20);
        // Focus is moved to the grid first, so that putting it back on the box is a real entry.
        w->grid()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), w->grid());

        w->searchBox()->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), w->searchBox());
        QCOMPARE(w->searchBox()->text(), QString());
        QCOMPARE(w->currentRow(), 0);

        QTest::keyClicks(w->searchBox(), QStringLiteral("Paciente 07"));
        QTest::keyClick(w->searchBox(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), w->grid());
        QCOMPARE(w->table().asString(kName), nameAtRow(7));
        QCOMPARE(w->currentRow(), 7);
    }

    // Client 5 ("Paciente 05", NIF "N25") stays current through the switch.
    void orderSelectorSwitchesTheOrderAndItsTitle_data()
    {
        QTest::addColumn<bool>("standard");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("index");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<int>("highlighted");
        QTest::addColumn<int>("row");
        // Client 5 sits at row 4 in the code order (code − 1), with column 0 highlighted. In the
        // NIF order, "N25" sits at row 25 with column 2 highlighted.
        QTest::newRow("lookup, code") << false << 1 << QString() << QStringList() << 0 << 4;
        QTest::newRow("lookup, NIF") << false << 2 << QStringLiteral("nifcli") << QStringList() << 2 << 25;
        QTest::newRow("standard, code") << true << 1 << QString() << QStringList() << 0 << 4;
        QTest::newRow("standard, NIF") << true << 2 << QStringLiteral("nifcli") << QStringList() << 2 << 25;
    }
    void orderSelectorSwitchesTheOrderAndItsTitle()
    {
        QFETCH(bool, standard);
        QFETCH(int, entry);
        QFETCH(QString, index);
        QFETCH(QStringList, fields);
        QFETCH(int, highlighted);
        QFETCH(int, row);
        Twndbrowers *w = open(clientsWindow(), false, standard);
        // A fresh window is in the name order with the name column, 1, highlighted.
        QCOMPARE(w->highlightedColumn(), 1);
        // The record is moved through the component and then shown, so the switch starts from
        // client 5.
        QVERIFY(w->table().locate({kCode}, {5}));
        w->showCurrentRecord();

        w->orderSelector()->setCurrentIndex(entry);
        QCOMPARE(w->currentOrder(), entry);
        QCOMPARE(w->table().indexName(), index);
        QCOMPARE(w->table().orderFields(), fields);
        // The switch keeps client 5 current; only its row changes.
        QCOMPARE(w->table().asFloat(kCode), 5.0);
        QCOMPARE(w->currentRow(), row);
        QCOMPARE(w->highlightedColumn(), highlighted);
        for (int column = 0; column < 3; ++column) {
            // Only the highlighted title is yellow; the other titles stay light grey, 0xF0F0F0.
            QCOMPARE(w->titleColor(column), column == highlighted ? QColor(Qt::yellow) : QColor(0xF0, 0xF0, 0xF0));
        }
        // After the switch the focus ends in the search box.
        QTRY_COMPARE(QApplication::focusWidget(), w->searchBox());
    }

    void f5SelectsTheNextOrderAndEmptiesTheSearchBox()
    {
        Twndbrowers *w = open(clientsWindow());
        // F5 steps to the next order and wraps round. From order 0 the presses give 1, 2, 0, 1,
        // and the highlighted column follows each order's column: code 0, NIF 2, name 1.
        const QList<int> entries{1, 2, 0, 1};
        const QList<int> highlighted{0, 2, 1, 0};
        for (int i = 0; i < entries.size(); ++i) {
            // A "1" is typed each time so that F5's emptying of the box can be seen.
            QTest::keyClicks(w->searchBox(), QStringLiteral("1"));
            QVERIFY(!w->searchBox()->text().isEmpty());
            // From the grid and from the search box alike.
            QTest::keyClick(i % 2 ? w->searchBox() : static_cast<QWidget *>(w->grid()), Qt::Key_F5);
            QCOMPARE(w->currentOrder(), entries.at(i));
            QCOMPARE(w->highlightedColumn(), highlighted.at(i));
            QCOMPARE(w->searchBox()->text(), QString());
        }
    }

    // Steps are navigator hints, or "↓" for the Down key in the grid.
    void navigatorAndGridMoveTheTableTogether_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("row");
        const QString ten = QStringLiteral("Diez adelante");
        const QString tenBack = QStringLiteral("Diez atrás");
        const QString down = QStringLiteral("↓");
        // From row 0, one jump of ten reaches row 10.
        QTest::newRow("ten forward") << QStringList{ten} << 10;
        // The jumps go 0 → 10 → 20; the third would pass row 29, so it stops there.
        QTest::newRow("ten forward stops at the last") << QStringList{ten, ten, ten} << 29;
        // "Último" reaches row 29; ten back lands on row 19.
        QTest::newRow("ten back from the last") << QStringList{QStringLiteral("Último"), tenBack} << 19;
        // Ten forward reaches 10, previous 9; ten back would reach −1, so it stops at 0.
        QTest::newRow("ten back stops at the first") << QStringList{ten, QStringLiteral("Anterior"), tenBack} << 0;
        QTest::newRow("next and previous") << QStringList{QStringLiteral("Siguiente"), QStringLiteral("Siguiente"),
                                                          QStringLiteral("Anterior")} << 1;
        QTest::newRow("first") << QStringList{ten, QStringLiteral("Primero")} << 0;
        // Ten forward to 10, next to 11, mark there, last to 29, then back to the mark at 11.
        QTest::newRow("back to the mark")
            << QStringList{ten, QStringLiteral("Siguiente"), QStringLiteral("Marcar"), QStringLiteral("Último"),
                           QStringLiteral("Ir a la marca")} << 11;
        QTest::newRow("grid keys move the table") << QStringList{down, down, down} << 3;
        // Two Down keys in the grid take the table to row 2, so the navigator's jump starts there
        // and ends at 12.
        QTest::newRow("navigator after the grid") << QStringList{down, down, ten} << 12;
    }
    void navigatorAndGridMoveTheTableTogether()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, row);
        Twndbrowers *w = open(clientsWindow());
        for (const QString &step : std::as_const(steps)) {
            if (step == QStringLiteral("↓")) {
                QTest::keyClick(w->grid(), Qt::Key_Down);
            } else {
                // button(step) finds a button by its hint. QVERIFY2 names a hint that was not
                // found, and each button must be enabled before it is clicked.
                QToolButton *button = w->navigator()->button(step);
                QVERIFY2(button, qPrintable(step));
                QVERIFY(button->isEnabled());
                QTest::mouseClick(button, Qt::LeftButton);
            }
        }
        QCOMPARE(w->table().asString(kName), nameAtRow(row));
        QCOMPARE(w->currentRow(), row);
    }

    void aMarkIsForgottenWhenTheOrderChanges()
    {
        // A mark set at row 10 is cleared by an order switch: its button is disabled and gotoMark
        // returns false.
        Twndbrowers *w = open(clientsWindow());
        w->navigator()->tenForward();
        w->navigator()->setMark();
        QVERIFY(w->navigator()->button(QStringLiteral("Ir a la marca"))->isEnabled());
        w->selectOrder(1);
        QVERIFY(!w->navigator()->button(QStringLiteral("Ir a la marca"))->isEnabled());
        QVERIFY(!w->navigator()->gotoMark());
    }

    // The window starts on client 5 ("Paciente 05", row 5) or on the last
    // client ("Paciente 29"). "how": the "Suprimir" action or the "-" key.
    void deleteAsksAndDeletesOnYes_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("startCode");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("lockedElsewhere");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<QString>("current");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("message");
        const QString action = QStringLiteral("Suprimir");
        const QString key = QStringLiteral("-");
        const int lastCode = 17;  // 7 * 17 mod 30 = 29
        // No answer is queued in the Enter row. The expected result is the record kept, in line
        // with the question's default button, No, checked below.
        QTest::newRow("Enter keeps the record") << action << 5 << QString() << false << false << nameAtRow(5) << 5
                                                << QString();
        QTest::newRow("No keeps the record") << key << 5 << QStringLiteral("No") << false << false << nameAtRow(5) << 5
                                             << QString();
        // Once row 5 is deleted, "Paciente 06" moves up into row 5 and becomes current.
        QTest::newRow("Yes deletes, the next is current") << action << 5 << QStringLiteral("Sí") << false << true
                                                          << nameAtRow(6) << 5 << QString();
        QTest::newRow("minus key, Yes deletes") << key << 5 << QStringLiteral("Sí") << false << true << nameAtRow(6)
                                                << 5 << QString();
        // Client 17 holds "Paciente 29", the last row. With nothing after it, "Paciente 28" at row
        // 28 becomes current.
        QTest::newRow("Yes on the last, the previous is current")
            << action << lastCode << QStringLiteral("Sí") << false << true << nameAtRow(28) << 28 << QString();
        // Another session holds the record in edit. Yes is answered, but the record stays, and a
        // second prompt carries the error.
        QTest::newRow("locked by another session")
            << action << 5 << QStringLiteral("Sí") << true << false << nameAtRow(5) << 5
            << QStringLiteral("Error|Registro bloqueado por otro usuario.");
    }
    void deleteAsksAndDeletesOnYes()
    {
        QFETCH(QString, how);
        QFETCH(int, startCode);
        QFETCH(QString, answer);
        QFETCH(bool, lockedElsewhere);
        QFETCH(bool, deleted);
        QFETCH(QString, current);
        QFETCH(int, row);
        QFETCH(QString, message);

        std::unique_ptr<Database> other;
        std::unique_ptr<TableComponent> otherClients;
        // A second connection to the company opens its own clients component and puts the starting
        // client in edit.
        if (lockedElsewhere) {
            other = m_env->openCompany();
            otherClients = std::make_unique<TableComponent>(*other, QStringLiteral("clientes"));
            otherClients->open();
            QVERIFY(otherClients->findKey({startCode}));
            otherClients->edit();
        }

        LookupWindowDef declared = clientsWindow();
        // onShow places the window's component on the starting client when the window is shown.
        declared.onShow = [startCode](TableComponent &t) { t.locate({kCode}, {startCode}); };
        Twndbrowers *w = open(declared);
        // Only a Yes or a No is queued; an empty answer leaves the queue empty.
        if (!answer.isEmpty())
            m_prompts.queueAnswer(answer == QStringLiteral("Sí") ? PromptService::Answer::Yes
                                                                 : PromptService::Answer::No);
        if (how == QStringLiteral("-"))
            QTest::keyClick(w->grid(), Qt::Key_Minus);
        else
            w->action(how)->trigger();

        // Every queued answer was used, and in every row the first prompt is the confirmation
        // question.
        QCOMPARE(m_prompts.pendingAnswers(), 0);
        const ScriptedPromptService::Prompt &question = m_prompts.prompts().value(0);
        QCOMPARE(question.kind, ScriptedPromptService::Kind::Question);
        QCOMPARE(question.caption, QStringLiteral("Atención"));
        QCOMPARE(question.text, QStringLiteral("¿Seguro que quiere borrar el registro?"));
        QCOMPARE(question.buttons, PromptService::Buttons::YesNo);
        QCOMPARE(question.defaultButton, PromptService::Answer::No);
        // Without an expected message, the question is the only prompt. Otherwise the second
        // prompt is compared as its caption and text joined by "|".
        if (message.isEmpty()) {
            QCOMPARE(m_prompts.prompts().size(), 1);
        } else {
            QCOMPARE(m_prompts.prompts().size(), 2);
            QCOMPARE(m_prompts.last().caption + QLatin1Char('|') + m_prompts.last().text, message);
        }

        // A separate component over the same database is opened afresh to see whether the row
        // still exists. The row is found exactly when it was not deleted.
        TableComponent check(m_module->database(), QStringLiteral("clientes"));
        check.open();
        QCOMPARE(check.findKey({startCode}), !deleted);
        QCOMPARE(w->table().asString(kName), current);
        QCOMPARE(w->currentRow(), row);
        // The grid's bookmark at the current row matches the table's, so grid and component stayed
        // together after the command.
        QCOMPARE(w->model().bookmarkAt(row).rowId, w->table().bookmark().rowId);
    }

    // On an empty table no command finds a record: no question, no editor,
    // nothing chosen and the window stays open.
    void commandsDoNothingOnAnEmptyTable_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("Suprimir") << QStringLiteral("Suprimir");
        QTest::newRow("Editar") << QStringLiteral("Editar");
        QTest::newRow("minus key") << QStringLiteral("-");
        QTest::newRow("Enter") << QStringLiteral("Enter");
        QTest::newRow("Enter in selection mode") << QStringLiteral("choose");
    }
    void commandsDoNothingOnAnEmptyTable()
    {
        QFETCH(QString, command);
        {
            // Every client is deleted before the window opens, so it opens on an empty table.
            Transaction tx(m_module->database());
            m_module->database().exec(QStringLiteral("DELETE FROM clientes"));
            tx.commit();
        }
        int opened = 0;
        // The "choose" row opens in selection mode; every row counts editor openings.
        Twndbrowers *w = open(withEditor(clientsWindow(), &opened), command == QStringLiteral("choose"));
        // An empty table has no current row, reported as −1.
        QCOMPARE(w->currentRow(), -1);
        if (command == QStringLiteral("-"))
            QTest::keyClick(w->grid(), Qt::Key_Minus);
        else if (command == QStringLiteral("Enter") || command == QStringLiteral("choose"))
            QTest::keyClick(w->grid(), Qt::Key_Return);
        else
            w->action(command)->trigger();
        QVERIFY(m_prompts.prompts().isEmpty());
        QCOMPARE(opened, 0);
        QVERIFY(!SelectionValues::instance().isChosen(SelectionValues::Kind::ClientPatient));
        // m_window is still set, so the window was not destroyed.
        QVERIFY(m_window);
        QVERIFY(w->isVisible());
    }

    // The editor's user types a name and accepts. The window starts on
    // client 5 ("Paciente 05", row 5); a new record gets code 100.
    void editorRunsAndTheGridShowsTheResult_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<double>("code");
        QTest::addColumn<int>("row");
        // The window starts on client 5. "Paciente 15b" sorts between 15 and 16, so the added
        // record, code 100, lands at row 16 of 31.
        QTest::newRow("plus key adds") << QStringLiteral("+") << QStringLiteral("Paciente 15b") << true << 100.0 << 16;
        // "Aaron" sorts before every "Paciente" name, so it takes row 0.
        QTest::newRow("Nuevo adds") << QStringLiteral("Nuevo") << QStringLiteral("Aaron") << true << 100.0 << 0;
        // Renaming client 5 to "Zamora" moves it to the end. There are still 30 rows, so it lands
        // at row 29.
        QTest::newRow("Enter edits") << QStringLiteral("Enter") << QStringLiteral("Zamora") << true << 5.0 << 29;
        // Renaming client 5 takes it out of row 5, so rows 6 to 15 move up one. "Paciente 15b"
        // then follows "Paciente 15", now at row 14, and lands at row 15.
        QTest::newRow("Editar edits") << QStringLiteral("Editar") << QStringLiteral("Paciente 15b") << true << 5.0
                                      << 15;
        QTest::newRow("double click edits") << QStringLiteral("double click") << QStringLiteral("Aaron") << true
                                            << 5.0 << 0;
        // The hook sets the name but returns Rejected without posting. The window cancels the
        // edit, so client 5 keeps its name at row 5 and the table is back in browse.
        QTest::newRow("an editor left open is cancelled") << QStringLiteral("Editar") << QStringLiteral("Zamora")
                                                          << false << 5.0 << 5;
    }
    void editorRunsAndTheGridShowsTheResult()
    {
        QFETCH(QString, how);
        QFETCH(QString, name);
        QFETCH(bool, accept);
        QFETCH(double, code);
        QFETCH(int, row);
        int opened = 0;
        LookupWindowDef declared = withEditor(clientsWindow(), &opened);
        declared.onShow = [](TableComponent &t) { t.locate({kCode}, {5}); };
        Twndbrowers *w = open(declared);
        // The hook plays the user for every modal dialog; dialogs not parented to this window are
        // rejected untouched.
        ModalRunner::setHook([w, name, accept](QDialog &dialog) {
            if (dialog.parentWidget() != w)
                return int(QDialog::Rejected);
            w->table().setValue(kName, name);
            if (!accept)
                return int(QDialog::Rejected);  // neither posted nor cancelled
            w->table().post();
            return int(QDialog::Accepted);
        });

        if (how == QStringLiteral("+")) {
            // The plus key is sent with the keypad modifier.
            QTest::keyClick(w->grid(), Qt::Key_Plus, Qt::KeypadModifier);
        } else if (how == QStringLiteral("Enter")) {
            QTest::keyClick(w->grid(), Qt::Key_Return);
        } else if (how == QStringLiteral("double click")) {
            // Client 5 is at row 5 of the name order.
            doubleClick(w, 5);
        } else {
            w->action(how)->trigger();
        }

        // Each way reaches the editor exactly once.
        QCOMPARE(opened, 1);
        QCOMPARE(w->table().state(), TableComponent::State::Browse);
        QCOMPARE(w->table().asFloat(kCode), code);
        QCOMPARE(w->table().asString(kName), accept ? name : nameOf(5));
        QCOMPARE(w->currentRow(), row);
        // The model's name cell at the expected row agrees with the component, so the grid was
        // read again after the editor closed.
        QCOMPARE(w->model().data(w->model().index(row, 1)).toString(), w->table().asString(kName));
    }

    // "how": Enter in the grid, a double click, or "Salir". The user first
    // searches "Paciente 12" (client 6).
    void selectionModeHandsTheChosenClientBack_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<double>("code");
        QTest::addColumn<QString>("name");
        // "Paciente 12" is client 6: 7 × 6 = 42, and 42 mod 30 = 12.
        QTest::newRow("Enter") << QStringLiteral("Enter") << 6.0 << nameAtRow(12);
        QTest::newRow("double click") << QStringLiteral("double click") << 6.0 << nameAtRow(12);
        // Leaving without a choice hands back 0 and an empty name.
        QTest::newRow("Salir chooses nothing") << QStringLiteral("Salir") << 0.0 << QString();
    }
    void selectionModeHandsTheChosenClientBack()
    {
        QFETCH(QString, how);
        QFETCH(double, code);
        QFETCH(QString, name);
        SelectionValues &values = SelectionValues::instance();
        // The flag is set and then taken. takeSelectionFlag passes true to the window and clears
        // the flag, as the check below shows.
        values.setSelectionFlag();
        auto *w = new Twndbrowers(clientsWindow(), context(), values.takeSelectionFlag());
        m_window = w;
        QVERIFY(w->isSelectionMode());
        QVERIFY(!(w->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!values.selectionFlag());

        // A zero-delay timer runs only once exec's event loop has started, so the window is
        // already shown and modal when the user is played.
        QTimer::singleShot(0, w, [w, how] {
            QVERIFY(w->isVisible());
            QCOMPARE(w->windowModality(), Qt::ApplicationModal);
            QTest::keyClicks(w->searchBox(), QStringLiteral("Paciente 12"));
            if (how == QStringLiteral("Enter")) {
                QTest::keyClick(w->grid(), Qt::Key_Enter, Qt::KeypadModifier);
            } else if (how == QStringLiteral("double click")) {
                doubleClick(w, w->currentRow());
            } else {
                w->action(how)->trigger();
            }
        });
        // Should the window fail to close, the test still ends.
        QTimer::singleShot(5000, w, [w] { w->close(); });
        // exec blocks until the window closes; afterwards the window goes away, which QTRY waits
        // for through m_window.
        w->exec();

        QCOMPARE(values.number(SelectionValues::Kind::ClientPatient), code);
        QCOMPARE(values.name(SelectionValues::Kind::ClientPatient), name);
        QTRY_VERIFY(!m_window);
    }

    // Enter in the search box, with the program's keyboard rules on, goes
    // to the record found as the text was typed: the grid takes the focus
    // there; nothing is chosen or edited, and the window stays.
    void enterInTheSearchBoxGoesToTheRecordFound_data()
    {
        QTest::addColumn<bool>("selection");
        QTest::newRow("list") << false;
        QTest::newRow("selection mode") << true;
    }
    void enterInTheSearchBoxGoesToTheRecordFound()
    {
        QFETCH(bool, selection);
        // The filter is on only around the typing and the Enter, and it is removed before the
        // checks.
        KeyboardFilter keys;
        qApp->installEventFilter(&keys);
        int opened = 0;
        Twndbrowers *w = open(withEditor(clientsWindow(), &opened), selection);
        w->searchBox()->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(w->searchBox(), QStringLiteral("Paciente 12"));
        QTest::keyClick(w->searchBox(), Qt::Key_Return);
        qApp->removeEventFilter(&keys);
        QTRY_COMPARE(QApplication::focusWidget(), w->grid());
        QVERIFY(w->isVisible());
        QCOMPARE(opened, 0);
        QVERIFY(!SelectionValues::instance().isChosen(SelectionValues::Kind::ClientPatient));
        // "Paciente 12" holds row 12 of the name order.
        QCOMPARE(w->currentRow(), 12);
        QCOMPARE(w->table().asString(kName), nameAtRow(12));
    }

    // A selection window opens centred on the screen, whole, whatever its
    // opener's place and its own size, without a minimise box.
    void selectionWindowIsCentredOnTheScreen()
    {
        // The opener sits at the screen's top-left corner, so a window centred on its opener would
        // not be centred on the screen.
        QWidget opener;
        opener.setGeometry(0, 0, 200, 150);
        opener.show();
        // Parented to the opener and opened in selection mode, the window must still be a
        // top-level window.
        auto *w = new Twndbrowers(clientsWindow(), context(), true, &opener);
        m_window = w;
        w->resize(3000, 2000);  // larger than any screen: it is fitted
        w->show();
        QVERIFY(w->isWindow());
        QVERIFY(w->windowFlags().testFlag(Qt::CustomizeWindowHint));
        QVERIFY(!w->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        // The whole frame lies inside the available screen area. The window's centre is within 20
        // pixels across and 30 down of the area's centre.
        const QRect area = opener.screen()->availableGeometry();
        QVERIFY(area.contains(w->frameGeometry()));
        const QPoint off = w->geometry().center() - area.center();
        QVERIFY2(qAbs(off.x()) <= 20 && qAbs(off.y()) <= 30,
                 qPrintable(QStringLiteral("%1,%2 off the centre").arg(off.x()).arg(off.y())));
        w->close();
    }

    // Columns declared with the field's name as title show the field's
    // title, a lookup's too, and are wide enough for it and for the values
    // of the rows: a clinic's long name, from the lookup. An order declared
    // without a title is named after its column.
    void titlesAndWidthsOfUndeclaredColumns()
    {
        // A clinic with a long name is stored as code 1 in "dentistas". Client 1 is then linked to
        // it and given a long company name, so both a lookup value and a long field value reach
        // the grid.
        TableComponent clinics(m_module->database(), QStringLiteral("dentistas"));
        clinics.open();
        clinics.append();
        clinics.setValue(kCode, 1);
        clinics.setValue(kName, QStringLiteral("Clínica Dental Hermanos Fernández Vega"));
        clinics.post();
        // The module's own clients component is edited, not a new one.
        TableComponent &clients = m_module->component(QStringLiteral("clientes"));
        QVERIFY(clients.findKey({1}));
        clients.edit();
        clients.setValue(QStringLiteral("Clinica"), 1);
        clients.setValue(QStringLiteral("Razonsoc"), QStringLiteral("Laboratorio Dental del Norte SL"));
        clients.post();

        LookupWindowDef declared = clientsWindow();
        // Code and Razonsoc are titled with their field names, nclinic has no title, and only NIF
        // keeps a declared title. The expected headers show the fields' titles in place of the
        // first three.
        declared.columns = {
            {kCode, kCode, Qt::AlignRight | Qt::AlignVCenter, GridColumn::Format::Text},
            {QStringLiteral("Razonsoc"), QStringLiteral("Razonsoc"), Qt::AlignLeft | Qt::AlignVCenter, GridColumn::Format::Text},
            {QStringLiteral("nclinic"), QString(), Qt::AlignLeft | Qt::AlignVCenter, GridColumn::Format::Text},
            {QStringLiteral("Nif"), QStringLiteral("NIF"), Qt::AlignLeft | Qt::AlignVCenter, GridColumn::Format::Text},
        };
        // Once its title is cleared, the NIF order is listed under its column field's title,
        // "CIF/DNI".
        declared.orders[2].title.clear();  // the NIF order
        Twndbrowers *w = open(declared);
        QCOMPARE(w->orderSelector()->itemText(2), QStringLiteral("CIF/DNI"));
        QHeaderView *header = w->grid()->horizontalHeader();
        QStringList titles;
        for (int c = 0; c < header->count(); ++c)
            titles.append(header->model()->headerData(c, Qt::Horizontal).toString());
        QCOMPARE(titles, (QStringList{QStringLiteral("Código"), QStringLiteral("Razón social"),
                                      QStringLiteral("Clínica"), QStringLiteral("NIF")}));
        // The last column stretches to the window's edge.
        for (int c = 0; c < header->count() - 1; ++c) {
            // Every column but the last is at least as wide as its title's hint and its widest
            // cell's hint.
            QVERIFY2(header->sectionSize(c) >= header->sectionSizeHint(c), qPrintable(titles.at(c)));
            QVERIFY2(header->sectionSize(c) >= static_cast<QAbstractItemView *>(w->grid())->sizeHintForColumn(c),
                     qPrintable(titles.at(c)));
        }
    }

    void escapeClosesTheStandardWindow()
    {
        // Escape in the standard window's grid closes it; m_window becomes null once it is
        // deleted.
        Twndbrowers *w = open(clientsWindow(), false, true);
        QTest::keyClick(w->grid(), Qt::Key_Escape);
        QTRY_VERIFY(!m_window);
    }

    // Each command of the standard window runs the window's own command over
    // the current record (client 5); "Salir" runs it and closes.
    void standardWindowRunsItsOwnCommands_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("ran");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Nuevo") << QStringLiteral("Nuevo") << QStringLiteral("new") << false;
        QTest::newRow("plus key") << QStringLiteral("+") << QStringLiteral("new") << false;
        QTest::newRow("Editar") << QStringLiteral("Editar") << QStringLiteral("edit") << false;
        QTest::newRow("Enter") << QStringLiteral("Enter") << QStringLiteral("edit") << false;
        QTest::newRow("Suprimir") << QStringLiteral("Suprimir") << QStringLiteral("delete") << false;
        QTest::newRow("minus key") << QStringLiteral("-") << QStringLiteral("delete") << false;
        QTest::newRow("Salir") << QStringLiteral("Salir") << QStringLiteral("quit") << true;
    }
    void standardWindowRunsItsOwnCommands()
    {
        QFETCH(QString, how);
        QFETCH(QString, ran);
        QFETCH(bool, closes);
        QStringList log;
        LookupWindowDef declared = clientsWindow();
        declared.onShow = [](TableComponent &t) { t.locate({kCode}, {5}); };
        // Builds one handler per command name. Each handler checks that the window passed in is
        // this one, then logs the name with the current client's name.
        const auto command = [&log](const QString &name) {
            return [&log, name](TableComponent &t, QWidget *window) {
                QCOMPARE(window->objectName(), QStringLiteral("Tbrwclientes"));
                log.append(name + QLatin1Char(' ') + t.asString(kName));
            };
        };
        declared.commands.newRecord = command(QStringLiteral("new"));
        declared.commands.editRecord = command(QStringLiteral("edit"));
        declared.commands.quit = command(QStringLiteral("quit"));
        // Its own deletion: no question, the record goes at once.
        declared.commands.deleteRecord = [&log](TableComponent &t, QWidget *) {
            log.append(QStringLiteral("delete ") + t.asString(kName));
            t.remove();
        };
        Twndbrowers *w = open(declared, false, true);
        // With its own commands declared and no editor, "Nuevo" and "Editar" are still enabled.
        QVERIFY(w->action(QStringLiteral("Nuevo"))->isEnabled());
        QVERIFY(w->action(QStringLiteral("Editar"))->isEnabled());

        if (how == QStringLiteral("+"))
            QTest::keyClick(w->grid(), Qt::Key_Plus);
        else if (how == QStringLiteral("-"))
            QTest::keyClick(w->grid(), Qt::Key_Minus);
        else if (how == QStringLiteral("Enter"))
            QTest::keyClick(w->grid(), Qt::Key_Return);
        else
            w->action(how)->trigger();

        // Exactly one command ran, over client 5 ("Paciente 05"), and no prompt appeared.
        QCOMPARE(log, QStringList{ran + QLatin1Char(' ') + nameAtRow(5)});
        QVERIFY(m_prompts.prompts().isEmpty());
        if (closes) {
            QTRY_VERIFY(!m_window);
            return;
        }
        // The grid was read again: after the deletion it shows the next client.
        const QString shown = ran == QStringLiteral("delete") ? nameAtRow(6) : nameAtRow(5);
        QCOMPARE(w->table().asString(kName), shown);
        // Row 5 stays current; after the deletion it holds "Paciente 06".
        QCOMPARE(w->currentRow(), 5);
        QCOMPARE(w->model().data(w->model().index(5, 1)).toString(), shown);
    }

    // Coming back to the window gives the focus back to the search box
    // without emptying it: the record found stays current and Enter
    // chooses it. Entering the box by the user still empties it.
    void reactivationKeepsTheSearchAndTheRecord()
    {
        // The window opens in selection mode, so the final Enter in the grid chooses the record
        // and closes the window.
        Twndbrowers *w = open(clientsWindow(), true);
        w->searchBox()->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), w->searchBox());
        QTest::keyClicks(w->searchBox(), QStringLiteral("Paciente 2"));
        QCOMPARE(w->currentRow(), 20);

        // Another window takes the activation and then gives it back, without touching the box.
        QWidget other;
        other.resize(200, 100);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTRY_COMPARE(QApplication::focusWidget(), w->searchBox());
        QCOMPARE(w->searchBox()->text(), QStringLiteral("Paciente 2"));
        QCOMPARE(w->currentRow(), 20);
        QCOMPARE(w->table().asString(kName), nameAtRow(20));

        QTest::keyClick(w->searchBox(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), w->grid());
        // Enter in the grid chooses the record found, and the window closes.
        QTest::keyClick(w->grid(), Qt::Key_Return);
        QTRY_VERIFY(!m_window);
        QCOMPARE(SelectionValues::instance().name(SelectionValues::Kind::ClientPatient), nameAtRow(20));
    }

    // Inside the work area, "Salir" (and Escape in the standard window)
    // closes the frame with the window: no empty frame stays behind.
    void quitInsideTheWorkAreaClosesTheFrame_data()
    {
        QTest::addColumn<bool>("standard");
        QTest::addColumn<bool>("escape");
        QTest::newRow("lookup, Salir") << false << false;
        QTest::newRow("standard, Salir") << true << false;
        QTest::newRow("standard, Escape") << true << true;
    }
    void quitInsideTheWorkAreaClosesTheFrame()
    {
        QFETCH(bool, standard);
        QFETCH(bool, escape);
        QMdiArea area;
        area.resize(800, 600);
        // A window of either kind is put in a work-area frame that deletes itself on close; the
        // QPointer on the frame tells when it is gone.
        Twndbrowers *w = standard ? new Tbrwstd(clientsWindow(), context(), false)
                                  : new Twndbrowers(clientsWindow(), context(), false);
        m_window = w;
        QMdiSubWindow *frame = area.addSubWindow(w);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<QMdiSubWindow> watched(frame);
        area.show();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        if (escape)
            QTest::keyClick(w->grid(), Qt::Key_Escape);
        else
            w->action(QStringLiteral("Salir"))->trigger();
        // The frame, the window and the area's subwindow entry are all gone.
        QTRY_VERIFY(!watched);
        QVERIFY(!m_window);
        QVERIFY(area.subWindowList().isEmpty());
    }

    // A grid over the same table as a lookup window keeps its own order
    // whatever order the lookup window chooses, and shows what the lookup
    // window deletes while keeping its focused record.
    void aLookupWindowLeavesAnOpenGridAlone()
    {
        // A plain list window over the same clients, with no orders declared; it lists the clients
        // by code, 1 to 30.
        ListWindowDef grid;
        grid.kind = QStringLiteral("Tbrwcli");
        grid.windowName = QStringLiteral("brwcli");
        grid.caption = QStringLiteral("Pacientes");
        grid.component = QStringLiteral("clientes");
        grid.columns = {{kCode, kCode, Qt::AlignRight | Qt::AlignVCenter, GridColumn::Format::Text},
                        {kName, kName, Qt::AlignLeft | Qt::AlignVCenter, GridColumn::Format::Text}};
        std::unique_ptr<Tbrw2007> list = std::make_unique<Tbrw2007>(grid, context(), false);
        // Closing must not delete this window, since the unique_ptr owns it.
        list->setAttribute(Qt::WA_DeleteOnClose, false);
        list->show();
        // Reads the raw code in column 0 of every row of the list's model.
        const auto gridCodes = [&list] {
            QList<int> codes;
            for (int row = 0; row < list->model().rowCount(); ++row)
                codes.append(list->model().index(row, 0).data(TableModel::RawValueRole).toInt());
            return codes;
        };
        QList<int> all;
        for (int code = 1; code <= Clients; ++code)
            all.append(code);
        QCOMPARE(gridCodes(), all);

        Twndbrowers *w = open(clientsWindow()); // by name
        w->selectOrder(2);                       // by NIF
        // N00 belongs to client 30 (11 × 30 = 330, and 330 mod 30 = 0). The lookup window is on
        // that client, yet after a reload the list keeps its code order.
        QCOMPARE(w->table().asString(QStringLiteral("Nif")), QStringLiteral("N00"));
        list->model().reload();
        QCOMPARE(gridCodes(), all);
        // Row 9 of the code order is client 10.
        list->grid()->setCurrentIndex(list->model().index(9, 0)); // client 10

        // Client 3 goes through the lookup window: the grid reads again
        // by itself and client 10 stays focused.
        w->selectOrder(1); // by code
        // Row 2 of the code order is client 3.
        w->grid()->setCurrentIndex(w->model().index(2, 0));
        QCOMPARE(w->table().asFloat(kCode), 3.0);
        m_prompts.queueAnswer(PromptService::Answer::Yes);
        // deleteRecord asks the question; the queued Yes lets it delete client 3.
        w->deleteRecord();
        all.removeOne(3);
        QCOMPARE(gridCodes(), all);
        // The test does no reload here. The list has dropped code 3, and its focused row still
        // holds client 10, now at row 8.
        QCOMPARE(list->model().index(list->focusedRow(), 0).data(TableModel::RawValueRole).toInt(), 10);
        list->close();
    }

private:
    // QTest's double click alone is not taken for one by a fresh view: the
    // click that a real double click begins with comes first.
    static void doubleClick(Twndbrowers *w, int row)
    {
        // The cell clicked is in the name column of the given row.
        const QPoint centre = w->grid()->visualRect(w->model().index(row, 1)).center();
        QTest::mouseClick(w->grid()->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(w->grid()->viewport(), Qt::LeftButton, {}, centre);
    }

    // The context given to every window: the test module, and the environment's home as both
    // folders.
    ListWindowContext context() const
    {
        ListWindowContext c;
        c.module = m_module.get();
        c.workFolder = m_env->home();
        c.programFolder = m_env->home();
        return c;
    }

    // A window of the family, shown and active.
    Twndbrowers *open(LookupWindowDef declared, bool selectionMode = false, bool standard = false)
    {
        // Tbrwstd is built when the standard window is asked for, Twndbrowers otherwise. Both are
        // held as Twndbrowers, and m_window tracks the window for cleanup and the closing checks.
        Twndbrowers *w = standard ? new Tbrwstd(std::move(declared), context(), selectionMode)
                                  : new Twndbrowers(std::move(declared), context(), selectionMode);
        m_window = w;
        w->resize(600, 500);
        w->show();
        w->activateWindow();
        // A window that fails to become active only draws a warning; the tests that depend on
        // focus wait with QTRY.
        if (!QTest::qWaitForWindowActive(w))
            qWarning("the window did not become active");
        return w;
    }

    // The environment owns the company; the module is taken from it in init and released before it
    // in cleanup.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Tdm1> m_module;
    // Records each prompt and answers from its queue; it stands in as the prompt service during
    // each test.
    ScriptedPromptService m_prompts;
    PromptService *m_previousPrompts = nullptr;
    // Null once the window is destroyed, which the tests use to see that it closed.
    QPointer<Twndbrowers> m_window;
};

// Runs every private slot in turn, with init before and cleanup after each, and data-driven slots
// once per row.
QTEST_MAIN(TestLookupListWindow)
#include "tst_lookuplistwindow.moc"
