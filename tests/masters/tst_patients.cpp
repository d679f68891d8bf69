// The patients through their windows, on both engines: the grid list's new
// code, the lookup list's orders, letters, "Nuevo", mailing and atypical
// search, and the patient editor's look-ups, pickers, pictures, navigation
// and delivery-note commands. Windows of other areas (the prescribers' and
// clinics' lists, the note editor, the messaging window) are stood in for
// by fakes registered for the test.

#include "companysession.h"
#include "database.h"
#include "keyboardfilter.h"
#include "modalrunner.h"
#include "patientmailing.h"
#include "patientpicture.h"
#include "patientwindows.h"
#include "picker.h"
#include "scriptedpromptservice.h"
#include "selectionvalues.h"
#include "shelltestlab.h"
#include "tablecomponent.h"
#include "tablemodel.h"
#include "tbrw2007.h"
#include "tbrwclientes.h"
#include "tclientesdlg.h"
#include "tdlgcli2.h"
#include "tdm1.h"
#include "windowregistry.h"
#include "workspace.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace molvar;

using Answer = PromptService::Answer;

// Each test gets a new lab with company "0001" selected and cleared selection values. cleanup
// removes the window kinds and hooks that tests register, so every test starts without them.
class TestPatients : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The work folder is set before the windows are registered. mailingCommand later reads
        // tmpenvio from this same path.
        qputenv("MOLVAR_WORK_DIR", m_work.path().toLocal8Bit());
        // Registration is done once for the whole case; init does not repeat it.
        PatientWindows::registerAll();
    }
    void init()
    {
        // The lab has a single company, code "0001", which init selects at once.
        m_lab = std::make_unique<ShellTestLab>(QList<QPair<QString, QString>>{
            {QStringLiteral("0001"), QStringLiteral("Laboratorio")}});
        m_lab->session->selectCompany(QStringLiteral("0001"));
        // SelectionValues is a single shared instance. Clearing it, and turning the code-order
        // flag off, keeps a test's choices from reaching the next one.
        SelectionValues::instance().clearAll();
        SelectionValues::instance().setCodeOrder(false);
    }
    void cleanup()
    {
        // Removing the kinds that some tests register. Without this the prescriber, clinic,
        // note-editor and messaging commands would start enabled in later tests.
        for (const QString &kind : {Tclientesdlg::prescriberListKind(), Tclientesdlg::clinicListKind(),
                                    Tclientesdlg::noteEditorKind(), Tbrwclientes::messagingKind()})
            WindowRegistry::unregisterKind(kind);
        // The hooks capture a test's locals by reference, so they must not outlive it.
        Picker::setHook({});
        ModalRunner::setHook({});
        // If a check failed before closeEditor, the editor may still be editing. The pending row
        // is cancelled, and the editor, built over the lab's session, is destroyed before the lab.
        if (m_editor && m_editor->table().state() != TableComponent::State::Browse)
            m_editor->table().cancel();
        m_editor.reset();
        m_lab.reset();
    }

    // ------------------------------------------------------------ Tbrwcli --

    void addProposesTheNextCode_data()
    {
        // The proposed code is the highest stored code plus one: 8 after 7 and 3, whatever order
        // they were added in. An empty table proposes 1.
        QTest::addColumn<QList<double>>("codes");
        QTest::addColumn<double>("proposed");
        QTest::newRow("empty table") << QList<double>{} << 1.0;
        QTest::newRow("after the highest code") << QList<double>{7, 3} << 8.0;
    }
    void addProposesTheNextCode()
    {
        QFETCH(QList<double>, codes);
        QFETCH(double, proposed);
        for (double c : codes)
            addPatient(c, QStringLiteral("Paciente %1").arg(c));
        // The grid list comes from the registry under "Tbrwcli". The returned pointer is owned
        // here.
        std::unique_ptr<Tbrw2007> w(openGridList());
        QCOMPARE(w->windowTitle(), QStringLiteral("Pacientes"));
        double seen = -1;
        QString caption;
        bool codeReady = false;
        // The hook runs in place of showing the editor modally. It reads the editor's state while
        // the editor is open, then cancels it and returns the dialog's result.
        ModalRunner::setHook([&](QDialog &d) {
            auto *editor = qobject_cast<Tclientesdlg *>(&d);
            d.show();
            caption = d.windowTitle();
            seen = editor->table().asFloat(QStringLiteral("Codigo"));
            // The code is ready to type only if its field is enabled and has the focus, and the
            // first page is showing.
            codeReady = editor->codeEdit()->isEnabled() && d.focusWidget() == editor->codeEdit()
                && editor->pages()->currentIndex() == 0;
            editor->cancelButton()->click();
            return d.result();
        });
        w->addRecord();
        QCOMPARE(seen, proposed);
        QCOMPARE(caption, QStringLiteral("Pacientes"));
        QVERIFY(codeReady);
        // Cancelling stored nothing: the grid still has the rows it started with.
        QCOMPARE(w->model().rowCount(), int(codes.size()));
        w->close();
    }

    // A new patient whose proposed code is emptied is not stored: "Codigo
    // no válido", the editor stays open with the focus on the code, and
    // the code typed then saves it.
    void emptyCodeKeepsTheEditorOpen()
    {
        // With patient 4 stored, the editor proposes 5, which the hook then clears.
        addPatient(4, QStringLiteral("Paciente 4"));
        std::unique_ptr<Tbrw2007> w(openGridList());
        bool stayedOpen = false, savedAfterwards = false;
        QStringList texts;
        ModalRunner::setHook([&](QDialog &d) {
            auto *editor = qobject_cast<Tclientesdlg *>(&d);
            // Any other dialog is rejected, so the hook never acts on a window it does not expect.
            if (!editor)
                return int(QDialog::Rejected);
            d.show();
            // Clearing the code and focusing the name means a refusal has to move the focus back
            // to the code field.
            editor->codeEdit()->clear();
            editor->nameEdit()->setText(QStringLiteral("Sin código"));
            editor->nameEdit()->setFocus();
            editor->okButton()->click();
            // After OK with no code, the editor is still visible, the focus is on the code, and
            // the row is still being inserted.
            stayedOpen = d.isVisible() && d.focusWidget() == editor->codeEdit()
                && editor->table().state() == TableComponent::State::Insert;
            for (const ScriptedPromptService::Prompt &p : m_lab->prompts.prompts())
                texts.append(p.caption + QLatin1Char('|') + p.text);
            // With code 9 typed, OK saves and hides the editor.
            editor->codeEdit()->setText(QStringLiteral("9"));
            editor->okButton()->click();
            savedAfterwards = !d.isVisible();
            return d.result();
        });
        w->addRecord();
        QVERIFY(stayedOpen);
        QCOMPARE(texts, QStringList{QStringLiteral("Error|Codigo no válido")});
        QVERIFY(savedAfterwards);
        // The table holds patient 4 and the new patient 9, and no row without a code.
        QCOMPARE(company().database().scalar(QStringLiteral("SELECT count(*) FROM clientes")).toInt(), 2);
        QCOMPARE(company().database().scalar(QStringLiteral("SELECT count(*) FROM clientes WHERE \"Codigo\" IS NULL")).toInt(), 0);
        w->close();
    }

    // Chosen in selection mode: the patient's code and name.
    void gridListHandsBackCodeAndName()
    {
        addPatient(4, QStringLiteral("Ana Ruiz"));
        // The picker hook gets the window opened for choosing. Return on the first row makes the
        // choice.
        Picker::setHook([](QWidget &window) {
            auto *list = qobject_cast<Tbrw2007 *>(&window);
            QVERIFY(list && list->isSelectionMode());
            list->show();
            list->grid()->setCurrentIndex(list->model().index(0, 0));
            QTest::keyClick(list->grid(), Qt::Key_Return);
        });
        // pick returns true when a patient was chosen. The choice lands in SelectionValues under
        // ClientPatient.
        QVERIFY(Picker::pick(*m_lab->session, QStringLiteral("Tbrwcli"), SelectionValues::Kind::ClientPatient));
        QCOMPARE(SelectionValues::instance().number(SelectionValues::Kind::ClientPatient), 4.0);
        QCOMPARE(SelectionValues::instance().name(SelectionValues::Kind::ClientPatient), QStringLiteral("Ana Ruiz"));
    }

    // ------------------------------------------------------- Tbrwclientes --

    void lookupStartOrder_data()
    {
        // Only a selection window without the code flag starts in "Nombre" order. Every other case
        // starts in "Código ", whose name ends in a space.
        QTest::addColumn<bool>("selection");
        QTest::addColumn<bool>("codeOrder");
        QTest::addColumn<QString>("order");
        QTest::newRow("normal window") << false << false << QStringLiteral("Código ");
        QTest::newRow("normal window, code flag") << false << true << QStringLiteral("Código ");
        QTest::newRow("selection") << true << false << QStringLiteral("Nombre");
        QTest::newRow("selection, code flag") << true << true << QStringLiteral("Código ");
    }
    void lookupStartOrder()
    {
        QFETCH(bool, selection);
        QFETCH(bool, codeOrder);
        QFETCH(QString, order);
        SelectionValues::instance().setCodeOrder(codeOrder);
        Tbrwclientes w(*m_lab->session, selection);
        // The window lives on the stack, so it must not delete itself when closed.
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        QCOMPARE(w.windowTitle(), QStringLiteral("Clientes - Pacientes"));
        QCOMPARE(w.orderSelector()->currentText(), order);
    }

    // Byte order of the names: "Ch" and "LL" are letters of their own, and
    // a name in capitals sorts before the same name in small letters.
    void alphabetTabs_data()
    {
        // The tab pressed and the names it must show, in list order. "C" also holds the "Ch"
        // names, "L" also holds the "LL" names, and "M" holds none.
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QStringList>("names");
        // Names in the lists' order: case and accents ignored, so "Ch" and
        // "LL" hold both spellings of their letters.
        const QStringList all = {QStringLiteral("Ana"),     QStringLiteral("Carlos"),   QStringLiteral("CHAVES"),
                                 QStringLiteral("Chema"),   QStringLiteral("Cuesta"),   QStringLiteral("LLanos"),
                                 QStringLiteral("Llorente"), QStringLiteral("Lopez"),   QStringLiteral("Zoe")};
        QTest::newRow("*") << QStringLiteral("*") << all;
        QTest::newRow("A") << QStringLiteral("A") << QStringList{QStringLiteral("Ana")};
        QTest::newRow("C") << QStringLiteral("C")
                           << QStringList{QStringLiteral("Carlos"), QStringLiteral("CHAVES"), QStringLiteral("Chema"),
                                          QStringLiteral("Cuesta")};
        QTest::newRow("Ch") << QStringLiteral("Ch") << QStringList{QStringLiteral("CHAVES"), QStringLiteral("Chema")};
        QTest::newRow("L") << QStringLiteral("L")
                           << QStringList{QStringLiteral("LLanos"), QStringLiteral("Llorente"), QStringLiteral("Lopez")};
        QTest::newRow("LL") << QStringLiteral("LL") << QStringList{QStringLiteral("LLanos"), QStringLiteral("Llorente")};
        QTest::newRow("M") << QStringLiteral("M") << QStringList{};
    }
    void alphabetTabs()
    {
        QFETCH(QString, tab);
        QFETCH(QStringList, names);
        // Inserted in a mixed order under codes 1 to 9, so the order shown has to come from the
        // window, not from insertion.
        const QStringList all = {QStringLiteral("Zoe"),    QStringLiteral("Lopez"),  QStringLiteral("Chema"),
                                 QStringLiteral("Ana"),    QStringLiteral("LLanos"), QStringLiteral("Carlos"),
                                 QStringLiteral("Cuesta"), QStringLiteral("CHAVES"), QStringLiteral("Llorente")};
        for (int i = 0; i < all.size(); ++i)
            addPatient(i + 1, all.at(i));
        Tbrwclientes w(*m_lab->session, false);
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.show();
        // Selecting "C" first means every tab is reached from another letter, "*" included.
        w.selectLetter(QStringLiteral("C"));  // from another letter
        w.selectLetter(tab);
        QCOMPARE(w.currentLetter(), tab);
        QCOMPARE(w.letters()->tabText(w.letters()->currentIndex()), tab);
        // Any letter other than "*" switches the order to "Nombre".
        if (tab != QStringLiteral("*"))
            QCOMPARE(w.orderSelector()->currentText(), QStringLiteral("Nombre"));
        QCOMPARE(shownNames(w), names);

        // Another order belongs to no letter: every patient again.
        w.selectOrder(2);
        QCOMPARE(w.currentLetter(), QStringLiteral("*"));
        QCOMPARE(w.model().rowCount(), int(all.size()));
    }

    // "Nuevo": the code order, no code, the company's province and town.
    void lookupNewPresetsTheCompanyPlace()
    {
        // PROVINCIA and POBLACION of parametros are the values "Nuevo" copies into the new
        // patient's Provincia and Poblacion.
        TableComponent &parameters = company().component(QStringLiteral("parametros"));
        parameters.append();
        parameters.setValue(QStringLiteral("PROVINCIA"), QStringLiteral("Valencia"));
        parameters.setValue(QStringLiteral("POBLACION"), QStringLiteral("Gandía"));
        parameters.post();
        addPatient(1, QStringLiteral("Ana"));
        Tbrwclientes w(*m_lab->session, false);
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.show();
        // Letter "A" is selected first, so the test can see "Nuevo" put the letter back to "*".
        w.selectLetter(QStringLiteral("A"));
        QStringList seen;
        ModalRunner::setHook([&](QDialog &d) {
            auto *editor = qobject_cast<Tclientesdlg *>(&d);
            d.show();
            const TableComponent &t = editor->table();
            // The new row's code is expected to be empty: here "Nuevo" does not propose one,
            // unlike the grid list.
            seen = {t.asString(QStringLiteral("Codigo")), t.asString(QStringLiteral("Provincia")),
                    t.asString(QStringLiteral("Poblacion"))};
            editor->cancelButton()->click();
            return d.result();
        });
        w.newRecord();
        QCOMPARE(seen, (QStringList{QString(), QStringLiteral("Valencia"), QStringLiteral("Gandía")}));
        // After "Nuevo" the list is back in code order with no letter.
        QCOMPARE(w.orderSelector()->currentText(), QStringLiteral("Código "));
        QCOMPARE(w.currentLetter(), QStringLiteral("*"));
    }

    void mailingCommand_data()
    {
        // Grid rows to select, and the "Nombre|Tlf" rows expected in tmpenvio. The window starts
        // in code order, so rows 0 and 2 are Ana (611) and Eva (633).
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QStringList>("recipients");
        QTest::newRow("nothing selected") << QList<int>{} << QStringList{};
        QTest::newRow("two rows") << QList<int>{0, 2}
                                  << QStringList{QStringLiteral("Ana|611"), QStringLiteral("Eva|633")};
    }
    // Disabled while the messaging window is not there; with it, the
    // selected rows reach tmpenvio before it opens.
    void mailingCommand()
    {
        QFETCH(QList<int>, rows);
        QFETCH(QStringList, recipients);
        addPatient(1, QStringLiteral("Ana"), QStringLiteral("611"));
        addPatient(2, QStringLiteral("Luis"), QStringLiteral("622"));
        addPatient(3, QStringLiteral("Eva"), QStringLiteral("633"));
        {
            // Built before the messaging kind is registered, so the command must be disabled. The
            // block destroys this window before the next one is built.
            Tbrwclientes w(*m_lab->session, false);
            w.setAttribute(Qt::WA_DeleteOnClose, false);
            QVERIFY(!w.command(QStringLiteral("E-mail / Sms"))->isEnabled());
        }
        // A plain dialog with a known object name, so the hook can tell that the messaging window
        // was the one opened.
        WindowRegistry::registerKind(Tbrwclientes::messagingKind(), [](CompanySession &, QWidget *parent) -> QWidget * {
            auto *d = new QDialog(parent);
            d->setObjectName(QStringLiteral("Tdlgsmsv"));
            return d;
        });
        Tbrwclientes w(*m_lab->session, false);
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.show();
        QVERIFY(w.command(QStringLiteral("E-mail / Sms"))->isEnabled());
        // Only the chosen rows stay selected. With no rows selected, tmpenvio must be empty when
        // the window opens.
        w.grid()->clearSelection();
        for (int row : rows)
            w.grid()->selectionModel()->select(w.model().index(row, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QStringList seen;
        bool opened = false;
        // tmpenvio is read while the messaging window is being shown, which proves it was filled
        // before the window opened.
        ModalRunner::setHook([&](QDialog &d) {
            opened = d.objectName() == QStringLiteral("Tdlgsmsv");
            // openWorkDatabase is given the same folder as MOLVAR_WORK_DIR, so it opens the table
            // the window filled.
            std::unique_ptr<Database> work = PatientMailing::openWorkDatabase(m_work.path());
            TableComponent table(*work, QStringLiteral("tmpenvio"));
            table.open();
            for (table.first(); !table.isEmpty() && !table.eof(); table.next())
                seen.append(table.asString(QStringLiteral("Nombre")) + QLatin1Char('|')
                            + table.asString(QStringLiteral("Tlf")));
            return int(QDialog::Accepted);
        });
        w.command(QStringLiteral("E-mail / Sms"))->trigger();
        QVERIFY(opened);
        QCOMPARE(seen, recipients);
    }

    // "Busquedas atípicas": the patient double-clicked becomes current.
    void atypicalSearchLocatesThePatient()
    {
        // Both García names contain "garcia", but only "Martín García, Pedro" also contains
        // "martin", so exactly one row is found.
        addPatient(1, QStringLiteral("García López, Ana"));
        addPatient(2, QStringLiteral("Martín García, Pedro"));
        addPatient(3, QStringLiteral("Pérez Ruiz, Luis"));
        Tbrwclientes w(*m_lab->session, false);
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.show();
        QString caption;
        int rows = -1;
        ModalRunner::setHook([&](QDialog &d) {
            auto *search = qobject_cast<Tdlgcli2 *>(&d);
            d.show();
            caption = d.windowTitle();
            search->firstText()->setText(QStringLiteral("garcia"));
            search->secondText()->setText(QStringLiteral("martin"));
            // Enter in a box presses "Buscar", under the program's keys.
            KeyboardFilter keys;
            qApp->installEventFilter(&keys);
            search->secondText()->setFocus();
            QTest::keyClick(search->secondText(), Qt::Key_Return);
            qApp->removeEventFilter(&keys);
            rows = search->grid()->rowCount();
            search->chooseRow(0);
            return d.result();
        });
        w.command(QStringLiteral("Busquedas atípicas"))->trigger();
        QCOMPARE(caption, QStringLiteral("Buscar clientes que contengan ..."));
        QCOMPARE(rows, 1);
        // The list is moved to patient 2, which is grid row 1 in code order.
        QCOMPARE(w.table().asFloat(QStringLiteral("Codigo")), 2.0);
        QCOMPARE(w.currentRow(), 1);
    }

    void lookupGridLayoutIsKept()
    {
        {
            Tbrwclientes w(*m_lab->session, false);
            w.setAttribute(Qt::WA_DeleteOnClose, false);
            w.show();
            // Moving column 3 to the front and hiding column 2 changes the layout. Closing the
            // window must write it to clientes.ini in the workspace root.
            w.grid()->horizontalHeader()->moveSection(3, 0);
            w.grid()->horizontalHeader()->hideSection(2);
            w.close();
        }
        QVERIFY(QFileInfo::exists(QDir(m_lab->env.workspace().folder().root()).filePath(QStringLiteral("clientes.ini"))));
        Tbrwclientes w(*m_lab->session, false);
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        // A new window reads clientes.ini back: column 3 comes first and column 2 stays hidden.
        QCOMPARE(w.grid()->horizontalHeader()->logicalIndex(0), 3);
        QVERIFY(w.grid()->horizontalHeader()->isSectionHidden(2));
    }

    // ------------------------------------------------------- Tclientesdlg --

    void codeLookUp_data()
    {
        // Prescriber 5 exists only in prescrip and clinic 8 only in dentistas, so each code is
        // unknown in the other field. A code of 0 is accepted silently with a blank name. Both
        // fields refuse with "Dentista no existe".
        QTest::addColumn<bool>("clinic");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");    // shown beside the code
        QTest::addColumn<bool>("refused");    // message and focus kept
        QTest::newRow("known prescriber") << false << QStringLiteral("5") << QStringLiteral("Dra. Sanz") << false;
        QTest::newRow("unknown prescriber") << false << QStringLiteral("8") << QString() << true;
        QTest::newRow("prescriber 0") << false << QStringLiteral("0") << QString() << false;
        QTest::newRow("known clinic") << true << QStringLiteral("8") << QStringLiteral("Clínica Norte") << false;
        QTest::newRow("unknown clinic") << true << QStringLiteral("5") << QString() << true;
        QTest::newRow("clinic 0") << true << QStringLiteral("0") << QString() << false;
    }
    void codeLookUp()
    {
        QFETCH(bool, clinic);
        QFETCH(QString, typed);
        QFETCH(QString, name);
        QFETCH(bool, refused);
        addCoded(QStringLiteral("prescrip"), 5, QStringLiteral("Dra. Sanz"));
        addCoded(QStringLiteral("dentistas"), 8, QStringLiteral("Clínica Norte"));
        addPatient(1, QStringLiteral("Ana"));
        Tclientesdlg &d = openEditor(1);
        // The editor must be the active window for Tab to move the focus and start the look-up.
        QApplication::setActiveWindow(&d);
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QLineEdit *edit = clinic ? d.clinicEdit() : d.prescriberEdit();
        QLabel *label = clinic ? d.clinicName() : d.prescriberName();
        edit->setFocus();
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key_Tab);
        // The look-up either moves the focus on or shows a prompt, so the wait ends on whichever
        // happens first.
        QTRY_VERIFY(d.focusWidget() != edit || !m_lab->prompts.prompts().isEmpty());
        QCoreApplication::processEvents();
        if (refused) {
            QCOMPARE(m_lab->prompts.prompts().size(), 1);
            QCOMPARE(m_lab->prompts.last().text, QStringLiteral("Dentista no existe"));
            QCOMPARE(d.focusWidget(), edit);
        } else {
            QVERIFY(m_lab->prompts.prompts().isEmpty());
            QVERIFY(d.focusWidget() != edit);
        }
        QCOMPARE(label->text(), name);
        // Leaving for "Cancelar" looks nothing up.
        m_lab->prompts.clear();
        edit->setFocus();
        d.cancelButton()->setFocus();
        QCoreApplication::processEvents();
        QVERIFY(m_lab->prompts.prompts().isEmpty());
        closeEditor(d);
    }

    void pickers_data()
    {
        QTest::addColumn<bool>("clinic");
        QTest::newRow("prescriber") << false;
        QTest::newRow("clinic") << true;
    }
    // F2 opens the list of the field's kind, registered or not: its
    // button follows the registration.
    void pickers()
    {
        // Each row checks one field: the prescriber field with Dentista_buscar, or the clinic
        // field with Clinica_buscar.
        QFETCH(bool, clinic);
        addPatient(1, QStringLiteral("Ana"));
        const QString kind = clinic ? Tclientesdlg::clinicListKind() : Tclientesdlg::prescriberListKind();
        const SelectionValues::Kind value = clinic ? SelectionValues::Kind::Clinic : SelectionValues::Kind::Prescriber;
        Tclientesdlg &d = openEditor(1);
        QPushButton *pick = d.findChild<QPushButton *>(clinic ? QStringLiteral("Clinica_buscar")
                                                              : QStringLiteral("Dentista_buscar"));
        // With no list registered for the kind, the field's search button starts disabled.
        QVERIFY(!pick->isEnabled());

        WindowRegistry::registerKind(kind, [](CompanySession &, QWidget *) -> QWidget * {
            auto *w = new QWidget;
            w->setObjectName(QStringLiteral("fake"));
            return w;
        });
        QString opened;
        // The hook stands in for the list: it chooses code 12, named "Elegido", and closes.
        Picker::setHook([&](QWidget &window) {
            opened = window.objectName();
            SelectionValues::instance().choose(value, 12.0, QStringLiteral("Elegido"));
            window.close();
        });
        // The test calls updateCommands after registering the kind, and only then expects the
        // button to be enabled.
        d.updateCommands();
        QVERIFY(pick->isEnabled());
        QLineEdit *edit = clinic ? d.clinicEdit() : d.prescriberEdit();
        QTest::keyClick(edit, Qt::Key_F2);
        QCOMPARE(opened, QStringLiteral("fake"));
        // The choice fills the edit, the name label and the table field (Dentista or Clinica), and
        // the focus goes back to the edit.
        QCOMPARE(edit->text(), QStringLiteral("12"));
        QCOMPARE((clinic ? d.clinicName() : d.prescriberName())->text(), QStringLiteral("Elegido"));
        QCOMPARE(d.table().asFloat(clinic ? QStringLiteral("Clinica") : QStringLiteral("Dentista")), 12.0);
        QCOMPARE(d.focusWidget(), edit);

        // Nothing chosen: the field keeps its value.
        Picker::setHook([](QWidget &window) { window.close(); });
        pick->click();
        QCOMPARE(edit->text(), QStringLiteral("12"));
        closeEditor(d);
    }

    // The file chosen anywhere is kept in the pictures folder under its
    // name; a name that is not there shows the error text.
    void pictures()
    {
        // Foto2 names a file that is not in the pictures folder, so picture 1 must show the error
        // text and no image.
        addPatient(1, QStringLiteral("Ana"));
        TableComponent &patients = company().component(QStringLiteral("clientes"));
        QVERIFY(patients.findKey({1.0}));
        patients.edit();
        patients.setValue(QStringLiteral("Foto2"), QStringLiteral("no_esta.jpg"));
        patients.post();
        QTemporaryDir elsewhere;
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString file = QDir(elsewhere.path()).filePath(QStringLiteral("boca.jpg"));
        QVERIFY(image.save(file));

        Tclientesdlg &d = openEditor(1);
        QCOMPARE(d.picture(1)->message(), QStringLiteral(" Error cargando imagen "));
        QVERIFY(!d.picture(1)->hasImage());
        QString offered;
        // The chooser is offered the pictures folder and answers with a file from another folder.
        d.setFileChooser([&](const QString &folder) {
            offered = folder;
            return file;
        });
        d.button(QStringLiteral("Recuperar una imagen de disco"))->click();
        QCOMPARE(offered, m_lab->env.workspace().folder().picturesFolder());
        // The file is copied into the pictures folder, and only its name is stored in Foto1.
        QCOMPARE(d.table().asString(QStringLiteral("Foto1")), QStringLiteral("boca.jpg"));
        QVERIFY(QFileInfo::exists(QDir(offered).filePath(QStringLiteral("boca.jpg"))));
        PatientPicture *first = d.picture(0);
        QCOMPARE(first->image().size(), QSize(40, 20));
        // Rotating by 90 turns 40x20 into 20x40. Two undos take back the gray and the rotation,
        // after which nothing is left to undo.
        first->rotate(90);
        QCOMPARE(first->image().size(), QSize(20, 40));
        first->toGray();
        first->undo();
        first->undo();
        QCOMPARE(first->image().size(), QSize(40, 20));
        QVERIFY(!first->canUndo());

        // The second picture once selected takes the next file.
        d.selectPicture(1);
        d.button(QStringLiteral("Recuperar una imagen de disco"))->click();
        QCOMPARE(d.table().asString(QStringLiteral("Foto2")), QStringLiteral("boca.jpg"));
        QVERIFY(d.picture(1)->hasImage());
        closeEditor(d);
    }

    // The changes are dropped without a question and the record reached
    // is edited.
    void navigation()
    {
        addPatient(1, QStringLiteral("Ana"));
        addPatient(2, QStringLiteral("Luis"));
        addPatient(3, QStringLiteral("Eva"));
        Tclientesdlg &d = openEditor(2);
        // The name is changed so that moving away has unsaved changes to drop.
        d.nameEdit()->setText(QStringLiteral("Cambiado"));
        QVERIFY(d.table().isModified());
        // "Siguiente" moves from Luis (2) to Eva (3) without a prompt. The editor stays in Edit
        // with the code locked.
        d.button(QStringLiteral("Siguiente"))->click();
        QVERIFY(m_lab->prompts.prompts().isEmpty());
        QCOMPARE(d.table().state(), TableComponent::State::Edit);
        QCOMPARE(d.nameEdit()->text(), QStringLiteral("Eva"));
        QVERIFY(!d.codeEdit()->isEnabled());
        d.button(QStringLiteral("Principio"))->click();
        QCOMPARE(d.nameEdit()->text(), QStringLiteral("Ana"));
        // From the last patient, "Anterior" reaches Luis: the records are walked in code order.
        d.button(QStringLiteral("Final"))->click();
        d.button(QStringLiteral("Anterior"))->click();
        QCOMPARE(d.nameEdit()->text(), QStringLiteral("Luis"));
        closeEditor(d);
    }

    void deleteNote_data()
    {
        QTest::addColumn<double>("invoice");
        // An answer is queued only when a question is expected. The invoiced note must show its
        // message without asking.
        QTest::addColumn<int>("answer");  // -1: no question expected
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("kept");
        QTest::newRow("invoiced") << 5.0 << -1 << QStringLiteral("Albaran ya está facturado") << true;
        QTest::newRow("answered No") << 0.0 << int(Answer::No)
                                     << QStringLiteral("¿Seguro que quiere borrar el registro?") << true;
        QTest::newRow("answered Yes") << 0.0 << int(Answer::Yes)
                                      << QStringLiteral("¿Seguro que quiere borrar el registro?") << false;
    }
    void deleteNote()
    {
        QFETCH(double, invoice);
        QFETCH(int, answer);
        QFETCH(QString, shown);
        QFETCH(bool, kept);
        addPatient(1, QStringLiteral("Ana"));
        // Note A/3 belongs to patient "1". Its invoice number decides whether it can be deleted.
        addNote(QStringLiteral("A"), 3, QStringLiteral("1"), invoice, QString());
        Tclientesdlg &d = openEditor(1);
        QCOMPARE(d.notesGrid()->model()->rowCount(), 1);
        if (answer >= 0)
            m_lab->prompts.queueAnswer(Answer(answer));
        d.button(QStringLiteral("Suprimir"))->click();
        // Each row expects exactly one prompt: either the invoiced message or the question.
        QCOMPARE(m_lab->prompts.prompts().size(), 1);
        QCOMPARE(m_lab->prompts.last().text, shown);
        // Only "Yes" to the question removes the note from the editor's grid.
        QCOMPARE(d.notesGrid()->model()->rowCount(), kept ? 1 : 0);
        closeEditor(d);
    }

    // "Nuevo" and "Editar" wait for the note editor; with it, a new note of
    // series B starts at 1 for the patient, and a note with an invoice
    // series is not edited.
    void noteEditorCommands()
    {
        addPatient(7, QStringLiteral("Ana"));
        // The invoice number is 0 but the invoice series is "A". That series alone is enough for
        // "Editar" to refuse below.
        addNote(QStringLiteral("A"), 4, QStringLiteral("7"), 0, QStringLiteral("A"));
        {
            Tclientesdlg &d = openEditor(7);
            QVERIFY(!d.button(QStringLiteral("Nuevo"))->isEnabled());
            QVERIFY(!d.button(QStringLiteral("Editar"))->isEnabled());
            closeEditor(d);
        }
        QStringList seen;
        // The factory reads the company's "alb" component as it stands when the note editor opens,
        // so the new row's values are captured there.
        WindowRegistry::registerKind(Tclientesdlg::noteEditorKind(), [&](CompanySession &session, QWidget *parent) -> QWidget * {
            const TableComponent &notes = session.company()->component(QStringLiteral("alb"));
            seen = {notes.asString(QStringLiteral("Serie")), notes.asString(QStringLiteral("Albaran")),
                    notes.asString(QStringLiteral("Paciente")), notes.asString(QStringLiteral("Nompaciente"))};
            return new QDialog(parent);
        });
        // Every modal is rejected, so the new note is dropped after the editor closes.
        ModalRunner::setHook([](QDialog &) { return int(QDialog::Rejected); });
        Tclientesdlg &d = openEditor(7);
        QVERIFY(d.button(QStringLiteral("Nuevo"))->isEnabled());
        d.setSeries(QStringLiteral("B"));
        d.button(QStringLiteral("Nuevo"))->click();
        // Series B starts at 1 for patient 7 "Ana", since A/4 counts only in series A.
        QCOMPARE(seen, (QStringList{QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("Ana")}));
        // After the rejection, "alb" is back in Browse, with no half-made note left pending.
        QCOMPARE(company().component(QStringLiteral("alb")).state(), TableComponent::State::Browse);

        seen.clear();
        d.button(QStringLiteral("Editar"))->click();
        // The invoice series blocks editing, and the note editor is never built.
        QCOMPARE(m_lab->prompts.last().text, QStringLiteral(" Albarán facturado, no se puede editar "));
        QVERIFY(seen.isEmpty());
        closeEditor(d);
    }

    void printsWithoutTemplate_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("shown");
        // Each print command, with no template defined, shows its own text. Two of the texts begin
        // and end with a space.
        QTest::newRow("note") << QStringLiteral("Imprimir albarán") << QStringLiteral("No hay plantilla definida");
        QTest::newRow("features") << QStringLiteral("Imprimir características de la prótesis")
                                  << QStringLiteral(" No hay ninguna plantilla definida ");
        QTest::newRow("declaration") << QStringLiteral("Imprimir declaración de conformidad prótesis")
                                     << QStringLiteral(" No hay ninguna plantilla definida ");
    }
    void printsWithoutTemplate()
    {
        QFETCH(QString, command);
        QFETCH(QString, shown);
        addPatient(1, QStringLiteral("Ana"));
        addNote(QStringLiteral("A"), 1, QStringLiteral("1"), 0, QString());
        Tclientesdlg &d = openEditor(1);
        QVERIFY(d.button(command)->isEnabled());
        d.button(command)->click();
        QCOMPARE(m_lab->prompts.last().text, shown);
        closeEditor(d);
    }

private:
    // The selected company of the lab's session, which init set to "0001".
    Tdm1 &company() { return *m_lab->session->company(); }

    // Written through the company's own "clientes" component. The phone goes to Tel1 and is empty
    // by default.
    void addPatient(double code, const QString &name, const QString &phone = QString())
    {
        TableComponent &patients = company().component(QStringLiteral("clientes"));
        patients.append();
        patients.setValue(QStringLiteral("Codigo"), code);
        patients.setValue(QStringLiteral("Nombre"), name);
        patients.setValue(QStringLiteral("Tel1"), phone);
        patients.post();
    }
    void addCoded(const QString &table, double code, const QString &name)
    {
        // A separate component on the company database, for the prescrip and dentistas tables.
        TableComponent t(company().database(), table);
        t.open();
        t.append();
        t.setValue(QStringLiteral("Codigo"), code);
        t.setValue(QStringLiteral("Nombre"), name);
        t.post();
    }
    void addNote(const QString &series, double number, const QString &patient, double invoice,
                 const QString &invoiceSeries)
    {
        TableComponent notes(company().database(), QStringLiteral("cabalb"));
        notes.open();
        notes.append();
        notes.setValue(QStringLiteral("Serie"), series);
        notes.setValue(QStringLiteral("Albaran"), number);
        notes.setValue(QStringLiteral("Paciente"), patient);
        notes.setValue(QStringLiteral("Factura"), invoice);
        notes.setValue(QStringLiteral("Serief"), invoiceSeries);
        notes.post();
        // The note was written through a separate component, so the company's "calb" component is
        // refreshed to show it.
        company().component(QStringLiteral("calb")).refresh();
    }
    // Reads column 1 of each row of the list's model.
    QStringList shownNames(Tbrwclientes &w)
    {
        QStringList names;
        for (int row = 0; row < w.model().rowCount(); ++row)
            names.append(w.model().data(w.model().index(row, 1)).toString());
        return names;
    }
    // The factory is called with no parent. Delete-on-close is turned off because the caller owns
    // the window.
    Tbrw2007 *openGridList()
    {
        QWidget *w = WindowRegistry::factory(QStringLiteral("Tbrwcli"))(*m_lab->session, nullptr);
        auto *list = qobject_cast<Tbrw2007 *>(w);
        list->setAttribute(Qt::WA_DeleteOnClose, false);
        list->show();
        return list;
    }
    // The editor over the patient, in edit state as the lists open it.
    Tclientesdlg &openEditor(double code)
    {
        TableComponent &patients = company().component(QStringLiteral("clientes"));
        // Refreshed so the component sees patients just added through it or through other
        // components.
        patients.refresh();
        // A missing patient aborts the whole run, not just this test.
        if (!patients.findKey({code}))
            qFatal("no patient %g", code);
        patients.edit();
        // Kept in m_editor, so cleanup can still cancel and destroy the editor when a failed check
        // returns before closeEditor.
        m_editor = std::make_unique<Tclientesdlg>(*m_lab->session, patients);
        m_editor->show();
        return *m_editor;
    }
    void closeEditor(Tclientesdlg &d)
    {
        // Cancels any pending edit before the editor is destroyed, so the company's "clientes"
        // component is left in Browse for the next test.
        if (d.table().state() != TableComponent::State::Browse)
            d.table().cancel();
        m_editor.reset();
    }

    // One temporary work folder for the whole case, which MOLVAR_WORK_DIR points at.
    QTemporaryDir m_work;
    std::unique_ptr<ShellTestLab> m_lab;
    // Set only by openEditor; reset by closeEditor or, after a failure, by cleanup.
    std::unique_ptr<Tclientesdlg> m_editor;
};

QTEST_MAIN(TestPatients)
#include "tst_patients.moc"
