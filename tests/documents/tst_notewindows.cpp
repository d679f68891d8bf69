// The delivery-note windows as a user meets them, on both engines: the
// header's look-ups that keep the focus, the pickers that fill code and
// name (and the clinic's price list), the read-only form of a closed note,
// the number checked and stored on entering the lines, closing from the
// editor, the line editor storing a line with its stock and the bases the
// header then shows, the batch editor's material, the note list's
// commands (new numbers, the delete of an invoiced note, closing and
// reopening, the search by clinic or by patient) and the patient editor's
// "Nuevo"; the line editor of work orders.

#include "codebox.h"
#include "companysession.h"
#include "database.h"
#include "deliverynotes.h"
#include "documentheaders.h"
#include "documentkind.h"
#include "documentlines.h"
#include "documentparameters.h"
#include "documentprintdialog.h"
#include "masterswindows.h"
#include "modalrunner.h"
#include "notewindows.h"
#include "picker.h"
#include "record.h"
#include "scriptedpromptservice.h"
#include "selectionvalues.h"
#include "shelltestlab.h"
#include "tablecomponent.h"
#include "tablemodel.h"
#include "tbrwalbaran.h"
#include "tclientesdlg.h"
#include "tdlgalb.h"
#include "tdlgalb1.h"
#include "tdlgalb2.h"
#include "tdlgpar1.h"
#include "tdm1.h"
#include "windowregistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "documenttestdata.h"

#include <memory>

using namespace molvar;

using Answer = PromptService::Answer;

namespace {

// Tests the delivery-note windows by driving them as a user would: it types into fields, moves the
// focus and clicks buttons, then checks the stored records, the prompts shown and where the focus
// is. Each test gets a fresh ShellTestLab with company "0001" and its seed data from init(). Two
// hooks stand in for the user. The Picker hook answers every look-up list with the code and name
// the test set beforehand. The ModalRunner hook runs the test's own steps inside each modal editor
// and returns that dialog's result. Every note the tests store or look up belongs to series A,
// held in the constant declared here.
const QString A = QStringLiteral("A");

// "caption|text" of every prompt shown, in order.
QStringList shown(const ScriptedPromptService &prompts)
{
    // Joining caption and text lets one comparison check both the dialog's title and its message.
    QStringList texts;
    for (const ScriptedPromptService::Prompt &p : prompts.prompts())
        texts.append(p.caption + QLatin1Char('|') + p.text);
    return texts;
}

QStringList texts(const ScriptedPromptService &prompts)
{
    // Keeps only the message texts, for checks where the caption does not matter or is checked
    // separately.
    QStringList all;
    for (const ScriptedPromptService::Prompt &p : prompts.prompts())
        all.append(p.text);
    return all;
}

// Types into a line edit as the user does: the focus, then the text.
void type(QLineEdit *edit, const QString &text)
{
    // Focus comes first, so the field's focus-out handling runs later, when the test moves the
    // focus on. Select-all makes the typed text replace the old value. For an empty text, Delete
    // clears the selection, because keyClicks with an empty string would leave the old value in
    // place.
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

// A dialog over another one may report itself active before the
// application has made it so: waited for until it is.
bool showActive(QWidget &window)
{
    // Returns false if the window never becomes active. Callers turn that into a null editor or a
    // Rejected result, so the test fails on a QVERIFY and does not go on typing into an inactive
    // window.
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        return false;
    return QTest::qWaitFor([&window] { return QApplication::activeWindow() == &window; });
}

// Leaves the focused field for another control of its window, as Tab does.
void leaveTo(QWidget *next)
{
    // Processes events twice, so that events posted while the first round handles the focus change
    // are also delivered before the caller checks prompts, focus or fields.
    next->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace

// A fresh lab, database and set of picker answers are built before each test and destroyed after
// it, so no test sees another's notes, stock or prompts.
class TestNoteWindows : public QObject
{
    Q_OBJECT

private:
    // Its path becomes MOLVAR_WORK_DIR in initTestCase. The directory lives for the whole run and
    // is removed when the test object is destroyed.
    QTemporaryDir m_work;
    // Created in init() and reset in cleanup(). Every accessor below dereferences it, so they are
    // valid only inside a test.
    std::unique_ptr<ShellTestLab> m_lab;
    // The list windows the pickers opened, by kind.
    QStringList m_picked;
    // What the next picker chooses: the code (empty: nothing) and name.
    QVariant m_pickCode;
    // Sets the name on the choice only when m_pickCode is valid.
    QString m_pickName;

    // The company opened by selectCompany("0001") in init(). openCursor and the database both come
    // from it.
    Tdm1 &module() { return *m_lab->session->company(); }
    Database &db() { return module().database(); }
    CompanySession &session() { return *m_lab->session; }

    void insert(const QString &table, const QList<QPair<QString, QVariant>> &values)
    {
        testdata::insertRow(db(), table, values);
    }

    void setParameters(double ivan, double ivar, double ivas)
    {
        testdata::setRates(db(), ivan, ivar, ivas);
    }

    Record note(double number)
    {
        // Uses a cursor of its own on cabalb and not the editor's, so the result shows what is
        // stored in the database. A missing key gives a default Record, which the tests check with
        // isValid() after a delete or a reject.
        TableComponent notes(db(), QStringLiteral("cabalb"));
        notes.open();
        return notes.findKey({A, number}) ? notes.record() : Record();
    }

    qint64 count(const QString &table)
    {
        return testdata::rowCount(db(), table);
    }

    double stockOf(const QString &code)
    {
        return testdata::stockOf(db(), code);
    }

    // A stored note of series A with `values`; returns its number.
    double storeNote(const QList<QPair<QString, QVariant>> &values = {})
    {
        // Proposes the next number of the series, sets the given fields and stores. The number
        // returned is the one store() used, which can differ from the proposed one. With no notes
        // stored, successive calls give 1, 2, 3, and the search test relies on that.
        TableComponent notes(db(), QStringLiteral("cabalb"));
        notes.open();
        const double proposed = DocumentHeaders::appendNew(notes, DocumentKind::note(), DocumentParameters::read(db()));
        for (const auto &v : values)
            notes.setValue(v.first, v.second);
        return DocumentHeaders::store(notes, DocumentKind::note(), proposed);
    }

    // The note editor on a new note (insert state) of its own cursor.
    std::unique_ptr<Tdlgalb> newNoteEditor(std::unique_ptr<TableComponent> &notes)
    {
        // The cursor goes back through the out-parameter so the test can read the record the
        // editor writes. Tests declare that pointer before the editor, so the editor is destroyed
        // first and the cursor outlives it.
        notes = module().openCursor(QStringLiteral("alb"));
        const double proposed = DocumentHeaders::appendNew(*notes, DocumentKind::note(), DocumentParameters::read(db()));
        auto editor = std::make_unique<Tdlgalb>(session(), *notes, proposed);
        if (!showActive(*editor))
            return nullptr;
        return editor;
    }

    // The note editor on the stored note `number` (edit state).
    std::unique_ptr<Tdlgalb> noteEditor(std::unique_ptr<TableComponent> &notes, double number)
    {
        // Returns null if note `number` is missing or the window cannot be made active. edit()
        // must come before the constructor, which gets no proposed number and so opens the note in
        // edit state.
        notes = module().openCursor(QStringLiteral("alb"));
        if (!notes->findKey({A, number}))
            return nullptr;
        notes->edit();
        auto editor = std::make_unique<Tdlgalb>(session(), *notes);
        if (!showActive(*editor))
            return nullptr;
        return editor;
    }

    std::unique_ptr<Tbrwalbaran> openList()
    {
        // With WA_DeleteOnClose cleared, the close() at the end of each test only hides the list,
        // and the unique_ptr stays its sole owner and deletes it once.
        auto list = std::make_unique<Tbrwalbaran>(session(), false);
        list->setAttribute(Qt::WA_DeleteOnClose, false);
        list->show();
        return list;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Set before any session exists, so every lab built in init() works under the temporary
        // directory. The windows are registered once for the whole run.
        qputenv("MOLVAR_WORK_DIR", m_work.path().toLocal8Bit());
        MastersWindows::registerAll();
        NoteWindows::registerAll();
    }

    void init()
    {
        // Lists one company, code "0001", and selects it. The rest of init() then seeds that
        // company's tables.
        m_lab = std::make_unique<ShellTestLab>(QList<QPair<QString, QString>>{
            {QStringLiteral("0001"), QStringLiteral("Laboratorio")}});
        m_lab->session->selectCompany(QStringLiteral("0001"));
        SelectionValues::instance().clearAll();
        m_picked.clear();
        m_pickCode = QVariant();
        m_pickName.clear();
        // Every picker is answered here: nothing chosen unless the test
        // says what.
        Picker::setHook([this](QWidget &window) {
            // For a list window the recorded name is its definition's kind, for any other window
            // its class name. Tests compare m_picked against names such as "Tbrwcli" and
            // "Tbrwmateriales".
            auto *list = qobject_cast<Tbrw2007 *>(&window);
            m_picked.append(list ? list->def().kind : QString::fromLatin1(window.metaObject()->className()));
            if (m_pickCode.isValid()) {
                // The kind the opener cleared is the one it asked for.
                for (int k = 0; k < SelectionValues::KindCount; ++k) {
                    const auto kind = static_cast<SelectionValues::Kind>(k);
                    if (!SelectionValues::instance().isChosen(kind) && kindOf(m_picked.last()) == kind)
                        SelectionValues::instance().choose(kind, m_pickCode, m_pickName);
                }
            }
            // Closes the window in every case, so a picker never blocks. When no code was set, the
            // opener gets nothing chosen.
            window.close();
        });

        // The three rates passed here are 21, 10 and 4. An article marked "N", such as COR below,
        // gets a line rate of 21, and lineEditorStoresALine checks that.
        setParameters(21, 10, 4);
        // Clinic 1 has price list "1" and clinic 2 has price list "2". The tests check both
        // priceList() and which Pvp column the line price comes from.
        insert(QStringLiteral("dentistas"), {{QStringLiteral("Codigo"), 1.0},
                                             {QStringLiteral("Nombre"), QStringLiteral("CLINICA NORTE")},
                                             {QStringLiteral("Iva"), QStringLiteral("G")},
                                             {QStringLiteral("Tarifa"), QStringLiteral("1")}});
        insert(QStringLiteral("dentistas"), {{QStringLiteral("Codigo"), 2.0},
                                             {QStringLiteral("Nombre"), QStringLiteral("CLINICA SUR")},
                                             {QStringLiteral("Iva"), QStringLiteral("G")},
                                             {QStringLiteral("Tarifa"), QStringLiteral("2")}});
        insert(QStringLiteral("prescrip"), {{QStringLiteral("Codigo"), 7.0},
                                            {QStringLiteral("Nombre"), QStringLiteral("DRA. LUNA")}});
        // Patient 30 carries clinic 2 and prescriber 7, so picking the patient brings both.
        // Patient 31 has neither and leaves the note's own values alone.
        insert(QStringLiteral("clientes"), {{QStringLiteral("Codigo"), 30.0},
                                            {QStringLiteral("Nombre"), QStringLiteral("ANA GARCIA")},
                                            {QStringLiteral("Clinica"), 2.0},
                                            {QStringLiteral("Dentista"), 7.0}});
        insert(QStringLiteral("clientes"), {{QStringLiteral("Codigo"), 31.0},
                                            {QStringLiteral("Nombre"), QStringLiteral("LUIS SIN CLINICA")}});
        insert(QStringLiteral("tipotra"), {{QStringLiteral("Codigo"), 3.0},
                                           {QStringLiteral("Descripcion"), QStringLiteral("CORONA")}});
        insert(QStringLiteral("colores"), {{QStringLiteral("Codigo"), 4.0},
                                           {QStringLiteral("Descripcion"), QStringLiteral("A2")}});
        insert(QStringLiteral("tecnicos"), {{QStringLiteral("Codigo"), 5.0},
                                            {QStringLiteral("Descripcion"), QStringLiteral("PEDRO")}});
        insert(QStringLiteral("protocolos"), {{QStringLiteral("codigo"), 6.0},
                                              {QStringLiteral("nombre"), QStringLiteral("CERAMICA")}});
        // Two list prices, 100 for list "1" and 120 for list "2", with 5 in stock. A quantity of 6
        // therefore raises the stock warning, and 2 leaves 3.
        insert(QStringLiteral("articulos"), {{QStringLiteral("Codigo"), QStringLiteral("COR")},
                                             {QStringLiteral("Descripcion"), QStringLiteral("CORONA METAL")},
                                             {QStringLiteral("Iva"), QStringLiteral("N")},
                                             {QStringLiteral("Pvp1"), 100.0},
                                             {QStringLiteral("Pvp2"), 120.0},
                                             {QStringLiteral("Pcoste"), 40.0},
                                             {QStringLiteral("Stock"), 5.0},
                                             {QStringLiteral("Cstock"), QStringLiteral("S")},
                                             {QStringLiteral("Editar"), QStringLiteral("N")}});
        // Material 8, which the batch editor looks up. Its "Lote" value, "L-77", is what the
        // batches grid shows in column 5.
        insert(QStringLiteral("lotes"), {{QStringLiteral("Codigo"), 8.0},
                                         {QStringLiteral("Descripcion"), QStringLiteral("ALEACION CROMO")},
                                         {QStringLiteral("Distribuidor"), QStringLiteral("DENTAL SA")},
                                         {QStringLiteral("Lote"), QStringLiteral("L-77")}});
    }

    void cleanup()
    {
        // Clears both hooks before the lab goes. Several ModalRunner hooks capture a test's locals
        // by reference, and they must not be called once those locals are gone.
        Picker::setHook({});
        ModalRunner::setHook({});
        m_lab.reset();
    }

    // ---------------------------------------------------------- header --

    // Leaving a header code box looks the code up: an unknown one shows
    // the box's own message and the focus comes back; a known one fills
    // the name. Leaving for "Cancelar" looks nothing up.
    void headerLookUps_data()
    {
        // One row per header code box. "box" is the child's object name without its "Box" suffix.
        // An empty "message" means the code is accepted, and an empty "nameField" skips the name
        // check.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("nameField");
        QTest::addColumn<QString>("name");

        // An unknown clinic and an empty one give the same message. The empty code is typed as a
        // Delete on the selection.
        QTest::newRow("unknown clinic") << "mcli" << "99" << "Dentista no existe" << "Nombre" << "";
        QTest::newRow("empty clinic") << "mcli" << "" << "Dentista no existe" << "Nombre" << "";
        QTest::newRow("clinic") << "mcli" << "2" << "" << "Nombre" << "CLINICA SUR";
        QTest::newRow("unknown patient") << "mpaciente" << "99" << "Paciente no existe" << "Nompaciente" << "";
        QTest::newRow("patient") << "mpaciente" << "30" << "" << "Nompaciente" << "ANA GARCIA";
        QTest::newRow("unknown prescriber") << "mdentis" << "99" << "Dentista no existe" << "Nombrepres" << "";
        QTest::newRow("prescriber") << "mdentis" << "7" << "" << "Nombrepres" << "DRA. LUNA";
        QTest::newRow("unknown work type") << "vtipo" << "99" << " Tipo de trabajo - protesis no existe"
                                           << "Tipoprot" << "";
        QTest::newRow("work type") << "vtipo" << "3" << "" << "Tipoprot" << "CORONA";
        // Work type 0 counts as none: it is accepted without a message and leaves Tipoprot empty.
        QTest::newRow("no work type") << "vtipo" << "0" << "" << "Tipoprot" << "";
        QTest::newRow("unknown colour") << "vcolor" << "99" << " Color no existe" << "ncolor" << "";
        QTest::newRow("colour") << "vcolor" << "4" << "" << "ncolor" << "A2";
        QTest::newRow("unknown technician") << "vtecnico" << "99" << " Tecnico no existe" << "Tecnico" << "";
        QTest::newRow("technician") << "vtecnico" << "5" << "" << "Tecnico" << "PEDRO";
        // Protocol has no name field in this table, so only the message and the focus are checked.
        QTest::newRow("unknown protocol") << "vproto" << "99" << " Protocolo no existe" << "" << "";
    }
    void headerLookUps()
    {
        QFETCH(QString, box);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(QString, nameField);
        QFETCH(QString, name);
        std::unique_ptr<TableComponent> notes;
        std::unique_ptr<Tdlgalb> editor = newNoteEditor(notes);
        QVERIFY(editor);
        // Boxes are found by object name, for example "mcli" + "Box" gives "mcliBox".
        auto *codeBox = editor->findChild<CodeBox *>(box + QStringLiteral("Box"));
        QVERIFY(codeBox);

        // Given up: no look-up at all.
        type(codeBox->edit(), code);
        // Moving to "Cancelar" must not raise even an error for an unknown code. Otherwise a user
        // could not leave a note whose code box holds a bad value.
        leaveTo(editor->cancelButton());
        QCOMPARE(m_lab->prompts.prompts().size(), 0);

        // The same code is typed again, because the first pass left the box unchecked, and this
        // time the focus goes to the date.
        type(codeBox->edit(), code);
        leaveTo(editor->dateEdit());
        QCOMPARE(texts(m_lab->prompts), message.isEmpty() ? QStringList() : QStringList{message});
        // On a refused code the box takes the focus back, and on an accepted one the focus stays
        // on the date.
        QCOMPARE(QApplication::focusWidget() == codeBox->edit(), !message.isEmpty());
        if (!nameField.isEmpty())
            QCOMPARE(notes->asString(nameField), name);
        if (!message.isEmpty())
            QCOMPARE(m_lab->prompts.last().caption, QStringLiteral("Error"));
        editor->reject();
    }

    // The patient's clinic and prescriber come with it, unless the patient
    // has none: then the note keeps its own. The clinic's price list
    // follows every change of clinic.
    void patientBringsClinicAndPrescriber()
    {
        std::unique_ptr<TableComponent> notes;
        std::unique_ptr<Tdlgalb> editor = newNoteEditor(notes);
        QVERIFY(editor);
        type(editor->clinicBox()->edit(), QStringLiteral("1"));
        leaveTo(editor->patientBox()->edit());
        // Typing clinic 1 sets price list "1" from its "Tarifa". Every check of the price list
        // below starts from this value.
        QCOMPARE(editor->priceList(), QStringLiteral("1"));

        // Picked: code and name, then the patient's clinic (price list "2")
        // and prescriber.
        m_pickCode = 30.0;
        m_pickName = QStringLiteral("ANA GARCIA");
        // F2 in the patient box opens the patients list, and the hook answers it with 30. The name
        // and the patient's clinic and prescriber come from the stored patient record, and the
        // focus goes back to the patient box.
        QTest::keyClick(editor->patientBox()->edit(), Qt::Key_F2);
        QCOMPARE(m_picked, QStringList{QStringLiteral("Tbrwcli")});
        QCOMPARE(notes->asString(QStringLiteral("Paciente")), QStringLiteral("30"));
        QCOMPARE(editor->patientName()->text(), QStringLiteral("ANA GARCIA"));
        QCOMPARE(notes->asFloat(QStringLiteral("Cliente")), 2.0);
        QCOMPARE(editor->clinicName()->text(), QStringLiteral("CLINICA SUR"));
        QCOMPARE(notes->asFloat(QStringLiteral("Prescriptor")), 7.0);
        QCOMPARE(editor->prescriberName()->text(), QStringLiteral("DRA. LUNA"));
        QCOMPARE(editor->priceList(), QStringLiteral("2"));
        QCOMPARE(QApplication::focusWidget(), editor->patientBox()->edit());

        // A patient without a clinic leaves the note's clinic alone.
        type(editor->patientBox()->edit(), QStringLiteral("31"));
        leaveTo(editor->dateEdit());
        // Patient 31 is known, so no message. Its empty clinic and prescriber do not overwrite the
        // 2 and 7 the previous patient brought.
        QCOMPARE(m_lab->prompts.prompts().size(), 0);
        QCOMPARE(notes->asString(QStringLiteral("Nompaciente")), QStringLiteral("LUIS SIN CLINICA"));
        QCOMPARE(notes->asFloat(QStringLiteral("Cliente")), 2.0);
        QCOMPARE(notes->asFloat(QStringLiteral("Prescriptor")), 7.0);

        // The clinic picker: code and name, the price list follows.
        m_pickCode = 1.0;
        m_pickName = QStringLiteral("CLINICA NORTE");
        // The button does what F2 does. Picking clinic 1 switches the price list back to "1", and
        // the focus returns to the clinic box.
        editor->clinicBox()->button()->click();
        QCOMPARE(notes->asFloat(QStringLiteral("Cliente")), 1.0);
        QCOMPARE(editor->clinicName()->text(), QStringLiteral("CLINICA NORTE"));
        QCOMPARE(editor->priceList(), QStringLiteral("1"));
        QCOMPARE(QApplication::focusWidget(), editor->clinicBox()->edit());

        // A code table's picker writes code and name.
        m_pickCode = 4.0;
        m_pickName = QStringLiteral("A2");
        QTest::keyClick(editor->colourBox()->edit(), Qt::Key_F2);
        QCOMPARE(notes->asFloat(QStringLiteral("color")), 4.0);
        QCOMPARE(notes->asString(QStringLiteral("ncolor")), QStringLiteral("A2"));
        QCOMPARE(editor->colourBox()->button()->toolTip(), QStringLiteral("Selección color"));
        editor->reject();
    }

    // Entering the lines stores the header: number 0 is refused with
    // "Albarán no válido"; a new note whose proposed number was taken
    // meanwhile is stored under the next one, and its number is fixed
    // from then on.
    void enteringLinesStoresTheHeader()
    {
        std::unique_ptr<TableComponent> notes;
        std::unique_ptr<Tdlgalb> editor = newNoteEditor(notes);
        QVERIFY(editor);
        // With no note stored yet, the proposed number is 1, and a new note's editor opens with
        // the focus on the number.
        QCOMPARE(editor->numberEdit()->text(), QStringLiteral("1"));
        QCOMPARE(QApplication::focusWidget(), editor->numberEdit());

        // An empty number counts as 0. enterLines() and addLine() both refuse it, which gives two
        // identical messages and nothing stored in the header or the lines.
        type(editor->numberEdit(), QString());
        QVERIFY(!editor->enterLines());
        editor->addLine();
        QCOMPARE(texts(m_lab->prompts), (QStringList{QStringLiteral("Albarán no válido"),
                                                     QStringLiteral("Albarán no válido")}));
        QCOMPARE(count(QStringLiteral("cabalb")), 0);
        QCOMPARE(count(QStringLiteral("linalb")), 0);
        QCOMPARE(QApplication::focusWidget(), editor->numberEdit());

        // Another workstation stores note 1 meanwhile.
        type(editor->numberEdit(), QStringLiteral("1"));
        // This stores note 1 through a cursor of its own, so the editor still holds the proposed
        // number 1 that is now taken.
        storeNote();
        m_lab->prompts.clear();
        // Storing on entering the lines moves silently to the next free number, 1 taken gives 2.
        // The cursor turns to Edit state and the number box is locked, so the stored key cannot
        // change under the lines.
        QVERIFY(editor->enterLines());
        QCOMPARE(m_lab->prompts.prompts().size(), 0);
        QCOMPARE(notes->asFloat(QStringLiteral("Albaran")), 2.0);
        QCOMPARE(notes->state(), TableComponent::State::Edit);
        QVERIFY(!editor->numberEdit()->isEnabled());
        QVERIFY(note(2).isValid());
        editor->reject();
        // Once the header is stored, cancelling the editor does not remove it: note 2 stays.
        QVERIFY(note(2).isValid());
    }

    // The number box takes a positive whole number only.
    void numberBoxTakesPositiveWholeNumbers()
    {
        std::unique_ptr<TableComponent> notes;
        std::unique_ptr<Tdlgalb> editor = newNoteEditor(notes);
        QVERIFY(editor);
        type(editor->numberEdit(), QString());
        // Only digits get through. The minus sign, comma and letter are dropped, so "-1,5x0"
        // becomes "150", and the value goes straight into Albaran.
        QTest::keyClicks(editor->numberEdit(), QStringLiteral("-1,5x0"));
        QCOMPARE(editor->numberEdit()->text(), QStringLiteral("150"));
        QCOMPARE(notes->asFloat(QStringLiteral("Albaran")), 150.0);
        editor->reject();
    }

    // A closed or invoiced note is only read: no "Aceptar", "Cerrar"
    // instead of "Cancelar", the header and the line commands disabled,
    // Enter in its lines and a double click on its batches open nothing.
    void closedNoteIsReadOnly_data()
    {
        QTest::addColumn<QString>("mark");
        QTest::addColumn<double>("invoice");
        // Marca "S" marks a closed note. "F" with an invoice number marks an invoiced one. Both
        // must give the same read-only window.
        QTest::newRow("closed") << "S" << 0.0;
        QTest::newRow("invoiced") << "F" << 12.0;
    }
    void closedNoteIsReadOnly()
    {
        QFETCH(QString, mark);
        QFETCH(double, invoice);
        // Clinic 1 is given so the note has a clinic. One line and one batch are then inserted
        // directly, so the grids have a row to try Enter and the double click on.
        const double number = storeNote({{QStringLiteral("Cliente"), 1.0}});
        insert(QStringLiteral("linalb"), {{QStringLiteral("Serie"), A},
                                          {QStringLiteral("Albaran"), number},
                                          {QStringLiteral("numlin"), 1.0},
                                          {QStringLiteral("Ref"), QStringLiteral("COR")},
                                          {QStringLiteral("Cantidad"), 1.0}});
        insert(QStringLiteral("caracprote1"), {{QStringLiteral("Serie"), A},
                                               {QStringLiteral("Numfra"), number},
                                               {QStringLiteral("nlinea"), 1.0},
                                               {QStringLiteral("Descripcion"), QStringLiteral("ALEACION")}});
        {
            // Marca and Factura are written after storing, through a separate cursor, so the
            // editor opens on a note that is already closed or invoiced.
            TableComponent notes(db(), QStringLiteral("cabalb"));
            notes.open();
            QVERIFY(notes.findKey({A, number}));
            notes.edit();
            notes.setValue(QStringLiteral("Marca"), mark);
            notes.setValue(QStringLiteral("Factura"), invoice);
            notes.post();
        }
        int opened = 0;
        // Counts every modal dialog the read-only editor tries to open. None must open.
        ModalRunner::setHook([&](QDialog &) {
            ++opened;
            return int(QDialog::Rejected);
        });
        std::unique_ptr<TableComponent> notes;
        std::unique_ptr<Tdlgalb> editor = noteEditor(notes, number);
        QVERIFY(editor);
        QVERIFY(editor->isReadOnly());
        QVERIFY(!editor->okButton()->isVisible());
        QCOMPARE(editor->cancelButton()->text(), QStringLiteral("Cerrar"));
        QVERIFY(!editor->headerGroup()->isEnabled());
        for (const QString &b : {QStringLiteral("mas"), QStringLiteral("menos"), QStringLiteral("editar"),
                                 QStringLiteral("masl"), QStringLiteral("menosl"), QStringLiteral("editarl"),
                                 QStringLiteral("bclose")})
            QVERIFY2(!editor->button(b)->isEnabled(), qPrintable(b));
        // Only Fechafab stays editable on a closed note. Fechae is locked with the rest of the
        // header.
        QVERIFY(editor->findChild<QDateEdit *>(QStringLiteral("Fechafab"))->isEnabled());
        QVERIFY(!editor->findChild<QDateEdit *>(QStringLiteral("Fechae"))->isEnabled());

        QCOMPARE(editor->linesModel().rowCount(), 1);
        QCOMPARE(editor->batchesModel().rowCount(), 1);
        editor->linesGrid()->setFocus();
        editor->linesGrid()->setCurrentIndex(editor->linesModel().index(0, 0));
        // Enter on a line, a click and double click on a batch, and addLine/deleteLine called
        // directly must all do nothing. The counter, the stored line count and the prompts all
        // stay unchanged.
        QTest::keyClick(editor->linesGrid(), Qt::Key_Return);
        editor->batchesGrid()->setCurrentIndex(editor->batchesModel().index(0, 0));
        const QRect cell = editor->batchesGrid()->visualRect(editor->batchesModel().index(0, 0));
        QTest::mouseClick(editor->batchesGrid()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(editor->batchesGrid()->viewport(), Qt::LeftButton, {}, cell.center());
        editor->addLine();
        editor->deleteLine();
        QCOMPARE(opened, 0);
        QCOMPARE(count(QStringLiteral("linalb")), 1);
        QCOMPARE(m_lab->prompts.prompts().size(), 0);

        // "Cerrar" goes without a question and leaves the note as it was.
        editor->cancelButton()->click();
        // "Cerrar" rejects the dialog, and Marca still holds the value the test wrote.
        QCOMPARE(editor->result(), int(QDialog::Rejected));
        QCOMPARE(note(number).asString(QStringLiteral("Marca")), mark);
    }

    // "Cerrar albarán" asks twice; a No to either leaves the note open. A
    // closed note only shows why it cannot be closed.
    void closingAsksTwice_data()
    {
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<int>("questions");
        QTest::addColumn<QString>("mark");
        // "questions" is how many of the two questions appear. A No to the first stops before the
        // second, so the expected texts are the first 1 or 2 of the pair.
        QTest::newRow("no at first") << QList<Answer>{Answer::No} << 1 << "N";
        QTest::newRow("no at second") << QList<Answer>{Answer::Yes, Answer::No} << 2 << "N";
        QTest::newRow("yes twice") << QList<Answer>{Answer::Yes, Answer::Yes} << 2 << "S";
    }
    void closingAsksTwice()
    {
        QFETCH(QList<Answer>, answers);
        QFETCH(int, questions);
        QFETCH(QString, mark);
        // A stored note with clinic 1, opened in edit state. Each row queues its answers before
        // clicking "bclose".
        const double number = storeNote({{QStringLiteral("Cliente"), 1.0}});
        std::unique_ptr<TableComponent> notes;
        std::unique_ptr<Tdlgalb> editor = noteEditor(notes, number);
        QVERIFY(editor);
        for (Answer a : answers)
            m_lab->prompts.queueAnswer(a);
        editor->button(QStringLiteral("bclose"))->click();
        // Both questions come from DeliveryNotes, the same functions the list's "Cerrar" uses in
        // listClosesAndReopens.
        const QStringList expected{DeliveryNotes::closeQuestion(), DeliveryNotes::closeConfirmQuestion()};
        QCOMPARE(texts(m_lab->prompts), expected.mid(0, questions));
        for (const ScriptedPromptService::Prompt &p : m_lab->prompts.prompts())
            QCOMPARE(p.caption, QStringLiteral("Atención"));
        const Record stored = note(number);
        QCOMPARE(stored.asString(QStringLiteral("Marca")), mark);
        const bool closed = mark == QStringLiteral("S");
        // Closing from the editor stamps today on both Fc and Fechafab. The list's "Cerrar" sets
        // only Fechafab. A note left open keeps both dates null.
        QCOMPARE(stored.value(QStringLiteral("Fc")).toDate(), closed ? QDate::currentDate() : QDate());
        QCOMPARE(stored.value(QStringLiteral("Fechafab")).toDate(), closed ? QDate::currentDate() : QDate());
        QCOMPARE(editor->isReadOnly(), closed);
        QCOMPARE(editor->okButton()->isVisible(), !closed);

        // Once closed, the command only says so.
        if (closed) {
            m_lab->prompts.clear();
            editor->closeNote();
            QCOMPARE(shown(m_lab->prompts),
                     QStringList{QStringLiteral("Atención|") + DeliveryNotes::closeRefusedMessage()});
        }
        editor->reject();
    }

    // -------------------------------------------------------------- lines --

    // A line through the line editor: the article picker opens by itself,
    // the reference fills description, price of the clinic's list and
    // rate, the stock warning informs, "Aceptar" stores the line with its
    // stock and the header shows the new base.
    void lineEditorStoresALine()
    {
        std::unique_ptr<TableComponent> notes;
        std::unique_ptr<Tdlgalb> editor = newNoteEditor(notes);
        QVERIFY(editor);
        type(editor->clinicBox()->edit(), QStringLiteral("2"));
        leaveTo(editor->dateEdit());
        // Clinic 2 means price list "2", so the line should take Pvp2, 120.
        QCOMPARE(editor->priceList(), QStringLiteral("2"));

        QString caption;
        QString conceptText;
        double price = 0;
        double rate = 0;
        bool conceptEnabled = true;
        QStringList warnings;
        // Runs inside the modal line editor that addLine opens. It records what the editor shows
        // after the reference is entered, tries a quantity above the stock, then settles on 2 and
        // accepts.
        ModalRunner::setHook([&](QDialog &d) {
            auto *line = qobject_cast<Tdlgalb1 *>(&d);
            if (!line || !showActive(d))
                return int(QDialog::Rejected);
            QCoreApplication::processEvents();
            caption = d.windowTitle();
            // Lower-case "cor" still finds article COR. The checks below confirm its description,
            // price and rate.
            type(line->referenceEdit(), QStringLiteral("cor"));
            leaveTo(line->quantityEdit());
            conceptText = line->conceptEdit()->text();
            conceptEnabled = line->conceptEdit()->isEnabled();
            price = line->table().asFloat(QStringLiteral("Precio"));
            rate = line->table().asFloat(QStringLiteral("Iva"));
            // 6 is more than the 5 in stock, so leaving the field shows "Stock insuficiente". It
            // only informs and does not keep the focus.
            type(line->quantityEdit(), QStringLiteral("6"));
            leaveTo(line->priceEdit());
            warnings = texts(m_lab->prompts);
            type(line->quantityEdit(), QStringLiteral("2"));
            line->okButton()->click();
            return d.result();
        });
        editor->addLine();
        // The line editor's caption here is the note title. The picker opened on its own before
        // any typing, so m_picked already holds the articles list.
        QCOMPARE(caption, QStringLiteral("Albaranes de Venta"));
        QCOMPARE(m_picked, QStringList{QStringLiteral("Tbrwmateriales")});
        QCOMPARE(conceptText, QStringLiteral("CORONA METAL"));
        QVERIFY(!conceptEnabled);
        // Price list "2" gives Pvp2, 120 rather than Pvp1, 100. The rate is 21, the first of the
        // rates from setParameters.
        QCOMPARE(price, 120.0);
        QCOMPARE(rate, 21.0);
        QCOMPARE(warnings, QStringList{QStringLiteral("Stock insuficiente")});

        QCOMPARE(editor->linesModel().rowCount(), 1);
        QCOMPARE(count(QStringLiteral("linalb")), 1);
        // Accepting the quantity of 2 takes it off stock: 5 − 2 = 3.
        QCOMPARE(stockOf(QStringLiteral("COR")), 3.0);
        // Base 2 × 120 = 240.00. VAT at 21 % is 240 × 0.21 = 50.40, and the total is 290.40. The
        // texts use a comma as the decimal sign.
        QCOMPARE(editor->totalText(QStringLiteral("Base1")), QStringLiteral("240,00"));
        QCOMPARE(editor->totalText(QStringLiteral("iiva1")), QStringLiteral("50,40"));
        QCOMPARE(editor->totalText(QStringLiteral("total")), QStringLiteral("290,40"));
        QCOMPARE(note(notes->asFloat(QStringLiteral("Albaran"))).asFloat(QStringLiteral("Base1")), 240.0);
        // After storing the line, the header cursor stays in Edit state, as it was after
        // enterLines().
        QCOMPARE(notes->state(), TableComponent::State::Edit);

        // Enter in the lines opens the current line, as it is stored.
        double quantityShown = 0;
        ModalRunner::setHook([&](QDialog &d) {
            if (auto *line = qobject_cast<Tdlgalb1 *>(&d))
                quantityShown = line->table().state() == TableComponent::State::Edit
                    ? line->table().asFloat(QStringLiteral("Cantidad"))
                    : -1;
            return int(QDialog::Rejected);
        });
        editor->linesGrid()->setFocus();
        editor->linesGrid()->setCurrentIndex(editor->linesModel().index(0, 0));
        QTest::keyClick(editor->linesGrid(), Qt::Key_Return);
        // The line editor opens on the stored line in Edit state, so it shows quantity 2. The
        // value -1 would mean it had opened in another state.
        QCOMPARE(quantityShown, 2.0);
        // Opening and rejecting the line leaves the stock at 3.
        QCOMPARE(stockOf(QStringLiteral("COR")), 3.0);

        // Deleting it asks the standard question and gives the stock back.
        m_lab->prompts.clear();
        m_lab->prompts.queueAnswer(Answer::Yes);
        editor->deleteLine();
        QCOMPARE(m_lab->prompts.prompts().size(), 1);
        // The delete question defaults to No, so Yes is queued for it. Yes removes the line, gives
        // the 2 units back (3 + 2 = 5) and empties base 1.
        QCOMPARE(m_lab->prompts.last().defaultButton, Answer::No);
        QCOMPARE(editor->linesModel().rowCount(), 0);
        QCOMPARE(stockOf(QStringLiteral("COR")), 5.0);
        QCOMPARE(editor->totalText(QStringLiteral("Base1")), QStringLiteral("0,00"));
        // Accepting the header with no lines left is allowed: the result is Accepted.
        editor->accept();
        QCOMPARE(editor->result(), int(QDialog::Accepted));
    }

    // An unknown reference keeps the focus; a rate none of the note's own
    // asks before it is stored (default "No": the editor stays open).
    void lineEditorRefusals()
    {
        std::unique_ptr<TableComponent> notes;
        std::unique_ptr<Tdlgalb> editor = newNoteEditor(notes);
        QVERIFY(editor);
        // The note gets clinic 1 and stores its header while the rates are still 21, 10 and 4.
        notes->setValue(QStringLiteral("Cliente"), 1.0);
        // The rates are raised after the store, so the article's rate on the new line, 22, matches
        // none of the note's rates.
        QVERIFY(editor->enterLines());
        // The company's normal rate changes after the note took its rates.
        setParameters(22, 10, 4);

        QStringList seen;
        bool stayed = false;
        ModalRunner::setHook([&](QDialog &d) {
            auto *line = qobject_cast<Tdlgalb1 *>(&d);
            if (!line || !showActive(d))
                return int(QDialog::Rejected);
            QCoreApplication::processEvents();
            // "XX" is unknown: the error shows and the focus returns to the reference. The flag is
            // read before COR is typed.
            type(line->referenceEdit(), QStringLiteral("XX"));
            leaveTo(line->quantityEdit());
            const bool refocused = QApplication::focusWidget() == line->referenceEdit();
            type(line->referenceEdit(), QStringLiteral("COR"));
            leaveTo(line->quantityEdit());
            type(line->quantityEdit(), QStringLiteral("1"));
            // The first "Aceptar" meets the rate question. No leaves the line editor open and not
            // accepted, and stayed records that together with the earlier refocus.
            m_lab->prompts.queueAnswer(Answer::No);
            line->okButton()->click();
            stayed = refocused && line->isVisible() && line->result() != QDialog::Accepted;
            // The second "Aceptar" asks again. Yes stores the line, and the third prompt in seen
            // is that second question.
            m_lab->prompts.queueAnswer(Answer::Yes);
            line->okButton()->click();
            seen = shown(m_lab->prompts);
            return d.result();
        });
        editor->addLine();
        QVERIFY(stayed);
        QCOMPARE(seen.size(), 3);
        QCOMPARE(seen.at(0), QStringLiteral("Error|Referencia no existe"));
        QCOMPARE(seen.at(1), QStringLiteral("Atención|") + DocumentLines::unmatchedRateQuestion(22));
        QCOMPARE(m_lab->prompts.prompts().at(1).defaultButton, Answer::No);
        // Stored, in no base.
        QCOMPARE(count(QStringLiteral("linalb")), 1);
        // The line is stored at 22 %, which belongs to none of the note's bases, so Base1 stays
        // 0,00.
        QCOMPARE(editor->totalText(QStringLiteral("Base1")), QStringLiteral("0,00"));
        editor->reject();
    }

    // The work order's line editor is the same editor: its article picker
    // opens on F2 only, and the reference fills the line as on a note.
    void workOrderLineEditorPicksOnlyWhenAsked()
    {
        // A work order with clinic 1 is built and stored directly, then put in edit state so the
        // lines cursor opened on it can take a new line.
        std::unique_ptr<TableComponent> orders = module().openCursor(QStringLiteral("par"));
        const double proposed
            = DocumentHeaders::appendNew(*orders, DocumentKind::workOrder(), DocumentParameters::read(db()));
        orders->setValue(QStringLiteral("Cliente"), 1.0);
        DocumentHeaders::store(*orders, DocumentKind::workOrder(), proposed);
        orders->edit();
        // The lines cursor is opened with the order's cursor passed as its second argument. Its
        // line gets rate 21 before the editor is built.
        std::unique_ptr<TableComponent> lines = module().openCursor(QStringLiteral("lpar"), orders.get());
        lines->append();
        lines->setValue(QStringLiteral("Iva"), 21.0);
        // The editor is given price list "1", so COR should be priced at Pvp1, 100.
        Tdlgpar1 editor(session(), *lines, orders->record(), QStringLiteral("1"));
        QVERIFY(showActive(editor));
        QCoreApplication::processEvents();
        QCOMPARE(editor.windowTitle(), QStringLiteral("Partes de trabajo"));
        // Unlike the note's line editor, no picker opened on showing. Only F2 opens one.
        QCOMPARE(m_picked, QStringList());
        QTest::keyClick(editor.referenceEdit(), Qt::Key_F2);
        QCOMPARE(m_picked, QStringList{QStringLiteral("Tbrwmateriales")});
        type(editor.referenceEdit(), QStringLiteral("COR"));
        type(editor.quantityEdit(), QStringLiteral("1"));
        QCOMPARE(lines->asFloat(QStringLiteral("Precio")), 100.0);
        editor.okButton()->click();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(count(QStringLiteral("linpar")), 1);
        // Accepting stores the line and takes 1 off stock: 5 − 1 = 4.
        QCOMPARE(stockOf(QStringLiteral("COR")), 4.0);
    }

    // A batch record through its editor: an unknown material keeps the
    // focus, a known one is copied into the record.
    void batchEditorCopiesTheMaterial()
    {
        // The note and one line are stored directly, the line through DocumentLines::save. The
        // editor then opens in edit state, as for a stored note.
        const double number = storeNote({{QStringLiteral("Cliente"), 1.0}});
        {
            TableComponent lines(db(), QStringLiteral("linalb"));
            lines.open();
            lines.append();
            lines.setValue(QStringLiteral("Serie"), A);
            lines.setValue(QStringLiteral("Albaran"), number);
            lines.setValue(QStringLiteral("Ref"), QStringLiteral("COR"));
            lines.setValue(QStringLiteral("Cantidad"), 1.0);
            lines.setValue(QStringLiteral("Iva"), 21.0);
            DocumentLines::save(DocumentKind::note(), lines);
        }
        std::unique_ptr<TableComponent> notes;
        std::unique_ptr<Tdlgalb> editor = noteEditor(notes, number);
        QVERIFY(editor);
        QString caption;
        bool refocused = false;
        QString description;
        // Runs inside the batch editor. It tries unknown material 99, records whether the focus
        // came back, then enters 8 and accepts.
        ModalRunner::setHook([&](QDialog &d) {
            auto *batch = qobject_cast<Tdlgalb2 *>(&d);
            if (!batch || !showActive(d))
                return int(QDialog::Rejected);
            caption = d.windowTitle();
            type(batch->codeBox()->edit(), QStringLiteral("99"));
            leaveTo(batch->descriptionEdit());
            refocused = QApplication::focusWidget() == batch->codeBox()->edit();
            type(batch->codeBox()->edit(), QStringLiteral("8"));
            leaveTo(batch->descriptionEdit());
            description = batch->descriptionEdit()->text();
            batch->okButton()->click();
            return d.result();
        });
        editor->addBatch();
        QCOMPARE(caption, QStringLiteral("Albaranes - Caracteristicas - Lotes  - Materiales protesis"));
        QVERIFY(refocused);
        // Only the unknown material raised a message. The known one filled the description from
        // the lotes record without a prompt.
        QCOMPARE(texts(m_lab->prompts), QStringList{QStringLiteral(" Material no existe")});
        QCOMPARE(description, QStringLiteral("ALEACION CROMO"));
        QCOMPARE(editor->batchesModel().rowCount(), 1);
        // The accepted batch appears in the grid with the lot copied from material 8.
        QCOMPARE(editor->batchesModel().data(editor->batchesModel().index(0, 5)).toString(), QStringLiteral("L-77"));
        editor->reject();
    }

    // --------------------------------------------------------------- list --

    // "Añadir" proposes the next number of series "A" and the editor
    // stores it; the commands stand in the option bar in their order.
    void listAddsNumberedNotes()
    {
        std::unique_ptr<Tbrwalbaran> list = openList();
        QCOMPARE(list->windowTitle(), QStringLiteral("Albaranes a clinicas"));
        QList<double> numbers;
        ModalRunner::setHook([&](QDialog &d) {
            auto *editor = qobject_cast<Tdlgalb *>(&d);
            if (!editor || !showActive(d))
                return int(QDialog::Rejected);
            // Reads the number each editor proposed. The hook gives the note a clinic before
            // "Aceptar", so the first and second "Añadir" store notes 1 and 2.
            numbers.append(editor->numberEdit()->text().toDouble());
            editor->table().setValue(QStringLiteral("Cliente"), 1.0);
            editor->okButton()->click();
            return d.result();
        });
        list->addRecord();
        list->addRecord();
        QCOMPARE(numbers, (QList<double>{1, 2}));
        QVERIFY(note(1).isValid() && note(2).isValid());
        // The test expects "S" in Compensacion on a note stored through the list's editor, without
        // the test ever setting it.
        QCOMPARE(note(2).asString(QStringLiteral("Compensacion")), QStringLiteral("S"));
        QCOMPARE(list->model().rowCount(), 2);

        QStringList order;
        // Only buttons visible in the panel count, and the first ten must follow this order. Any
        // button after them is not checked.
        for (QPushButton *b : list->leftPanel()->findChildren<QPushButton *>()) {
            if (b->isVisibleTo(list->leftPanel()))
                order.append(b->text());
        }
        const QStringList expected{QStringLiteral("Añadir"),
                                   QStringLiteral("Modificar"),
                                   QStringLiteral("Eliminar"),
                                   QStringLiteral("Imprimir"),
                                   QStringLiteral("Imprimir varios albaranes"),
                                   QStringLiteral("Imprimir declaración conformidad"),
                                   QStringLiteral("Cerrar"),
                                   QStringLiteral("Abrir albarán cerrado"),
                                   QStringLiteral("Facturar albarán"),
                                   QStringLiteral("Facturar varios albaranes")};
        QCOMPARE(order.mid(0, expected.size()), expected);
        // "Facturar albarán" starts disabled in this list.
        QVERIFY(!list->button(QStringLiteral("Facturar albarán"))->isEnabled());
        QCOMPARE(list->def().exportFile, QStringLiteral("exportar/albaranes.xls"));
        list->close();
    }

    // "Imprimir varios albaranes" opens the note print dialog on each chosen
    // row in turn; "Imprimir declaración conformidad" the declaration's on
    // the focused note.
    void listPrintsChosenNotes()
    {
        // Three notes stored in turn. Only the first and the third are selected below, so the
        // middle one must not print.
        const double first = storeNote({{QStringLiteral("Cliente"), 1.0}});
        storeNote({{QStringLiteral("Cliente"), 1.0}});
        const double third = storeNote({{QStringLiteral("Cliente"), 1.0}});
        std::unique_ptr<Tbrwalbaran> list = openList();
        QCOMPARE(list->model().rowCount(), 3);
        QList<double> printed;
        QStringList captions;
        ModalRunner::setHook([&](QDialog &d) {
            if (auto *dialog = qobject_cast<DocumentPrintDialog *>(&d)) {
                printed.append(dialog->document().number);
                captions.append(dialog->windowTitle());
            }
            return int(QDialog::Rejected);
        });
        QItemSelectionModel *selection = list->grid()->selectionModel();
        selection->clearSelection();
        // Rows are matched by their Albaran value, so the selection does not depend on the order
        // the list shows them in.
        for (int row = 0; row < 3; ++row) {
            const double number = list->model().currentRecord(row).asFloat(QStringLiteral("Albaran"));
            if (number == first || number == third)
                selection->select(list->model().index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        list->button(QStringLiteral("Imprimir varios albaranes"))->click();
        // Each selected note gets its own print dialog, in row order, all under the same caption.
        QCOMPARE(printed, (QList<double>{first, third}));
        QCOMPARE(captions, QStringList(2, QStringLiteral("Imprimir albarán dentista")));

        printed.clear();
        captions.clear();
        // The declaration uses the focused row, row 0, not the selection, so only one dialog
        // opens.
        list->grid()->setCurrentIndex(list->model().index(0, 0));
        const double focused = list->model().currentRecord(0).asFloat(QStringLiteral("Albaran"));
        list->button(QStringLiteral("Imprimir declaración conformidad"))->click();
        QCOMPARE(printed, (QList<double>{focused}));
        QCOMPARE(captions, QStringList{QStringLiteral("Imprimir declaración conformidad")});
        ModalRunner::setHook({});
        list->close();
    }

    // "Eliminar" refuses an invoiced note with its message and no
    // question; an open note goes with its lines after the question.
    void listDeleteRefusesInvoicedNotes()
    {
        // The invoiced note is stored first. The test takes it to be at row 0 and the open one at
        // row 1.
        const double invoiced = storeNote({{QStringLiteral("Cliente"), 1.0},
                                           {QStringLiteral("Marca"), QStringLiteral("F")},
                                           {QStringLiteral("Factura"), 9.0},
                                           {QStringLiteral("Serief"), A}});
        const double open = storeNote({{QStringLiteral("Cliente"), 1.0}});
        insert(QStringLiteral("linalb"), {{QStringLiteral("Serie"), A},
                                          {QStringLiteral("Albaran"), open},
                                          {QStringLiteral("numlin"), 1.0},
                                          {QStringLiteral("Ref"), QStringLiteral("SRV")}});
        std::unique_ptr<Tbrwalbaran> list = openList();
        QCOMPARE(list->model().rowCount(), 2);
        list->grid()->setCurrentIndex(list->model().index(0, 0));
        list->deleteRecord();
        // Refused with an "Atención" message and no question; the invoiced note is still stored.
        QCOMPARE(shown(m_lab->prompts),
                 QStringList{QStringLiteral("Atención|") + DeliveryNotes::invoicedDeleteMessage()});
        QVERIFY(note(invoiced).isValid());

        m_lab->prompts.clear();
        m_lab->prompts.queueAnswer(Answer::Yes);
        // The open note's delete asks the standard question. Yes removes the note and its one
        // line, leaving one row in the list.
        list->grid()->setCurrentIndex(list->model().index(1, 0));
        list->deleteRecord();
        QCOMPARE(m_lab->prompts.prompts().size(), 1);
        QCOMPARE(m_lab->prompts.last().text, QStringLiteral("¿Seguro que quiere borrar el registro?"));
        QCOMPARE(m_lab->prompts.last().defaultButton, Answer::No);
        QVERIFY(!note(open).isValid());
        QCOMPARE(count(QStringLiteral("linalb")), 0);
        QCOMPARE(list->model().rowCount(), 1);
        list->close();
    }

    // "Cerrar" asks twice and sets Fechafab but not Fc; "Abrir albarán
    // cerrado" asks once and opens it again; out of their state both do
    // nothing, silently.
    void listClosesAndReopens()
    {
        const double number = storeNote({{QStringLiteral("Cliente"), 1.0}});
        std::unique_ptr<Tbrwalbaran> list = openList();
        list->grid()->setCurrentIndex(list->model().index(0, 0));

        // Reopening a note that is still open does nothing and asks nothing.
        list->button(QStringLiteral("Abrir albarán cerrado"))->click();
        QCOMPARE(m_lab->prompts.prompts().size(), 0);

        // Two Yes answers are queued, one for each of the two closing questions.
        m_lab->prompts.queueAnswer(Answer::Yes);
        m_lab->prompts.queueAnswer(Answer::Yes);
        list->button(QStringLiteral("Cerrar"))->click();
        QCOMPARE(texts(m_lab->prompts),
                 (QStringList{DeliveryNotes::closeQuestion(), DeliveryNotes::closeConfirmQuestion()}));
        QCOMPARE(note(number).asString(QStringLiteral("Marca")), QStringLiteral("S"));
        QCOMPARE(note(number).value(QStringLiteral("Fechafab")).toDate(), QDate::currentDate());
        // The list's close sets Fechafab to today but leaves Fc null.
        QVERIFY(note(number).value(QStringLiteral("Fc")).isNull());

        m_lab->prompts.clear();
        // Closing a note that is already closed asks nothing. The editor's command, by contrast,
        // shows why it refuses.
        list->button(QStringLiteral("Cerrar"))->click();
        QCOMPARE(m_lab->prompts.prompts().size(), 0);

        // Reopening asks once. Yes sets Marca back to "N" and clears Fechafab.
        m_lab->prompts.queueAnswer(Answer::Yes);
        list->button(QStringLiteral("Abrir albarán cerrado"))->click();
        QCOMPARE(texts(m_lab->prompts), QStringList{DeliveryNotes::reopenQuestion()});
        QCOMPARE(note(number).asString(QStringLiteral("Marca")), QStringLiteral("N"));
        QVERIFY(note(number).value(QStringLiteral("Fechafab")).isNull());
        list->close();
    }

    // The search keeps the notes whose clinic name holds every word, and
    // those whose patient name does; words split between the two names
    // find nothing.
    void listSearchesClinicOrPatient_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<double>>("numbers");
        // The notes are numbered 1, 2, 3 in the order stored below. Lower-case words match the
        // upper-case names.
        QTest::newRow("clinic, both words") << "clinica norte" << QList<double>{1};
        QTest::newRow("one word in either name") << "norte" << QList<double>{1, 2};
        QTest::newRow("patient, both words") << "lopez norte" << QList<double>{2};
        // "sur" is only in note 2's clinic name and "lopez" only in its patient name, so note 2 is
        // left out. Note 3 has "SUR" but no "LOPEZ".
        QTest::newRow("words split between names") << "sur lopez" << QList<double>{};
    }
    void listSearchesClinicOrPatient()
    {
        QFETCH(QString, text);
        QFETCH(QList<double>, numbers);
        storeNote({{QStringLiteral("Nombre"), QStringLiteral("CLINICA NORTE")},
                   {QStringLiteral("Nompaciente"), QStringLiteral("ANA PEREZ")}});
        storeNote({{QStringLiteral("Nombre"), QStringLiteral("DENTAL SUR")},
                   {QStringLiteral("Nompaciente"), QStringLiteral("NORTE LOPEZ")}});
        storeNote({{QStringLiteral("Nombre"), QStringLiteral("CLINICA SUR")},
                   {QStringLiteral("Nompaciente"), QStringLiteral("LUIS")}});
        std::unique_ptr<Tbrwalbaran> list = openList();
        list->search(text);
        QList<double> found;
        for (int row = 0; row < list->model().rowCount(); ++row)
            found.append(list->model().currentRecord(row).asFloat(QStringLiteral("Albaran")));
        QCOMPARE(found, numbers);
        // Clearing the search brings all three notes back.
        list->clearSearch();
        QCOMPARE(list->model().rowCount(), 3);
        list->close();
    }

    // ----------------------------------------------------------- patient --

    // The patient editor's "Nuevo" opens the registered note editor on a
    // note of the patient with the number it proposed.
    void patientEditorOpensTheNoteEditor()
    {
        // The patient editor opens on patient 30 in edit state, with "Nuevo" enabled.
        std::unique_ptr<TableComponent> patients = module().openCursor(QStringLiteral("clientes"));
        QVERIFY(patients->findKey({30.0}));
        patients->edit();
        Tclientesdlg patient(session(), *patients);
        QVERIFY(showActive(patient));
        QVERIFY(patient.button(QStringLiteral("Nuevo"))->isEnabled());
        double proposed = 0;
        QString patientCode;
        // The hook checks the proposed number and the patient code the note came with. It gives
        // the note clinic 2 before "Aceptar", and the test reads that clinic back from the stored
        // note 1.
        ModalRunner::setHook([&](QDialog &d) {
            auto *editor = qobject_cast<Tdlgalb *>(&d);
            if (!editor || !showActive(d))
                return int(QDialog::Rejected);
            proposed = editor->proposedNumber();
            patientCode = editor->table().asString(QStringLiteral("Paciente"));
            editor->table().setValue(QStringLiteral("Cliente"), 2.0);
            editor->okButton()->click();
            return d.result();
        });
        patient.newNote();
        QCOMPARE(proposed, 1.0);
        QCOMPARE(patientCode, QStringLiteral("30"));
        QCOMPARE(note(1).asFloat(QStringLiteral("Cliente")), 2.0);
        // After the editor is accepted, the patient's notes grid shows the new note.
        QCOMPARE(patient.notesGrid()->model()->rowCount(), 1);
        patient.reject();
    }

private:
    static SelectionValues::Kind kindOf(const QString &listKind)
    {
        // Maps the kind a picker opened to the selection it fills. The picker hook uses it to
        // answer only the kind its opener cleared.
        static const QList<QPair<QString, SelectionValues::Kind>> kinds = {
            {QStringLiteral("Tbrwdentista"), SelectionValues::Kind::Clinic},
            {QStringLiteral("Tbrwcli"), SelectionValues::Kind::ClientPatient},
            {QStringLiteral("Tbrwprescrip"), SelectionValues::Kind::Prescriber},
            {QStringLiteral("Tbrwtrab"), SelectionValues::Kind::KindOfWork},
            {QStringLiteral("Tbrwcolores"), SelectionValues::Kind::Colour},
            {QStringLiteral("Tbrwtecnico"), SelectionValues::Kind::Technician},
            {QStringLiteral("Tbrwproto"), SelectionValues::Kind::Protocol},
            {QStringLiteral("Tbrwmateriales"), SelectionValues::Kind::Article},
            {QStringLiteral("Tbrwclotes"), SelectionValues::Kind::Material},
        };
        for (const auto &k : kinds) {
            if (k.first == listKind)
                return k.second;
        }
        // A window not in the table maps to Template.
        return SelectionValues::Kind::Template;
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs each private slot as a test. The
// .moc include builds the meta-object for a Q_OBJECT class declared in a .cpp file.
QTEST_MAIN(TestNoteWindows)
#include "tst_notewindows.moc"
