// The contact, contact type, template and e-mail template windows
// offscreen, on both engines: a new template takes the kind the list shows
// ("A" under "TODOS LOS TIPOS"), a template whose kind changes leaves the
// filtered list, the search positions on the nearest (kind, code or name),
// code 0 is refused with each editor's text, the contact type is looked up
// and picked, deleting a type leaves its contacts with an empty name, the
// e-mail template's rich text round-trips, the reference page follows the
// type, and a chosen report file keeps its case.

#include "catalogwindows.h"
#include "companysession.h"
#include "database.h"
#include "modalrunner.h"
#include "picker.h"
#include "richtexteditor.h"
#include "scriptedpromptservice.h"
#include "selectionvalues.h"
#include "shelltestlab.h"
#include "tablecomponent.h"
#include "tablemodel.h"
#include "tbrw2007.h"
#include "tbrwplantillas.h"
#include "tdlgcontactos.h"
#include "tdlgpemail.h"
#include "tdlgplantilla.h"
#include "tdlgtcon.h"
#include "tdm1.h"
#include "tdm2.h"
#include "windowregistry.h"
#include "windowtesting.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QHeaderView>
#include <QTabBar>
#include <QTextList>
#include <QTableView>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace molvar;

// Each test gets a fresh lab with company "0001" selected. Windows are built through
// WindowRegistry, and modal editors are driven inside the ModalRunner hook, whose lambda returns
// the dialog's result.
class TestCatalogWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The work folder is exported before the windows are registered. The QTemporaryDir lives
        // as long as the test object, so every test function uses the same folder.
        qputenv("MOLVAR_WORK_DIR", m_work.path().toLocal8Bit());
        CatalogWindows::registerAll();
    }
    void init()
    {
        // A new lab is made for each test function, so rows inserted by one test never reach the
        // next. Its single company "0001" is selected at once because the windows and helpers open
        // cursors on the session's company.
        m_lab = std::make_unique<ShellTestLab>(QList<QPair<QString, QString>>{
            {QStringLiteral("0001"), QStringLiteral("Laboratorio")}});
        m_lab->session->selectCompany(QStringLiteral("0001"));
        // Choices left in SelectionValues by an earlier test would otherwise be picked up here;
        // chosenReportFileKeepsItsCase stores one.
        SelectionValues::instance().clearAll();
    }
    void cleanup()
    {
        // The hooks are static, so they are emptied after every test; a lambda left behind would
        // refer to the locals of a finished test.
        Picker::setHook({});
        ModalRunner::setHook({});
        // Only chosenReportFileKeepsItsCase registers this kind; unregistering it keeps the stub
        // window away from later tests.
        WindowRegistry::unregisterKind(QStringLiteral("Tbrwrepor"));
        // The cursor goes before the lab because it was opened from the lab's company.
        m_cursor.reset();
        m_lab.reset();
    }

    // "+" proposes the highest code + 1 and the kind the selector shows;
    // under "TODOS LOS TIPOS" the kind is "A".
    void newTemplateTakesTheSelectedKind_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("expected");
        QTest::newRow("TODOS LOS TIPOS") << QStringLiteral(".") << QStringLiteral("A");
        QTest::newRow("Orden de trabajo") << QStringLiteral("T") << QStringLiteral("T");
        QTest::newRow("Declaración de conformidad") << QStringLiteral("D") << QStringLiteral("D");
    }
    void newTemplateTakesTheSelectedKind()
    {
        QFETCH(QString, selected);
        QFETCH(QString, expected);
        // Codes 7 and 2 exist, so the proposal is 7 + 1 = 8 whatever the order of insertion.
        addTemplate(7, QStringLiteral("F"), QStringLiteral("FACTURA"), QStringLiteral("fra.qr2"));
        addTemplate(2, QStringLiteral("A"), QStringLiteral("ALBARAN"), QStringLiteral("alb.qr2"));
        auto list = openTemplates();
        list->selectKind(selected);
        QStringList seen;
        ModalRunner::setHook([&](QDialog &d) {
            auto *editor = qobject_cast<Tdlgplantilla *>(&d);
            // Any other dialog is rejected, so only the template editor can add a row.
            if (!editor)
                return int(QDialog::Rejected);
            showActive(d);
            // Records what the editor proposes before anything is typed: the code text, the kind
            // in the buffer and whether the matching kind button is checked ("1").
            seen << editor->codeEdit()->text() << editor->table().asString(QStringLiteral("Tipo"))
                 << QString::number(editor->kindButton(expected)->isChecked());
            // Typed in lower case; the stored name checked below is "NUEVA", so the name is
            // upper-cased on the way in.
            type(editor->nameEdit(), QStringLiteral("nueva"));
            editor->okButton()->click();
            return d.result();
        });
        list->newRecord();
        QCOMPARE(seen, (QStringList{QStringLiteral("8"), expected, QStringLiteral("1")}));
        // No prompt may appear: the proposed code and kind are accepted as they are.
        QCOMPARE(shown(m_lab->prompts), QStringList());
        QCOMPARE(scalar(QStringLiteral("SELECT \"Tipo\" || ' ' || \"Nombre\" FROM plantillas WHERE \"Codigo\" = 8")).toString(),
                 expected + QStringLiteral(" NUEVA"));
        list->close();
    }

    // Under a kind the list shows that kind alone; a template moved to
    // another kind in the editor leaves it when saved.
    void changedKindLeavesTheList()
    {
        addTemplate(1, QStringLiteral("A"), QStringLiteral("ALBARAN UNO"), QStringLiteral("a1.qr2"));
        addTemplate(2, QStringLiteral("A"), QStringLiteral("ALBARAN DOS"), QStringLiteral("a2.qr2"));
        addTemplate(3, QStringLiteral("D"), QStringLiteral("DECLARACION"), QStringLiteral("d.qr2"));
        auto list = openTemplates();
        // All three rows show before a kind is chosen.
        QCOMPARE(list->model().rowCount(), 3);
        list->selectKind(QStringLiteral("A"));
        QCOMPARE(list->model().rowCount(), 2);
        // Column 2 holds the kind; its delegate turns the stored "A" into the label shown in the
        // grid.
        QAbstractItemDelegate *kinds = list->grid()->itemDelegateForColumn(2);
        QCOMPARE(static_cast<QStyledItemDelegate *>(kinds)->displayText(list->model().index(0, 2).data(), QLocale()),
                 QStringLiteral("Albaranes"));
        ModalRunner::setHook([&](QDialog &d) {
            auto *editor = qobject_cast<Tdlgplantilla *>(&d);
            showActive(d);
            // Moves the edited "A" template to kind "D" before saving.
            editor->kindButton(QStringLiteral("D"))->click();
            editor->okButton()->click();
            return d.result();
        });
        // Positions on the first row of the "A" list, which is the record editRecord opens.
        list->table().first();
        list->editRecord();
        // After the save the list, still filtered to "A", keeps only the other template, while the
        // table now holds two "D" rows.
        QCOMPARE(list->model().rowCount(), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM plantillas WHERE \"Tipo\" = 'D'")).toLongLong(), qint64(2));
        list->selectKind(QStringLiteral("D"));
        QCOMPARE(list->model().rowCount(), 2);
        // "." lifts the filter again, showing all three.
        list->selectKind(QStringLiteral("."));
        QCOMPARE(list->model().rowCount(), 3);
        list->close();
    }

    // The search box positions on the nearest record at or after the text:
    // (kind, code) or (kind, name) under a kind, the code or name alone
    // under every kind.
    void searchPositionsOnTheNearest_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("order");  // 0 "Código", 1 "Nombre"
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        // Under "A" the codes are 1 and 5, so the nearest code at or after 3 is 5.
        QTest::newRow("A by code") << QStringLiteral("A") << 0 << QStringLiteral("3") << 5.0;
        // Under "D" the codes are 2 and 7, so 3 lands on 7.
        QTest::newRow("D by code") << QStringLiteral("D") << 0 << QStringLiteral("3") << 7.0;
        // Under every kind the codes are 1, 2, 4, 5 and 7, so 3 lands on 4.
        QTest::newRow("all by code") << QStringLiteral(".") << 0 << QStringLiteral("3") << 4.0;
        // "ALBARAN CLASICO" sorts before "ALBARAN M" and "ALBARAN MODERNO" after it, so the match
        // is code 5. The lower-case text still finds the upper-case name.
        QTest::newRow("A by name") << QStringLiteral("A") << 1 << QStringLiteral("albaran m") << 5.0;
        // Of "DECLARACION" and "ZETA DECLARACION", only the second is at or after "E", giving 7.
        QTest::newRow("D by name") << QStringLiteral("D") << 1 << QStringLiteral("E") << 7.0;
        // Sorted by name, the first entry at or after "B" is "DECLARACION", code 2.
        QTest::newRow("all by name") << QStringLiteral(".") << 1 << QStringLiteral("B") << 2.0;
    }
    void searchPositionsOnTheNearest()
    {
        QFETCH(QString, kind);
        QFETCH(int, order);
        QFETCH(QString, text);
        QFETCH(double, expected);
        addTemplate(1, QStringLiteral("A"), QStringLiteral("ALBARAN CLASICO"), QStringLiteral("a1.qr2"));
        addTemplate(5, QStringLiteral("A"), QStringLiteral("ALBARAN MODERNO"), QStringLiteral("a5.qr2"));
        addTemplate(2, QStringLiteral("D"), QStringLiteral("DECLARACION"), QStringLiteral("d2.qr2"));
        addTemplate(7, QStringLiteral("D"), QStringLiteral("ZETA DECLARACION"), QStringLiteral("d7.qr2"));
        addTemplate(4, QStringLiteral("T"), QStringLiteral("ORDEN"), QStringLiteral("t4.qr2"));
        auto list = openTemplates();
        list->selectKind(kind);
        list->selectOrder(order);
        // Under every kind, the code order uses the default index (empty name) and the name order
        // uses "NOM". Under a kind, the code order uses "itipoc" and the name order uses "itipon".
        QCOMPARE(list->table().indexName(),
                 kind == QLatin1String(".") ? (order ? QStringLiteral("NOM") : QString())
                                            : (order ? QStringLiteral("itipon") : QStringLiteral("itipoc")));
        list->searchBox()->setText(text);
        // Both the table's current record and the grid's current row must land on the match, so
        // the buffer and the view agree.
        QCOMPARE(list->table().asFloat(QStringLiteral("Codigo")), expected);
        QCOMPARE(list->model().data(list->grid()->currentIndex().siblingAtColumn(0), TableModel::RawValueRole).toDouble(),
                 expected);
        list->close();
    }

    // The orders follow the column titles and F5; under a kind they are
    // the kind's indexes.
    void templateOrdersByTitleAndF5()
    {
        addTemplate(1, QStringLiteral("A"), QStringLiteral("ALBARAN"), QStringLiteral("a.qr2"));
        auto list = openTemplates();
        // A new list starts in code order on the default index.
        QCOMPARE(list->table().indexName(), QString());
        // Emitting the header signal stands in for a click on the second column title.
        Q_EMIT list->grid()->horizontalHeader()->sectionClicked(1);
        QCOMPARE(list->currentOrder(), 1);
        QCOMPARE(list->table().indexName(), QStringLiteral("NOM"));
        QCOMPARE(list->highlightedColumn(), 1);
        list->selectKind(QStringLiteral("A"));
        // Choosing a kind keeps the name order but moves it to the kind's index.
        QCOMPARE(list->table().indexName(), QStringLiteral("itipon"));
        // F5 on the list goes back to code order, and the highlighted column follows.
        QTest::keyClick(list.get(), Qt::Key_F5);
        QCOMPARE(list->currentOrder(), 0);
        QCOMPARE(list->table().indexName(), QStringLiteral("itipoc"));
        QCOMPARE(list->highlightedColumn(), 0);
        QCOMPARE(list->model().rowCount(), 1);
        QCOMPARE(shown(m_lab->prompts), QStringList());
        list->close();
    }

    // "Añadir" in the grid lists proposes the highest code + 1; a new
    // e-mail template is of type 1 ("Presupuesto").
    void newRecordTakesTheNextCode_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("table");
        // Contacts and contact types store the name upper-cased; e-mail templates store it as
        // typed.
        QTest::addColumn<QString>("stored");  // the name typed as "diez"
        QTest::newRow("Tbrwcontactos") << QStringLiteral("Tbrwcontactos") << QStringLiteral("contactos") << QStringLiteral("DIEZ");
        QTest::newRow("Tbrwtcon") << QStringLiteral("Tbrwtcon") << QStringLiteral("tipoconta") << QStringLiteral("DIEZ");
        QTest::newRow("Tbrwpemail") << QStringLiteral("Tbrwpemail") << QStringLiteral("pemail") << QStringLiteral("diez");
    }
    void newRecordTakesTheNextCode()
    {
        QFETCH(QString, kind);
        QFETCH(QString, table);
        QFETCH(QString, stored);
        // Codes 9 and 4 are inserted out of order; the proposal must still be 10.
        insert(table, {{QStringLiteral("Codigo"), 9.0}, {QStringLiteral("Nombre"), QStringLiteral("NUEVE")}});
        insert(table, {{QStringLiteral("Codigo"), 4.0}, {QStringLiteral("Nombre"), QStringLiteral("CUATRO")}});
        QWidget *w = WindowRegistry::factory(kind)(*m_lab->session, nullptr);
        std::unique_ptr<Tbrw2007> list(qobject_cast<Tbrw2007 *>(w));
        list->setAttribute(Qt::WA_DeleteOnClose, false);
        showActive(*list);
        // The search narrows the grid to the one row "CUATRO", yet the next code comes from the
        // whole table: 9 + 1, not 4 + 1.
        list->search(QStringLiteral("cuatro"));
        QCOMPARE(list->model().rowCount(), 1);
        QStringList seen;
        ModalRunner::setHook([&](QDialog &d) {
            auto *editor = qobject_cast<CatalogEditor *>(&d);
            showActive(d);
            // "1" means the code field is editable for a new record.
            seen << editor->codeEdit()->text() << QString::number(editor->codeEdit()->isEnabled());
            if (kind == QLatin1String("Tbrwpemail"))
                seen << editor->table().asString(QStringLiteral("Tipo"));
            type(editor->nameEdit(), QStringLiteral("diez"));
            editor->okButton()->click();
            return d.result();
        });
        list->addRecord();
        QStringList expected{QStringLiteral("10"), QStringLiteral("1")};
        if (kind == QLatin1String("Tbrwpemail")) {
            expected << QStringLiteral("1");
            // Only the e-mail template list is checked for its export file.
            QCOMPARE(list->def().exportFile, QStringLiteral("exportar/plantillas email.xls"));
        }
        QCOMPARE(seen, expected);
        QCOMPARE(shown(m_lab->prompts), QStringList());
        QCOMPARE(scalar(QStringLiteral("SELECT \"Nombre\" FROM %1 WHERE \"Codigo\" = 10").arg(table)).toString(), stored);
        list->close();
    }

    // The word processor's own commands: find, replace, bullets and
    // numbering.
    void richTextCommands()
    {
        RichTextEditor editor;
        QTextEdit *text = editor.textEdit();
        text->setPlainText(QStringLiteral("uno dos uno"));
        editor.findEdit()->setText(QStringLiteral("dos"));
        // findNext returns whether a match was found and selects it.
        QVERIFY(editor.findNext());
        QCOMPARE(text->textCursor().selectedText(), QStringLiteral("dos"));
        editor.findEdit()->setText(QStringLiteral("tres"));
        QVERIFY(!editor.findNext());
        editor.findEdit()->setText(QStringLiteral("uno"));
        editor.replaceEdit()->setText(QStringLiteral("un"));
        // replaceAll returns how many matches it replaced: the two "uno", leaving "dos" untouched.
        QCOMPARE(editor.replaceAll(), 2);
        QCOMPARE(text->toPlainText(), QStringLiteral("un dos un"));
        // The editor exposes its commands by their titles.
        QVERIFY(editor.action(QStringLiteral("Viñetas")));
        QVERIFY(editor.action(QStringLiteral("Imprimir")));
        // toggleList(true) gives a numbered (decimal) list.
        editor.toggleList(true);
        QVERIFY(text->textCursor().currentList());
        QCOMPARE(text->textCursor().currentList()->format().style(), QTextListFormat::ListDecimal);
        // toggleList(false) on a numbered list turns it into bullets; a second call on the bullets
        // removes the list.
        editor.toggleList(false);
        QCOMPARE(text->textCursor().currentList()->format().style(), QTextListFormat::ListDisc);
        editor.toggleList(false);
        QVERIFY(!text->textCursor().currentList());
        // None of the list changes alter the text.
        QCOMPARE(text->toPlainText(), QStringLiteral("un dos un"));
    }

    // Leaving the code of a new record at 0 says why, in each editor's
    // words, and keeps the focus there.
    void zeroCodeRefused_data()
    {
        QTest::addColumn<QString>("component");
        QTest::addColumn<QString>("message");
        // Prompts are read back as "title|text"; only the template editor writes "Código" with an
        // accent.
        QTest::newRow("contactos") << QStringLiteral("contactos") << QStringLiteral("Error|Codigo no válido");
        QTest::newRow("tipoc") << QStringLiteral("tipoc") << QStringLiteral("Error|Codigo no válido");
        QTest::newRow("plantillas") << QStringLiteral("plantillas") << QStringLiteral("Error|Código no válido");
        QTest::newRow("pemail") << QStringLiteral("pemail") << QStringLiteral("Error|Codigo no válido");
    }
    void zeroCodeRefused()
    {
        QFETCH(QString, component);
        QFETCH(QString, message);
        // The record is appended first, so the editor opens in insert mode with the focus on the
        // code.
        std::unique_ptr<CatalogEditor> editor = editorFor(component, newRecord(component));
        showActive(*editor);
        QCOMPARE(QApplication::focusWidget(), editor->codeEdit());
        type(editor->codeEdit(), QStringLiteral("0"));
        // "Aceptar" with the focus still on the code checks it too.
        editor->okButton()->click();
        QCOMPARE(shown(m_lab->prompts), QStringList{message});
        QVERIFY(editor->isVisible());
        // The refused record stays in insert state: nothing was posted.
        QCOMPARE(editor->table().state(), TableComponent::State::Insert);
        tabTo(editor->nameEdit());
        // Leaving the code towards another field checks it again, giving a second identical
        // message.
        QCOMPARE(shown(m_lab->prompts), (QStringList{message, message}));
        // The focus comes back after the message, so the comparison waits for it.
        QTRY_COMPARE(QApplication::focusWidget(), editor->codeEdit());
        // Towards "Cancelar" the code may be left as it is.
        tabTo(editor->cancelButton());
        // Moving towards "Cancelar" runs no check, so the count stays at two.
        QCOMPARE(shown(m_lab->prompts).size(), 2);
        // A valid code then lets the focus move on without a message.
        type(editor->codeEdit(), QStringLiteral("12"));
        tabTo(editor->nameEdit());
        QCOMPARE(shown(m_lab->prompts).size(), 2);
        QCOMPARE(QApplication::focusWidget(), editor->nameEdit());
    }

    // "Tipo contacto": a code no type has is refused and the focus
    // returns; a known one shows its name; F2 picks one from the types
    // list in selection mode.
    void contactTypeLookupAndPicker()
    {
        addType(3, QStringLiteral("LABORATORIO"));
        addType(5, QStringLiteral("PROVEEDOR"));
        Tdlgcontactos editor(*m_lab->session, newRecord(QStringLiteral("contactos")));
        showActive(editor);
        type(editor.codeEdit(), QStringLiteral("1"));
        type(editor.nameEdit(), QStringLiteral("protesis sur"));
        // The name is upper-cased as it is typed.
        QCOMPARE(editor.nameEdit()->text(), QStringLiteral("PROTESIS SUR"));
        // Code 9 matches neither type 3 nor type 5.
        type(editor.typeEdit(), QStringLiteral("9"));
        tabTo(editor.field(QStringLiteral("Email")));
        QCOMPARE(shown(m_lab->prompts), QStringList{QStringLiteral("Error|Tipo de contacto no válido")});
        QTRY_COMPARE(QApplication::focusWidget(), editor.typeEdit());
        type(editor.typeEdit(), QStringLiteral("3"));
        tabTo(editor.field(QStringLiteral("Email")));
        QCOMPARE(shown(m_lab->prompts).size(), 1);
        // The known code fills the type name field from tipoconta.
        QCOMPARE(editor.typeNameEdit()->text(), QStringLiteral("LABORATORIO"));

        QStringList seen;
        // The hook stands in for the user: it checks the window F2 opened, positions on type 5 and
        // chooses it.
        Picker::setHook([&](QWidget &window) {
            auto *types = qobject_cast<Tbrw2007 *>(&window);
            // "1" confirms the types list opened in selection mode.
            seen << window.objectName() << window.windowTitle() << QString::number(types->isSelectionMode());
            types->table().findKey({5.0});
            types->focusRecord();
            types->choose();
        });
        QVERIFY(editor.typeButton()->isEnabled());
        editor.typeEdit()->setFocus();
        // F2 on the type field opens the picker; the button's enabled state is checked first.
        QTest::keyClick(editor.typeEdit(), Qt::Key_F2);
        QCOMPARE(seen, (QStringList{QStringLiteral("brwtcon"), QStringLiteral("Tipos de contacto"), QStringLiteral("1")}));
        // The chosen code reaches the buffer, the code field and the name field.
        QCOMPARE(editor.table().asFloat(QStringLiteral("Tipoc")), 5.0);
        QCOMPARE(editor.typeEdit()->text(), QStringLiteral("5"));
        QCOMPARE(editor.typeNameEdit()->text(), QStringLiteral("PROVEEDOR"));
        editor.okButton()->click();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        // The record is saved with the picked type 5, not the 3 entered earlier.
        QCOMPARE(scalar(QStringLiteral("SELECT \"Tipoc\" FROM contactos WHERE \"Codigo\" = 1")).toDouble(), 5.0);
    }

    // Deleting a type through its list leaves the contacts that use it
    // alone: their type name is then empty. The deletion is logged.
    void deletingATypeLeavesItsContacts()
    {
        addType(3, QStringLiteral("LABORATORIO"));
        insert(QStringLiteral("contactos"), {{QStringLiteral("Codigo"), 1.0}, {QStringLiteral("Nombre"), QStringLiteral("SUR")},
                                             {QStringLiteral("Tipoc"), 3.0}});
        // contactTypeName returns "(none)" when the contact itself is missing, so the empty string
        // expected after the deletion means the contact remains but has no type name.
        QCOMPARE(contactTypeName(1), QStringLiteral("LABORATORIO"));
        QWidget *w = WindowRegistry::factory(QStringLiteral("Tbrwtcon"))(*m_lab->session, nullptr);
        std::unique_ptr<Tbrw2007> types(qobject_cast<Tbrw2007 *>(w));
        types->setAttribute(Qt::WA_DeleteOnClose, false);
        showActive(*types);
        // Positions on the only type before deleting it.
        types->focusRecord();
        // The confirmation prompt consumes this queued "Yes".
        m_lab->prompts.queueAnswer(PromptService::Answer::Yes);
        types->deleteRecord();
        QCOMPARE(shown(m_lab->prompts), QStringList{QStringLiteral("Atención|¿Seguro que quiere borrar el registro?")});
        QCOMPARE(types->model().rowCount(), 0);
        // The contact still holds code 3; nothing cascades.
        QCOMPARE(scalar(QStringLiteral("SELECT \"Tipoc\" FROM contactos WHERE \"Codigo\" = 1")).toDouble(), 3.0);
        QCOMPARE(contactTypeName(1), QString());
        // The log row names the table file, then the deleted code and name.
        QCOMPARE(scalar(QStringLiteral("SELECT \"Tabla\" || '|' || \"Comentario1\" FROM log")).toString(),
                 QStringLiteral("tipoconta.DB|3 LABORATORIO"));
        types->close();
    }

    // The text is stored as HTML and comes back with its formatting.
    void emailTemplateRichTextRoundTrips()
    {
        {
            // The first editor lives inside this block, so it is destroyed before the stored text
            // is read back.
            Tdlgpemail editor(newRecord(QStringLiteral("pemail")));
            showActive(editor);
            type(editor.codeEdit(), QStringLiteral("4"));
            type(editor.nameEdit(), QStringLiteral("Aviso de factura"));
            QTextEdit *text = editor.textEditor()->textEdit();
            // Entering the empty text copies the description into it.
            tabTo(text);
            QCOMPARE(text->toPlainText(), QStringLiteral("Aviso de factura"));  // the description, copied
            text->clear();
            QTextCursor cursor = text->textCursor();
            cursor.insertText(QStringLiteral("Estimado cliente, "));
            QTextCharFormat bold;
            bold.setFontWeight(QFont::Bold);
            // "(301) Nº factura" is inserted in bold after the plain greeting.
            cursor.insertText(QStringLiteral("(301) Nº factura"), bold);
            editor.okButton()->click();
            QCOMPARE(editor.result(), int(QDialog::Accepted));
        }
        const QString stored = scalar(QStringLiteral("SELECT \"Notas\" FROM pemail WHERE \"Codigo\" = 4")).toString();
        // The stored text is HTML with the weight kept as a style; if the check fails, the stored
        // text is printed.
        QVERIFY2(stored.contains(QLatin1String("<html")), qPrintable(stored));
        QVERIFY(stored.contains(QLatin1String("font-weight")));

        // m_cursor keeps the cursor alive for the editor built on it; the record is found by code
        // and put in edit state.
        m_cursor = m_lab->session->company()->openCursor(QStringLiteral("pemail"));
        QVERIFY(m_cursor->findKey({4.0}));
        m_cursor->edit();
        Tdlgpemail editor(*m_cursor);
        showActive(editor);
        QTextEdit *text = editor.textEditor()->textEdit();
        QCOMPARE(text->toPlainText(), QStringLiteral("Estimado cliente, (301) Nº factura"));
        QTextCursor at(text->document());
        // charFormat at a position gives the format of the character before it. Position 3 is
        // inside "Estimado"; position 25 is inside the bold text, which starts at 18.
        at.setPosition(3);
        QCOMPARE(at.charFormat().fontWeight(), int(QFont::Normal));
        at.setPosition(25);
        QCOMPARE(at.charFormat().fontWeight(), int(QFont::Bold));
        // An existing record's code cannot be changed.
        QVERIFY(!editor.codeEdit()->isEnabled());
        // Cancelling the unchanged record shows no prompt.
        editor.cancelButton()->click();
        QCOMPARE(shown(m_lab->prompts), QStringList());
    }

    // The reference page follows the type: " Factura " for invoices,
    // " Albarán " for delivery notes; the pages cannot be chosen by hand.
    void pageShownByType_data()
    {
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("clicked");
        QTest::addColumn<QString>("after");
        // A stored type 3 opens on " Albarán ", and clicking type 2 shows " Factura "; the second
        // row does the reverse.
        QTest::newRow("Albarán, then Factura") << 3.0 << QStringLiteral(" Albarán ") << 2 << QStringLiteral(" Factura ");
        QTest::newRow("Factura, then Albarán") << 2.0 << QStringLiteral(" Factura ") << 3 << QStringLiteral(" Albarán ");
    }
    void pageShownByType()
    {
        QFETCH(double, stored);
        QFETCH(QString, page);
        QFETCH(int, clicked);
        QFETCH(QString, after);
        insert(QStringLiteral("pemail"), {{QStringLiteral("Codigo"), 1.0}, {QStringLiteral("Nombre"), QStringLiteral("X")},
                                          {QStringLiteral("Tipo"), stored}});
        // The cursor opens on the only row, the one just inserted.
        m_cursor = m_lab->session->company()->openCursor(QStringLiteral("pemail"));
        m_cursor->edit();
        Tdlgpemail editor(*m_cursor);
        showActive(editor);
        QTabWidget *pages = editor.referencePages();
        // There are three reference pages; the third is " Campos fijos ", which neither row's type
        // selects.
        QCOMPARE(pages->count(), 3);
        QCOMPARE(pages->tabText(2), QStringLiteral(" Campos fijos "));
        QCOMPARE(pages->tabText(pages->currentIndex()), page);
        // The tab bar is disabled, so only the type moves between pages.
        QVERIFY(!pages->tabBar()->isEnabled());
        editor.typeButton(clicked)->click();
        QCOMPARE(pages->tabText(pages->currentIndex()), after);
        // The click also stores the type in the buffer.
        QCOMPARE(editor.table().asFloat(QStringLiteral("Tipo")), double(clicked));
    }

    // "Buscar plantilal": the chosen file keeps its case and length; its
    // title, upper-cased, becomes the description.
    void chosenReportFileKeepsItsCase()
    {
        {
            // Before any report is listed and before "Tbrwrepor" is registered, the file button is
            // disabled.
            Tdlgplantilla editor(*m_lab->session, newRecord(QStringLiteral("plantillas")));
            QVERIFY(!editor.fileButton()->isEnabled());
        }
        // Releases the record appended for the first editor before another is appended.
        m_cursor.reset();
        // The long, mixed-case name with a folder would expose any shortening or case change.
        const QString file = QStringLiteral("Facturas/Factura_Clinica_de_Sonrisas_Mediterraneas_con_Logotipo_Nuevo.qr2");
        // Reports are stored in the global database, not the company's.
        TableComponent reports(m_lab->session->globals().database(), QStringLiteral("listados"));
        reports.open();
        reports.append();
        reports.setValue(QStringLiteral("Informe"), file);
        reports.setValue(QStringLiteral("Titulo"), QStringLiteral("Factura clínica"));
        reports.post();
        // A stub window under the report list's kind, deleted on close; its object name tells the
        // hook which window opened.
        WindowRegistry::registerKind(QStringLiteral("Tbrwrepor"), [](CompanySession &, QWidget *) -> QWidget * {
            auto *window = new QWidget;
            window->setAttribute(Qt::WA_DeleteOnClose);
            window->setObjectName(QStringLiteral("Tbrwrepor"));
            return window;
        });
        QString picked;
        // The hook stores the file through SelectionValues, then closes the stub.
        Picker::setHook([&](QWidget &window) {
            picked = window.objectName();
            SelectionValues::instance().choose(SelectionValues::Kind::Template, file);
            window.close();
        });
        Tdlgplantilla editor(*m_lab->session, newRecord(QStringLiteral("plantillas")));
        showActive(editor);
        QVERIFY(editor.fileButton()->isEnabled());
        editor.fileButton()->click();
        QCOMPARE(picked, QStringLiteral("Tbrwrepor"));
        // The path reaches the buffer and the field unchanged; only the description, taken from
        // the report's title, is upper-cased.
        QCOMPARE(editor.table().asString(QStringLiteral("Fichero")), file);
        QCOMPARE(editor.fileEdit()->text(), file);
        QCOMPARE(editor.nameEdit()->text(), QStringLiteral("FACTURA CLÍNICA"));
    }

private:
    // The cursor is kept in m_cursor because editors are built on a reference to it; each call
    // replaces the previous cursor.
    TableComponent &newRecord(const QString &component)
    {
        m_cursor = m_lab->session->company()->openCursor(component);
        m_cursor->append();
        return *m_cursor;
    }
    // Any component not matched here falls through to the e-mail template editor.
    std::unique_ptr<CatalogEditor> editorFor(const QString &component, TableComponent &table)
    {
        if (component == QLatin1String("contactos"))
            return std::make_unique<Tdlgcontactos>(*m_lab->session, table);
        if (component == QLatin1String("tipoc"))
            return std::make_unique<Tdlgtcon>(table);
        if (component == QLatin1String("plantillas"))
            return std::make_unique<Tdlgplantilla>(*m_lab->session, table);
        return std::make_unique<Tdlgpemail>(table);
    }
    // Reads one value from the company database; the tests use it to check what was posted.
    QVariant scalar(const QString &sql)
    {
        return m_lab->session->company()->database().scalar(sql);
    }
    // Each insert opens its own table and posts at once, so the row exists before any window
    // opens.
    void insert(const QString &table, const QList<QPair<QString, QVariant>> &values)
    {
        TableComponent t(m_lab->session->company()->database(), table);
        t.open();
        t.append();
        for (const auto &v : values)
            t.setValue(v.first, v.second);
        t.post();
    }
    void addTemplate(double code, const QString &kind, const QString &name, const QString &file)
    {
        insert(QStringLiteral("plantillas"), {{QStringLiteral("Codigo"), code}, {QStringLiteral("Tipo"), kind},
                                              {QStringLiteral("Nombre"), name}, {QStringLiteral("Fichero"), file}});
    }
    void addType(double code, const QString &name)
    {
        insert(QStringLiteral("tipoconta"), {{QStringLiteral("Codigo"), code}, {QStringLiteral("Nombre"), name}});
    }
    QString contactTypeName(double contact)
    {
        std::unique_ptr<TableComponent> contacts = m_lab->session->company()->openCursor(QStringLiteral("contactos"));
        // Returns "(none)" when no contact has the code, to tell a missing contact apart from an
        // empty type name.
        if (!contacts->findKey({contact}))
            return QStringLiteral("(none)");
        return contacts->asString(QStringLiteral("ntipoc"));
    }
    std::unique_ptr<Tbrwplantillas> openTemplates()
    {
        QWidget *w = WindowRegistry::factory(QStringLiteral("Tbrwplantillas"))(*m_lab->session, nullptr);
        std::unique_ptr<Tbrwplantillas> list(qobject_cast<Tbrwplantillas *>(w));
        // Delete-on-close is turned off because the unique_ptr owns the window; close() then only
        // hides it.
        list->setAttribute(Qt::WA_DeleteOnClose, false);
        showActive(*list);
        return list;
    }

    QTemporaryDir m_work;
    std::unique_ptr<ShellTestLab> m_lab;
    // Holds the cursor that an editor is built on, so it outlives that editor; cleanup resets it
    // before m_lab.
    std::unique_ptr<TableComponent> m_cursor;
};

QTEST_MAIN(TestCatalogWindows)
#include "tst_catalogwindows.moc"
