// The work orders through their windows, on both engines: the number and
// work code of a new order, the header boxes' look-ups and pickers, the
// weekday of the delivery date, the read-only form of a transferred order,
// its lines, the transfer into a delivery note, "Desmarcar" and deleting.

#include "codebox.h"
#include "companysession.h"
#include "database.h"
#include "documentheaders.h"
#include "documentkind.h"
#include "documentlineeditor.h"
#include "documentparameters.h"
#include "masterswindows.h"
#include "modalrunner.h"
#include "picker.h"
#include "record.h"
#include "recordnavigator.h"
#include "scriptedpromptservice.h"
#include "selectionvalues.h"
#include "shelltestlab.h"
#include "tablecomponent.h"
#include "tablemodel.h"
#include "tbrwordenes.h"
#include "tdlgpar.h"
#include "tdlgpar1.h"
#include "tdm1.h"
#include "windowregistry.h"
#include "windowtesting.h"
#include "workorderwindows.h"

#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "documenttestdata.h"

using namespace molvar;

using Answer = PromptService::Answer;

namespace {

// "caption|text" of every prompt shown, in order.
// Types into a line edit as the user does: the focus, then the text.
// Moves the focus as the Tab key does, and lets the focus changes settle.
const QString kTransferQuestion = QStringLiteral(
    "Atención|¿Traspasar hoja de trabajo en curso a un nuevo albaran y marcar hoja de trabajo como traspasada?");

} // namespace

// Drives the order list (Tbrwordenes) and the order editor (Tdlgpar) as a user would; modal
// dialogs and pickers run through static hooks instead of real event loops, and results are
// checked against rows read straight from the database.
class TestWorkOrderWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Set once for the run, before any window is registered, so the company's working files go
        // to a temporary directory that lives as long as the test object.
        qputenv("MOLVAR_WORK_DIR", m_work.path().toLocal8Bit());
        // Both registries must be filled before openList() asks WindowRegistry for the list's
        // factory and before F2 opens a picker.
        MastersWindows::registerAll();
        WorkOrderWindows::registerAll();
    }
    void init()
    {
        // A fresh shell with a single company "0001", selected at once so db() and the company
        // components resolve.
        m_lab = std::make_unique<ShellTestLab>(QList<QPair<QString, QString>>{
            {QStringLiteral("0001"), QStringLiteral("Laboratorio")}});
        m_lab->session->selectCompany(QStringLiteral("0001"));
        // SelectionValues is a singleton; clearing it keeps values from the previous test out of
        // this one.
        SelectionValues::instance().clearAll();
        setParameters();
    }
    void cleanup()
    {
        // Both hooks are static and may capture locals of the test that just ended, so they are
        // cleared before anything else.
        Picker::setHook({});
        ModalRunner::setHook({});
        // The editor holds a reference to *m_orders, so it is destroyed first, then the cursor,
        // then the shell that owns the session.
        m_editor.reset();
        m_orders.reset();
        m_lab.reset();
    }

    // "Añadir" numbers work orders on their own counter (a delivery note
    // numbered 5 changes nothing) and gives each the work code "number/
    // prefix"; the editor opens on the number box.
    void newOrdersTakeTheNextNumberAndTheirWorkCode()
    {
        // A note numbered 5 inserted directly; the orders below must still start at 1.
        insert(QStringLiteral("cabalb"), {{QStringLiteral("Serie"), QStringLiteral("A")}, {QStringLiteral("Albaran"), 5.0}});
        std::unique_ptr<Tbrw2007> list(openList());
        QCOMPARE(list->windowTitle(), QStringLiteral("Ordenes de trabajo"));
        QStringList seen;
        // Runs in place of each modal exec: anything that is not the order editor is rejected, and
        // the editor records its title, number, work code and focus before being accepted with OK.
        ModalRunner::setHook([&](QDialog &d) {
            auto *editor = qobject_cast<Tdlgpar *>(&d);
            if (!editor)
                return int(QDialog::Rejected);
            showActive(d);
            seen << editor->windowTitle() << editor->numberEdit()->text() << editor->workCodeEdit()->text()
                 << (QApplication::focusWidget() == editor->numberEdit() ? QStringLiteral("number focused")
                                                                       : QStringLiteral("elsewhere"));
            editor->okButton()->click();
            return d.result();
        });
        list->addRecord();
        list->addRecord();
        const QString title = QStringLiteral("Ordenes de trabajo");
        const QString focused = QStringLiteral("number focused");
        QCOMPARE(seen, (QStringList{title, QStringLiteral("1"), QStringLiteral("1/LB"), focused, title,
                                    QStringLiteral("2"), QStringLiteral("2/LB"), focused}));
        QCOMPARE(stored(2, QStringLiteral("ctrabajo")), QStringLiteral("2/LB"));
        QCOMPARE(stored(2, QStringLiteral("Marca")), QStringLiteral("N"));
        // Iva2 "10" is the reduced rate taken from the parameters' Ivar.
        QCOMPARE(stored(2, QStringLiteral("Iva2")), QStringLiteral("10"));
        QCOMPARE(list->model().rowCount(), 2);
        list->close();
    }

    // Leaving a header code box looks the code up: found, the name comes
    // beside it; unknown, a message and the focus stays in the box; left
    // for "Cancelar", nothing is looked up.
    void headerBoxesAreLookedUpOnLeaving_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("toCancel");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("name");
        // Builds the "caption|text" form that shown() returns for a single error prompt.
        const auto error = [](const QString &text) { return QStringList{QStringLiteral("Error|") + text}; };
        // A known patient fills in its name and brings its clinic and dentist with it (checked
        // below).
        QTest::newRow("patient") << QStringLiteral("Paciente") << QStringLiteral("7") << false << QStringList()
                                 << QStringLiteral("Rosa Díaz");
        QTest::newRow("unknown patient") << QStringLiteral("Paciente") << QStringLiteral("99") << false
                                         << error(QStringLiteral("Paciente no existe")) << QString();
        // The unknown-clinic message reads "Dentista no existe", exactly as the editor shows it.
        QTest::newRow("unknown clinic") << QStringLiteral("Cliente") << QStringLiteral("44") << false
                                        << error(QStringLiteral("Dentista no existe")) << QString();
        // The same unknown code, left by tabbing onto "Cancelar", shows no message at all.
        QTest::newRow("unknown clinic, to Cancelar") << QStringLiteral("Cliente") << QStringLiteral("44") << true
                                                     << QStringList() << QString();
        QTest::newRow("dentist") << QStringLiteral("Dentis") << QStringLiteral("5") << false << QStringList()
                                 << QStringLiteral("Ana Pérez");
        // Dentist 0 is accepted silently and leaves the name empty.
        QTest::newRow("dentist 0") << QStringLiteral("Dentis") << QStringLiteral("0") << false << QStringList()
                                   << QString();
        QTest::newRow("unknown dentist") << QStringLiteral("Dentis") << QStringLiteral("9") << false
                                         << error(QStringLiteral("Dentista no existe")) << QString();
        QTest::newRow("unknown work type") << QStringLiteral("ntipoprot") << QStringLiteral("8") << false
                                           << error(QStringLiteral(" Tipo de trabajo - protesis no existe"))
                                           << QString();
        QTest::newRow("test type") << QStringLiteral("Tp2") << QStringLiteral("2") << false << QStringList()
                                   << QStringLiteral("Prueba de metal");
        QTest::newRow("unknown test type") << QStringLiteral("Tp4") << QStringLiteral("8") << false
                                           << error(QStringLiteral(" Tipo de prueba protesis no existe"))
                                           << QString();
        QTest::newRow("protocol") << QStringLiteral("protocolo") << QStringLiteral("4") << false << QStringList()
                                  << QStringLiteral("Zirconio");
        QTest::newRow("unknown protocol") << QStringLiteral("protocolo") << QStringLiteral("8") << false
                                          << error(QStringLiteral(" Protocolo no existe")) << QString();
    }
    void headerBoxesAreLookedUpOnLeaving()
    {
        QFETCH(QString, field);
        QFETCH(QString, code);
        QFETCH(bool, toCancel);
        QFETCH(QStringList, messages);
        QFETCH(QString, name);
        // Masters written directly: clinic 3, prescriber 5, patient 7 (linked to clinic 3 and
        // dentist 5), test types 1 and 2, and protocol 4.
        addMasters();
        Tdlgpar *editor = openNewOrder();
        showActive(*editor);
        CodeBox *box = editor->codeBox(field);
        QVERIFY(box);
        type(box->edit(), code);
        // The look-up happens when the focus leaves the box, so the tab target decides whether it
        // runs.
        tabTo(toCancel ? static_cast<QWidget *>(editor->cancelButton()) : editor->workCodeEdit());
        QCOMPARE(shown(m_lab->prompts), messages);
        QCOMPARE(editor->nameEdit(field)->text(), name);
        // The focus stays in the box exactly when a message was shown.
        QCOMPARE(QApplication::focusWidget() == box->edit(), !messages.isEmpty());
        if (field == QLatin1String("Paciente") && messages.isEmpty()) {
            // The patient's clinic and prescriber come with it.
            QCOMPARE(editor->nameEdit(QStringLiteral("Cliente"))->text(), QStringLiteral("Clínica Sur"));
            QCOMPARE(editor->nameEdit(QStringLiteral("Dentis"))->text(), QStringLiteral("Ana Pérez"));
            // Only the clinic's code is written into the table here; the test checks only the
            // names shown for the dentist.
            QCOMPARE(editor->table().asFloat(QStringLiteral("Cliente")), 3.0);
        }
    }

    // F2 in a test row's type box picks from "Tipos de prueba. Protesis":
    // the row gets the code and its name; the focus comes back.
    void testTypePickerFillsCodeAndName()
    {
        addMasters();
        // Receives the selection list opened by F2, puts the current row on code "2" and accepts
        // it with Return.
        Picker::setHook([](QWidget &window) {
            auto *list = qobject_cast<Tbrw2007 *>(&window);
            QVERIFY(list && list->isSelectionMode());
            list->show();
            QCOMPARE(list->windowTitle(), QStringLiteral("Tipos de prueba. Protesis"));
            for (int row = 0; row < list->model().rowCount(); ++row) {
                if (list->model().data(list->model().index(row, 0)).toString() == QLatin1String("2"))
                    list->grid()->setCurrentIndex(list->model().index(row, 0));
            }
            QTest::keyClick(list->grid(), Qt::Key_Return);
        });
        Tdlgpar *editor = openNewOrder();
        showActive(*editor);
        CodeBox *box = editor->codeBox(QStringLiteral("Tp3"));
        QCOMPARE(box->button()->toolTip(), QStringLiteral("Selección tipo de prueba"));
        // F2 acts only on the focused box.
        box->edit()->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(box->edit(), Qt::Key_F2);
        // Lets the picker's result and the focus return be processed before checking.
        QCoreApplication::processEvents();
        QCOMPARE(box->edit()->text(), QStringLiteral("2"));
        QCOMPARE(editor->nameEdit(QStringLiteral("Tp3"))->text(), QStringLiteral("Prueba de metal"));
        // The pick writes both the code (Tp3) and the name (Np3) into the current record.
        QCOMPARE(editor->table().asFloat(QStringLiteral("Tp3")), 2.0);
        QCOMPARE(editor->table().asString(QStringLiteral("Np3")), QStringLiteral("Prueba de metal"));
        QCOMPARE(shown(m_lab->prompts), QStringList());
    }

    // Leaving "Fecha entrega teorica" writes its weekday into `dia`.
    void deliveryDateGivesItsWeekday_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("day");
        QTest::newRow("Sunday") << QDate(2026, 12, 13) << QStringLiteral("domingo");
        QTest::newRow("Monday") << QDate(2026, 12, 14) << QStringLiteral("lunes");
        QTest::newRow("Wednesday") << QDate(2026, 12, 16) << QStringLiteral("miércoles");
        QTest::newRow("Saturday") << QDate(2026, 12, 19) << QStringLiteral("sábado");
    }
    void deliveryDateGivesItsWeekday()
    {
        QFETCH(QDate, date);
        QFETCH(QString, day);
        Tdlgpar *editor = openNewOrder();
        showActive(*editor);
        editor->deliveryDateEdit()->setFocus(Qt::OtherFocusReason);
        editor->deliveryDateEdit()->setDate(date);
        // Setting the date alone computes nothing; the weekday appears only once the focus leaves
        // the date box.
        QCOMPARE(editor->weekdayEdit()->text(), QString());
        tabTo(editor->edit(QStringLiteral("Horae")));
        QCOMPARE(editor->weekdayEdit()->text(), day);
        // OK stores both the weekday and the date.
        editor->okButton()->click();
        QCOMPARE(stored(1, QStringLiteral("dia")), day);
        QCOMPARE(stored(1, QStringLiteral("Fentrega")), date.toString(Qt::ISODate));
    }

    // A transferred order shows its lines but changes nothing: the header
    // group, the line commands and the transfer are disabled, the grid's
    // keys do nothing, and "Aceptar" stays.
    void transferredOrderIsReadOnly()
    {
        // Marca "S" marks the order as already transferred.
        addOrder(1, QStringLiteral("S"));
        addLine(1, 1, QStringLiteral("COR"), 2, 50);
        Tdlgpar *editor = openOrder(1);
        bool lineEditorOpened = false;
        // Any modal opened from here would be the line editor, which must never open for a
        // transferred order.
        ModalRunner::setHook([&](QDialog &) {
            lineEditorOpened = true;
            return int(QDialog::Rejected);
        });
        showActive(*editor);
        QVERIFY(!editor->headerGroup()->isEnabled());
        for (QPushButton *b : {editor->transferButton(), editor->addLineButton(), editor->deleteLineButton(),
                               editor->editLineButton()})
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        // A transferred order still prints.
        QVERIFY(editor->printButton()->isEnabled());
        QVERIFY(editor->okButton()->isVisible() && editor->okButton()->isEnabled());
        QCOMPARE(editor->linesModel().rowCount(), 1);
        // A read-only order opens with the focus on its lines grid.
        QCOMPARE(QApplication::focusWidget(), editor->linesGrid());
        // Keypad +, keypad - and Return are the grid's add, delete and edit keys; here none of
        // them may act.
        QTest::keyClick(editor->linesGrid(), Qt::Key_Plus, Qt::KeypadModifier);
        QTest::keyClick(editor->linesGrid(), Qt::Key_Minus, Qt::KeypadModifier);
        QTest::keyClick(editor->linesGrid(), Qt::Key_Return);
        QVERIFY(!lineEditorOpened);
        QCOMPARE(shown(m_lab->prompts), QStringList());
        QCOMPARE(storedLines(1), 1);
        // The transfer, reached all the same, refuses and closes the editor.
        editor->transfer();
        QCOMPARE(shown(m_lab->prompts),
                 QStringList{QStringLiteral("Molvar| Esta orden de trabajo ya ha sido traspasada a albarán de entrega.")});
        QVERIFY(!editor->isVisible());
        QCOMPARE(editor->result(), int(QDialog::Rejected));
    }

    // "NºParte" must hold a positive whole number: leaving it, or working
    // on the lines, with 0 says "Parte de trabajo no válido", keeps the
    // focus on it and stores nothing.
    void numberZeroIsRefused_data()
    {
        QTest::addColumn<QString>("via");
        QTest::newRow("leaving the box") << QStringLiteral("box");
        QTest::newRow("adding a line") << QStringLiteral("mas");
        QTest::newRow("entering the grid") << QStringLiteral("grid");
    }
    void numberZeroIsRefused()
    {
        QFETCH(QString, via);
        Tdlgpar *editor = openNewOrder();
        bool lineEditorOpened = false;
        ModalRunner::setHook([&](QDialog &) {
            lineEditorOpened = true;
            return int(QDialog::Rejected);
        });
        showActive(*editor);
        // The number is set while the focus is elsewhere, so the number box's leave check never
        // runs; only the check made on entering the grid can catch the 0.
        if (via == QLatin1String("grid")) {
            // The number set while the focus is elsewhere: the grid's own check.
            tabTo(editor->workCodeEdit());
            editor->numberEdit()->setText(QStringLiteral("0"));
            tabTo(editor->linesGrid());
        } else {
            // Typing puts the focus in the box first, so clicking "mas" or tabbing away both leave
            // it with 0.
            type(editor->numberEdit(), QStringLiteral("0"));
            if (via == QLatin1String("mas"))
                editor->addLineButton()->click();
            else
                tabTo(editor->dateEdit());
        }
        // Lets the queued focus changes and the message prompt run before checking.
        QCoreApplication::processEvents();
        QCOMPARE(shown(m_lab->prompts), QStringList{QStringLiteral("Error|Parte de trabajo no válido")});
        QCOMPARE(QApplication::focusWidget(), editor->numberEdit());
        QVERIFY(!lineEditorOpened);
        // None of the three paths stores the order.
        QCOMPARE(storedOrders(), 0);
    }

    // "mas" stores a new order first, then its line goes through the line
    // editor; the footer shows the order's totals read again; "menos"
    // asks with "No" preselected and takes the line away.
    void linesChangeTheOrdersTotals()
    {
        // Price 50, stock 0 and not stock-controlled, so only the totals change, not any stock.
        addArticle(QStringLiteral("COR"), 0, false);
        Tdlgpar *editor = openNewOrder();
        showActive(*editor);
        int runs = 0;
        int ordersWhileEditing = 0;
        // Drives the line editor: sets the reference, validates it, sets quantity 2 and accepts.
        ModalRunner::setHook([&](QDialog &d) {
            auto *line = qobject_cast<Tdlgpar1 *>(&d);
            if (!line)
                return int(QDialog::Rejected);
            ++runs;
            d.show();
            // The order is stored before its first line.
            ordersWhileEditing = storedOrders();
            line->referenceEdit()->setText(QStringLiteral("COR"));
            line->checkReference();
            line->quantityEdit()->setText(QStringLiteral("2"));
            line->okButton()->click();
            return d.result();
        });
        editor->addLineButton()->click();
        QCOMPARE(runs, 1);
        QCOMPARE(ordersWhileEditing, 1);
        QCOMPARE(editor->linesModel().rowCount(), 1);
        // 2 × 50 = 100 at 21%: a total of 121, shown with a decimal comma.
        QCOMPARE(editor->footerEdit(QStringLiteral("Base1"))->text(), QStringLiteral("100,00"));
        QCOMPARE(editor->footerEdit(QStringLiteral("total"))->text(), QStringLiteral("121,00"));
        // After the first line, the header stays in edit state and its number can no longer be
        // changed.
        QCOMPARE(editor->table().state(), TableComponent::State::Edit);
        QVERIFY(!editor->numberEdit()->isEnabled());

        // Answered No, the line stays; answered Yes, it goes. Both times the same question is
        // asked with No preselected.
        m_lab->prompts.queueAnswer(Answer::No);
        editor->deleteLineButton()->click();
        QCOMPARE(editor->linesModel().rowCount(), 1);
        m_lab->prompts.queueAnswer(Answer::Yes);
        editor->deleteLineButton()->click();
        QCOMPARE(m_lab->prompts.prompts().size(), 2);
        for (const ScriptedPromptService::Prompt &p : m_lab->prompts.prompts()) {
            QCOMPARE(p.text, QStringLiteral("¿Seguro que quiere borrar el registro?"));
            QCOMPARE(p.defaultButton, Answer::No);
        }
        QCOMPARE(editor->linesModel().rowCount(), 0);
        QCOMPARE(editor->footerEdit(QStringLiteral("total"))->text(), QStringLiteral("0,00"));
        QCOMPARE(storedLines(1), 0);
        editor->okButton()->click();
        // The base is read again from the now empty lines before the header is saved.
        QCOMPARE(stored(1, QStringLiteral("Base1")), QStringLiteral("0"));
    }

    // "Cerrar parte y traspasar a albarán" makes a delivery note of the
    // order after its question and says which; the order is then
    // transferred and read-only. Once "Desmarcar" opened it again, a second
    // transfer asks first, with "No" preselected.
    void transferMakesADeliveryNote()
    {
        // Two lines at 21%: 2 × 50 + 1 × 30 = 130, which becomes the note's Base1.
        addOrder(7, QStringLiteral("N"));
        addLine(7, 1, QStringLiteral("COR"), 2, 50);
        addLine(7, 2, QStringLiteral("PUE"), 1, 30);

        // Answered No: nothing happens.
        Tdlgpar *editor = openOrder(7);
        showActive(*editor);
        // Answered No: only the question is shown and no note is written.
        m_lab->prompts.queueAnswer(Answer::No);
        editor->transferButton()->click();
        QCOMPARE(shown(m_lab->prompts), QStringList{kTransferQuestion});
        QCOMPARE(storedNotes(), 0);

        // Clears the prompts so shown() lists only this round.
        m_lab->prompts.clear();
        m_lab->prompts.queueAnswer(Answer::Yes);
        editor->transferButton()->click();
        QCOMPARE(shown(m_lab->prompts),
                 (QStringList{kTransferQuestion, QStringLiteral("Molvar| Se ha generado el albarán 1")}));
        QCOMPARE(storedNote(1, QStringLiteral("Ordent")), QStringLiteral("7"));
        QCOMPARE(storedNote(1, QStringLiteral("Base1")), QStringLiteral("130"));
        // Marca "S" once transferred, and the editor locks its header and its transfer button at
        // once.
        QCOMPARE(stored(7, QStringLiteral("Marca")), QStringLiteral("S"));
        QVERIFY(!editor->transferButton()->isEnabled());
        QVERIFY(!editor->headerGroup()->isEnabled());
        editor->okButton()->click();
        QVERIFY(!editor->isVisible());

        // "Desmarcar" in the list, then a second transfer.
        std::unique_ptr<Tbrw2007> list(openList());
        auto *orders = qobject_cast<Tbrwordenes *>(list.get());
        list->grid()->setCurrentIndex(list->model().index(0, 0));
        m_lab->prompts.clear();
        m_lab->prompts.queueAnswer(Answer::Yes);
        // Answered Yes, "Desmarcar" puts order 7 back to "N" so it can be transferred again.
        orders->toggleButton()->click();
        QCOMPARE(stored(7, QStringLiteral("Marca")), QStringLiteral("N"));
        list->close();

        // The first pass refuses the extra question and the second accepts it. Since the refusal
        // leaves Marca at "N", the second pass can still transfer.
        for (const Answer second : {Answer::No, Answer::Yes}) {
            // Destroys the previous editor before openOrder() replaces the cursor it refers to.
            m_editor.reset();
            editor = openOrder(7);
            showActive(*editor);
            m_lab->prompts.clear();
            m_lab->prompts.queueAnswer(Answer::Yes);
            m_lab->prompts.queueAnswer(second);
            editor->transferButton()->click();
            QCOMPARE(m_lab->prompts.prompts().size(), second == Answer::Yes ? 3 : 2);
            // Prompt 0 is the usual transfer question; prompt 1 is the extra warning about the
            // earlier note.
            const ScriptedPromptService::Prompt &asked = m_lab->prompts.prompts().at(1);
            QCOMPARE(asked.caption, QStringLiteral("Atención"));
            // The check requires only that the warning holds "1", the number of the existing note.
            QVERIFY2(asked.text.contains(QLatin1String("1")), qPrintable(asked.text));
            QCOMPARE(asked.defaultButton, Answer::No);
            // Yes adds a third prompt, the message that names note 2, writes the note and marks
            // the order again; No leaves both untouched.
            QCOMPARE(storedNotes(), second == Answer::Yes ? 2 : 1);
            QCOMPARE(stored(7, QStringLiteral("Marca")), second == Answer::Yes ? QStringLiteral("S") : QStringLiteral("N"));
        }
        QCOMPARE(shown(m_lab->prompts).last(), QStringLiteral("Molvar| Se ha generado el albarán 2"));
    }

    // "Desmarcar" asks with "No" preselected and switches the state.
    void toggleSwitchesTheState_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("after");
        // Yes flips the state either way; No keeps it.
        QTest::newRow("N, Yes") << QStringLiteral("N") << int(Answer::Yes) << QStringLiteral("S");
        QTest::newRow("S, Yes") << QStringLiteral("S") << int(Answer::Yes) << QStringLiteral("N");
        QTest::newRow("N, No") << QStringLiteral("N") << int(Answer::No) << QStringLiteral("N");
    }
    void toggleSwitchesTheState()
    {
        QFETCH(QString, before);
        QFETCH(int, answer);
        QFETCH(QString, after);
        // Order 1 is a bystander that must stay "N"; row index 1 in the list is order 2.
        addOrder(1, QStringLiteral("N"));
        addOrder(2, before);
        std::unique_ptr<Tbrw2007> list(openList());
        auto *orders = qobject_cast<Tbrwordenes *>(list.get());
        QVERIFY(orders);
        QVERIFY(orders->printButton()->isEnabled());
        list->grid()->setCurrentIndex(list->model().index(1, 0));
        m_lab->prompts.queueAnswer(Answer(answer));
        orders->toggleButton()->click();
        QCOMPARE(shown(m_lab->prompts),
                 QStringList{QStringLiteral("Atención|¿Seguro que quiere cambiar el estado de esta orden de trabajo?")});
        QCOMPARE(m_lab->prompts.last().defaultButton, Answer::No);
        QCOMPARE(stored(2, QStringLiteral("Marca")), after);
        QCOMPARE(stored(1, QStringLiteral("Marca")), QStringLiteral("N"));
        // The list's table is back in browse state once the toggle has been stored.
        QCOMPARE(list->table().state(), TableComponent::State::Browse);
        list->close();
    }

    // "Eliminar" asks with "No" preselected; Yes deletes the order with its
    // lines and gives their stock back; the list shows the rest.
    void deletingAnOrderGivesItsStockBack_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("No") << int(Answer::No);
        QTest::newRow("Yes") << int(Answer::Yes);
    }
    void deletingAnOrderGivesItsStockBack()
    {
        QFETCH(int, answer);
        const bool yes = Answer(answer) == Answer::Yes;
        // Stock 5, stock-controlled. The line below is inserted directly, so it never took stock,
        // yet deleting it returns its 2 (5 → 7).
        addArticle(QStringLiteral("COR"), 5, true);
        addOrder(1, QStringLiteral("N"));
        addOrder(2, QStringLiteral("N"));
        addLine(2, 1, QStringLiteral("COR"), 2, 50);
        std::unique_ptr<Tbrw2007> list(openList());
        list->grid()->setCurrentIndex(list->model().index(1, 0));
        m_lab->prompts.queueAnswer(Answer(answer));
        // Keypad - in the list is the delete command.
        QTest::keyClick(list->grid(), Qt::Key_Minus, Qt::KeypadModifier);
        QCOMPARE(shown(m_lab->prompts), QStringList{QStringLiteral("Atención|¿Seguro que quiere borrar el registro?")});
        QCOMPARE(m_lab->prompts.last().defaultButton, Answer::No);
        QCOMPARE(storedOrders(), yes ? 1 : 2);
        QCOMPARE(storedLines(2), yes ? 0 : 1);
        QCOMPARE(storedArticleStock(QStringLiteral("COR")), yes ? 7.0 : 5.0);
        QCOMPARE(list->model().rowCount(), yes ? 1 : 2);
        list->close();
    }

    // The search keeps the orders whose clinic's name holds every word, or
    // whose patient's name does: words split between the two names find
    // nothing.
    void searchLooksInEitherName_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("numbers");
        // "sur" matches clinic "Clínica Sur" (order 1) and patient "Rosa Sur" (order 3).
        QTest::newRow("one word, either name") << QStringLiteral("sur") << QStringList{QStringLiteral("1"), QStringLiteral("3")};
        QTest::newRow("both words in the patient") << QStringLiteral("rosa sur") << QStringList{QStringLiteral("3")};
        // "rosa" is only in order 2's patient name and "norte" only in its clinic name, so no
        // single name holds both words.
        QTest::newRow("words split between the names") << QStringLiteral("rosa norte") << QStringList();
        // "diaz" finds "Luis Díaz": accents are not compared.
        QTest::newRow("accents ignored") << QStringLiteral("diaz") << QStringList{QStringLiteral("1")};
    }
    void searchLooksInEitherName()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, numbers);
        const auto order = [this](double number, const QString &clinic, const QString &patient) {
            insert(QStringLiteral("cabpar"), {{QStringLiteral("Serie"), QStringLiteral("A")}, {QStringLiteral("Albaran"), number},
                                              {QStringLiteral("Nombre"), clinic}, {QStringLiteral("Nompaciente"), patient}});
        };
        order(1, QStringLiteral("Clínica Sur"), QStringLiteral("Luis Díaz"));
        order(2, QStringLiteral("Clínica Norte"), QStringLiteral("Rosa Gil"));
        order(3, QStringLiteral("Clínica Este"), QStringLiteral("Rosa Sur"));
        std::unique_ptr<Tbrw2007> list(openList());
        list->search(text);
        QStringList found;
        for (int row = 0; row < list->model().rowCount(); ++row)
            found.append(list->model().data(list->model().index(row, 1)).toString());
        QCOMPARE(found, numbers);
        list->close();
    }

private:
    Database &db() { return m_lab->session->company()->database(); }

    // Writes a row straight into a table, apart from every window.
    void insert(const QString &table, const QList<QPair<QString, QVariant>> &values)
    {
        // Bypasses the windows and DocumentLines, so no number, stock or total is computed.
        testdata::insertRow(db(), table, values);
    }

    // Writes through the session's own "parametros" component, adding the single row if the
    // company has none yet; IVA is set here as well as the three rates.
    void setParameters()
    {
        TableComponent &parameters = m_lab->session->company()->component(QStringLiteral("parametros"));
        parameters.first();
        if (parameters.isEmpty())
            parameters.append();
        else
            parameters.edit();
        parameters.setValue(QStringLiteral("Ivan"), 21.0);
        parameters.setValue(QStringLiteral("Ivar"), 10.0);
        parameters.setValue(QStringLiteral("Ivas"), 4.0);
        parameters.setValue(QStringLiteral("IVA"), 21.0);
        parameters.setValue(QStringLiteral("prefijo"), QStringLiteral("LB"));
        parameters.setValue(QStringLiteral("upd"), QStringLiteral("D"));
        parameters.post();
    }

    void addMasters()
    {
        insert(QStringLiteral("dentistas"), {{QStringLiteral("Codigo"), 3.0}, {QStringLiteral("Nombre"), QStringLiteral("Clínica Sur")},
                                             {QStringLiteral("Tarifa"), QStringLiteral("2")}});
        insert(QStringLiteral("prescrip"), {{QStringLiteral("Codigo"), 5.0}, {QStringLiteral("Nombre"), QStringLiteral("Ana Pérez")}});
        insert(QStringLiteral("clientes"), {{QStringLiteral("Codigo"), 7.0}, {QStringLiteral("Nombre"), QStringLiteral("Rosa Díaz")},
                                            {QStringLiteral("Clinica"), 3.0}, {QStringLiteral("Dentista"), 5.0}});
        insert(QStringLiteral("tpruebas"), {{QStringLiteral("Codigo"), 1.0}, {QStringLiteral("Descripcion"), QStringLiteral("Prueba de cera")}});
        insert(QStringLiteral("tpruebas"), {{QStringLiteral("Codigo"), 2.0}, {QStringLiteral("Descripcion"), QStringLiteral("Prueba de metal")}});
        insert(QStringLiteral("protocolos"), {{QStringLiteral("codigo"), 4.0}, {QStringLiteral("nombre"), QStringLiteral("Zirconio")}});
    }

    // Every article gets price 50 and rate "N"; only the stock and its control flag vary.
    void addArticle(const QString &code, double stock, bool stockControlled)
    {
        insert(QStringLiteral("articulos"), {{QStringLiteral("Codigo"), code}, {QStringLiteral("Descripcion"), QStringLiteral("CORONA")},
                                             {QStringLiteral("Pvp1"), 50.0}, {QStringLiteral("Iva"), QStringLiteral("N")},
                                             {QStringLiteral("Stock"), stock},
                                             {QStringLiteral("Cstock"), stockControlled ? QStringLiteral("S") : QStringLiteral("N")}});
    }

    // Marca is written as given ("N" open, "S" transferred); the three rates are written along
    // with it.
    void addOrder(double number, const QString &state)
    {
        insert(QStringLiteral("cabpar"), {{QStringLiteral("Serie"), QStringLiteral("A")}, {QStringLiteral("Albaran"), number},
                                          {QStringLiteral("Fecha"), QDate(2026, 12, 1)}, {QStringLiteral("Marca"), state},
                                          {QStringLiteral("Iva1"), 21.0}, {QStringLiteral("Iva2"), 10.0},
                                          {QStringLiteral("Iva3"), 4.0}, {QStringLiteral("Nombre"), QStringLiteral("Clínica Sur")}});
    }

    // The line number is explicit and every line is at 21%; no stock is taken, because the row
    // skips DocumentLines.
    void addLine(double order, double line, const QString &ref, double quantity, double price)
    {
        insert(QStringLiteral("linpar"), {{QStringLiteral("Serie"), QStringLiteral("A")}, {QStringLiteral("Albaran"), order},
                                          {QStringLiteral("Numlin"), line}, {QStringLiteral("Ref"), ref},
                                          {QStringLiteral("Concepto"), ref}, {QStringLiteral("Cantidad"), quantity},
                                          {QStringLiteral("Precio"), price}, {QStringLiteral("Iva"), 21.0}});
    }

    Tbrw2007 *openList()
    {
        QWidget *w = WindowRegistry::factory(Tbrwordenes::kind())(*m_lab->session, nullptr);
        auto *list = qobject_cast<Tbrw2007 *>(w);
        // The list is owned by the unique_ptr of its caller, so close() must not delete it as
        // well.
        list->setAttribute(Qt::WA_DeleteOnClose, false);
        list->show();
        return list;
    }

    // The editor over a new order, as "Añadir" opens it.
    Tdlgpar *openNewOrder()
    {
        // The cursor is kept in m_orders because the editor works on it and must not outlive it.
        m_orders = m_lab->session->company()->openCursor(QStringLiteral("par"));
        // The proposed number is handed to the editor, which shows it in the number box.
        const double number = DocumentHeaders::appendNew(*m_orders, DocumentKind::workOrder(),
                                                         DocumentParameters::read(db()));
        m_editor = std::make_unique<Tdlgpar>(*m_orders, *m_lab->session, number);
        return m_editor.get();
    }

    // The editor over a stored order, in edit state, as "Modificar" opens it.
    Tdlgpar *openOrder(double number)
    {
        m_orders = m_lab->session->company()->openCursor(QStringLiteral("par"));
        // Returns nullptr for a missing order; the callers use the result without checking.
        if (!m_orders->findKey({QStringLiteral("A"), number}))
            return nullptr;
        m_orders->edit();
        // A stored order is opened already in edit state, with number 0 passed instead of a
        // proposed one.
        m_editor = std::make_unique<Tdlgpar>(*m_orders, *m_lab->session, 0);
        return m_editor.get();
    }

    // A field of an order as stored, read apart from the windows' cursors.
    QString stored(double number, const QString &field)
    {
        // Reads through a separate component, so it sees only what has been saved, not the
        // editor's unsaved buffer.
        TableComponent orders(db(), QStringLiteral("cabpar"));
        orders.open();
        if (!orders.findKey({QStringLiteral("A"), number}))
            return QStringLiteral("<none>");
        const QVariant value = orders.record().value(field);
        return value.typeId() == QMetaType::QDate ? value.toDate().toString(Qt::ISODate) : orders.asString(field);
    }
    QString storedNote(double number, const QString &field)
    {
        TableComponent notes(db(), QStringLiteral("cabalb"));
        notes.open();
        if (!notes.findKey({QStringLiteral("A"), number}))
            return QStringLiteral("<none>");
        return notes.asString(field);
    }
    int storedOrders() { return db().scalar(QStringLiteral("SELECT count(*) FROM cabpar")).toInt(); }
    int storedNotes() { return db().scalar(QStringLiteral("SELECT count(*) FROM cabalb")).toInt(); }
    int storedLines(double order)
    {
        // Counts only the lines of one order number.
        return db().scalar(QStringLiteral("SELECT count(*) FROM linpar WHERE \"Albaran\" = ?"), {order}).toInt();
    }
    double storedArticleStock(const QString &code)
    {
        return db().scalar(QStringLiteral("SELECT \"Stock\" FROM articulos WHERE \"Codigo\" = ?"), {code}).toDouble();
    }

    // Constructed with the object, before initTestCase, so its path is ready for MOLVAR_WORK_DIR;
    // declared first, so it is destroyed last.
    QTemporaryDir m_work;
    std::unique_ptr<ShellTestLab> m_lab;
    std::unique_ptr<TableComponent> m_orders;
    // Declared after m_orders, so it is destroyed before the cursor it refers to.
    std::unique_ptr<Tdlgpar> m_editor;
};

// A full QApplication, since the tests show widgets and move the focus.
QTEST_MAIN(TestWorkOrderWindows)
#include "tst_workorderwindows.moc"
