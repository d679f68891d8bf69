// The clinics and their dentists through their windows, on both engines:
// the first code, the lookup window's starting order and its "Nuevo", the
// dentist rows and their prescriber look-up, the payment method look-up,
// the " Iva " radio group, the navigation buttons that drop what was typed,
// choosing in selection mode and the deletion log.

#include "clinicwindows.h"
#include "companysession.h"
#include "modalrunner.h"
#include "picker.h"
#include "scriptedpromptservice.h"
#include "selectionvalues.h"
#include "shelltestlab.h"
#include "database.h"
#include "tablecomponent.h"
#include "tabledef.h"
#include "tablemodel.h"
#include "tbrwdentista.h"
#include "tbrwdentistas.h"
#include "tdentistadlg.h"
#include "tdlgdentista1.h"
#include "tdm1.h"
#include "windowregistry.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace molvar;

using Answer = PromptService::Answer;

namespace {

// Field names shared by the clinics, prescribers, payment methods and dentist rows tables; every
// helper below writes its keys and names through these two.
const QString kCode = QStringLiteral("Codigo");
const QString kName = QStringLiteral("Nombre");

// "caption|text" of every prompt shown, in order.
QStringList shown(const ScriptedPromptService &prompts)
{
    // Keeps order and duplicates, so a test that compares the whole list also checks how many
    // prompts came up; callers that care only about errors filter on the "Error|" prefix.
    QStringList texts;
    for (const ScriptedPromptService::Prompt &p : prompts.prompts())
        texts.append(p.caption + QLatin1Char('|') + p.text);
    return texts;
}

// Types into a line edit as the user does: the focus, then the text.
void type(QLineEdit *edit, const QString &text)
{
    // Focus comes first so that a later focus change counts as leaving this edit; selectAll makes
    // the typed keys replace the old text. With an empty string no key is sent, so whatever the
    // edit held stays.
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

void showActive(QWidget &window)
{
    // Focus checks through QApplication::focusWidget need an active window, hence the wait; if
    // activation fails, QVERIFY records the failure and returns from this helper only, and the
    // caller goes on.
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

} // namespace

// Each test runs on a fresh ShellTestLab built in init; the singletons SelectionValues, Picker and
// ModalRunner outlive the lab, so tests set their hooks themselves and init and cleanup reset the
// shared selection state.
class TestClinics : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Points MOLVAR_WORK_DIR at the temporary directory in m_work, which lasts as long as the test
    // object; this runs once, before any lab is built.
    void initTestCase()
    {
        qputenv("MOLVAR_WORK_DIR", m_work.path().toLocal8Bit());
        ClinicWindows::registerAll();
    }
    void init()
    {
        // One company, "0001", which is then selected, so company() in every test refers to it.
        m_lab = std::make_unique<ShellTestLab>(QList<QPair<QString, QString>>{
            {QStringLiteral("0001"), QStringLiteral("Laboratorio")}});
        m_lab->session->selectCompany(QStringLiteral("0001"));
        // SelectionValues is a process-wide singleton, so the choices and the code-order flag of a
        // previous test are wiped before each one.
        SelectionValues::instance().clearAll();
        SelectionValues::instance().setCodeOrder(false);
    }
    void cleanup()
    {
        // The Picker hook and the code-order flag are reset before the lab goes, so nothing left
        // by this test reaches the next.
        Picker::setHook({});
        SelectionValues::instance().setCodeOrder(false);
        m_lab.reset();
    }

    // "Añadir" on an empty table proposes code 1 in "Clinicas" with the
    // code enabled and focused; the next clinic gets 2.
    void gridWindowNumbersNewClinics()
    {
        // The caller owns the window: openGrid turns off delete-on-close, so the unique_ptr is
        // what frees it.
        std::unique_ptr<Tbrw2007> w(openGrid());
        QCOMPARE(w->windowTitle(), QStringLiteral("Dentistas-Prescriptores"));
        // One entry per editor run, holding the code the editor proposed before anything was
        // typed.
        QList<double> codes;
        bool codeReady = true;
        // The hook runs in place of the dialog's modal loop and its return value is taken as the
        // dialog result. Any dialog other than the clinic editor is rejected straight away.
        ModalRunner::setHook([&](QDialog &d) {
            auto *editor = qobject_cast<Tdentistadlg *>(&d);
            if (!editor)
                return int(QDialog::Rejected);
            d.show();
            codeReady = codeReady && d.windowTitle() == QStringLiteral("Clinicas") && editor->codeEdit()->isEnabled()
                && d.focusWidget() == editor->codeEdit();
            // Read from the editor's table before OK, so this is the proposed code, not one the
            // user typed.
            codes.append(editor->table().asFloat(kCode));
            editor->nameEdit()->setText(QStringLiteral("Clínica %1").arg(codes.size()));
            editor->okButton()->click();
            return d.result();
        });
        // The first call works on an empty table and must propose 1; the second runs after clinic
        // 1 is stored and must propose 2.
        w->addRecord();
        w->addRecord();
        QCOMPARE(codes, (QList<double>{1, 2}));
        QVERIFY(codeReady);
        // Row 1 holds clinic 2, so its name column, column 1, shows the text the hook typed on the
        // second run.
        QCOMPARE(w->model().data(w->model().index(1, 1)).toString(), QStringLiteral("Clínica 2"));
        w->close();
    }

    // Chosen in the grid window: the clinic's code and name go back; a
    // deletion writes the clinic to the log.
    void gridWindowChoosesAndLogsDeletions()
    {
        addClinic(3, QStringLiteral("Clínica Sur"));
        // Stands in for the user: the hook checks that the window opened in selection mode, makes
        // row 0 current and presses Return to choose it.
        Picker::setHook([](QWidget &window) {
            auto *list = qobject_cast<Tbrwdentista *>(&window);
            QVERIFY(list && list->isSelectionMode());
            list->show();
            list->grid()->setCurrentIndex(list->model().index(0, 0));
            QTest::keyClick(list->grid(), Qt::Key_Return);
        });
        // pick returns true only when something was chosen; the chosen number and name are then
        // kept in SelectionValues under Kind::Clinic.
        QVERIFY(Picker::pick(*m_lab->session, QStringLiteral("Tbrwdentista"), SelectionValues::Kind::Clinic));
        QCOMPARE(SelectionValues::instance().number(SelectionValues::Kind::Clinic), 3.0);
        QCOMPARE(SelectionValues::instance().name(SelectionValues::Kind::Clinic), QStringLiteral("Clínica Sur"));

        std::unique_ptr<Tbrw2007> w(openGrid());
        w->grid()->setCurrentIndex(w->model().index(0, 0));
        // Queued before deleteRecord so the confirmation question gets Yes and the clinic is
        // really deleted and logged.
        m_lab->prompts.queueAnswer(Answer::Yes);
        w->deleteRecord();
        TableComponent &log = m_lab->session->company()->component(QStringLiteral("log"));
        // A refresh is needed to see the row the window has just written; last moves to the newest
        // entry.
        log.refresh();
        log.last();
        QCOMPARE(log.asString(QStringLiteral("Tabla")), QStringLiteral("dentistas.DB"));
        QCOMPARE(log.asString(QStringLiteral("Comentario")), QStringLiteral("brwdentista"));
        // Code and name joined by a space; the stored 3.0 comes out as "3".
        QCOMPARE(log.asString(QStringLiteral("Comentario1")), QStringLiteral("3 Clínica Sur"));
        w->close();
    }

    // Deleting a clinic that other records name says how many, in both
    // lists, with "No" as the default; "No" keeps the clinic.
    void deletingAClinicSaysWhatRefersToIt_data()
    {
        // Four rows: each of the two windows, with the clinic either named or not named by other
        // records.
        QTest::addColumn<bool>("grid");
        QTest::addColumn<bool>("referenced");
        QTest::addColumn<QString>("text");
        const QString plain = QStringLiteral("¿Seguro que quiere borrar el registro?");
        // With the references created below this reads 2 pacientes (clientes), 1 albarán (cabalb)
        // and 3 facturas (cabfra).
        const QString counted = QStringLiteral("Hacen referencia a este registro 2 pacientes, 1 albarán y 3 facturas.\n")
                                + plain;
        QTest::newRow("grid, unreferenced") << true << false << plain;
        QTest::newRow("grid, referenced") << true << true << counted;
        QTest::newRow("lookup, unreferenced") << false << false << plain;
        QTest::newRow("lookup, referenced") << false << true << counted;
    }
    void deletingAClinicSaysWhatRefersToIt()
    {
        QFETCH(bool, grid);
        QFETCH(bool, referenced);
        QFETCH(QString, text);
        addClinic(3, QStringLiteral("Clínica Sur"));
        addClinic(4, QStringLiteral("Clínica Norte"));
        if (referenced) {
            Database &db = m_lab->session->company()->database();
            // Records of clinic 3, and one of another clinic that does not count.
            const QList<QPair<QString, QString>> rows = {
                {QStringLiteral("clientes"), QStringLiteral("Clinica")}, {QStringLiteral("clientes"), QStringLiteral("Clinica")},
                {QStringLiteral("cabalb"), QStringLiteral("Cliente")},   {QStringLiteral("cabfra"), QStringLiteral("Dentista")},
                {QStringLiteral("cabfra"), QStringLiteral("Dentista")},  {QStringLiteral("cabfra"), QStringLiteral("Dentista")},
            };
            // Counter shared by all rows, so every primary key field in every table gets a
            // distinct value and no append collides with another.
            int n = 0;
            for (const auto &r : rows) {
                TableComponent t(db, r.first);
                t.open();
                t.append();
                const TableDef &def = t.table();
                for (const QString &key : def.primaryKey)
                    t.setValue(key, ++n);
                // Points the record at clinic 3 through the table's own field for it.
                t.setValue(r.second, 3.0);
                t.post();
            }
            // A factura of clinic 4 must not count, so the text still says 3 facturas.
            TableComponent other(db, QStringLiteral("cabfra"));
            other.open();
            other.append();
            for (const QString &key : other.table().primaryKey)
                other.setValue(key, ++n);
            other.setValue(QStringLiteral("Dentista"), 4.0);
            other.post();
        }
        // No comes first so the clinic survives for the Yes round; the other order would leave
        // nothing to delete on the second pass.
        for (const Answer answer : {Answer::No, Answer::Yes}) {
            // Cleared each round, so the check for exactly one prompt sees only this round's
            // question.
            m_lab->prompts.clear();
            m_lab->prompts.queueAnswer(answer);
            if (grid) {
                std::unique_ptr<Tbrw2007> w(openGrid());
                // Row 0 is clinic 3, the lower code, so this is the clinic the references point
                // to.
                w->grid()->setCurrentIndex(w->model().index(0, 0));
                w->deleteRecord();
                w->close();
            } else {
                // A window on the stack, so delete-on-close is turned off. It opens in list mode,
                // which starts by code, so its current record is clinic 3 as well.
                Tbrwdentistas w(*m_lab->session, false);
                w.setAttribute(Qt::WA_DeleteOnClose, false);
                w.show();
                w.deleteRecord();
                w.close();
            }
            QCOMPARE(m_lab->prompts.prompts().size(), 1);
            QCOMPARE(m_lab->prompts.last().caption, QStringLiteral("Atención"));
            QCOMPARE(m_lab->prompts.last().text, text);
            QCOMPARE(m_lab->prompts.last().defaultButton, Answer::No);
            QCOMPARE(storedClinic(3, kName), answer == Answer::No ? QStringLiteral("Clínica Sur") : QStringLiteral("<none>"));
        }
    }

    // The lookup window starts by code, or by name when it is a selection
    // window whose opener did not ask for the code order.
    void lookupWindowStartingOrder_data()
    {
        QTest::addColumn<bool>("selection");
        QTest::addColumn<bool>("codeOrderFlag");
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("firstName");
        // Zamora has code 1 and Alba code 2, so the first name tells the orders apart: Zamora
        // comes first by code, Alba by name.
        QTest::newRow("list") << false << false << int(Tbrwdentistas::ByCode) << QStringLiteral("Zamora");
        QTest::newRow("list, code order asked") << false << true << int(Tbrwdentistas::ByCode)
                                                << QStringLiteral("Zamora");
        QTest::newRow("selection") << true << false << int(Tbrwdentistas::ByName) << QStringLiteral("Alba");
        QTest::newRow("selection, code order asked") << true << true << int(Tbrwdentistas::ByCode)
                                                     << QStringLiteral("Zamora");
    }
    void lookupWindowStartingOrder()
    {
        QFETCH(bool, selection);
        QFETCH(bool, codeOrderFlag);
        QFETCH(int, order);
        QFETCH(QString, firstName);
        addClinic(1, QStringLiteral("Zamora"));
        addClinic(2, QStringLiteral("Alba"));
        // Set before the window is built, because the starting order is what this test checks.
        SelectionValues::instance().setCodeOrder(codeOrderFlag);
        Tbrwdentistas w(*m_lab->session, selection);
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("Dentistas"));
        QCOMPARE(w.currentOrder(), order);
        // Column 1 holds the name of the first row in the window's current order.
        QCOMPARE(w.model().data(w.model().index(0, 1)).toString(), firstName);
    }

    // "Nuevo" switches to the code order and proposes the next code in the
    // company's province and town.
    void lookupWindowNewClinicTakesTheCompanyPlace()
    {
        TableComponent &parameters = m_lab->session->company()->component(QStringLiteral("parametros"));
        // Exactly one parameters row is kept: it is created if the table is empty, otherwise the
        // existing first row is edited.
        parameters.first();
        if (parameters.isEmpty())
            parameters.append();
        else
            parameters.edit();
        parameters.setValue(QStringLiteral("PROVINCIA"), QStringLiteral("Sevilla"));
        parameters.setValue(QStringLiteral("POBLACION"), QStringLiteral("Écija"));
        parameters.post();
        // With 4 as the only code stored, the next proposed code must be 5.
        addClinic(4, QStringLiteral("Alba"));

        Tbrwdentistas w(*m_lab->session, false);

        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.show();
        // The window is moved off the code order first, so the check below shows that "Nuevo" is
        // what brings it back.
        w.selectOrder(Tbrwdentistas::ByName);
        QStringList proposed;
        // Reads the proposed code, town and province, then cancels, so nothing new is stored.
        ModalRunner::setHook([&](QDialog &d) {
            auto *editor = qobject_cast<Tdentistadlg *>(&d);
            d.show();
            proposed << editor->codeEdit()->text() << editor->edit(QStringLiteral("Poblacion"))->text()
                     << editor->provinceBox()->currentText();
            editor->cancelButton()->click();
            return d.result();
        });
        w.newRecord();
        QCOMPARE(w.currentOrder(), int(Tbrwdentistas::ByCode));
        // "5" is one past the highest stored code, 4; town and province are the company's values
        // from the parameters row.
        QCOMPARE(proposed, (QStringList{QStringLiteral("5"), QStringLiteral("Écija"), QStringLiteral("Sevilla")}));
    }

    // A dentist row takes the prescriber's name when its code exists; an
    // unknown code says so and keeps the focus in the code.
    void dentistCodeIsLookedUpOnLeaving_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("focusKept");
        // An empty code is treated as an unknown one: it gives the same error and keeps the focus.
        QTest::newRow("known") << QStringLiteral("5") << QStringList() << QStringLiteral("Ana Pérez") << false;
        QTest::newRow("unknown") << QStringLiteral("6") << QStringList{QStringLiteral("Error|Dentista no existe")}
                                 << QString() << true;
        QTest::newRow("empty") << QString() << QStringList{QStringLiteral("Error|Dentista no existe")} << QString()
                               << true;
    }
    void dentistCodeIsLookedUpOnLeaving()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, messages);
        QFETCH(QString, name);
        QFETCH(bool, focusKept);
        // 2841 is the licence number the saved dentist row must show beside the name.
        addPrescriber(5, QStringLiteral("Ana Pérez"), 2841);
        addClinic(1, QStringLiteral("Clínica Norte"));
        // Editor over clinic 1 in edit state; addDentist opens the dentist editor through
        // ModalRunner.
        std::unique_ptr<Tdentistadlg> clinic(openClinicEditor());

        QString nameAfter;
        bool codeFocused = false;
        ModalRunner::setHook([&](QDialog &d) {
            auto *editor = qobject_cast<Tdlgdentista1 *>(&d);
            if (!editor)
                return int(QDialog::Rejected);
            // The focus checks below need an active window.
            showActive(d);
            // Only a new row has its code editable and focused.
            if (!editor->codeEdit()->isEnabled() || QApplication::focusWidget() != editor->codeEdit())
                return int(QDialog::Rejected);
            type(editor->codeEdit(), code);
            // Tab leaves the code, which starts the look-up; processEvents lets the focus change
            // and any error prompt finish before the results are read.
            QTest::keyClick(editor->codeEdit(), Qt::Key_Tab);
            QCoreApplication::processEvents();
            nameAfter = editor->nameEdit()->text();
            // True only when the look-up failed and sent the focus back to the code.
            codeFocused = QApplication::focusWidget() == editor->codeEdit();
            if (focusKept) {
                // Giving up goes through without a look-up.
                m_lab->prompts.queueAnswer(Answer::Yes);
                editor->cancelButton()->click();
            } else {
                // Only a found prescriber reaches OK, so the row is saved in the known case only.
                editor->okButton()->click();
            }
            return d.result();
        });
        clinic->addDentist();
        // Only error prompts are compared, so any question raised by cancelling does not count.
        QCOMPARE(shown(m_lab->prompts).filter(QStringLiteral("Error|")), messages);
        QCOMPARE(nameAfter, name);
        QCOMPARE(codeFocused, focusKept);
        if (!focusKept) {
            // Saved with the prescriber's licence number beside it.
            QCOMPARE(clinic->dentistsModel().data(clinic->dentistsModel().index(0, 1)).toString(), name);
            QCOMPARE(clinic->dentistsModel().data(clinic->dentistsModel().index(0, 2)).toString(),
                     QStringLiteral("2841"));
        } else {
            // A cancelled dentist editor leaves no row.
            QCOMPARE(clinic->dentistsModel().rowCount(), 0);
        }
    }

    // The prescribers' window takes the place of the user through Picker;
    // it fills the code and the name of the row. Without that window the
    // button is disabled.
    void dentistPickerTakesTheChosenPrescriber()
    {
        addClinic(1, QStringLiteral("Clínica Norte"));
        std::unique_ptr<Tdentistadlg> clinic(openClinicEditor());
        // Set inside the hook, because the button can only be seen while the editor is open.
        bool disabledWithoutWindow = false;
        ModalRunner::setHook([&](QDialog &d) {
            auto *editor = qobject_cast<Tdlgdentista1 *>(&d);
            d.show();
            disabledWithoutWindow = !editor->pickButton()->isEnabled();
            editor->cancelButton()->click();
            return d.result();
        });
        // Without the prescribers' window registered, the pick button must be disabled.
        WindowRegistry::unregisterKind(Tdlgdentista1::prescribersWindow());
        clinic->addDentist();
        QVERIFY(disabledWithoutWindow);

        // The registration is saved so that it can be put back as it was once the test is done.
        const bool existed = WindowRegistry::has(Tdlgdentista1::prescribersWindow());
        const WindowRegistry::Factory previous = WindowRegistry::factory(Tdlgdentista1::prescribersWindow());
        // A bare QWidget stands in for the prescribers' window; the Picker hook writes the choice
        // into SelectionValues and closes it, as a user choosing would.
        WindowRegistry::registerKind(Tdlgdentista1::prescribersWindow(),
                                     [](CompanySession &, QWidget *) -> QWidget * { return new QWidget; });
        Picker::setHook([](QWidget &window) {
            SelectionValues::instance().choose(SelectionValues::Kind::Prescriber, 9, QStringLiteral("Luis Gil"));
            window.close();
        });
        QStringList filled;
        ModalRunner::setHook([&](QDialog &d) {
            auto *editor = qobject_cast<Tdlgdentista1 *>(&d);
            d.show();
            if (editor->pickButton()->isEnabled())
                QTest::keyClick(editor->codeEdit(), Qt::Key_F2);
            filled << editor->codeEdit()->text() << editor->nameEdit()->text();
            m_lab->prompts.queueAnswer(Answer::Yes);
            editor->cancelButton()->click();
            return d.result();
        });
        clinic->addDentist();
        if (existed)
            WindowRegistry::registerKind(Tdlgdentista1::prescribersWindow(), previous);
        else
            WindowRegistry::unregisterKind(Tdlgdentista1::prescribersWindow());
        QCOMPARE(filled, (QStringList{QStringLiteral("9"), QStringLiteral("Luis Gil")}));
    }

    // Leaving "Forma_pago" shows the method's name, or says that it does
    // not exist and keeps the focus; an empty field is not looked up.
    void paymentMethodIsLookedUpOnLeaving_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("focusKept");
        QTest::newRow("known") << QStringLiteral("2") << QStringList() << QStringLiteral("Transferencia") << false;
        QTest::newRow("unknown") << QStringLiteral("7")
                                 << QStringList{QStringLiteral("Error|Forma de pago no existe")} << QString() << true;
        // Unlike a dentist code, an empty payment method raises no error and lets the focus go.
        QTest::newRow("empty") << QString() << QStringList() << QString() << false;
    }
    void paymentMethodIsLookedUpOnLeaving()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, messages);
        QFETCH(QString, name);
        QFETCH(bool, focusKept);
        TableComponent &methods = m_lab->session->company()->component(QStringLiteral("fpagos"));
        methods.append();
        // Method 2, "Transferencia", is the only one stored, so 7 is unknown.
        methods.setValue(kCode, 2);
        methods.setValue(kName, QStringLiteral("Transferencia"));
        methods.post();
        addClinic(1, QStringLiteral("Clínica Norte"));
        std::unique_ptr<Tdentistadlg> clinic(openClinicEditor());
        showActive(*clinic);
        // The pick button is enabled exactly when the payment methods window is registered.
        QCOMPARE(clinic->paymentPickButton()->isEnabled(), WindowRegistry::has(Tdentistadlg::paymentMethodsWindow()));
        type(clinic->paymentEdit(), code);
        // Moving the focus to "Dia_pago" is what leaves "Forma_pago" and starts its look-up.
        clinic->edit(QStringLiteral("Dia_pago"))->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        QCOMPARE(shown(m_lab->prompts), messages);
        QCOMPARE(clinic->paymentNameEdit()->text(), name);
        QCOMPARE(QApplication::focusWidget() == clinic->paymentEdit(), focusKept);
        // Answers the cancel question, if there is one, so the editor closes.
        m_lab->prompts.queueAnswer(Answer::Yes);
        clinic->cancelButton()->click();
    }

    // " Iva " shows the stored regime and stores the one chosen.
    void ivaRadioGroupStoresTheRegime_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("chosen");
        // The three rows rotate G, R, E, so each regime is both stored once and chosen once.
        QTest::newRow("General to Recargo") << QStringLiteral("G") << QStringLiteral("R");
        QTest::newRow("Recargo to Exento") << QStringLiteral("R") << QStringLiteral("E");
        QTest::newRow("Exento to General") << QStringLiteral("E") << QStringLiteral("G");
    }
    void ivaRadioGroupStoresTheRegime()
    {
        QFETCH(QString, stored);
        QFETCH(QString, chosen);
        addClinic(1, QStringLiteral("Clínica Norte"), stored);
        std::unique_ptr<Tdentistadlg> clinic(openClinicEditor());
        clinic->show();
        // The button of the stored regime starts out checked.
        QVERIFY(clinic->ivaButton(stored)->isChecked());
        QCOMPARE(clinic->ivaButton(QStringLiteral("G"))->text(), QStringLiteral("General"));
        QCOMPARE(clinic->ivaButton(QStringLiteral("R"))->text(), QStringLiteral("Recargo"));
        QCOMPARE(clinic->ivaButton(QStringLiteral("E"))->text(), QStringLiteral("Exento"));
        clinic->ivaButton(chosen)->click();
        clinic->okButton()->click();
        // Read from a fresh cursor, so this is the value OK wrote and not what the editor shows.
        QCOMPARE(storedClinic(1, QStringLiteral("Iva")), chosen);
    }

    // "Siguiente" drops what was typed without a question and edits the
    // next clinic; its dentists follow it.
    void nextDiscardsTheTyping()
    {
        addClinic(1, QStringLiteral("Clínica Norte"));
        addClinic(2, QStringLiteral("Clínica Sur"));
        addPrescriber(5, QStringLiteral("Ana Pérez"), 1);
        // A dentist of clinic 2, so moving to clinic 2 must show it in the dentist rows.
        TableComponent &dentists = m_lab->session->company()->component(QStringLiteral("ldentis"));
        dentists.append();
        dentists.setValue(kCode, 5);
        dentists.setValue(kName, QStringLiteral("Ana Pérez"));
        dentists.setValue(QStringLiteral("Clinica"), 2);
        dentists.post();

        std::unique_ptr<Tdentistadlg> clinic(openClinicEditor());
        showActive(*clinic);
        // Changes clinic 1's name without saving, to show that "Siguiente" drops it.
        type(clinic->nameEdit(), QStringLiteral("Cambiado"));
        clinic->moveButton(QStringLiteral("Siguiente"))->click();
        QCOMPARE(shown(m_lab->prompts), QStringList());
        // After moving, the editor is still in edit state, now on clinic 2.
        QCOMPARE(clinic->table().state(), TableComponent::State::Edit);
        QCOMPARE(clinic->codeEdit()->text(), QStringLiteral("2"));
        QCOMPARE(clinic->nameEdit()->text(), QStringLiteral("Clínica Sur"));
        QCOMPARE(clinic->dentistsModel().data(clinic->dentistsModel().index(0, 1)).toString(),
                 QStringLiteral("Ana Pérez"));
        // The typed name never reached the database.
        QCOMPARE(storedClinic(1, kName), QStringLiteral("Clínica Norte"));
        // Nothing changed on the clinic now shown: it closes at once.
        clinic->cancelButton()->click();
        QCOMPARE(shown(m_lab->prompts), QStringList());
        QVERIFY(!clinic->isVisible());
    }

    // "Añadir" under a new clinic stores the clinic and adds the dentist;
    // "Aceptar" keeps both, "Cancelar" asks and removes both (or keeps the
    // editor open on "No"), moving to another clinic drops both, and a
    // clinic without a code is refused before any dentist is added.
    void newClinicTakesDentists_data()
    {
        QTest::addColumn<double>("code");
        // "none" is used with code 0: the editor must refuse the clinic and stay open.
        QTest::addColumn<QString>("then");      // ok, cancel, cancel-no, first
        QTest::addColumn<int>("clinics");       // stored afterwards (besides clinic 1)
        QTest::addColumn<int>("dentists");
        QTest::addColumn<QStringList>("prompts");
        const QString question = QStringLiteral("Atención| ¿ Cancelar edición en curso ?");
        QTest::newRow("accepted") << 5.0 << QStringLiteral("ok") << 1 << 1 << QStringList();
        QTest::newRow("cancelled") << 5.0 << QStringLiteral("cancel") << 0 << 0 << QStringList{question};
        QTest::newRow("cancel refused") << 5.0 << QStringLiteral("cancel-no") << 1 << 1 << QStringList{question};
        QTest::newRow("moved away") << 5.0 << QStringLiteral("first") << 0 << 0 << QStringList();
        QTest::newRow("no code") << 0.0 << QStringLiteral("none") << 0 << 0
                                 << QStringList{QStringLiteral("Error|Codigo no válido")};
    }
    void newClinicTakesDentists()
    {
        QFETCH(double, code);
        QFETCH(QString, then);
        QFETCH(int, clinics);
        QFETCH(int, dentists);
        QFETCH(QStringList, prompts);
        addClinic(1, QStringLiteral("Clínica Centro"));
        // The table is left in append state: the clinic being edited is new and not yet stored.
        TableComponent &table = m_lab->session->company()->component(QStringLiteral("dentistas"));
        table.append();
        // Code 0 stands for a clinic with no code: the field is left unset.
        if (code != 0)
            table.setValue(kCode, code);
        std::unique_ptr<Tdentistadlg> clinic(new Tdentistadlg(table, *m_lab->session));
        clinic->show();
        clinic->nameEdit()->setText(QStringLiteral("Clínica Nueva"));
        int editorRuns = 0;
        // Stands in for the dentist editor: sets code 77 and a name, posts the row and reports
        // Accepted, without showing anything.
        ModalRunner::setHook([&](QDialog &d) {
            auto *dentist = qobject_cast<Tdlgdentista1 *>(&d);
            if (!dentist)
                return int(QDialog::Rejected);
            ++editorRuns;
            dentist->table().setValue(kCode, 77.0);
            dentist->table().setValue(kName, QStringLiteral("Dra. Ruiz"));
            dentist->table().post();
            return int(QDialog::Accepted);
        });
        clinic->addDentist();
        // A clinic without a code never reaches the dentist editor.
        QCOMPARE(editorRuns, code != 0 ? 1 : 0);
        if (then == QLatin1String("ok")) {
            clinic->okButton()->click();
        } else if (then == QLatin1String("cancel")) {
            m_lab->prompts.queueAnswer(Answer::Yes);
            clinic->cancelButton()->click();
        } else if (then == QLatin1String("cancel-no")) {
            m_lab->prompts.queueAnswer(Answer::No);
            clinic->cancelButton()->click();
            QVERIFY(clinic->isVisible());
        } else if (then == QLatin1String("first")) {
            // Moving to clinic 1 drops the new clinic and its dentist, with no question asked.
            clinic->goFirst();
            QCOMPARE(table.asFloat(kCode), 1.0);
        } else {
            QVERIFY(clinic->isVisible());
            // The refusal puts the focus back in the code edit.
            QCOMPARE(clinic->focusWidget(), clinic->codeEdit());
        }
        QCOMPARE(shown(m_lab->prompts), prompts);
        // A clinics count of 1 means clinic 5 was stored under the typed name.
        QCOMPARE(storedClinic(5, kName), clinics ? QStringLiteral("Clínica Nueva") : QStringLiteral("<none>"));
        QCOMPARE(storedClinic(1, kName), QStringLiteral("Clínica Centro"));
        // A separate cursor counts the dentist rows actually stored, whatever the editor's own
        // cursor shows.
        TableComponent stored(m_lab->session->company()->database(), QStringLiteral("ldentis"));
        stored.open();
        QCOMPARE(stored.recordCount(), qint64(dentists));
        // Whatever is still open goes (the question takes its default, Yes).
        if (clinic->isVisible())
            clinic->reject();
        // Cleared here, since cleanup resets only the Picker hook.
        ModalRunner::setHook({});
    }

private:
    Tbrw2007 *openGrid()
    {
        // Built through the registry under "Tbrwdentista" with no parent; the caller owns the
        // result.
        QWidget *w = WindowRegistry::factory(QStringLiteral("Tbrwdentista"))(*m_lab->session, nullptr);
        auto *list = qobject_cast<Tbrw2007 *>(w);
        // Close must not delete the window, because the caller's unique_ptr deletes it.
        list->setAttribute(Qt::WA_DeleteOnClose, false);
        list->show();
        return list;
    }

    // The editor over the first clinic, in edit state, as "Modificar" opens it.
    Tdentistadlg *openClinicEditor()
    {
        TableComponent &clinics = m_lab->session->company()->component(QStringLiteral("dentistas"));
        // Primary order followed by first puts the editor on the lowest code.
        clinics.setPrimaryOrder();
        clinics.first();
        clinics.edit();
        return new Tdentistadlg(clinics, *m_lab->session);
    }

    void addClinic(double code, const QString &name, const QString &iva = QStringLiteral("G"))
    {
        // Goes through the company's shared component, so windows opened later over "dentistas"
        // see the new clinic. The regime defaults to "G".
        TableComponent &clinics = m_lab->session->company()->component(QStringLiteral("dentistas"));
        clinics.append();
        clinics.setValue(kCode, code);
        clinics.setValue(kName, name);
        clinics.setValue(QStringLiteral("Iva"), iva);
        clinics.post();
    }

    void addPrescriber(double code, const QString &name, double licence)
    {
        // The licence is stored in "Colegiado"; a saved dentist row shows it in column 2.
        TableComponent &prescribers = m_lab->session->company()->component(QStringLiteral("prescrip"));
        prescribers.append();
        prescribers.setValue(kCode, code);
        prescribers.setValue(kName, name);
        prescribers.setValue(QStringLiteral("Colegiado"), licence);
        prescribers.post();
    }

    // A field of a clinic as stored, read apart from the windows' cursors.
    QString storedClinic(double code, const QString &field)
    {
        TableComponent clinics(m_lab->session->company()->database(), QStringLiteral("dentistas"));
        clinics.open();
        if (!clinics.findKey({code}))
            return QStringLiteral("<none>");
        return clinics.asString(field);
    }

    // Declared before m_lab, so it is destroyed after it and the lab never outlives its directory.
    QTemporaryDir m_work;
    std::unique_ptr<ShellTestLab> m_lab;
};

// Builds the QApplication the widgets need and runs every private slot as a test.
QTEST_MAIN(TestClinics)
#include "tst_clinics.moc"
