// Prescribers through their windows, on both engines: the editor's
// invoices are those whose `nprescriptor` is the prescriber edited (not
// those of a clinic), the record navigation drops unsaved changes, the
// template rule of "Imprimir factura", and the picker's code and name.

#include "companysession.h"
#include "masterswindows.h"
#include "modalrunner.h"
#include "picker.h"
#include "prescriberinvoices.h"
#include "scriptedpromptservice.h"
#include "selectionvalues.h"
#include "shelltestlab.h"
#include "tablecomponent.h"
#include "tablemodel.h"
#include "tbrw2007.h"
#include "tdm1.h"
#include "tprescripdlg.h"
#include "windowregistry.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace molvar;

class TestPrescribers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The variable is set before any lab is built in init. It points at a temporary folder
        // that lives as long as the test object, so every test shares the same work directory.
        qputenv("MOLVAR_WORK_DIR", m_work.path().toLocal8Bit());
        MastersWindows::registerAll();
    }
    void init()
    {
        // Each test gets a fresh lab with a single company, 0001, which is then selected. That
        // selection is what gives company() its data module.
        m_lab = std::make_unique<ShellTestLab>(QList<QPair<QString, QString>>{
            {QStringLiteral("0001"), QStringLiteral("Laboratorio")}});
        m_lab->session->selectCompany(QStringLiteral("0001"));
        // Clears any code and name remembered by the picker, so a result from an earlier test
        // cannot satisfy choosingAPrescriber.
        SelectionValues::instance().clearAll();
        // QString::arg on a double uses the shortest form, so the names are "DENTISTA 1",
        // "DENTISTA 2" and "DENTISTA 3". The later comparisons build the same strings the same
        // way.
        for (double code : {1.0, 2.0, 3.0})
            addPrescriber(code, QStringLiteral("DENTISTA %1").arg(code));
    }
    void cleanup()
    {
        // Removes the picker hook so a later test cannot drive a window with it; the lab is then
        // torn down.
        Picker::setHook({});
        m_lab.reset();
    }

    // The invoices grid lists the invoices prescribed by the prescriber
    // edited, whatever their clinic, and follows the navigation.
    void invoicesOfThePrescriber()
    {
        // Number, prescriber, clinic.
        for (const auto &[number, prescriber, clinic] :
             {std::tuple{1.0, 1.0, 2.0}, std::tuple{2.0, 2.0, 1.0}, std::tuple{3.0, 1.0, 1.0}}) {
            // The three invoices separate prescriber from clinic. Filtering by `nprescriptor` = 1
            // gives invoices 1 and 3. Filtering by clinic `Dentista` = 1 would give 2 and 3
            // instead.
            TableComponent &invoices = company().component(QStringLiteral("fra"));
            invoices.append();
            invoices.setValue(QStringLiteral("SERIE"), QStringLiteral("A"));
            invoices.setValue(QStringLiteral("Numfra"), number);
            invoices.setValue(QStringLiteral("nprescriptor"), prescriber);
            invoices.setValue(QStringLiteral("Dentista"), clinic);
            invoices.setValue(QStringLiteral("Paciente"), QStringLiteral("PACIENTE %1").arg(number));
            invoices.post();
        }
        std::unique_ptr<Tbrw2007> w(openList());
        // Row 0 is prescriber 1, so the editor that modifyRecord opens starts on code 1.
        w->grid()->setCurrentIndex(w->model().index(0, 0));
        QList<double> first, second;
        QStringList titles;
        // The hook is handed the modal dialog in place of a blocking run. The checks therefore
        // happen while the editor is open, and the hook returns the result of the reject.
        ModalRunner::setHook([&](QDialog &d) {
            auto *editor = qobject_cast<Tprescripdlg *>(&d);
            d.show();
            for (int c = 0; c < editor->invoicesModel().columnCount(); ++c)
                titles.append(editor->invoicesModel().headerData(c, Qt::Horizontal).toString());
            first = numbers(editor->invoicesModel());
            // After moving to prescriber 2, the grid must refill with that prescriber's only
            // invoice, number 2.
            editor->navigationButton(QStringLiteral("Siguiente"))->click();
            second = numbers(editor->invoicesModel());
            d.reject();
            return d.result();
        });
        // The values captured by the hook are compared only after modifyRecord returns.
        w->modifyRecord();
        QCOMPARE(titles, (QStringList{QStringLiteral("Serie"), QStringLiteral("NºFra"), QStringLiteral("Fecha"),
                                      QStringLiteral("Paciente"), QStringLiteral("Total Factura")}));
        QCOMPARE(first, (QList<double>{1, 3}));
        QCOMPARE(second, QList<double>{2});
        w->close();
    }

    // Moving drops the record's unsaved changes and edits the next one.
    void navigationDropsUnsavedChanges_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("startRow");
        QTest::addColumn<double>("landsOn");
        // Each start row lets the button actually move away from the changed record. From code 2,
        // Principio and Anterior reach 1 and Siguiente reaches 3. From code 1, Final reaches 3.
        QTest::newRow("Principio") << QStringLiteral("Principio") << 1 << 1.0;
        QTest::newRow("Anterior") << QStringLiteral("Anterior") << 1 << 1.0;
        QTest::newRow("Siguiente") << QStringLiteral("Siguiente") << 1 << 3.0;
        QTest::newRow("Final") << QStringLiteral("Final") << 0 << 3.0;
    }
    void navigationDropsUnsavedChanges()
    {
        QFETCH(QString, button);
        QFETCH(int, startRow);
        QFETCH(double, landsOn);
        std::unique_ptr<Tbrw2007> w(openList());
        w->grid()->setCurrentIndex(w->model().index(startRow, 0));
        double code = 0;
        QString shownName;
        bool editing = false;
        bool codeDisabled = false;
        ModalRunner::setHook([&](QDialog &d) {
            auto *editor = qobject_cast<Tprescripdlg *>(&d);
            d.show();
            editor->nameEdit()->setText(QStringLiteral("CAMBIADO"));
            // setText does not emit textEdited, so the signal is sent by hand to mark the record
            // as changed, as typing would.
            Q_EMIT editor->nameEdit()->textEdited(editor->nameEdit()->text());
            editor->navigationButton(button)->click();
            code = editor->table().asFloat(QStringLiteral("Codigo"));
            shownName = editor->nameEdit()->text();
            // After the move, the editor must still be editing, with the code field locked, on the
            // record it lands on.
            editing = editor->table().state() == TableComponent::State::Edit;
            codeDisabled = !editor->codeEdit()->isEnabled();
            d.reject();
            return d.result();
        });
        w->modifyRecord();
        QCOMPARE(code, landsOn);
        QCOMPARE(shownName, QStringLiteral("DENTISTA %1").arg(landsOn));
        QVERIFY(editing);
        QVERIFY(codeDisabled);
        // A separate component on the same database reads what was stored. The record left behind
        // must keep its original name, not "CAMBIADO".
        TableComponent all(company().database(), QStringLiteral("prescrip"));
        all.open();
        QVERIFY(all.findKey({double(startRow + 1)}));
        QCOMPARE(all.asString(QStringLiteral("Nombre")), QStringLiteral("DENTISTA %1").arg(startRow + 1));
        w->close();
    }

    // Without `Plantilla1` there is no template to print with.
    void templateOfTheInvoice()
    {
        const QString folder = m_lab->session->workspace().folder().root();
        // With no `Plantilla1` set, templateFile yields an empty string.
        QCOMPARE(PrescriberInvoices::templateFile(company(), folder), QString());
        QCOMPARE(PrescriberInvoices::noTemplateMessage(), QStringLiteral(" No hay ninguna plantilla definida "));
        TableComponent &parameters = company().component(QStringLiteral("parametros"));
        parameters.first();
        // The parameters table may have no row yet, so one is appended; otherwise the existing
        // first row is edited.
        if (parameters.isEmpty())
            parameters.append();
        else
            parameters.edit();
        parameters.setValue(QStringLiteral("Plantilla1"), QStringLiteral("factura.QR2"));
        parameters.post();
        // The template name is resolved inside the REPORT folder under the workspace root.
        QCOMPARE(PrescriberInvoices::templateFile(company(), folder),
                 QDir(folder).filePath(QStringLiteral("REPORT/factura.QR2")));
    }

    // The picker hands back the prescriber's code and name.
    void choosingAPrescriber()
    {
        // The hook receives the list window the picker opens. It selects row 2, which is code 3,
        // and confirms with Return.
        Picker::setHook([](QWidget &window) {
            auto *list = qobject_cast<Tbrw2007 *>(&window);
            list->show();
            list->grid()->setCurrentIndex(list->model().index(2, 0));
            QTest::keyClick(list->grid(), Qt::Key_Return);
        });
        // pick returns true once a prescriber has been chosen, and stores its number and name
        // under the Prescriber kind.
        QVERIFY(Picker::pick(*m_lab->session, QStringLiteral("Tbrwprescrip"), SelectionValues::Kind::Prescriber));
        QCOMPARE(SelectionValues::instance().number(SelectionValues::Kind::Prescriber), 3.0);
        QCOMPARE(SelectionValues::instance().name(SelectionValues::Kind::Prescriber), QStringLiteral("DENTISTA 3"));
    }

private:
    // This is only valid after init has selected a company.
    DataModule &company() { return *m_lab->session->company(); }

    void addPrescriber(double code, const QString &name)
    {
        TableComponent &prescribers = company().component(QStringLiteral("prescrip"));
        prescribers.append();
        prescribers.setValue(QStringLiteral("Codigo"), code);
        prescribers.setValue(QStringLiteral("Nombre"), name);
        prescribers.post();
    }

    // Collects each row's `Numfra` in model order. The comparisons therefore also check the order
    // of the invoices.
    static QList<double> numbers(const TableModel &model)
    {
        QList<double> list;
        for (int row = 0; row < model.rowCount(); ++row)
            list.append(model.currentRecord(row).asFloat(QStringLiteral("Numfra")));
        return list;
    }

    Tbrw2007 *openList()
    {
        // The factory was registered by registerAll in initTestCase. The window is created with no
        // parent.
        QWidget *w = WindowRegistry::factory(QStringLiteral("Tbrwprescrip"))(*m_lab->session, nullptr);
        auto *list = qobject_cast<Tbrw2007 *>(w);
        // With delete-on-close off, close() only hides the window. The caller's unique_ptr stays
        // the one owner, so the window is deleted exactly once.
        list->setAttribute(Qt::WA_DeleteOnClose, false);
        list->show();
        return list;
    }

    QTemporaryDir m_work;
    // Rebuilt in init and released in cleanup for each test.
    std::unique_ptr<ShellTestLab> m_lab;
};

QTEST_MAIN(TestPrescribers)
#include "tst_prescribers.moc"
