// The windows of purchasing and expenses, offscreen, on both engines: the
// supplier invoice editor's look-ups, quotas and last-entry memory, a save
// with its payables and a change refused once paid; the invoice list's
// supplier row and its deletion refused once paid; the concepts' next code
// whatever order the picker showed; the loan simulator; a report dialog's
// look-up.

#include "codebox.h"
#include "companysession.h"
#include "conceptlists.h"
#include "database.h"
#include "engineconfig.h"
#include "record.h"
#include "reportlauncher.h"
#include "reportpreview.h"
#include "shippedreports.h"
#include "expenseswindows.h"
#include "masterswindows.h"
#include "modalrunner.h"
#include "picker.h"
#include "scriptedpromptservice.h"
#include "selectionvalues.h"
#include "shelltestlab.h"
#include "supplierentrymemory.h"
#include "supplierinvoices.h"
#include "tablecomponent.h"
#include "tablemodel.h"
#include "tbrw2007.h"
#include "tbrwfrasprov.h"
#include "tcalcinterdlg.h"
#include "tdlgcongi.h"
#include "tdlgfraprov.h"
#include "tdm1.h"
#include "workspace.h"
#include "tgrupfrasdlg.h"
#include "tprovfras.h"
#include "twndbrowers.h"
#include "windowregistry.h"
#include "windowtesting.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QDir>
#include <QSqlQuery>
#include <QtTest>

using namespace molvar;

class TestExpensesWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The variable is set once, before any window is built; scheduleRows later opens
        // tmpmolvar.sqlite inside m_work and expects it to hold the loan simulator's schedule, so
        // the work database must resolve to this folder.
        qputenv("MOLVAR_WORK_DIR", m_work.path().toLocal8Bit());
        // Both window sets are registered once for the whole run, so WindowRegistry::factory can
        // build any list, editor or dialog by its kind in the tests below.
        MastersWindows::registerAll();
        ExpensesWindows::registerAll();
    }
    void init()
    {
        // Every test gets a new lab with the single company 0001, so rows written by one test
        // never reach the next.
        m_lab = std::make_unique<ShellTestLab>(QList<QPair<QString, QString>>{
            {QStringLiteral("0001"), QStringLiteral("Laboratorio")}});
        m_lab->session->selectCompany(QStringLiteral("0001"));
        // SelectionValues and SupplierEntryMemory are instances that outlive the lab; without
        // clearing them, a code picked or a supplier entry remembered in an earlier test would
        // change the defaults the next test checks.
        SelectionValues::instance().clearAll();
        SupplierEntryMemory::instance().reset();
        insert(QStringLiteral("parametros"), {{QStringLiteral("Ivan"), 21.0}, {QStringLiteral("Ivar"), 10.0},
                                              {QStringLiteral("Ivas"), 4.0}, {QStringLiteral("Re1"), 5.2}});
        // Supplier 7 carries account 400007, which the editor test expects on leaving the supplier
        // box; supplier 9 has none, and codes 7 and 9 become the first and last ends of the
        // supplier report range.
        insert(QStringLiteral("proveedores"), {{QStringLiteral("Codigo"), QStringLiteral("7")},
                                               {QStringLiteral("Nombre"), QStringLiteral("DENTAL SUMINISTROS")},
                                               {QStringLiteral("Contable"), QStringLiteral("400007")}});
        insert(QStringLiteral("proveedores"), {{QStringLiteral("Codigo"), QStringLiteral("9")},
                                               {QStringLiteral("Nombre"), QStringLiteral("ALEACIONES SUR")}});
        // Method 3 splits an invoice into three terms 30 days apart, which is where the three
        // payables of every stored invoice come from: a total of 1210 becomes 403.33, 403.33 and
        // 403.34.
        insert(QStringLiteral("fpago"), {{QStringLiteral("Codigo"), 3.0}, {QStringLiteral("Nombre"), QStringLiteral("TRES PLAZOS")},
                                         {QStringLiteral("Tipo"), QStringLiteral("Z")}, {QStringLiteral("Plazos"), 3.0},
                                         {QStringLiteral("Dias"), 30.0}});
        // Codes 1 and 2 make the next concept code 3, while by name ALQUILER sorts before COMPRAS,
        // so a picker in name order shows code 2 first.
        insert(QStringLiteral("conceptosgi"), {{QStringLiteral("Codigo"), 1.0}, {QStringLiteral("Des"), QStringLiteral("COMPRAS")}});
        insert(QStringLiteral("conceptosgi"), {{QStringLiteral("Codigo"), 2.0}, {QStringLiteral("Des"), QStringLiteral("ALQUILER")}});
    }
    void cleanup()
    {
        // The hooks are static, so they are cleared first; a hook left by a failed test would
        // otherwise catch the next test's dialogs and pickers.
        Picker::setHook({});
        ModalRunner::setHook({});
        // The editor works on the cursor in m_invoices, and the cursor on the lab's database, so
        // they are released in this order: editor, cursor, lab.
        m_editor.reset();
        m_invoices.reset();
        m_lab.reset();
    }

    // ---- the supplier invoice editor ---------------------------------------

    // A new invoice through the list: the defaults of a new entry, the
    // supplier's name and account on leaving its box, the quotas on leaving
    // a base, and "Aceptar" stores it with its payables and remembers it:
    // the next invoice of the supplier takes its group, method and rates.
    void newInvoiceThroughTheListIsStoredWithItsPayables()
    {
        std::unique_ptr<Tbrwfrasprov> list(openList());
        QCOMPARE(list->windowTitle(), QStringLiteral("Compras y gastos"));
        QStringList seen;
        // The hook stands in for the modal loop: it receives each dialog, drives it, and its
        // return value is taken as the dialog's result; any dialog other than the editor is
        // rejected at once.
        ModalRunner::setHook([&](QDialog &d) {
            auto *editor = qobject_cast<Tdlgfraprov *>(&d);
            if (!editor)
                return int(QDialog::Rejected);
            showActive(d);
            // Read before anything is typed: the title, entry number 1, whether the focus starts
            // on the entry date, an empty first quota and the payables box checked.
            seen << editor->windowTitle() << editor->entryEdit()->text()
                 << QString::number(QApplication::focusWidget() == editor->entryDateEdit())
                 << editor->vatQuotaEdit(0)->text() << QString::number(editor->payablesBox()->isChecked());
            type(editor->supplierBox()->edit(), QStringLiteral("7"));
            tabTo(editor->groupCombo());
            editor->groupCombo()->setCurrentIndex(1);
            type(editor->numberEdit(), QStringLiteral("f-10"));
            // Base 1000 in the first slot; on leaving for the quota at 21 % this gives 210 and a
            // total of 1000 + 210 = 1210, shown as "1.210,00".
            type(editor->baseEdit(0), QStringLiteral("1000"));
            type(editor->surchargeEdit(0), QStringLiteral("0"));
            tabTo(editor->vatQuotaEdit(0));
            seen << editor->supplierNameEdit()->text() << editor->accountBox()->edit()->text()
                 << editor->vatQuotaEdit(0)->text() << editor->totalEdit()->text();
            type(editor->methodBox()->edit(), QStringLiteral("3"));
            tabTo(editor->payablesBox());
            seen << editor->methodNameEdit()->text();
            editor->okButton()->click();
            return d.result();
        });
        // The plus key on the grid opens the editor for a new invoice; the hook drives it to the
        // end before keyClick returns.
        QTest::keyClick(list->grid(), Qt::Key_Plus);
        QCOMPARE(shown(m_lab->prompts), QStringList());
        QCOMPARE(seen, (QStringList{QStringLiteral("Registro de compras y gastos"), QStringLiteral("1"), QStringLiteral("1"),
                                    QString(), QStringLiteral("1"), QStringLiteral("DENTAL SUMINISTROS"),
                                    QStringLiteral("400007"), QStringLiteral("210"), QStringLiteral("1.210,00"),
                                    QStringLiteral("TRES PLAZOS")}));
        // The number was typed as "f-10" and is found as 'F-10', so it is stored in upper case;
        // group index 1 stored ALQUILER as the group's name.
        QCOMPARE(db().scalar(QStringLiteral("SELECT \"Nomgrupo\" FROM fraprov WHERE \"FACTURA\" = 'F-10'")).toString(),
                 QStringLiteral("ALQUILER"));
        // In due-date order: 1210 / 3 rounds to 403.33 twice and the last term takes the remaining
        // cent, 1210 - 806.66 = 403.34.
        QCOMPARE(payables(), (QList<double>{403.33, 403.33, 403.34}));

        // The next one: the same supplier brings the group, method and rates.
        seen.clear();
        ModalRunner::setHook([&](QDialog &d) {
            auto *editor = qobject_cast<Tdlgfraprov *>(&d);
            showActive(d);
            seen << editor->supplierBox()->edit()->text() << editor->entryEdit()->text();
            // Going to supplier 9 and back to 7 makes the editor fill the fields from what was
            // kept for 7 when the first invoice was accepted.
            type(editor->supplierBox()->edit(), QStringLiteral("9"));
            tabTo(editor->numberEdit());
            type(editor->supplierBox()->edit(), QStringLiteral("7"));
            tabTo(editor->numberEdit());
            seen << editor->groupCombo()->currentText() << editor->methodBox()->edit()->text()
                 << editor->surchargeEdit(0)->text();
            editor->cancelButton()->click();
            return d.result();
        });
        // The queued Yes answers the question the prompt service is asked during newRecord.
        m_lab->prompts.queueAnswer(PromptService::Answer::Yes);
        list->newRecord();
        // The supplier comes preset as 7 and the entry as 2, the next number; after the switch
        // back, the group ALQUILER, method 3 and surcharge 0 of the first invoice return.
        QCOMPARE(seen, (QStringList{QStringLiteral("7"), QStringLiteral("2"), QStringLiteral("ALQUILER"),
                                    QStringLiteral("3"), QStringLiteral("0")}));
        // Cancelar stores nothing, so only the first invoice exists.
        QCOMPARE(count(QStringLiteral("fraprov")), 1);
        list->close();
    }

    // Leaving a code box with a code that names nothing: its message, and
    // the focus stays; leaving for "Cancelar" looks nothing up.
    void codesAreLookedUpOnLeaving_data()
    {
        // Each row gives the box by its field name, used only to choose the widget, the code
        // typed, whether the focus then goes to Cancelar, and the messages expected as
        // "title|text".
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("toCancel");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("supplier") << QStringLiteral("PROVEEDOR") << QStringLiteral("44") << false
                                  << QStringList{QStringLiteral("Error|Proveedor no existe")};
        QTest::newRow("supplier, to Cancelar") << QStringLiteral("PROVEEDOR") << QStringLiteral("44") << true << QStringList();
        QTest::newRow("payment method") << QStringLiteral("Fpago") << QStringLiteral("8") << false
                                        << QStringList{QStringLiteral("Error|Forma de pago inexistente")};
        // Method 0 stands for no method at all, so it is accepted without a message.
        QTest::newRow("no payment method") << QStringLiteral("Fpago") << QStringLiteral("0") << false << QStringList();
        QTest::newRow("account") << QStringLiteral("Contable") << QStringLiteral("700") << false
                                 << QStringList{QStringLiteral("Error|Cuenta contable no existe")};
    }
    void codesAreLookedUpOnLeaving()
    {
        QFETCH(QString, box);
        QFETCH(QString, code);
        QFETCH(bool, toCancel);
        QFETCH(QStringList, messages);
        // A new invoice with supplier 0, so no box starts filled in from a supplier.
        Tdlgfraprov *editor = openEditor(false);
        showActive(*editor);
        // The field name picks the box; any name other than the two checked falls to the account
        // box.
        CodeBox *codeBox = box == QLatin1String("PROVEEDOR") ? editor->supplierBox()
            : box == QLatin1String("Fpago")                  ? editor->methodBox()
                                                              : editor->accountBox();
        type(codeBox->edit(), code);
        tabTo(toCancel ? static_cast<QWidget *>(editor->cancelButton()) : editor->descriptionEdit());
        QCOMPARE(shown(m_lab->prompts), messages);
        // The focus stays in the box exactly when a message was shown, so a refused code cannot be
        // left behind.
        QCOMPARE(QApplication::focusWidget() == codeBox->edit(), !messages.isEmpty());
    }

    // Once a payment is recorded the payment group is disabled, and a
    // change of the total is refused with the editor left open on "Fecha
    // Apunte"; the invoice and its payables stay as they were.
    void aPaidInvoiceKeepsItsAmounts()
    {
        storeInvoice(QStringLiteral("F-1"), 1000);
        // A cobrosp row for supplier 7 and invoice F-1 is the recorded payment here; 100 is well
        // below the total, so a partial payment already locks the amounts.
        insert(QStringLiteral("cobrosp"), {{QStringLiteral("Proveedor"), 7.0}, {QStringLiteral("Factura"), QStringLiteral("F-1")},
                                           {QStringLiteral("Importe"), 100.0}});
        Tdlgfraprov *editor = openEditor(true);
        showActive(*editor);
        QVERIFY(!editor->paymentGroup()->isEnabled());
        type(editor->baseEdit(0), QStringLiteral("2000"));
        tabTo(editor->descriptionEdit());
        editor->okButton()->click();
        // Pending events run before the checks, so any close or focus change posted by the click
        // has already taken place.
        QCoreApplication::processEvents();
        QVERIFY(editor->isVisible());
        QCOMPARE(QApplication::focusWidget(), editor->entryDateEdit());
        QCOMPARE(shown(m_lab->prompts), QStringList{QStringLiteral("Error|") + SupplierInvoices::paidChangeMessage()});
        // The payables keep their 403.33, 403.33, 403.34 split and the base stays 1000, so nothing
        // of the refused change reached the tables.
        QCOMPARE(payables(), (QList<double>{403.33, 403.33, 403.34}));
        QCOMPARE(db().scalar(QStringLiteral("SELECT \"Base1\" FROM fraprov")).toDouble(), 1000.0);
    }

    // ---- the invoice list ----------------------------------------------------

    // The supplier row: an unknown code is refused; a known one keeps its
    // invoices only, searched by number; "Todos los proveedores" shows them
    // all again.
    void theListShowsOneSupplierOrAll()
    {
        // Two invoices, F-1 of supplier 7 and A-2 of supplier 9, each stored with its three
        // payables.
        storeInvoice(QStringLiteral("F-1"), 10);
        storeInvoice(QStringLiteral("A-2"), 20, 9);
        std::unique_ptr<Tbrwfrasprov> list(openList());
        showActive(*list);
        QCOMPARE(list->model().rowCount(), 2);
        QCOMPARE(list->supplierNameEdit()->text(), QStringLiteral("TODOS LOS PROVEEDORES"));
        // Code 5 names no supplier: the error is shown and the focus is kept in the box.
        type(list->supplierEdit(), QStringLiteral("5"));
        tabTo(list->grid());
        QCOMPARE(shown(m_lab->prompts), QStringList{QStringLiteral("Error|Proveedor inexistente")});
        QCOMPARE(QApplication::focusWidget(), list->supplierEdit());
        type(list->supplierEdit(), QStringLiteral("9"));
        tabTo(list->grid());
        QCOMPARE(list->supplierNameEdit()->text(), QStringLiteral("ALEACIONES SUR"));
        QCOMPARE(list->model().rowCount(), 1);
        QCOMPARE(list->table().asString(QStringLiteral("FACTURA")), QStringLiteral("A-2"));
        // For one supplier, the search box goes to the nearest number.
        storeInvoice(QStringLiteral("A-7"), 30, 9);
        storeInvoice(QStringLiteral("A-1"), 30, 9);
        tabTo(list->searchBox());
        // The numbers sort A-1, A-2, A-7; "a-5" matches none, and the list lands on A-7, the first
        // that sorts after it, though the text was typed in lower case.
        QTest::keyClicks(list->searchBox(), QStringLiteral("a-5"));
        QCOMPARE(list->table().asString(QStringLiteral("FACTURA")), QStringLiteral("A-7"));
        list->allButton()->click();
        QCOMPARE(list->supplierEdit()->text(), QStringLiteral("0"));
        QCOMPARE(list->model().rowCount(), 4);
        list->close();
    }

    // "Suprimir" after Yes: an unpaid invoice goes with its payables; a paid
    // one stays, with its payables and the message.
    void deletingFromTheList_data()
    {
        QTest::addColumn<bool>("paid");
        QTest::newRow("unpaid") << false;
        QTest::newRow("paid") << true;
    }
    void deletingFromTheList()
    {
        QFETCH(bool, paid);
        // The invoice comes with its three payables, so the counts below show whether they went
        // with it.
        storeInvoice(QStringLiteral("F-1"), 1000);
        if (paid)
            insert(QStringLiteral("cobrosp"), {{QStringLiteral("Proveedor"), 7.0},
                                               {QStringLiteral("Factura"), QStringLiteral("F-1")}});
        std::unique_ptr<Tbrwfrasprov> list(openList());
        showActive(*list);
        // The Yes answers the confirmation; on a paid invoice the error comes after it, so the
        // refusal happens only once the user has agreed.
        m_lab->prompts.queueAnswer(PromptService::Answer::Yes);
        list->action(QStringLiteral("Suprimir"))->trigger();
        QStringList expected{QStringLiteral("Atención|¿Seguro que quiere borrar el registro?")};
        if (paid)
            expected << QStringLiteral("Error|") + SupplierInvoices::paidDeleteMessage();
        QCOMPARE(shown(m_lab->prompts), expected);
        // Unpaid: the invoice and its payables are gone; paid: the invoice and its three payables
        // stay.
        QCOMPARE(count(QStringLiteral("fraprov")), paid ? 1 : 0);
        QCOMPARE(count(QStringLiteral("pendientep")), paid ? 3 : 0);
        list->close();
    }

    // ---- concepts ----------------------------------------------------------------

    // The picker in selection mode starts in "Nombre" order and hands back
    // the code; "Añadir" of the list then still gives the highest code + 1,
    // with its code enabled in the editor.
    void conceptsTakeTheNextCodeWhateverTheOrderShown()
    {
        // The hook is handed the picker window instead of the picker running; choosing the current
        // row ends the pick.
        Picker::setHook([](QWidget &window) {
            auto *picker = qobject_cast<Twndbrowers *>(&window);
            QVERIFY(picker && picker->isSelectionMode());
            QCOMPARE(picker->windowTitle(), QStringLiteral("Conceptos. Grupos de gastos"));
            QCOMPARE(picker->orderSelector()->currentText(), QStringLiteral("Nombre"));
            picker->table().first(); // ALQUILER first by name
            picker->choose();
        });
        // pick returns true when a row was chosen, and the chosen code is kept in SelectionValues
        // under the concept kind; code 2 here shows it came from the row shown first, not from the
        // highest code.
        QVERIFY(Picker::pick(*m_lab->session, ConceptLists::pickerKind(), SelectionValues::Kind::ExpenseConcept));
        QCOMPARE(SelectionValues::instance().number(SelectionValues::Kind::ExpenseConcept), 2.0);

        // The factory returns a plain widget that is cast back to its class; with delete-on-close
        // off, close only hides it and the unique_ptr stays its only owner.
        QWidget *w = WindowRegistry::factory(ConceptLists::listKind())(*m_lab->session, nullptr);
        std::unique_ptr<Tbrw2007> list(qobject_cast<Tbrw2007 *>(w));
        list->setAttribute(Qt::WA_DeleteOnClose, false);
        list->show();
        QCOMPARE(list->windowTitle(), QStringLiteral("Grupos de gastos"));
        QStringList seen;
        ModalRunner::setHook([&](QDialog &d) {
            auto *editor = qobject_cast<Tdlgcongi *>(&d);
            showActive(d);
            // Expected: the editor title, without the period the picker's title has, code 3, the
            // highest stored code 2 plus 1, despite the name order just shown, and the code box
            // enabled.
            seen << editor->windowTitle() << editor->codeEdit()->text() << QString::number(editor->codeEdit()->isEnabled());
            // An empty code keeps the focus.
            type(editor->codeEdit(), QString());
            tabTo(editor->descriptionEdit());
            seen << QString::number(QApplication::focusWidget() == editor->codeEdit());
            // After the empty code is refused, code 3 and "Luz" are typed and accepted.
            type(editor->codeEdit(), QStringLiteral("3"));
            type(editor->descriptionEdit(), QStringLiteral("Luz"));
            editor->okButton()->click();
            return d.result();
        });
        list->addRecord();
        QCOMPARE(seen, (QStringList{QStringLiteral("Conceptos Grupos de gastos"), QStringLiteral("3"), QStringLiteral("1"),
                                    QStringLiteral("1")}));
        // The accepted concept is stored under the code typed, 3.
        QCOMPARE(db().scalar(QStringLiteral("SELECT \"Des\" FROM conceptosgi WHERE \"Codigo\" = 3")).toString(),
                 QStringLiteral("Luz"));
        list->close();
    }

    // ---- report dialog -------------------------------------------------------

    // Both report dialogs start on the first and the last code with their
    // names, the entry dates up to today, printing disabled until the
    // report engine prints them; a code that names nothing is refused on
    // leaving its box.
    void reportDialogsLookTheirCodesUp_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("range");
        QTest::addColumn<QString>("unknown");
        // Each row: the dialog kind, its caption, the range it should open with as first code and
        // name then last code and name, and the message for an unknown code.
        QTest::newRow("expenses by group")
            << Tgrupfrasdlg::kind() << QStringLiteral("Gastos por grupos")
            << QStringList{QStringLiteral("1"), QStringLiteral("COMPRAS"), QStringLiteral("2"), QStringLiteral("ALQUILER")}
            << QStringLiteral("Grupo inexistente");
        QTest::newRow("supplier invoices")
            << Tprovfras::kind() << QStringLiteral("Facturas de proveedores")
            << QStringList{QStringLiteral("7"), QStringLiteral("DENTAL SUMINISTROS"), QStringLiteral("9"),
                           QStringLiteral("ALEACIONES SUR")}
            << QStringLiteral("Proveedor inexistente");
    }
    void reportDialogsLookTheirCodesUp()
    {
        QFETCH(QString, kind);
        QFETCH(QString, caption);
        QFETCH(QStringList, range);
        QFETCH(QString, unknown);
        // Both kinds are built through the registry and cast to their shared base, so one test
        // body checks both dialogs.
        auto *w = WindowRegistry::factory(kind)(*m_lab->session, nullptr);
        std::unique_ptr<ExpenseRangeDialog> dialog(qobject_cast<ExpenseRangeDialog *>(w));
        QVERIFY(dialog);
        showActive(*dialog);
        QCOMPARE(dialog->windowTitle(), caption);
        QCOMPARE((QStringList{dialog->fromEdit()->text(), dialog->fromNameEdit()->text(), dialog->toEdit()->text(),
                              dialog->toNameEdit()->text()}),
                 range);
        // The end date starts on today's date.
        QCOMPARE(dialog->toDateEdit()->date(), QDate::currentDate());
        QVERIFY(dialog->printButton()->isEnabled());
        // Code 6 names no record in either table: it is refused, the focus stays in the box and
        // the name beside it is cleared.
        type(dialog->fromEdit(), QStringLiteral("6"));
        tabTo(dialog->toEdit());
        QCOMPARE(shown(m_lab->prompts), QStringList{QStringLiteral("Error|") + unknown});
        QCOMPARE(QApplication::focusWidget(), dialog->fromEdit());
        QCOMPARE(dialog->fromNameEdit()->text(), QString());
    }

    // "Imprimir informe" previews the lab's report file over the range: by
    // supplier with its totals when grouped, by expense group, and "No hay
    // información" when the dates hold no invoice.
    void supplierReportsPrintTheRange()
    {
        // The shipped report files are installed into the company workspace's report folder before
        // any print, so the print has its file to load.
        ShippedReports::install(m_lab->env.workspace().folder().reportFolder());
        storeInvoice(QStringLiteral("F-1"), 100.0, 7);
        storeInvoice(QStringLiteral("F-2"), 50.0, 9);
        // Both invoices go into group 1, so the group report has a single group.
        db().exec(QStringLiteral("UPDATE fraprov SET \"Grupo\" = 1"));
        QStringList texts;
        // setPreviewHook returns the hook it replaces, which is put back at the end; this hook
        // collects every text primitive of every page instead of showing a preview.
        const auto previous = ReportLauncher::setPreviewHook([&](ReportPreview &preview) {
            for (const ReportPage &page : preview.document().pages) {
                for (const ReportPrimitive &p : page.primitives) {
                    if (p.kind == ReportPrimitive::Kind::Text)
                        texts << p.text;
                }
            }
        });
        {
            std::unique_ptr<Tprovfras> dialog(qobject_cast<Tprovfras *>(
                WindowRegistry::factory(Tprovfras::kind())(*m_lab->session, nullptr)));
            // Checked, the report groups by supplier, with one "Total Proveedor" line for each of
            // the two suppliers.
            dialog->groupBox()->setChecked(true);
            dialog->printButton()->click();
            // On failure the message joins the prompts shown and the texts collected, which tells
            // a refused print from a wrong report.
            QVERIFY2(texts.contains(QStringLiteral("Facturas de proveedores")),
                     qPrintable(shown(m_lab->prompts).join(u'|') + texts.join(u'|')));
            QCOMPARE(texts.count(QStringLiteral("Total Proveedor")), 2);
            // Totals at 21 %: 100 + 21 = 121,00 for supplier 7, 50 + 10.50 = 60,50 for supplier 9,
            // and 121 + 60.50 = 181,50 for both.
            QVERIFY2(texts.contains(QStringLiteral("121,00")) && texts.contains(QStringLiteral("60,50"))
                         && texts.contains(QStringLiteral("181,50")),
                     qPrintable(texts.join(u'|')));
        }
        texts.clear();
        {
            std::unique_ptr<Tgrupfrasdlg> dialog(qobject_cast<Tgrupfrasdlg *>(
                WindowRegistry::factory(Tgrupfrasdlg::kind())(*m_lab->session, nullptr)));
            dialog->printButton()->click();
            QVERIFY2(texts.contains(QStringLiteral("Registro de gastos")), qPrintable(texts.join(u'|')));
            // A single group gives one "Total Grupo", and 181,50 must appear exactly twice among
            // the texts.
            QCOMPARE(texts.count(QStringLiteral("Total Grupo")), 1);
            QVERIFY2(texts.count(QStringLiteral("181,50")) == 2, qPrintable(texts.join(u'|')));
            texts.clear();
            // A range from tomorrow to the day after holds none of the invoices stored here, so no
            // preview is made and only the warning is shown.
            dialog->fromDateEdit()->setDate(QDate::currentDate().addDays(1));
            dialog->toDateEdit()->setDate(QDate::currentDate().addDays(2));
            dialog->printButton()->click();
            QCOMPARE(texts, QStringList());
            QCOMPARE(shown(m_lab->prompts), QStringList{QStringLiteral("Aviso|No hay información")});
        }
        // The previous hook goes back so later tests find the launcher as it was.
        ReportLauncher::setPreviewHook(previous);
    }

    // ---- loan simulator -------------------------------------------------------

    void loanSimulatorListsAndKeepsOneSchedule()
    {
        // The simulator is built by its class name and keeps the values it opens with.
        auto *w = WindowRegistry::factory(QStringLiteral("Tcalcinterdlg"))(*m_lab->session, nullptr);
        std::unique_ptr<Tcalcinterdlg> dialog(qobject_cast<Tcalcinterdlg *>(w));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Calcular interés"));
        // Calculate is pressed twice; the counts below show the second run replaces the first
        // schedule instead of adding to it, both in the list and in the work table.
        dialog->calculateButton()->click();
        dialog->calculateButton()->click();
        QTableWidget *list = dialog->list();
        // 180 monthly rows, that is 15 years.
        QCOMPARE(list->rowCount(), 180);
        QStringList first;
        for (int c = 0; c < 5; ++c)
            first << list->item(0, c)->text();
        // Column 2 plus column 3 gives column 4, 414 + 808,38 = 1.222,38; 179.191,62 + 808,38 =
        // 180.000, and 180.000 × 2,76 % / 12 = 414, the rate typed back in below.
        QCOMPARE(first, (QStringList{QStringLiteral("1"), QStringLiteral("414"), QStringLiteral("808,38"),
                                     QStringLiteral("1.222,38"), QStringLiteral("179.191,62")}));
        // The last row leaves its fifth column empty.
        QCOMPARE(list->item(179, 4)->text(), QString());
        QCOMPARE(scheduleRows(), 180);

        // A rate of 0 is refused with the first message, and the list keeps its 180 rows.
        dialog->rateEdit()->setText(QStringLiteral("0"));
        dialog->calculateButton()->click();
        QCOMPARE(list->rowCount(), 180);
        dialog->rateEdit()->setText(QStringLiteral("2,76"));
        // Zero years is refused with the second message, and this time the list is emptied.
        dialog->yearsEdit()->setText(QStringLiteral("0"));
        dialog->calculateButton()->click();
        QCOMPARE(shown(m_lab->prompts), (QStringList{QStringLiteral("Molvar|No hay datos que representar"),
                                                     QStringLiteral("Molvar|No hay datos que representar o no ha "
                                                                    "introducido todos los parametros")}));
        QCOMPARE(list->rowCount(), 0);
        dialog->yearsEdit()->setText(QStringLiteral("1"));
        dialog->calculateButton()->click();
        // One year writes 12 rows to the work table, replacing the 180.
        QCOMPARE(scheduleRows(), 12);
        // Clear empties the work table, the capital box and the list.
        dialog->clearButton()->click();
        QCOMPARE(scheduleRows(), 0);
        QCOMPARE(dialog->capitalEdit()->text(), QString());
        QCOMPARE(list->rowCount(), 0);
    }

    // "Imprimir" previews the schedule the work tables keep through the
    // lab's simulador_hipoteca.qr2: every month, with the amounts the list
    // shows.
    void loanSchedulePrintsThroughItsReport()
    {
        ShippedReports::install(m_lab->env.workspace().folder().reportFolder());
        auto *w = WindowRegistry::factory(QStringLiteral("Tcalcinterdlg"))(*m_lab->session, nullptr);
        std::unique_ptr<Tcalcinterdlg> dialog(qobject_cast<Tcalcinterdlg *>(w));
        // Two years give 24 monthly rows; every other value keeps the dialog's default.
        dialog->yearsEdit()->setText(QStringLiteral("2"));
        dialog->calculateButton()->click();
        QCOMPARE(dialog->list()->rowCount(), 24);
        QStringList texts;
        int pages = 0;
        const auto previous = ReportLauncher::setPreviewHook([&](ReportPreview &preview) {
            // The page count is kept so that at least one printed page can be required.
            pages = int(preview.document().pages.size());
            for (const ReportPage &page : preview.document().pages) {
                for (const ReportPrimitive &p : page.primitives) {
                    if (p.kind == ReportPrimitive::Kind::Text)
                        texts << p.text;
                }
            }
        });
        QVERIFY(dialog->printButton()->isEnabled());
        dialog->printButton()->click();
        ReportLauncher::setPreviewHook(previous);
        QVERIFY(pages >= 1);
        // The report must show values the list shows: the first row's fourth column and the last
        // row's third column, so both the first and the last month were printed.
        QVERIFY2(texts.contains(dialog->list()->item(0, 3)->text()), qPrintable(texts.join(QLatin1Char('|'))));
        QVERIFY2(texts.contains(dialog->list()->item(23, 2)->text()), qPrintable(texts.join(QLatin1Char('|'))));
        // The print raised no message.
        QCOMPARE(shown(m_lab->prompts), QStringList());
    }

private:
    // The selected company's database, valid only while m_lab and its company exist.
    Database &db() { return m_lab->session->company()->database(); }

    // Appends one row through a TableComponent and posts it; fields not named keep whatever the
    // table gives a new row.
    void insert(const QString &table, const QList<QPair<QString, QVariant>> &values)
    {
        TableComponent t(db(), table);
        t.open();
        t.append();
        for (const auto &v : values)
            t.setValue(v.first, v.second);
        t.post();
    }
    // Counts every row of the named table through a single scalar query.
    qint64 count(const QString &table) { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong(); }
    // The payable amounts of all invoices in due-date order, so the odd cent of a split shows up
    // last.
    QList<double> payables()
    {
        QSqlQuery q = db().exec(QStringLiteral("SELECT \"Importe\" FROM pendientep ORDER BY \"Vto\""));
        QList<double> out;
        while (q.next())
            out.append(q.value(0).toDouble());
        return out;
    }
    int scheduleRows()
    {
        // A connection of its own to the work file in m_work, opened apart from the simulator's,
        // so it counts the rows that reached the file.
        Database work(EngineConfig(), DatabaseKind::Work, QDir(m_work.path()).filePath(QStringLiteral("tmpmolvar.sqlite")));
        work.open();
        return work.scalar(QStringLiteral("SELECT COUNT(*) FROM intereses")).toInt();
    }
    // An invoice of the supplier with a base at 21 %, in three instalments.
    void storeInvoice(const QString &number, double base, double supplier = 7)
    {
        // A new invoice for the given supplier from an empty record; the quota is set here as base
        // × 0.21, so 1000 gives 210 and 100 gives 21.
        auto cursor = m_lab->session->company()->openCursor(QStringLiteral("fpro"));
        SupplierInvoices::appendNew(*cursor, Record(), supplier);
        cursor->setValue(QStringLiteral("FACTURA"), number);
        cursor->setValue(QStringLiteral("Iva1"), 21.0);
        cursor->setValue(QStringLiteral("Base1"), base);
        cursor->setValue(QStringLiteral("Cuotai1"), base * 0.21);
        // Method 3 makes the save write three payables, which the payables and count checks
        // expect.
        cursor->setValue(QStringLiteral("Fpago"), 3.0);
        SupplierInvoices::save(*cursor);
    }
    Tbrwfrasprov *openList()
    {
        QWidget *w = WindowRegistry::factory(Tbrwfrasprov::kind())(*m_lab->session, nullptr);
        auto *list = qobject_cast<Tbrwfrasprov *>(w);
        // With delete-on-close off, a test's close only hides the list and the caller's unique_ptr
        // deletes it.
        list->setAttribute(Qt::WA_DeleteOnClose, false);
        list->show();
        return list;
    }
    // The editor over a new invoice, or over the first stored one.
    Tdlgfraprov *openEditor(bool existing)
    {
        // The cursor is kept in m_invoices because the editor works on it by reference and must
        // not outlive it.
        m_invoices = m_lab->session->company()->openCursor(QStringLiteral("fpro"));
        // An existing invoice is edited in place on the cursor's current row; a new one is
        // appended with supplier 0, so no supplier is preset.
        if (existing)
            m_invoices->edit();
        else
            SupplierInvoices::appendNew(*m_invoices, Record(), 0);
        m_editor = std::make_unique<Tdlgfraprov>(*m_lab->session, *m_invoices);
        return m_editor.get();
    }

    // The folder and the work database inside it last for the whole run and are removed when the
    // test object is destroyed.
    QTemporaryDir m_work;
    std::unique_ptr<ShellTestLab> m_lab;
    std::unique_ptr<TableComponent> m_invoices;
    std::unique_ptr<Tdlgfraprov> m_editor;
};

// QTEST_MAIN creates the application and runs every slot in order; the .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestExpensesWindows)
#include "tst_expenseswindows.moc"
