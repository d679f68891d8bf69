// The suppliers through their windows, on both engines: a duplicate code
// keeps the editor open with the record unsaved, a supplier another session
// edits is refused with the lock message, the drop-downs store the
// province's name and the payment method's code, the lookup window's
// "Nuevo" and choosing a supplier's text code.

#include "companysession.h"
#include "database.h"
#include "modalrunner.h"
#include "picker.h"
#include "scriptedpromptservice.h"
#include "selectionvalues.h"
#include "supplierwindows.h"
#include "shelltestlab.h"
#include "tablecomponent.h"
#include "tablemodel.h"
#include "tbrwproveedor.h"
#include "tbrwprov.h"
#include "tdm1.h"
#include "tdm2.h"
#include "tprovdlg1.h"
#include "windowregistry.h"
#include "windowtesting.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace molvar;

using Answer = PromptService::Answer;

namespace {

// These field names are shared by the suppliers' table and the payment methods' table.
const QString kCode = QStringLiteral("Codigo");
const QString kName = QStringLiteral("Nombre");

} // namespace

class TestSuppliers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Registering the supplier windows makes "Tbrwprov" and "Tbrwproveedor" available to
    // WindowRegistry and Picker.
    void initTestCase()
    {
        qputenv("MOLVAR_WORK_DIR", m_work.path().toLocal8Bit());
        SupplierWindows::registerAll();
    }
    // Each test gets a fresh lab with company "0001" selected and empty selection values.
    void init()
    {
        m_lab = std::make_unique<ShellTestLab>(QList<QPair<QString, QString>>{
            {QStringLiteral("0001"), QStringLiteral("Laboratorio")}});
        m_lab->session->selectCompany(QStringLiteral("0001"));
        SelectionValues::instance().clearAll();
    }
    // The picker hook is cleared before the lab it may reference is dropped.
    void cleanup()
    {
        Picker::setHook({});
        m_lab.reset();
    }

    // Saving a new supplier under a code that exists shows "Proveedor
    // existente"; the editor stays open on the unsaved record with the
    // focus on the code.
    void duplicateCodeKeepsTheEditorOpen()
    {
        // P01 already exists, so the editor's save under the same code must be refused.
        addSupplier(QStringLiteral("P01"), QStringLiteral("Dentalia"));
        std::unique_ptr<Tbrw2007> w(openGrid());
        QCOMPARE(w->windowTitle(), QStringLiteral("Proveedores"));
        bool proposedNoCode = false, stayedOpen = false;
        ModalRunner::setHook([&](QDialog &d) {
            auto *editor = qobject_cast<Tprovdlg1 *>(&d);
            // Any dialog other than the supplier editor is rejected without being shown.
            if (!editor)
                return int(QDialog::Rejected);
            d.show();
            // A new supplier is proposed with an empty code and the focus on the code field.
            proposedNoCode = editor->codeEdit()->text().isEmpty() && d.focusWidget() == editor->codeEdit();
            editor->codeEdit()->setText(QStringLiteral("P01"));
            editor->nameEdit()->setText(QStringLiteral("Otro"));
            // The focus is moved to the name first, so a refusal that puts it back on the code can
            // be seen.
            editor->nameEdit()->setFocus();
            editor->okButton()->click();
            // After the refused save the dialog is still visible, the focus is on the code, and
            // the table is still inserting the unsaved record.
            stayedOpen = d.isVisible() && d.focusWidget() == editor->codeEdit()
                && editor->table().state() == TableComponent::State::Insert;
            // Cancel asks "¿ Cancelar edición en curso ?", so a Yes is queued first to let the
            // dialog close.
            m_lab->prompts.queueAnswer(Answer::Yes);
            editor->cancelButton()->click();
            return d.result();
        });
        w->addRecord();
        QVERIFY(proposedNoCode);
        QVERIFY(stayedOpen);
        // shown() renders each recorded prompt as caption|text, in the order the prompts were
        // asked.
        QCOMPARE(shown(m_lab->prompts), (QStringList{QStringLiteral("Aviso|Proveedor existente"),
                                                     QStringLiteral("Atención| ¿ Cancelar edición en curso ?")}));
        // Only the original supplier is listed, and column 1 still reads "Dentalia".
        QCOMPARE(w->model().rowCount(), 1);
        QCOMPARE(w->model().data(w->model().index(0, 1)).toString(), QStringLiteral("Dentalia"));
        w->close();
    }

    // Saving a new supplier without a code (or with blanks only) is refused
    // with "Codigo no válido": the editor stays open with the focus on the
    // code, and nothing is stored, however often it is tried.
    void emptyCodeKeepsTheEditorOpen_data()
    {
        QTest::addColumn<QString>("code");
        // A null string and a string of two blanks must both be refused as no code.
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << QStringLiteral("  ");
    }
    void emptyCodeKeepsTheEditorOpen()
    {
        QFETCH(QString, code);
        std::unique_ptr<Tbrw2007> w(openGrid());
        int refusals = 0;
        ModalRunner::setHook([&](QDialog &d) {
            auto *editor = qobject_cast<Tprovdlg1 *>(&d);
            if (!editor)
                return int(QDialog::Rejected);
            d.show();
            editor->codeEdit()->setText(code);
            editor->nameEdit()->setText(QStringLiteral("Sin código"));
            // The save is tried twice. An attempt counts as refused only when the dialog stays
            // open, the focus is on the code and the record is still in insert.
            for (int attempt = 0; attempt < 2; ++attempt) {
                editor->nameEdit()->setFocus();
                editor->okButton()->click();
                if (d.isVisible() && d.focusWidget() == editor->codeEdit()
                    && editor->table().state() == TableComponent::State::Insert)
                    ++refusals;
            }
            m_lab->prompts.queueAnswer(Answer::Yes);
            editor->cancelButton()->click();
            return d.result();
        });
        w->addRecord();
        QCOMPARE(refusals, 2);
        QCOMPARE(shown(m_lab->prompts),
                 (QStringList{QStringLiteral("Error|Codigo no válido"), QStringLiteral("Error|Codigo no válido"),
                              QStringLiteral("Atención| ¿ Cancelar edición en curso ?")}));
        QCOMPARE(w->model().rowCount(), 0);
        // The count goes to the database itself, not just the window's model, to prove that
        // nothing reached the table.
        QCOMPARE(m_lab->session->company()->database().scalar(QStringLiteral("SELECT count(*) FROM proveedores")).toInt(), 0);
        w->close();
    }

    // A supplier that another session holds in edit is refused, from the
    // grid window as from the lookup window, and no editor opens.
    void supplierLockedElsewhereIsRefused_data()
    {
        // The same lock refusal is checked from the grid window and from the lookup window.
        QTest::addColumn<bool>("lookup");
        QTest::newRow("grid window") << false;
        QTest::newRow("lookup window") << true;
    }
    void supplierLockedElsewhereIsRefused()
    {
        QFETCH(bool, lookup);
        addSupplier(QStringLiteral("P01"), QStringLiteral("Dentalia"));
        // A second module on the same company stands for another session. Putting its first
        // supplier in edit holds the record that both windows try to modify.
        std::unique_ptr<Tdm1> other = m_lab->env.companyModule(QStringLiteral("0001"));
        TableComponent &theirs = other->component(QStringLiteral("proveedores"));
        theirs.first();
        theirs.edit();
        bool editorOpened = false;
        // Any dialog that reaches the modal runner marks the editor as opened.
        ModalRunner::setHook([&](QDialog &d) {
            editorOpened = true;
            return d.result();
        });
        if (lookup) {
            Tbrwproveedor w(*m_lab->session, false);
            w.setAttribute(Qt::WA_DeleteOnClose, false);
            w.show();
            // The lookup window's edit is reached through its "Editar" action, as from its tool
            // bar.
            w.action(QStringLiteral("Editar"))->trigger();
        } else {
            std::unique_ptr<Tbrw2007> w(openGrid());
            w->grid()->setCurrentIndex(w->model().index(0, 0));
            w->modifyRecord();
            w->close();
        }
        QVERIFY(!editorOpened);
        QCOMPARE(shown(m_lab->prompts), QStringList{QStringLiteral("Aviso|Registro bloqueado por otro usuario.")});
        // The other module's edit is cancelled so that the hold ends with the test.
        theirs.cancel();
    }

    // "Provincia" stores the province's name, "F. de pago" the code of the
    // payment method it shows by name.
    void dropDownsStoreNameAndCode()
    {
        // Provinces live in the session's global module, not in the company's. Two are added so
        // that choosing "Tortosa" is a real choice.
        TableComponent &provinces = m_lab->session->globals().component(QStringLiteral("provincias"));
        for (const auto &[code, name] : {std::pair{QStringLiteral("T1"), QStringLiteral("Teruel")},
                                         std::pair{QStringLiteral("T2"), QStringLiteral("Tortosa")}}) {
            provinces.append();
            provinces.setValue(QStringLiteral("CODIGO"), code);
            provinces.setValue(QStringLiteral("NOMBRE"), name);
            provinces.post();
        }
        // Payment method 12 is shown by name in the drop-down, while the supplier is expected to
        // store its code.
        TableComponent &methods = m_lab->session->company()->component(QStringLiteral("fpagos"));
        methods.append();
        methods.setValue(kCode, 12);
        methods.setValue(kName, QStringLiteral("Recibo 30 días"));
        methods.post();
        addSupplier(QStringLiteral("P01"), QStringLiteral("Dentalia"));

        std::unique_ptr<Tbrw2007> w(openGrid());
        w->grid()->setCurrentIndex(w->model().index(0, 0));
        ModalRunner::setHook([&](QDialog &d) {
            auto *editor = qobject_cast<Tprovdlg1 *>(&d);
            d.show();
            // Both boxes are set by their shown text, as a user would choose them.
            editor->provinceBox()->setCurrentIndex(editor->provinceBox()->findText(QStringLiteral("Tortosa")));
            editor->paymentBox()->setCurrentIndex(editor->paymentBox()->findText(QStringLiteral("Recibo 30 días")));
            editor->okButton()->click();
            return d.result();
        });
        w->modifyRecord();
        w->close();
        // Province stores the shown name, while Forma_pago stores 12, which is read back as the
        // text "12".
        QCOMPARE(stored(QStringLiteral("P01"), QStringLiteral("Provincia")), QStringLiteral("Tortosa"));
        QCOMPARE(stored(QStringLiteral("P01"), QStringLiteral("Forma_pago")), QStringLiteral("12"));

        // Shown again from what was stored.
        QStringList reloaded;
        // A second editor, on a new grid, must show the same texts again from the stored name and
        // code.
        ModalRunner::setHook([&](QDialog &d) {
            auto *editor = qobject_cast<Tprovdlg1 *>(&d);
            d.show();
            reloaded << editor->provinceBox()->currentText() << editor->paymentBox()->currentText();
            editor->cancelButton()->click();
            return d.result();
        });
        std::unique_ptr<Tbrw2007> again(openGrid());
        again->grid()->setCurrentIndex(again->model().index(0, 0));
        again->modifyRecord();
        again->close();
        QCOMPARE(reloaded, (QStringList{QStringLiteral("Tortosa"), QStringLiteral("Recibo 30 días")}));
    }

    // "Nuevo" of the lookup window switches to the code order and proposes
    // no code, in the company's province and town; choosing hands back the
    // supplier's text code.
    void lookupWindowNewAndChoose()
    {
        // The company's parameters row is edited if it exists or appended if not. Its province and
        // town are the ones a new supplier should be proposed.
        TableComponent &parameters = m_lab->session->company()->component(QStringLiteral("parametros"));
        parameters.first();
        if (parameters.isEmpty())
            parameters.append();
        else
            parameters.edit();
        parameters.setValue(QStringLiteral("PROVINCIA"), QStringLiteral("Huesca"));
        parameters.setValue(QStringLiteral("POBLACION"), QStringLiteral("Jaca"));
        parameters.post();
        // Codes and names are ordered opposite ways. By name, Alfa (B02) comes first; by code, A01
        // (Zeta) does.
        addSupplier(QStringLiteral("B02"), QStringLiteral("Alfa"));
        addSupplier(QStringLiteral("A01"), QStringLiteral("Zeta"));

        Tbrwproveedor w(*m_lab->session, false);

        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("Proveedores"));
        // The window is put in name order first, so the switch to code order on "Nuevo" can be
        // observed.
        w.selectOrder(Tbrwproveedor::ByName);
        QStringList proposed;
        ModalRunner::setHook([&](QDialog &d) {
            auto *editor = qobject_cast<Tprovdlg1 *>(&d);
            d.show();
            // The hook collects the proposed code, the Poblacion field and the province box text,
            // then cancels.
            proposed << editor->codeEdit()->text() << editor->edit(QStringLiteral("Poblacion"))->text()
                     << editor->provinceBox()->currentText();
            editor->cancelButton()->click();
            return d.result();
        });
        w.newRecord();
        // After "Nuevo" the lookup window is in code order, not the name order chosen before.
        QCOMPARE(w.currentOrder(), int(Tbrwproveedor::ByCode));
        QCOMPARE(proposed, (QStringList{QString(), QStringLiteral("Jaca"), QStringLiteral("Huesca")}));

        // The hook asserts that the picker got a Tbrwproveedor in selection mode, then presses
        // Return on its current row.
        Picker::setHook([](QWidget &window) {
            auto *list = qobject_cast<Tbrwproveedor *>(&window);
            QVERIFY(list && list->isSelectionMode());
            list->show();
            QTest::keyClick(list->grid(), Qt::Key_Return);
        });
        // A selection window too starts by code: "A01" (Zeta) comes before
        // "B02" (Alfa).
        QVERIFY(Picker::pick(*m_lab->session, QStringLiteral("Tbrwproveedor"), SelectionValues::Kind::Supplier));
        // The supplier's text code, not a number, is what the pick hands back.
        QCOMPARE(SelectionValues::instance().text(SelectionValues::Kind::Supplier), QStringLiteral("A01"));
    }

    // "Proveedores" open with a search, then an editor's supplier picker:
    // the picker opens over every supplier, searches on its own, and the
    // list keeps its search and its rows.
    void aPickerLeavesTheListsSearchAlone()
    {
        // Two names contain "dental" in some case, so the lowercase search must keep exactly
        // Dentalia and Dental Sur.
        addSupplier(QStringLiteral("P1"), QStringLiteral("Dentalia"));
        addSupplier(QStringLiteral("P2"), QStringLiteral("Ortoplus"));
        addSupplier(QStringLiteral("P3"), QStringLiteral("Dental Sur"));
        addSupplier(QStringLiteral("P4"), QStringLiteral("Zirconia"));
        std::unique_ptr<Tbrw2007> list(openGrid());
        list->search(QStringLiteral("dental"));
        // Column 1 of the model holds the supplier's name.
        const auto names = [](Tbrw2007 &w) {
            QStringList out;
            for (int row = 0; row < w.model().rowCount(); ++row)
                out.append(w.model().data(w.model().index(row, 1)).toString());
            return out;
        };
        QCOMPARE(names(*list), (QStringList{QStringLiteral("Dentalia"), QStringLiteral("Dental Sur")}));

        int offered = -1;
        Picker::setHook([&](QWidget &window) {
            auto *picker = qobject_cast<Tbrw2007 *>(&window);
            QVERIFY(picker);
            // The picker must be a window of its own, not the list opened above.
            QVERIFY(picker != list.get());
            window.show();
            // All four suppliers are offered, so the list's search did not carry over into the
            // picker.
            offered = picker->model().rowCount();
            // The picker's own search, "orto", leaves Ortoplus, P2, in row 0, which is then
            // chosen.
            picker->search(QStringLiteral("orto"));
            picker->grid()->setCurrentIndex(picker->model().index(0, 0));
            picker->choose();
        });
        QVERIFY(Picker::pick(*m_lab->session, QStringLiteral("Tbrwprov"), SelectionValues::Kind::Supplier));
        QCOMPARE(offered, 4);
        QCOMPARE(SelectionValues::instance().text(SelectionValues::Kind::Supplier), QStringLiteral("P2"));
        // Even after the model reloads, the list keeps its "dental" search and its two rows, in
        // the model as in the table.
        list->model().reload();
        QCOMPARE(names(*list), (QStringList{QStringLiteral("Dentalia"), QStringLiteral("Dental Sur")}));
        QCOMPARE(list->table().recordCount(), 2);
        list->close();
    }

private:
    // The grid window is built through the registry. WA_DeleteOnClose is turned off because the
    // caller's unique_ptr owns the window.
    Tbrw2007 *openGrid()
    {
        QWidget *w = WindowRegistry::factory(QStringLiteral("Tbrwprov"))(*m_lab->session, nullptr);
        auto *list = qobject_cast<Tbrw2007 *>(w);
        list->setAttribute(Qt::WA_DeleteOnClose, false);
        list->show();
        return list;
    }

    // The supplier is stored through the company's "proveedores" component with just a code and a
    // name.
    void addSupplier(const QString &code, const QString &name)
    {
        TableComponent &suppliers = m_lab->session->company()->component(QStringLiteral("proveedores"));
        suppliers.append();
        suppliers.setValue(kCode, code);
        suppliers.setValue(kName, name);
        suppliers.post();
    }

    QString stored(const QString &code, const QString &field)
    {
        TableComponent suppliers(m_lab->session->company()->database(), QStringLiteral("proveedores"));
        suppliers.open();
        if (!suppliers.findKey({code}))
            return QStringLiteral("<none>");
        return suppliers.asString(field);
    }

    QTemporaryDir m_work;
    std::unique_ptr<ShellTestLab> m_lab;
};

QTEST_MAIN(TestSuppliers)
#include "tst_suppliers.moc"
