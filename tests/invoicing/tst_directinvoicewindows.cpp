// The direct invoice editor as a user meets it, offscreen on both engines:
// the series applied to a new invoice, the header's look-ups that keep the
// focus, the number checked, the header stored with its number before the
// first line, the line editor's look-up, rate question and save, deleting
// a line, the feature and batch editor, and "Aceptar" and "Cancelar".

#include "codebox.h"
#include "companysession.h"
#include "database.h"
#include "dialect.h"
#include "directinvoices.h"
#include "issuedinvoiceguard.h"
#include "masterswindows.h"
#include "modalrunner.h"
#include "odontogram.h"
#include "picker.h"
#include "record.h"
#include "scriptedpromptservice.h"
#include "selectionvalues.h"
#include "shelltestlab.h"
#include "storedrow.h"
#include "tablecomponent.h"
#include "tablemodel.h"
#include "tdlgfra2.h"
#include "tdlgfradir.h"
#include "tdlgfras1.h"
#include "tdm1.h"
#include "verifactusettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace molvar;
using Answer = PromptService::Answer;

namespace {

// Series code used by the editor tests; the two seeded series are this one (counter 40, aiva "S")
// and "B" (counter 5, aiva "N").
const QString A = QStringLiteral("A");

// Collects the text of every prompt the scripted service has recorded, in the order they were
// raised, so a test can compare the whole sequence at once.
QStringList texts(const ScriptedPromptService &prompts)
{
    QStringList all;
    for (const ScriptedPromptService::Prompt &p : prompts.prompts())
        all.append(p.text);
    return all;
}

// Types into a line edit as a user would: focusing and selecting all first makes the typed keys
// replace the old text instead of appending to it.
void type(QLineEdit *edit, const QString &text)
{
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    // An empty text cannot be typed, so the selected content is cleared with Delete; the "empty
    // patient" row of headerLookUps relies on this.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

// Shows the window and waits until it is both active for the platform and QApplication's active
// window; callers treat false as a failed setup and return nullptr or Rejected, so focus checks
// never run against an inactive window.
bool showActive(QWidget &window)
{
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        return false;
    return QTest::qWaitFor([&window] { return QApplication::activeWindow() == &window; });
}

// Leaves the focused field for another control of its window, as Tab does.
void leaveTo(QWidget *next)
{
    next->setFocus(Qt::TabFocusReason);
    // The first pass delivers the focus change and its focus-out handling; the second delivers
    // events those handlers post in turn, such as a prompt or a focus set back on the field.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace

// Each test builds its own lab with company "0001", seeds masters in init and drops everything in
// cleanup, so counters and stock always start at the seeded values (series A at 40, article COR at
// 10).
class TestDirectInvoiceWindows : public QObject
{
    Q_OBJECT

private:
    // Work directory exported in initTestCase; it is removed when the test object is destroyed.
    QTemporaryDir m_work;
    std::unique_ptr<ShellTestLab> m_lab;
    // Class names of the windows the Picker hook intercepted, in order; cleared in init so each
    // test counts only its own picks.
    QStringList m_picked;

    Tdm1 &module() { return *m_lab->session->company(); }
    Database &db() { return module().database(); }
    CompanySession &session() { return *m_lab->session; }

    // Adds one row through a table component: append, set each field, post. Values are written in
    // list order.
    void insert(const QString &table, const QList<QPair<QString, QVariant>> &values)
    {
        TableComponent t(db(), table);
        t.open();
        t.append();
        for (const auto &v : values)
            t.setValue(v.first, v.second);
        t.post();
    }
    // Reads one stored row by its key fields; a missing row yields an empty Record instead of an
    // error.
    Record stored(const QString &table, const QStringList &fields, const QVariantList &values)
    {
        return StoredRow::read(db(), table, fields, values).value_or(Record());
    }
    // Stored header of invoice `number` in series A.
    Record invoice(double number)
    {
        return stored(QStringLiteral("cabfra"), {QStringLiteral("SERIE"), QStringLiteral("Numfra")}, {A, number});
    }
    // Current next number of series A; 40 until a header of the series is stored, then one above
    // the stored number.
    double counter()
    {
        return stored(QStringLiteral("seriesfras"), {QStringLiteral("Codigo")}, {A}).asFloat(QStringLiteral("Numero"));
    }
    double stock(const QString &code)
    {
        return stored(QStringLiteral("articulos"), {QStringLiteral("Codigo")}, {code}).asFloat(QStringLiteral("Stock"));
    }
    // Row count of `table`; the name is appended directly to the query text.
    qint64 count(const QString &table)
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
    }

    // The editor over a new invoice the list prepared (insert state).
    std::unique_ptr<Tdlgfradir> newEditor(std::unique_ptr<TableComponent> &headers)
    {
        // The cursor is handed back through `headers` because the editor works on it by reference;
        // tests declare `headers` before `editor`, so the editor is destroyed first.
        headers = module().openCursor(QStringLiteral("fra"));
        headers->open();
        headers->append();
        // Defaults are applied to the appended row before the editor is built, so it opens with
        // series A's number 40 and rate 21 already in the header.
        DirectInvoices::applyNewDefaults(*headers);
        auto editor = std::make_unique<Tdlgfradir>(session(), *headers);
        if (!showActive(*editor))
            return nullptr;
        return editor;
    }

    // The editor over the stored invoice `number` (edit state).
    std::unique_ptr<Tdlgfradir> editorOf(std::unique_ptr<TableComponent> &headers, double number)
    {
        headers = module().openCursor(QStringLiteral("fra"));
        headers->open();
        // A number with no stored header gives nullptr, which the caller's QVERIFY reports.
        if (!headers->findKey({A, number}))
            return nullptr;
        // The row is put in edit state before the editor is built, matching how an existing
        // invoice is opened.
        headers->edit();
        auto editor = std::make_unique<Tdlgfradir>(session(), *headers);
        if (!showActive(*editor))
            return nullptr;
        return editor;
    }

    // The line editor, when it opens, takes `ref` and `quantity` and is
    // accepted; `answer` replies to a rate question.
    void acceptLines(const QString &ref, const QString &quantity)
    {
        // ref and quantity are captured by value because the hook stays installed after this
        // method returns and runs on every later modal dialog until replaced or cleared in
        // cleanup.
        ModalRunner::setHook([ref, quantity](QDialog &d) {
            auto *line = qobject_cast<Tdlgfras1 *>(&d);
            // Any other dialog, or one that never becomes active, is rejected so the test fails on
            // its checks instead of hanging on a modal window.
            if (!line || !showActive(d))
                return int(QDialog::Rejected);
            type(line->referenceEdit(), ref);
            // Leaving the reference for the quantity triggers its look-up, which fills description
            // and price before the quantity is typed; with "cor" and "3" the line comes to 3 ×
            // 100.
            leaveTo(line->quantityEdit());
            type(line->quantityEdit(), quantity);
            leaveTo(line->priceEdit());
            line->okButton()->click();
            return d.result();
        });
    }

private Q_SLOTS:
    // Runs once: the work directory must be set before the master windows are registered and any
    // session is created.
    void initTestCase()
    {
        qputenv("MOLVAR_WORK_DIR", m_work.path().toLocal8Bit());
        MastersWindows::registerAll();
    }

    void init()
    {
        // A fresh lab with one company, selected at once, so each test sees empty tables apart
        // from what follows.
        m_lab = std::make_unique<ShellTestLab>(QList<QPair<QString, QString>>{
            {QStringLiteral("0001"), QStringLiteral("Laboratorio")}});
        m_lab->session->selectCompany(QStringLiteral("0001"));
        // Remembered selections are cleared so a value picked in one test cannot prefill a field
        // in the next.
        SelectionValues::instance().clearAll();
        m_picked.clear();
        // Any picker window is recorded by class name and closed at once, so F2 and look-up
        // buttons never block the test.
        Picker::setHook([this](QWidget &window) {
            m_picked.append(QString::fromLatin1(window.metaObject()->className()));
            window.close();
        });
        // Company rates: the invoice rates come from here, and Irpf 15 is what newInvoiceOpens
        // expects in the header's amounts.
        insert(QStringLiteral("parametros"), {{QStringLiteral("Ivan"), 21.0}, {QStringLiteral("Ivar"), 10.0},
                                              {QStringLiteral("Ivas"), 4.0}, {QStringLiteral("IVA"), 21.0},
                                              {QStringLiteral("Irpf"), 15.0}});
        // Series A is first in the list, so a new invoice takes it with number 40; "B" is used to
        // check that a series switch brings number 5 and rate 0.
        insert(QStringLiteral("seriesfras"), {{QStringLiteral("Codigo"), A}, {QStringLiteral("Numero"), 40.0},
                                              {QStringLiteral("aiva"), QStringLiteral("S")},
                                              {QStringLiteral("Descripcion"), QStringLiteral("GENERAL")}});
        insert(QStringLiteral("seriesfras"), {{QStringLiteral("Codigo"), QStringLiteral("B")}, {QStringLiteral("Numero"), 5.0},
                                              {QStringLiteral("aiva"), QStringLiteral("N")},
                                              {QStringLiteral("Descripcion"), QStringLiteral("SIN IVA")}});
        insert(QStringLiteral("dentistas"), {{QStringLiteral("Codigo"), 2.0}, {QStringLiteral("Nombre"), QStringLiteral("CLINICA SUR")}});
        insert(QStringLiteral("prescrip"), {{QStringLiteral("Codigo"), 7.0}, {QStringLiteral("Nombre"), QStringLiteral("DRA. LUNA")}});
        insert(QStringLiteral("clientes"), {{QStringLiteral("Codigo"), 30.0}, {QStringLiteral("Nombre"), QStringLiteral("ANA GARCIA")},
                                            {QStringLiteral("Fecnac"), QDate(1970, 3, 4)}});
        insert(QStringLiteral("tipotra"), {{QStringLiteral("Codigo"), 3.0}, {QStringLiteral("Descripcion"), QStringLiteral("CORONA")}});
        // Article with prices 100 and 120 and stock 10 under stock control; line tests check that
        // stock falls by the quantity saved and comes back on delete.
        insert(QStringLiteral("articulos"), {{QStringLiteral("Codigo"), QStringLiteral("COR")},
                                             {QStringLiteral("Descripcion"), QStringLiteral("CORONA METAL")},
                                             {QStringLiteral("Pvp1"), 100.0}, {QStringLiteral("Pvp2"), 120.0},
                                             {QStringLiteral("Stock"), 10.0}, {QStringLiteral("Cstock"), QStringLiteral("S")}});
        // Batch row with code 8 that featureRecords looks up, expecting batch "L-77" in the stored
        // record.
        insert(QStringLiteral("lotes"), {{QStringLiteral("Codigo"), 8.0},
                                         {QStringLiteral("Descripcion"), QStringLiteral("ALEACION CROMO")},
                                         {QStringLiteral("Distribuidor"), QStringLiteral("DENTAL SA")},
                                         {QStringLiteral("Lote"), QStringLiteral("L-77")}});
    }

    void cleanup()
    {
        // Hooks are cleared before the lab is destroyed, since the Picker hook captures `this` and
        // the modal hook may capture locals of a finished test.
        Picker::setHook({});
        ModalRunner::setHook({});
        m_lab.reset();
    }

    // A new invoice takes the first series; the print of the invoice waits
    // until it exists, and every print is disabled for now.
    void newInvoiceOpens()
    {
        // Declared before the editor so the cursor outlives it.
        std::unique_ptr<TableComponent> headers;
        auto editor = newEditor(headers);
        QVERIFY(editor);
        QCOMPARE(editor->windowTitle(), QStringLiteral("Factura directa"));
        QVERIFY(editor->seriesBox()->isVisible());
        // Two series seeded, so the box lists exactly two.
        QCOMPARE(editor->seriesBox()->count(), 2);
        QCOMPARE(editor->seriesBox()->toolTip(), QStringLiteral("Series de facturas"));
        QCOMPARE(headers->asFloat(QStringLiteral("Numfra")), 40.0);
        QCOMPARE(headers->asFloat(QStringLiteral("IVA")), 21.0);
        QCOMPARE(editor->numberEdit()->text(), QStringLiteral("40"));
        QVERIFY(!editor->numberEdit()->isReadOnly());
        // The invoice's own print stays hidden while the invoice is new; existingInvoice checks it
        // is shown once the invoice exists.
        QVERIFY(!editor->button(QStringLiteral("bimprimir"))->isVisible());
        QVERIFY(editor->button(QStringLiteral("bdeclaracion"))->isEnabled());
        QVERIFY(editor->button(QStringLiteral("bcaracteristicas"))->isEnabled());
        // The editor opens with focus on the lines grid, not on a header field.
        QCOMPARE(QApplication::focusWidget(), editor->linesGrid());
        QCOMPARE(editor->amountText(QStringLiteral("Irpf")), QStringLiteral("15"));

        // Another series gives its own number and rate.
        editor->seriesBox()->setCurrentIndex(1);
        // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so
        // the signal is emitted by hand to run the editor's series change.
        Q_EMIT editor->seriesBox()->activated(1);
        QCOMPARE(headers->asString(QStringLiteral("SERIE")), QStringLiteral("B"));
        QCOMPARE(headers->asFloat(QStringLiteral("Numfra")), 5.0);
        // Series B has aiva "N", so its invoices take rate 0 instead of the company's 21.
        QCOMPARE(headers->asFloat(QStringLiteral("IVA")), 0.0);
        QVERIFY(editor->odontogram()->tooth(48));
        // 32 teeth, with tooth 48 among them.
        QCOMPARE(editor->odontogram()->teeth().size(), 32);
    }

    // Each row names a code box by its object-name prefix, the code typed, the single prompt
    // expected (empty for none), and the header field with the name the look-up must fill.
    void headerLookUps_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("nameField");
        QTest::addColumn<QString>("name");
        QTest::newRow("unknown clinic") << "vdentista" << "99" << " Clinica / Dentista no existe" << "Razonsoc" << "";
        QTest::newRow("clinic") << "vdentista" << "2" << "" << "Razonsoc" << "CLINICA SUR";
        QTest::newRow("empty patient") << "vpaciente" << "" << "Paciente no existe" << "Paciente" << "";
        QTest::newRow("unknown patient") << "vpaciente" << "99" << "Paciente no existe" << "Paciente" << "";
        QTest::newRow("patient") << "vpaciente" << "30" << "" << "Paciente" << "ANA GARCIA";
        QTest::newRow("unknown prescriber") << "vprescriptor" << "99" << "Prescriptor no existe" << "Nomdentista" << "";
        QTest::newRow("prescriber") << "vprescriptor" << "7" << "" << "Nomdentista" << "DRA. LUNA";
        QTest::newRow("unknown work type") << "vtipo" << "99" << " Tipo de trabajo - protesis no existe"
                                           << "Tipoprotesis" << "";
        QTest::newRow("work type") << "vtipo" << "3" << "" << "Tipoprotesis" << "CORONA";
    }
    void headerLookUps()
    {
        QFETCH(QString, box);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(QString, nameField);
        QFETCH(QString, name);
        std::unique_ptr<TableComponent> headers;
        auto editor = newEditor(headers);
        QVERIFY(editor);
        auto *codeBox = editor->findChild<CodeBox *>(box + QStringLiteral("Box"));
        QVERIFY(codeBox);
        type(codeBox->edit(), code);
        // Leaving toward Cancel must not validate, so no prompt appears even for an unknown or
        // empty code.
        leaveTo(editor->cancelButton());
        QCOMPARE(m_lab->prompts.prompts().size(), 0);

        // Typed again because the box is checked when focus moves on to another field.
        type(codeBox->edit(), code);
        leaveTo(editor->dateEdit());
        QCOMPARE(texts(m_lab->prompts), message.isEmpty() ? QStringList() : QStringList{message});
        // Focus stays in the code box exactly when a prompt was raised; a valid code lets it move
        // to the date.
        QCOMPARE(QApplication::focusWidget() == codeBox->edit(), !message.isEmpty());
        QCOMPARE(headers->asString(nameField), name);
        // A found patient also copies the birth date seeded in init (1970-03-04) into the header.
        if (box == QLatin1String("vpaciente") && message.isEmpty())
            QCOMPARE(headers->record().asDate(QStringLiteral("Fechanac")), QDate(1970, 3, 4));
    }

    // Number 0: refused on leaving the box and on entering the lines, and
    // nothing is stored.
    void numberZero()
    {
        std::unique_ptr<TableComponent> headers;
        auto editor = newEditor(headers);
        QVERIFY(editor);
        // Zero is refused twice with two different messages, one on leaving the box and one on
        // adding a line, and neither refusal stores the header nor moves the counter.
        type(editor->numberEdit(), QStringLiteral("0"));
        leaveTo(editor->dateEdit());
        QCOMPARE(texts(m_lab->prompts), QStringList{QStringLiteral("Factura no es válida")});
        QCOMPARE(QApplication::focusWidget(), editor->numberEdit());
        m_lab->prompts.clear();
        editor->addLine();
        QCOMPARE(texts(m_lab->prompts), QStringList{QStringLiteral("Factura no válida")});
        QCOMPARE(count(QStringLiteral("cabfra")), 0);
        QCOMPARE(counter(), 40.0);
    }

    // Two lines stored, then "Cancelar": header and lines stay, with the
    // number reserved when the header was stored before the first line.
    void cancelAfterTwoLines()
    {
        std::unique_ptr<TableComponent> headers;
        auto editor = newEditor(headers);
        QVERIFY(editor);
        // Both addLine calls use this hook, so each adds reference COR with quantity 3.
        acceptLines(QStringLiteral("cor"), QStringLiteral("3"));
        editor->addLine();
        // The first line stores the header under number 40 before the line, so the editor leaves
        // insert state: series hidden, number locked, counter at 41.
        QVERIFY(!editor->isNew());
        QVERIFY(!editor->seriesBox()->isVisible());
        QVERIFY(editor->numberEdit()->isReadOnly());
        QCOMPARE(counter(), 41.0);
        editor->addLine();
        QCOMPARE(editor->linesModel().rowCount(), 2);
        // 2 lines × 3 × 100 gives 600,00; the total 636,00 matches 600 plus 21 % (126) less 15 %
        // (90). Amounts use a comma decimal separator.
        QCOMPARE(editor->amountText(QStringLiteral("IMPORTE")), QStringLiteral("600,00"));
        QCOMPARE(editor->amountText(QStringLiteral("total")), QStringLiteral("636,00"));
        // Stock 10 less 3 for each of the two lines leaves 4.
        QCOMPARE(stock(QStringLiteral("COR")), 4.0);

        // Cancel asks nothing and removes nothing already stored: header, both lines and the
        // reserved counter stay.
        editor->cancelButton()->click();
        QCOMPARE(editor->result(), int(QDialog::Rejected));
        QCOMPARE(m_lab->prompts.prompts().size(), 0);
        QCOMPARE(invoice(40).asFloat(QStringLiteral("IMPORTE")), 600.0);
        QCOMPARE(invoice(40).asString(QStringLiteral("Tipofra")), QStringLiteral("D"));
        QCOMPARE(count(QStringLiteral("linfra")), 2);
        QCOMPARE(counter(), 41.0);
    }

    // The line editor: an unknown code keeps the focus; a known one brings
    // its description and first price; the description fills the long one;
    // a rate in no sum asks, "No" keeps the editor open.
    void lineEditor()
    {
        std::unique_ptr<TableComponent> headers;
        auto editor = newEditor(headers);
        QVERIFY(editor);
        // The invoice's rates leave the company's general rate out.
        headers->setValue(QStringLiteral("iva1"), 18.0);
        QStringList seen;
        bool refocused = false;
        bool stayed = false;
        QString name;
        double price = 0;
        QString longText;
        QString caption;
        qsizetype pickedByF2 = 0;
        ModalRunner::setHook([&](QDialog &d) {
            auto *line = qobject_cast<Tdlgfras1 *>(&d);
            if (!line || !showActive(d))
                return int(QDialog::Rejected);
            caption = d.windowTitle();
            // F2 anywhere in the window opens the article list.
            QTest::keyClick(line->quantityEdit(), Qt::Key_F2);
            pickedByF2 = m_picked.size();
            type(line->referenceEdit(), QStringLiteral("XX"));
            leaveTo(line->quantityEdit());
            refocused = QApplication::focusWidget() == line->referenceEdit();
            // Lower-case "cor" still finds article COR.
            type(line->referenceEdit(), QStringLiteral("cor"));
            leaveTo(line->nameEdit());
            name = line->nameEdit()->text();
            // The first price, Pvp1 100, is taken, not Pvp2 120.
            price = line->table().asFloat(QStringLiteral("PRECIO"));
            leaveTo(line->quantityEdit());
            longText = line->table().asString(QStringLiteral("DESCRIP"));
            type(line->quantityEdit(), QStringLiteral("2"));
            leaveTo(line->priceEdit());
            // First save answered No: the line editor must stay open and not accepted; the same
            // question is then asked again and answered Yes.
            m_lab->prompts.queueAnswer(Answer::No);
            line->okButton()->click();
            stayed = line->isVisible() && line->result() != QDialog::Accepted;
            m_lab->prompts.queueAnswer(Answer::Yes);
            line->okButton()->click();
            seen = texts(m_lab->prompts);
            return d.result();
        });
        editor->addLine();
        QCOMPARE(caption, QStringLiteral("Detalle facturas"));
        QCOMPARE(pickedByF2, 1);
        QVERIFY(refocused);
        QCOMPARE(name, QStringLiteral("CORONA METAL"));
        QCOMPARE(price, 100.0);
        QCOMPARE(longText, QStringLiteral("CORONA METAL"));
        QVERIFY(stayed);
        // Three prompts: the unknown reference, then the rate question twice with identical text
        // naming 21; the first question's default button is No.
        QCOMPARE(seen.size(), 3);
        QCOMPARE(seen.at(0), QStringLiteral("Referencia no válida"));
        QCOMPARE(seen.at(1), seen.at(2));
        QVERIFY(seen.at(1).contains(QStringLiteral("21")));
        QCOMPARE(m_lab->prompts.prompts().at(1).defaultButton, Answer::No);
        // Saved, in no sum.
        QCOMPARE(count(QStringLiteral("linfra")), 1);
        // A line whose rate fits no sum is stored but adds nothing to the amount, while stock
        // still drops by 2 (10 to 8).
        QCOMPARE(invoice(40).asFloat(QStringLiteral("IMPORTE")), 0.0);
        QCOMPARE(stock(QStringLiteral("COR")), 8.0);
    }

    // Deleting a line asks first and gives its stock back.
    void deleteLine()
    {
        std::unique_ptr<TableComponent> headers;
        auto editor = newEditor(headers);
        QVERIFY(editor);
        // Adds one line of 4, so stock goes from 10 to 6 before the delete.
        acceptLines(QStringLiteral("COR"), QStringLiteral("4"));
        editor->addLine();
        QCOMPARE(stock(QStringLiteral("COR")), 6.0);
        // A No to the confirmation leaves the line stored; the Yes that follows deletes it,
        // restores the stock to 10 and brings the shown amount back to 0,00.
        m_lab->prompts.queueAnswer(Answer::No);
        editor->deleteLine();
        QCOMPARE(count(QStringLiteral("linfra")), 1);
        m_lab->prompts.queueAnswer(Answer::Yes);
        editor->deleteLine();
        QCOMPARE(texts(m_lab->prompts).last(), QStringLiteral("¿Seguro que quiere borrar el registro?"));
        QCOMPARE(count(QStringLiteral("linfra")), 0);
        QCOMPARE(stock(QStringLiteral("COR")), 10.0);
        QCOMPARE(editor->amountText(QStringLiteral("IMPORTE")), QStringLiteral("0,00"));
    }

    // The feature and batch editor of the current line: its caption and the
    // material looked up on leaving the code.
    void featureRecords()
    {
        std::unique_ptr<TableComponent> headers;
        auto editor = newEditor(headers);
        QVERIFY(editor);
        // A stored line is needed first, since the records belong to the current line; the first
        // line gets nlinea 1.
        acceptLines(QStringLiteral("COR"), QStringLiteral("1"));
        editor->addLine();
        QString caption;
        ModalRunner::setHook([&](QDialog &d) {
            auto *records = qobject_cast<Tdlgfra2 *>(&d);
            if (!records || !showActive(d))
                return int(QDialog::Rejected);
            caption = d.windowTitle();
            // Code 8 is the seeded batch; leaving the box looks it up and fills its batch into the
            // record.
            type(records->codeBox()->edit(), QStringLiteral("8"));
            leaveTo(records->descriptionEdit());
            records->okButton()->click();
            return d.result();
        });
        editor->addBatch();
        QCOMPARE(caption, QStringLiteral("Facturas - Caracteristicas - Lotes  - Materiales protesis"));
        QCOMPARE(editor->batchesModel().rowCount(), 1);
        const Record record = stored(QStringLiteral("caracprote"), {QStringLiteral("Numfra")}, {40.0});
        QCOMPARE(record.asString(QStringLiteral("Lote")), QStringLiteral("L-77"));
        QCOMPARE(record.asFloat(QStringLiteral("nlinea")), 1.0);
    }

    // "Aceptar" on a new invoice stores it under its number; a number
    // already used is refused and the editor stays open on it.
    void acceptNew()
    {
        // Number 50 already exists in series A, so storing the new invoice under it must fail.
        insert(QStringLiteral("cabfra"), {{QStringLiteral("SERIE"), A}, {QStringLiteral("Numfra"), 50.0},
                                          {QStringLiteral("Tipofra"), QStringLiteral("D")}});
        std::unique_ptr<TableComponent> headers;
        auto editor = newEditor(headers);
        QVERIFY(editor);
        type(editor->numberEdit(), QStringLiteral("50"));
        leaveTo(editor->dateEdit());
        editor->okButton()->click();
        // The failed store raises one prompt, keeps the editor open with focus back on the number,
        // and leaves the counter at 40.
        QCOMPARE(texts(m_lab->prompts), QStringList{QStringLiteral("Error al grabar Factura")});
        QVERIFY(editor->isVisible());
        QCOMPARE(QApplication::focusWidget(), editor->numberEdit());
        QCOMPARE(counter(), 40.0);

        type(editor->numberEdit(), QStringLiteral("45"));
        leaveTo(editor->dateEdit());
        editor->okButton()->click();
        QCOMPARE(editor->result(), int(QDialog::Accepted));
        QCOMPARE(invoice(45).asString(QStringLiteral("Tipofra")), QStringLiteral("D"));
        // Storing under 45 moves the series counter to one past it, 46, though 40 was the default.
        QCOMPARE(counter(), 46.0);
    }

    // An existing invoice: no series, the number fixed, the invoice's print
    // shown; its discount typed changes the amounts shown and is saved.
    void existingInvoice()
    {
        // Header with amount 200 and rate 21, opened in edit state through editorOf.
        insert(QStringLiteral("cabfra"), {{QStringLiteral("SERIE"), A}, {QStringLiteral("Numfra"), 12.0},
                                          {QStringLiteral("Tipofra"), QStringLiteral("D")}, {QStringLiteral("IMPORTE"), 200.0},
                                          {QStringLiteral("IVA"), 21.0}, {QStringLiteral("iva1"), 21.0}});
        std::unique_ptr<TableComponent> headers;
        auto editor = editorOf(headers, 12);
        QVERIFY(editor);
        QVERIFY(!editor->seriesBox()->isVisible());
        QVERIFY(editor->numberEdit()->isReadOnly());
        QVERIFY(editor->button(QStringLiteral("bimprimir"))->isVisible());
        QVERIFY(editor->button(QStringLiteral("bimprimir"))->isEnabled());
        // 200 plus 21 % gives 242,00.
        QCOMPARE(editor->amountText(QStringLiteral("total")), QStringLiteral("242,00"));
        type(editor->discountEdit(), QStringLiteral("10"));
        leaveTo(editor->dateEdit());
        QCOMPARE(editor->amountText(QStringLiteral("idto")), QStringLiteral("20,00"));
        // A 10 % discount takes 20,00 off 200; 180 plus 21 % gives 217,80.
        QCOMPARE(editor->amountText(QStringLiteral("total")), QStringLiteral("217,80"));
        editor->okButton()->click();
        QCOMPARE(editor->result(), int(QDialog::Accepted));
        QCOMPARE(invoice(12).asFloat(QStringLiteral("DTO")), 10.0);
    }

    // An invoice registered under VERI*FACTU opens with what its record
    // covers read-only; a key typed there says why and changes nothing,
    // while the short note is still stored on "Aceptar".
    void registeredInvoiceIsReadOnly()
    {
        // The company's tax id is set through the dialect's quoting of the field name, and the
        // setting turned on before the invoice is issued.
        db().exec(QStringLiteral("UPDATE parametros SET %1 = 'B12345678'").arg(Dialect::quote(QStringLiteral("CIF"))));
        VerifactuSettings::setOn(db(), true);
        insert(QStringLiteral("cabfra"), {{QStringLiteral("SERIE"), A}, {QStringLiteral("Numfra"), 12.0},
                                          {QStringLiteral("Tipofra"), QStringLiteral("D")}, {QStringLiteral("Dentista"), 2.0},
                                          {QStringLiteral("FECHA"), QDate(2026, 12, 1)}, {QStringLiteral("IMPORTE"), 200.0},
                                          {QStringLiteral("IVA"), 21.0}, {QStringLiteral("iva1"), 21.0}});
        // The invoice must be registered by DirectInvoices::issue before the guard is installed
        // and the editor opened, so the editor sees it as registered.
        QVERIFY(DirectInvoices::issue(db(), A, 12));
        IssuedInvoiceGuard::install(module());
        std::unique_ptr<TableComponent> headers;
        auto editor = editorOf(headers, 12);
        QVERIFY(editor);
        QVERIFY(editor->isRegistered());
        QVERIFY(editor->numberEdit()->isReadOnly());
        QVERIFY(editor->dateEdit()->isReadOnly());
        QVERIFY(editor->clinicBox()->edit()->isReadOnly());
        QVERIFY(editor->discountEdit()->isReadOnly());

        editor->discountEdit()->setFocus(Qt::OtherFocusReason);
        // A key in a locked field raises the guard's message and changes nothing; the same holds
        // for the date edit's Up key, and DTO and FECHA keep their stored values.
        QTest::keyClick(editor->discountEdit(), Qt::Key_5);
        QCOMPARE(texts(m_lab->prompts), QStringList{IssuedInvoiceGuard::lockedMessage()});
        m_lab->prompts.clear();
        QTest::keyClick(editor->dateEdit(), Qt::Key_Up);
        QCOMPARE(texts(m_lab->prompts), QStringList{IssuedInvoiceGuard::lockedMessage()});
        QCOMPARE(headers->asFloat(QStringLiteral("DTO")), 0.0);
        QCOMPARE(headers->value(QStringLiteral("FECHA")).toDate(), QDate(2026, 12, 1));

        m_lab->prompts.clear();
        // The note field stays editable on a registered invoice and is saved with no prompt on
        // Aceptar.
        auto *note = editor->findChild<QLineEdit *>(QStringLiteral("vobserv"));
        QVERIFY(note && !note->isReadOnly());
        type(note, QStringLiteral("URGENTE"));
        leaveTo(editor->linesGrid());
        editor->okButton()->click();
        QCOMPARE(editor->result(), int(QDialog::Accepted));
        QCOMPARE(m_lab->prompts.prompts().size(), 0);
        // The comparison trims the stored note, so any padding added by storage does not matter;
        // the date checked after saving is the one stored at issue.
        QCOMPARE(invoice(12).asString(QStringLiteral("observ")).trimmed(), QStringLiteral("URGENTE"));
        QCOMPARE(invoice(12).value(QStringLiteral("FECHA")).toDate(), QDate(2026, 12, 1));
    }
};

QTEST_MAIN(TestDirectInvoiceWindows)
#include "tst_directinvoicewindows.moc"
