// The money windows offscreen, on both engines: the payment-method editor
// enabling its boxes by type and refusing a fractional number of
// instalments, the movement editor's exclusive "Entrada" and "Salida", the
// pending collections' balance "Saldo" by clinic, and "Cobrar" through the
// list with its cash movement.

#include "codebox.h"
#include "companysession.h"
#include "database.h"
#include "masterswindows.h"
#include "modalrunner.h"
#include "moneywindows.h"
#include "paymentmethods.h"
#include "picker.h"
#include "scriptedpromptservice.h"
#include "selectionvalues.h"
#include "shelltestlab.h"
#include "tablecomponent.h"
#include "tablemodel.h"
#include "tbrwcaixa.h"
#include "tbrwcob.h"
#include "tbrwpen.h"
#include "tdlgcaixa.h"
#include "tdlgfpago.h"
#include "tdlgpend.h"
#include "tdm1.h"
#include "windowregistry.h"
#include "windowtesting.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QAction>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace molvar;

namespace {

const QDate kDay(2026, 12, 10);

} // namespace

// Each test function, and each data row, runs between init and cleanup, so every row gets a fresh
// lab and company; m_cursor, when a test opens one, lives until cleanup so that an editor built on
// it never outlives its record.
class TestMoneyWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Sets MOLVAR_WORK_DIR to the temporary folder before any window is registered or any lab
        // is built, so the whole run resolves that variable to m_work.
        qputenv("MOLVAR_WORK_DIR", m_work.path().toLocal8Bit());
        // openPending and cashBookByDay fetch window factories by kind from WindowRegistry, so
        // both registrations happen once, before any test runs.
        MastersWindows::registerAll();
        MoneyWindows::registerAll();
    }
    void init()
    {
        // Each lab holds a single company "0001"; selecting it is what makes
        // m_lab->session->company() usable by the helpers below.
        m_lab = std::make_unique<ShellTestLab>(QList<QPair<QString, QString>>{
            {QStringLiteral("0001"), QStringLiteral("Laboratorio")}});
        m_lab->session->selectCompany(QStringLiteral("0001"));
        // SelectionValues is one process-wide instance, so it is cleared here to stop a selection
        // made in one row from reaching the next.
        SelectionValues::instance().clearAll();
    }
    void cleanup()
    {
        // The hooks are static and the tests' hooks capture their locals by reference, so both are
        // cleared before those locals could be used again by a later dialog.
        Picker::setHook({});
        ModalRunner::setHook({});
        // m_cursor was opened from the lab's company, so it is released before the lab.
        m_cursor.reset();
        m_lab.reset();
    }

    // Each type enables the boxes of its rule and greys the others; no
    // type leaves all of them enabled; the click stores the type.
    void paymentMethodBoxesByType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QList<bool>>("enabled");  // fixed, days, shares, share days, instalments
        QTest::newRow("Importe fijo") << QStringLiteral("F") << QList<bool>{true, true, false, false, false};
        QTest::newRow("Importe porcentual") << QStringLiteral("P") << QList<bool>{false, false, true, true, false};
        QTest::newRow("Pagos a plazos") << QStringLiteral("Z") << QList<bool>{false, true, false, false, true};
        // With an empty type the test clicks nothing, so Tipo is also expected to stay empty.
        QTest::newRow("none") << QString() << QList<bool>{true, true, true, true, true};
    }
    void paymentMethodBoxesByType()
    {
        QFETCH(QString, type);
        QFETCH(QList<bool>, enabled);
        // newRecord leaves m_cursor on a freshly appended fpagos record, and the editor works on
        // that cursor, which is kept until cleanup.
        Tdlgfpago editor(*m_lab->session, newRecord(QStringLiteral("fpagos")));
        showActive(editor);
        if (!type.isEmpty()) {
            // From another type first, so that the boxes it enabled are greyed again.
            editor.typeButton(type == QLatin1String("P") ? QStringLiteral("Z") : QStringLiteral("P"))->click();
            // Clicking a type button is what writes the type into Tipo, which is checked below.
            editor.typeButton(type)->click();
        }
        // Folds a group of five boxes into 1 when all are enabled, 0 when all are disabled and -1
        // when mixed; for example, enabled, enabled, disabled, enabled, enabled gives -1, which
        // matches neither expected value.
        const auto all = [&](QLineEdit *(Tdlgfpago::*box)(int) const) {
            bool on = true, off = true;
            for (int i = 0; i < 5; ++i) {
                on = on && (editor.*box)(i)->isEnabled();
                off = off && !(editor.*box)(i)->isEnabled();
            }
            return on ? 1 : off ? 0 : -1;
        };
        QCOMPARE(editor.fixedAmountEdit()->isEnabled(), enabled.at(0));
        QCOMPARE(editor.daysEdit()->isEnabled(), enabled.at(1));
        // int() turns the expected flag into 1 or 0, so it can be compared with the lambda's
        // result.
        QCOMPARE(all(&Tdlgfpago::shareEdit), int(enabled.at(2)));
        QCOMPARE(all(&Tdlgfpago::shareDaysEdit), int(enabled.at(3)));
        QCOMPARE(editor.instalmentsEdit()->isEnabled(), enabled.at(4));
        QCOMPARE(m_cursor->asString(QStringLiteral("Tipo")), type);
        QVERIFY(editor.codeEdit()->isEnabled());
        // After the clicks the focus is expected back on the code box.
        QCOMPARE(QApplication::focusWidget(), editor.codeEdit());
        // Rejecting closes the editor without posting; the appended record stays on m_cursor until
        // cleanup drops it.
        editor.reject();
    }

    // A fractional number of instalments is refused with the editor open
    // on that box; a whole one is stored, with `Caja` "S" of a new method.
    void fractionalInstalmentsRefused()
    {
        Tdlgfpago editor(*m_lab->session, newRecord(QStringLiteral("fpagos")));
        // prepareNew fills the new method's defaults on the same cursor the editor is bound to;
        // the check of method->cashBook below depends on it.
        PaymentMethods::prepareNew(*m_cursor);
        showActive(editor);
        type(editor.codeEdit(), QStringLiteral("4"));
        type(editor.nameEdit(), QStringLiteral("TRES PLAZOS"));
        editor.typeButton(QStringLiteral("Z"))->click();
        // Amounts are typed with a comma as the decimal separator, as in every other test here.
        type(editor.instalmentsEdit(), QStringLiteral("2,5"));
        // Tabbing out runs the box's exit handling before OK is pressed.
        tabTo(editor.accountEdit());
        editor.okButton()->click();
        // Processes pending events so that whatever the click posted has run before the editor's
        // state is checked.
        QCoreApplication::processEvents();
        QVERIFY(editor.isVisible());
        // shown() lists each prompt as "title|text"; exactly one error is expected, carrying the
        // instalments message.
        QCOMPARE(shown(m_lab->prompts), QStringList{QStringLiteral("Error|") + PaymentMethods::instalmentsMessage()});
        QCOMPARE(QApplication::focusWidget(), editor.instalmentsEdit());
        type(editor.instalmentsEdit(), QStringLiteral("3"));
        tabTo(editor.accountEdit());
        editor.okButton()->click();
        QVERIFY(!editor.isVisible());
        // Looks the method up by the code 4 typed above.
        const auto method = PaymentMethods::find(m_lab->session->company()->database(), 4);
        QVERIFY(method);
        QVERIFY(method->cashBook);
        // The table holds this single method, so the query needs no WHERE.
        QCOMPARE(scalar(QStringLiteral("SELECT \"Plazos\" FROM fpago")).toDouble(), 3.0);
    }

    // Leaving "Entrada" or "Salida" with an amount empties and disables
    // the other; with 0 the other is enabled again. What is saved has one
    // amount at most.
    void entryAndExitAreExclusive_data()
    {
        QTest::addColumn<double>("debe");      // stored before
        QTest::addColumn<double>("haber");
        QTest::addColumn<bool>("inEntry");     // typed in "Entrada", else "Salida"
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("savedDebe");
        QTest::addColumn<double>("savedHaber");
        QTest::addColumn<bool>("entryEnabled");
        QTest::addColumn<bool>("exitEnabled");
        // Stored Haber 20, typing 50 in Entrada: Salida is emptied and disabled, so the save holds
        // Debe 50 and Haber 0.
        QTest::newRow("50 in Entrada over 20 in Salida") << 0.0 << 20.0 << true << QStringLiteral("50") << 50.0 << 0.0 << true << false;
        QTest::newRow("20 in Salida over 50 in Entrada") << 50.0 << 0.0 << false << QStringLiteral("20") << 0.0 << 20.0 << false << true;
        // 0 in Entrada over a stored Debe of 10 saves Debe 0 and leaves both boxes enabled,
        // whereas 0 typed in Salida leaves Entrada's 10 untouched.
        QTest::newRow("0 in Entrada") << 10.0 << 0.0 << true << QStringLiteral("0") << 0.0 << 0.0 << true << true;
        QTest::newRow("0 in Salida keeps Entrada") << 10.0 << 0.0 << false << QStringLiteral("0") << 10.0 << 0.0 << true << true;
        // Even 0,01 counts as an amount, so it is enough to clear the stored Haber of 5 and
        // disable Salida.
        QTest::newRow("cents in Entrada") << 0.0 << 5.0 << true << QStringLiteral("0,01") << 0.01 << 0.0 << true << false;
    }
    void entryAndExitAreExclusive()
    {
        QFETCH(double, debe);
        QFETCH(double, haber);
        QFETCH(bool, inEntry);
        QFETCH(QString, typed);
        QFETCH(double, savedDebe);
        QFETCH(double, savedHaber);
        QFETCH(bool, entryEnabled);
        QFETCH(bool, exitEnabled);
        // A single movement with Autonum 1 on kDay, so both checks at the end can read caixa
        // without a WHERE.
        insert(QStringLiteral("caixa"), {{QStringLiteral("Fecha"), kDay}, {QStringLiteral("Autonum"), 1.0},
                                          {QStringLiteral("Debe"), debe}, {QStringLiteral("Haber"), haber},
                                          {QStringLiteral("Tipocta"), QStringLiteral("O")}});
        m_cursor = m_lab->session->company()->openCursor(QStringLiteral("caixa"));
        m_cursor->first();
        // The record is put in edit mode before the editor wraps it, so OK posts a change to this
        // row.
        m_cursor->edit();
        Tdlgcaixa editor(*m_lab->session, *m_cursor);
        showActive(editor);
        QCOMPARE(QApplication::focusWidget(), editor.accountBox()->edit());
        QVERIFY(editor.entryEdit()->isEnabled());
        QVERIFY(editor.exitEdit()->isEnabled());
        type(inEntry ? editor.entryEdit() : editor.exitEdit(), typed);
        // The exclusive rule runs on leaving the box, hence the tab before the enabled states are
        // checked.
        tabTo(editor.conceptEdit());
        QCOMPARE(editor.entryEdit()->isEnabled(), entryEnabled);
        QCOMPARE(editor.exitEdit()->isEnabled(), exitEnabled);
        editor.okButton()->click();
        QVERIFY(!editor.isVisible());
        // The rule acts silently: no prompt is expected in any row.
        QCOMPARE(shown(m_lab->prompts), QStringList());
        QCOMPARE(scalar(QStringLiteral("SELECT \"Debe\" FROM caixa")).toDouble(), savedDebe);
        QCOMPARE(scalar(QStringLiteral("SELECT \"Haber\" FROM caixa")).toDouble(), savedHaber);
    }

    // "Saldo" sums what the listed collections owe: every clinic's, then
    // one clinic's when its code is left, an unknown clinic refused with
    // the list as it was, "Todos los clientes" back to every clinic.
    void balanceByClinic()
    {
        addClinic(3, QStringLiteral("CLÍNICA SOL"));
        addClinic(4, QStringLiteral("CLÍNICA MAR"));
        addPending(3, 120, 0.1);
        addPending(3, 121, 0.2);
        // The three amounts sum to 1000.35, shown with a dot for thousands and a comma for
        // decimals; clinic 3 alone gives 0.1 + 0.2, which must appear as "0,30".
        addPending(4, 122, 1000.05);
        auto list = openPending();
        QCOMPARE(list->balanceEdit()->text(), QStringLiteral("1.000,35"));
        // Before any choice the client box holds "0", with the all-clients name beside it.
        QCOMPARE(list->clientBox()->edit()->text(), QStringLiteral("0"));
        QCOMPARE(list->clientNameEdit()->text(), QStringLiteral("TODOS LOS CLIENTES"));

        type(list->clientBox()->edit(), QStringLiteral("3"));
        tabTo(list->grid());
        QCOMPARE(list->balanceEdit()->text(), QStringLiteral("0,30"));
        QCOMPARE(list->clientNameEdit()->text(), QStringLiteral("CLÍNICA SOL"));
        QCOMPARE(list->model().rowCount(), 2);

        // Clinic 9 does not exist: a warning is expected, focus goes back to the box, and the
        // balance and list stay at clinic 3's.
        type(list->clientBox()->edit(), QStringLiteral("9"));
        tabTo(list->grid());
        QCOMPARE(shown(m_lab->prompts), QStringList{QStringLiteral("Aviso|Cliente no existe")});
        QCOMPARE(QApplication::focusWidget(), list->clientBox()->edit());
        QCOMPARE(list->balanceEdit()->text(), QStringLiteral("0,30"));

        // The button restores every clinic but empties the box instead of putting back "0".
        list->allClientsButton()->click();
        QCOMPARE(list->balanceEdit()->text(), QStringLiteral("1.000,35"));
        QCOMPARE(list->clientBox()->edit()->text(), QString());
        QCOMPARE(list->model().rowCount(), 3);
        // The list was built with WA_DeleteOnClose off, so closing only hides it and the
        // unique_ptr deletes it.
        list->close();
    }

    // "Cobrar" on the current pending collection: the collection page
    // proposes what is pending; a cash method writes the income and the
    // whole amount deletes the pending row, and "Saldo" follows.
    void collectThroughTheList()
    {
        addClinic(3, QStringLiteral("CLÍNICA SOL"));
        addPending(3, 120, 178.88);
        // Method 1 has Caja "S", which is the cash condition under which a collection also writes
        // a caixa movement.
        insert(QStringLiteral("fpago"), {{QStringLiteral("Codigo"), 1.0}, {QStringLiteral("Nombre"), QStringLiteral("CONTADO")},
                                         {QStringLiteral("Caja"), QStringLiteral("S")}});
        auto list = openPending();
        QStringList seen;
        // ModalRunner hands each modal dialog to this hook instead of running it; any dialog other
        // than the collection page is rejected, and otherwise the hook returns the dialog's own
        // result after OK.
        ModalRunner::setHook([&](QDialog &d) {
            auto *editor = qobject_cast<Tdlgpend *>(&d);
            if (!editor)
                return int(QDialog::Rejected);
            showActive(d);
            // Title and proposed amount are captured before anything is typed, so the proposal is
            // checked as it arrived.
            seen << editor->windowTitle() << editor->amountEdit()->text();
            editor->collectionDateEdit()->setDate(kDay);
            // Collecting 50,02 of 178,88 leaves 128,86, the balance checked after the call.
            type(editor->amountEdit(), QStringLiteral("50,02"));
            type(editor->methodBox()->edit(), QStringLiteral("1"));
            tabTo(editor->commentEdit());
            // The method's name is read after leaving its box, which is when the code 1 resolves
            // to CONTADO.
            seen << editor->methodNameEdit()->text();
            editor->okButton()->click();
            return d.result();
        });
        list->collect();
        QCOMPARE(seen, (QStringList{QStringLiteral("Cobros pendientes"), QStringLiteral("178,88"), QStringLiteral("CONTADO")}));
        QCOMPARE(shown(m_lab->prompts), QStringList());
        QCOMPARE(list->balanceEdit()->text(), QStringLiteral("128,86"));
        // The second hook keeps the proposed amount, so the remaining 128,86 is collected in full
        // and the pending row is deleted.
        ModalRunner::setHook([&](QDialog &d) {
            auto *editor = qobject_cast<Tdlgpend *>(&d);
            editor->collectionDateEdit()->setDate(kDay);
            type(editor->methodBox()->edit(), QStringLiteral("1"));
            tabTo(editor->commentEdit());
            editor->okButton()->click();
            return d.result();
        });
        list->collect();
        QCOMPARE(list->balanceEdit()->text(), QStringLiteral("0,00"));
        QCOMPARE(list->model().rowCount(), 0);
        // One cash movement of type C for each of the two collections.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM caixa WHERE \"Tipo\" = 'C'")).toLongLong(), qint64(2));
        // 50,02 + 128,86 = 178,88: the collections add up to the invoice total.
        QCOMPARE(scalar(QStringLiteral("SELECT SUM(\"Importe\") FROM cobros")).toDouble(), 178.88);
        list->close();
    }


    // The cash book shows the picker's day: "Nuevo" proposes the number
    // after the day's last and the picker's date; a day without movements
    // starts at 1; "Cambiar estado contable" flips the mark at once.
    void cashBookByDay()
    {
        // Four movements on kDay with Autonum 1 to 4 and Debe 10, 20, 30, 40.
        for (int i = 1; i <= 4; ++i)
            insert(QStringLiteral("caixa"), {{QStringLiteral("Fecha"), kDay}, {QStringLiteral("Autonum"), double(i)},
                                              {QStringLiteral("Debe"), 10.0 * i}});
        // A movement on the previous day with the higher Autonum 9: it does not count, since the
        // proposal after the day's last is 5.
        insert(QStringLiteral("caixa"), {{QStringLiteral("Fecha"), kDay.addDays(-1)}, {QStringLiteral("Autonum"), 9.0}});
        QWidget *w = WindowRegistry::factory(Tbrwcaixa::kind())(*m_lab->session, nullptr);
        std::unique_ptr<Tbrwcaixa> book(qobject_cast<Tbrwcaixa *>(w));
        // The factory's widget is owned by the unique_ptr, so delete-on-close is turned off and
        // close() at the end only hides it.
        book->setAttribute(Qt::WA_DeleteOnClose, false);
        showActive(*book);
        QCOMPARE(book->windowTitle(), QStringLiteral("Movimientos de caja"));
        // Before setDay the book shows today's date.
        QCOMPARE(book->day(), QDate::currentDate());
        book->setDay(kDay);
        QCOMPARE(book->model().rowCount(), 4);

        QStringList proposed;
        // The hook records Autonum, date, Tipocta and Fpago as the editor receives them, before it
        // is shown, then saves a 7,5 sale.
        ModalRunner::setHook([&](QDialog &d) {
            auto *editor = qobject_cast<Tdlgcaixa *>(&d);
            if (!editor)
                return int(QDialog::Rejected);
            // arg() with two strings fills %2 and %3 in one call, and the last arg() fills %4.
            proposed << QStringLiteral("%1 %2 %3 %4")
                            .arg(editor->table().asFloat(QStringLiteral("Autonum")))
                            .arg(editor->table().value(QStringLiteral("Fecha")).toDate().toString(Qt::ISODate),
                                 editor->table().asString(QStringLiteral("Tipocta")))
                            .arg(editor->table().asFloat(QStringLiteral("Fpago")));
            showActive(d);
            type(editor->conceptEdit(), QStringLiteral("VENTA"));
            type(editor->entryEdit(), QStringLiteral("7,5"));
            tabTo(editor->conceptEdit());
            editor->okButton()->click();
            return d.result();
        });
        // First "Nuevo" on kDay proposes 5; then the day after has no movements, so the second
        // proposes 1 with that day's date.
        book->newRecord();
        book->setDay(kDay.addDays(1));
        QCOMPARE(book->model().rowCount(), 0);
        book->newRecord();
        QCOMPARE(proposed, (QStringList{QStringLiteral("5 2026-12-10 O 1"), QStringLiteral("1 2026-12-11 O 1")}));
        QCOMPARE(shown(m_lab->prompts), QStringList());
        // Both new movements were stored, with "7,5" read as 7.5.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM caixa WHERE \"Concept\" = 'VENTA' AND \"Debe\" = 7.5")).toLongLong(),
                 qint64(2));

        book->setDay(kDay);
        // kDay now lists the four movements plus the sale added on it.
        QCOMPARE(book->model().rowCount(), 5);
        book->table().first();
        book->showCurrentRecord();
        // Each toggle writes at once, so three of them leave the first row's mark flipped, which
        // is expected to be "S".
        book->toggleAccounted();
        book->toggleAccounted();
        book->toggleAccounted();
        // Debe = 10 tells kDay's first movement apart from the next day's new one, which also has
        // Autonum 1.
        QCOMPARE(scalar(QStringLiteral("SELECT \"Contabil\" FROM caixa WHERE \"Autonum\" = 1 AND \"Debe\" = 10")).toString(),
                 QStringLiteral("S"));
        book->close();
    }

    // "Histórico de cobros" lists the current clinic's collections; its
    // "Suprimir" deletes one with what it did: the pending collection owes
    // it again and "Saldo" shows it once the list reads again.
    void historyDeletesACollection()
    {
        addClinic(3, QStringLiteral("CLÍNICA SOL"));
        addPending(3, 120, 100);
        auto list = openPending();
        // Focus starts in the client box, which still holds its initial "0".
        QCOMPARE(QApplication::focusWidget(), list->clientBox()->edit());
        ModalRunner::setHook([&](QDialog &d) {
            // This hook only types 40 before OK, so 40 of 100 is collected and 60 remains.
            auto *editor = qobject_cast<Tdlgpend *>(&d);
            type(editor->amountEdit(), QStringLiteral("40"));
            editor->okButton()->click();
            return d.result();
        });
        // Moving focus to the grid leaves the client box, and that is what raises the first prompt
        // checked after the delete.
        list->grid()->setFocus();
        list->collect();
        QCOMPARE(list->balanceEdit()->text(), QStringLiteral("60,00"));
        list->history();
        // history() opens the history window as a child of the list, which is how findChild
        // reaches it.
        auto *history = list->findChild<Tbrwcob *>();
        QVERIFY(history);
        QCOMPARE(history->windowTitle(), QStringLiteral("Histórico de cobros"));
        // The client box shows the Nomcli stored by addPending, "CLÍNICA", not the clinic's own
        // name.
        QCOMPARE(history->clientEdit()->text(), QStringLiteral("CLÍNICA"));
        QCOMPARE(history->model().rowCount(), 1);
        // The confirmation is answered Yes in advance, before deleteRecord asks it.
        m_lab->prompts.queueAnswer(PromptService::Answer::Yes);
        history->deleteRecord();
        // Leaving the box's initial "0" for the grid: no clinic 0.
        QCOMPARE(shown(m_lab->prompts), (QStringList{QStringLiteral("Aviso|Cliente no existe"),
                                                     QStringLiteral("Atención|¿Seguro que quiere borrar el registro?")}));
        QCOMPARE(history->model().rowCount(), 0);
        // Deleting from the history does not refresh the list's balance; it is recomputed here,
        // and shows 100,00 once the 40 is owed again.
        list->updateBalance();
        QCOMPARE(list->balanceEdit()->text(), QStringLiteral("100,00"));
        history->close();
        list->close();
    }

private:
    // Replaces any cursor a test held, then appends an unsaved record for an editor to bind to.
    TableComponent &newRecord(const QString &component)
    {
        m_cursor = m_lab->session->company()->openCursor(component);
        m_cursor->append();
        return *m_cursor;
    }
    QVariant scalar(const QString &sql)
    {
        return m_lab->session->company()->database().scalar(sql);
    }
    // Uses a TableComponent of its own that posts one row and goes out of scope, so each row is
    // stored before any window opens; fields not listed are left to the table's defaults.
    void insert(const QString &table, const QList<QPair<QString, QVariant>> &values)
    {
        TableComponent t(m_lab->session->company()->database(), table);
        t.open();
        t.append();
        for (const auto &v : values)
            t.setValue(v.first, v.second);
        t.post();
    }
    void addClinic(double code, const QString &name)
    {
        insert(QStringLiteral("dentistas"), {{QStringLiteral("Codigo"), code}, {QStringLiteral("Nombre"), name}});
    }
    void addPending(double clinic, double invoice, double amount)
    {
        // The invoice number is used both as Autonum and as Factura, and Total equals Pendiente,
        // so nothing has been collected yet.
        insert(QStringLiteral("pendiente"),
               {{QStringLiteral("Autonum"), invoice}, {QStringLiteral("Cliente"), clinic},
                {QStringLiteral("Serie"), QStringLiteral("A")}, {QStringLiteral("Factura"), invoice},
                {QStringLiteral("Fechafra"), kDay}, {QStringLiteral("Nomcli"), QStringLiteral("CLÍNICA")},
                {QStringLiteral("Total"), amount}, {QStringLiteral("Pendiente"), amount}});
    }
    std::unique_ptr<Tbrwpen> openPending()
    {
        // The factory gives a bare QWidget; qobject_cast turns it into the list, and
        // delete-on-close is switched off because the unique_ptr owns it.
        QWidget *w = WindowRegistry::factory(Tbrwpen::kind())(*m_lab->session, nullptr);
        std::unique_ptr<Tbrwpen> list(qobject_cast<Tbrwpen *>(w));
        list->setAttribute(Qt::WA_DeleteOnClose, false);
        showActive(*list);
        return list;
    }

    // Declared first, so it is destroyed after the lab and the cursor.
    QTemporaryDir m_work;
    std::unique_ptr<ShellTestLab> m_lab;
    std::unique_ptr<TableComponent> m_cursor;
};

// QTEST_MAIN builds a QApplication, which the widget tests need.
QTEST_MAIN(TestMoneyWindows)
#include "tst_moneywindows.moc"
