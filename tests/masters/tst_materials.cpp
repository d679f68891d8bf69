// Materials and batch types through their windows, on both engines: the
// bar code type stored and drawn (and a text the type cannot encode), the
// first and next codes of the four traceability lists, the deletion log
// of materials and prescribers, the word search of each list, the code
// box rule and the family picked from the batch types.

#include "barcodekind.h"
#include "barcodepicture.h"
#include "companysession.h"
#include "masterswindows.h"
#include "modalrunner.h"
#include "picker.h"
#include "scriptedpromptservice.h"
#include "selectionvalues.h"
#include "shelltestlab.h"
#include "tablecomponent.h"
#include "tablemodel.h"
#include "tbrw2007.h"
#include "tdlglotes.h"
#include "tdm1.h"
#include "windowregistry.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace molvar;

using Answer = PromptService::Answer;
using Type = BarcodeKind::Type;

// Needed so that QTest::addColumn<Type> and QFETCH can carry the bar code type in test data rows.
Q_DECLARE_METATYPE(BarcodeKind::Type)

class TestMaterials : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The work directory is set before any lab exists, and the masters windows are registered once
    // for every test.
    void initTestCase()
    {
        qputenv("MOLVAR_WORK_DIR", m_work.path().toLocal8Bit());
        MastersWindows::registerAll();
    }
    void init()
    {
        // A fresh lab per test, with company "0001" selected so that company() below can be
        // dereferenced.
        m_lab = std::make_unique<ShellTestLab>(QList<QPair<QString, QString>>{
            {QStringLiteral("0001"), QStringLiteral("Laboratorio")}});
        m_lab->session->selectCompany(QStringLiteral("0001"));
        // SelectionValues is a singleton that outlives each lab, so it is cleared before every
        // test.
        SelectionValues::instance().clearAll();
    }
    void cleanup()
    {
        // Cleared so a scripted choice from one test is not used by a pick in another.
        Picker::setHook({});
        m_lab.reset();
    }

    // Choosing a type in the editor stores its letter and draws the text.
    void barcodeTypeIsStoredAndDrawn_data()
    {
        // Each row gives a type, the text typed as EAN, and the letter the type is stored as in
        // "Cbarras": "8" for Ean 8, "1" for Ean 13 and "B" for Codabar.
        QTest::addColumn<Type>("type");
        QTest::addColumn<QString>("ean");
        QTest::addColumn<QString>("stored");
        QTest::newRow("Ean 8") << Type::Ean8 << QStringLiteral("1234567") << QStringLiteral("8");
        // Ean 8 takes both the seven-digit text and the eight-digit text that carries its check
        // digit.
        QTest::newRow("Ean 8 with check digit") << Type::Ean8 << QStringLiteral("12345670") << QStringLiteral("8");
        QTest::newRow("Ean 13") << Type::Ean13 << QStringLiteral("4006381333931") << QStringLiteral("1");
        QTest::newRow("Codabar") << Type::Codabar << QStringLiteral("123456") << QStringLiteral("B");
    }
    void barcodeTypeIsStoredAndDrawn()
    {
        QFETCH(Type, type);
        QFETCH(QString, ean);
        QFETCH(QString, stored);
        std::unique_ptr<Tbrw2007> w(openList(QStringLiteral("Tbrwclotes")));
        bool drawn = false;
        ModalRunner::setHook([&](QDialog &d) {
            auto *editor = qobject_cast<Tdlglotes *>(&d);
            d.show();
            // The description is filled in as well as the EAN text.
            typeInto(editor->descriptionEdit(), QStringLiteral("RESINA"));
            typeInto(editor->eanEdit(), ean);
            editor->typeButton(type)->click();
            // Read straight after the type click, so the picture is drawn as soon as a type is
            // chosen.
            drawn = editor->picture()->hasPicture();
            editor->okButton()->click();
            return d.result();
        });
        w->addRecord();
        QVERIFY(drawn);
        TableComponent &materials = company().component(QStringLiteral("lotes"));
        // The first material in the empty table gets code 1, so key 1.0 finds the saved record.
        QVERIFY(materials.findKey({1.0}));
        QCOMPARE(materials.asString(QStringLiteral("Cbarras")), stored);
        QCOMPARE(materials.asString(QStringLiteral("Ean")), ean);
        w->close();
    }

    // A text the chosen type cannot encode shows the message, no picture.
    void textTheTypeCannotEncode_data()
    {
        // Each row pairs a type with a text it cannot encode: a wrong check digit, the wrong
        // length, or a character the type does not take.
        QTest::addColumn<Type>("type");
        QTest::addColumn<QString>("ean");
        QTest::newRow("Ean 8, wrong check digit") << Type::Ean8 << QStringLiteral("12345671");
        QTest::newRow("Ean 8, too short") << Type::Ean8 << QStringLiteral("123");
        QTest::newRow("Ean 13, twelve digits of Ean 8") << Type::Ean13 << QStringLiteral("12345670");
        QTest::newRow("Ean 13, wrong check digit") << Type::Ean13 << QStringLiteral("4006381333932");
        QTest::newRow("Ean 13, letters") << Type::Ean13 << QStringLiteral("40063813339AB");
        QTest::newRow("Codabar, letter inside") << Type::Codabar << QStringLiteral("12X4");
    }
    void textTheTypeCannotEncode()
    {
        QFETCH(Type, type);
        QFETCH(QString, ean);
        std::unique_ptr<Tbrw2007> w(openList(QStringLiteral("Tbrwclotes")));
        QString shown;
        // Starts true, so the test fails unless the picture reports that nothing was drawn.
        bool pictured = true;
        QString storedType;
        ModalRunner::setHook([&](QDialog &d) {
            auto *editor = qobject_cast<Tdlglotes *>(&d);
            d.show();
            typeInto(editor->eanEdit(), ean);
            editor->typeButton(type)->click();
            shown = editor->picture()->text();
            pictured = editor->picture()->hasPicture();
            // Read from the editor's table before OK, so this is the value in place while the text
            // is refused.
            storedType = editor->table().asString(QStringLiteral("Cbarras"));
            editor->okButton()->click();
            return d.result();
        });
        w->addRecord();
        QCOMPARE(shown, QStringLiteral("Código de barras no válido para el tipo elegido"));
        QVERIFY(!pictured);
        // The type letter is still stored even though the text cannot be drawn.
        QCOMPARE(storedType, BarcodeKind::stored(type));
        w->close();
    }

    // The first record of each list gets code 1; after 1, 2 and 5, code 6.
    void newCodes_data()
    {
        QTest::addColumn<QString>("listKind");
        QTest::addColumn<QString>("component");
        QTest::addColumn<QString>("codeField");
        QTest::newRow("materials") << QStringLiteral("Tbrwclotes") << QStringLiteral("lotes") << QStringLiteral("Codigo");
        QTest::newRow("batch types") << QStringLiteral("Tbrwtipolotes") << QStringLiteral("tipol") << QStringLiteral("Codigo");
        // The protocols table names its code field in lower case, "codigo".
        QTest::newRow("protocols") << QStringLiteral("Tbrwproto") << QStringLiteral("proto") << QStringLiteral("codigo");
        QTest::newRow("prescribers") << QStringLiteral("Tbrwprescrip") << QStringLiteral("prescrip") << QStringLiteral("Codigo");
    }
    void newCodes()
    {
        QFETCH(QString, listKind);
        QFETCH(QString, component);
        QFETCH(QString, codeField);
        std::unique_ptr<Tbrw2007> w(openList(listKind));
        QList<double> codes;
        // The hook reads the code the list's table holds when the editor opens, then rejects, so
        // no record is saved.
        ModalRunner::setHook([&](QDialog &d) {
            codes.append(w->table().asFloat(codeField));
            d.reject();
            return int(QDialog::Rejected);
        });
        // The first add runs on the empty table, so it sees code 1.
        w->addRecord();
        TableComponent &table = company().component(component);
        // Codes 1, 2 and 5 are posted directly, leaving a gap at 3 and 4.
        for (double code : {1.0, 2.0, 5.0}) {
            table.append();
            table.setValue(codeField, code);
            table.post();
        }
        w->addRecord();
        // The second code is the highest code plus one, 5 + 1 = 6; it is neither the row count
        // plus one (4) nor the gap at 3.
        QCOMPARE(codes, (QList<double>{1, 6}));
        w->close();
    }

    // Deleting from the list writes the log line of materials and
    // prescribers.
    void deletionIsLogged_data()
    {
        QTest::addColumn<QString>("listKind");
        QTest::addColumn<QString>("component");
        QTest::addColumn<QString>("nameField");
        QTest::addColumn<QString>("label");
        QTest::newRow("material") << QStringLiteral("Tbrwclotes") << QStringLiteral("lotes")
                                  << QStringLiteral("Descripcion") << QStringLiteral("lotes.DB");
        QTest::newRow("prescriber") << QStringLiteral("Tbrwprescrip") << QStringLiteral("prescrip")
                                    << QStringLiteral("Nombre") << QStringLiteral("prescrip.DB");
    }
    void deletionIsLogged()
    {
        QFETCH(QString, listKind);
        QFETCH(QString, component);
        QFETCH(QString, nameField);
        QFETCH(QString, label);
        TableComponent &table = company().component(component);
        table.append();
        table.setValue(QStringLiteral("Codigo"), 7);
        table.setValue(nameField, QStringLiteral("RESINA ACRILICA"));
        table.post();
        std::unique_ptr<Tbrw2007> w(openList(listKind));
        w->grid()->setCurrentIndex(w->model().index(0, 0));
        // Answers Yes to the delete confirmation whose text is checked below.
        m_lab->prompts.queueAnswer(Answer::Yes);
        w->deleteRecord();
        QCOMPARE(m_lab->prompts.last().text, QStringLiteral("¿Seguro que quiere borrar el registro?"));
        TableComponent &log = company().component(QStringLiteral("log"));
        // refresh picks up the line the delete wrote, and last() moves to it.
        log.refresh();
        log.last();
        QCOMPARE(log.asString(QStringLiteral("Tabla")), label);
        // Comment holds the list kind without its first letter: "Tbrwclotes" gives "brwclotes".
        QCOMPARE(log.asString(QStringLiteral("Comentario")), listKind.mid(1));
        // Comment1 joins the code and the name with a space: 7 and "RESINA ACRILICA" give "7
        // RESINA ACRILICA".
        QCOMPARE(log.asString(QStringLiteral("Comentario1")), QStringLiteral("7 RESINA ACRILICA"));
        w->close();
    }

    // Each list searches its own name field: every word, in any order.
    void wordSearch_data()
    {
        QTest::addColumn<QString>("listKind");
        QTest::addColumn<QString>("component");
        QTest::addColumn<QString>("codeField");
        QTest::addColumn<QString>("nameField");
        QTest::newRow("materials") << QStringLiteral("Tbrwclotes") << QStringLiteral("lotes")
                                   << QStringLiteral("Codigo") << QStringLiteral("Descripcion");
        QTest::newRow("batch types") << QStringLiteral("Tbrwtipolotes") << QStringLiteral("tipol")
                                     << QStringLiteral("Codigo") << QStringLiteral("Descripcion");
        QTest::newRow("protocols") << QStringLiteral("Tbrwproto") << QStringLiteral("proto")
                                   << QStringLiteral("codigo") << QStringLiteral("nombre");
        QTest::newRow("prescribers") << QStringLiteral("Tbrwprescrip") << QStringLiteral("prescrip")
                                     << QStringLiteral("Codigo") << QStringLiteral("Nombre");
    }
    void wordSearch()
    {
        QFETCH(QString, listKind);
        QFETCH(QString, component);
        QFETCH(QString, codeField);
        QFETCH(QString, nameField);
        // Three records with codes 1 to 3: two names hold both "AZUL" and "CERA" in different
        // orders, and "COBALTO" holds neither.
        TableComponent &table = company().component(component);
        const QStringList names = {QStringLiteral("CERA AZUL"), QStringLiteral("AZUL COBALTO CERA"),
                                   QStringLiteral("COBALTO")};
        for (int i = 0; i < names.size(); ++i) {
            table.append();
            table.setValue(codeField, i + 1);
            table.setValue(nameField, names.at(i));
            table.post();
        }
        std::unique_ptr<Tbrw2007> w(openList(listKind));
        // Only the name field is searched, so the codes play no part in the matches.
        QCOMPARE(w->def().searchFields, QStringList{nameField});
        // Lower case and in reverse order, yet it matches "CERA AZUL" and "AZUL COBALTO CERA" but
        // not "COBALTO", which has neither word.
        w->search(QStringLiteral("azul cera"));
        QStringList found;
        for (int row = 0; row < w->model().rowCount(); ++row)
            found.append(w->model().currentRecord(row).asString(nameField));
        QCOMPARE(found, (QStringList{names.at(0), names.at(1)}));
        w->close();
    }

    // Leaving the code box of a new material with code 0 says so and keeps
    // the focus; going to "Cancelar" does not.
    void zeroCodeIsRefused()
    {
        std::unique_ptr<Tbrw2007> w(openList(QStringLiteral("Tbrwclotes")));
        bool focusKept = false;
        int messagesOnCancel = -1;
        ModalRunner::setHook([&](QDialog &d) {
            auto *editor = qobject_cast<Tdlglotes *>(&d);
            d.show();
            // The dialog is made the active window so the focus changes below take effect and run
            // the code box's leave check.
            QApplication::setActiveWindow(&d);
            typeInto(editor->codeEdit(), QStringLiteral("0"));
            editor->codeEdit()->setFocus();
            // A Tab move from the code box to the description runs the check on the code "0".
            editor->descriptionEdit()->setFocus(Qt::TabFocusReason);
            // The refused code takes the focus back.
            focusKept = d.focusWidget() == editor->codeEdit();
            // The prompt count is taken before the move to "Cancelar", so the difference is only
            // the messages that move raises.
            const int before = m_lab->prompts.prompts().size();
            editor->cancelButton()->setFocus(Qt::TabFocusReason);
            messagesOnCancel = m_lab->prompts.prompts().size() - before;
            // Queued before the reject so any question asked while the new record is dropped is
            // answered Yes.
            m_lab->prompts.queueAnswer(Answer::Yes);
            d.reject();
            return d.result();
        });
        w->addRecord();
        // The first prompt of the test is the message raised on leaving the code box.
        QCOMPARE(m_lab->prompts.prompts().constFirst().text, QStringLiteral("Codigo no válido"));
        QVERIFY(focusKept);
        QCOMPARE(messagesOnCancel, 0);
        w->close();
    }

    // "Seleccionar tipo" sets the family from the batch type chosen; the
    // batch types' list hands back its code and description.
    void familyFromTheBatchTypes()
    {
        // Two batch types, 1 "CERAS" and 2 "METALES"; the Picker hook below chooses row 1, which
        // is "METALES".
        TableComponent &types = company().component(QStringLiteral("tipol"));
        for (const auto &[code, name] : {std::pair{1.0, QStringLiteral("CERAS")}, std::pair{2.0, QStringLiteral("METALES")}}) {
            types.append();
            types.setValue(QStringLiteral("Codigo"), code);
            types.setValue(QStringLiteral("Descripcion"), name);
            types.post();
        }
        // Set before the editor opens, because the family button runs Picker::pick from inside the
        // editor.
        Picker::setHook([](QWidget &window) {
            auto *list = qobject_cast<Tbrw2007 *>(&window);
            QVERIFY(list && list->isSelectionMode());
            list->show();
            list->grid()->setCurrentIndex(list->model().index(1, 0));
            QTest::keyClick(list->grid(), Qt::Key_Return);
        });
        std::unique_ptr<Tbrw2007> w(openList(QStringLiteral("Tbrwclotes")));
        QString family;
        bool buttonEnabled = false;
        ModalRunner::setHook([&](QDialog &d) {
            auto *editor = qobject_cast<Tdlglotes *>(&d);
            d.show();
            typeInto(editor->descriptionEdit(), QStringLiteral("ALEACION"));
            buttonEnabled = editor->familyButton()->isEnabled();
            // The click runs the Picker hook, which chooses row 1 of the batch types and hands
            // back its code and description.
            editor->familyButton()->click();
            family = editor->familyEdit()->text();
            editor->okButton()->click();
            return d.result();
        });
        w->addRecord();
        QVERIFY(buttonEnabled);
        QCOMPARE(family, QStringLiteral("METALES"));
        TableComponent &materials = company().component(QStringLiteral("lotes"));
        // Refreshed so the record saved by OK is read back from the table.
        materials.refresh();
        QVERIFY(materials.findKey({1.0}));
        // The batch type's code goes to "tipo" and its description to "ntipo".
        QCOMPARE(materials.asFloat(QStringLiteral("tipo")), 2.0);
        QCOMPARE(materials.asString(QStringLiteral("ntipo")), QStringLiteral("METALES"));
        w->close();
    }

    // A material picked from its list hands back its code.
    void materialIsPickedByCode()
    {
        // A single material with code 7, so row 0 of the list is that record.
        TableComponent &materials = company().component(QStringLiteral("lotes"));
        materials.append();
        materials.setValue(QStringLiteral("Codigo"), 7);
        materials.setValue(QStringLiteral("Descripcion"), QStringLiteral("CERA"));
        materials.post();
        Picker::setHook([](QWidget &window) {
            auto *list = qobject_cast<Tbrw2007 *>(&window);
            list->show();
            list->grid()->setCurrentIndex(list->model().index(0, 0));
            QTest::keyClick(list->grid(), Qt::Key_Return);
        });
        // Material is the kind under which SelectionValues stores the material's code.
        QVERIFY(Picker::pick(*m_lab->session, QStringLiteral("Tbrwclotes"), SelectionValues::Kind::Material));
        QCOMPARE(SelectionValues::instance().number(SelectionValues::Kind::Material), 7.0);
    }

private:
    // Dereferences the company without a check, relying on init() having selected one.
    DataModule &company() { return *m_lab->session->company(); }

    // setText does not emit textEdited, so it is emitted by hand to run the editor's handlers as
    // if the text had been typed.
    static void typeInto(QLineEdit *edit, const QString &text)
    {
        edit->setText(text);
        Q_EMIT edit->textEdited(text);
    }

    // Builds the list with no parent and clears WA_DeleteOnClose, so close() only hides it and the
    // caller's unique_ptr deletes it exactly once.
    Tbrw2007 *openList(const QString &kind)
    {
        QWidget *w = WindowRegistry::factory(kind)(*m_lab->session, nullptr);
        auto *list = qobject_cast<Tbrw2007 *>(w);
        list->setAttribute(Qt::WA_DeleteOnClose, false);
        list->show();
        return list;
    }

    // Lives as long as the test object, so the work directory stays valid across all tests.
    QTemporaryDir m_work;
    std::unique_ptr<ShellTestLab> m_lab;
};

QTEST_MAIN(TestMaterials)
#include "tst_materials.moc"
