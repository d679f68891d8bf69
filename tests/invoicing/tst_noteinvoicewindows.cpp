// The invoice of delivery notes in its windows, offscreen on both engines:
// "Facturar albarán" from the note list and the note editor,
// "Facturar varios albaranes" with the selection of notes, and what the
// invoice editor refuses.

#include "companysession.h"
#include "database.h"
#include "deliverynotes.h"
#include "masterswindows.h"
#include "modalrunner.h"
#include "noteinvoicewindows.h"
#include "noteinvoicing.h"
#include "notewindows.h"
#include "picker.h"
#include "record.h"
#include "scriptedpromptservice.h"
#include "selectionvalues.h"
#include "shelltestlab.h"
#include "tablecomponent.h"
#include "tablemodel.h"
#include "tbrwalbaran.h"
#include "tdlgalb.h"
#include "tdlgalbsel.h"
#include "tdlgfactura.h"
#include "tdm1.h"
#include "windowregistry.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using namespace molvar;
using Answer = PromptService::Answer;

namespace {

const QString A = QStringLiteral("A");

// Joins each prompt shown so far as "caption|text", in the order shown, so that one comparison
// checks both the whole sequence of messages and their captions.
QStringList shown(const ScriptedPromptService &prompts)
{
    QStringList out;
    for (const ScriptedPromptService::Prompt &p : prompts.prompts())
        out.append(p.caption + QLatin1Char('|') + p.text);
    return out;
}

// Returns false when the window never becomes exposed, so callers wrap the call in QVERIFY before
// they interact with the window.
bool showActive(QWidget &window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowExposed(&window);
}

// setText alone does not emit editingFinished, so the signal is emitted by hand to run the
// dialog's handler for a typed value, such as the clinic-code check that reports "Cliente no
// válido".
void typeInto(QWidget *box, const QString &text)
{
    auto *edit = qobject_cast<QLineEdit *>(box);
    QVERIFY(edit);
    edit->setText(text);
    Q_EMIT edit->editingFinished();
}

} // namespace

// Each test gets a fresh lab and company from init(). Every modal dialog is routed through the
// ModalRunner hook, so the invoice editor and the note selection run the handlers held in
// m_onInvoice and m_onSelection instead of waiting for a user.
class TestNoteInvoiceWindows : public QObject
{
    Q_OBJECT

private:
    // Holds the work directory exported in initTestCase. It is a member so the directory lives for
    // the whole run.
    QTemporaryDir m_work;
    std::unique_ptr<ShellTestLab> m_lab;
    // What the invoice editor, and the selection it opens, do when they run.
    std::function<void(Tdlgfactura &)> m_onInvoice;
    std::function<void(Tdlgalbsel &)> m_onSelection;
    // Counts the modal runs of the invoice editor. Tests compare it with 0 to prove that a refusal
    // or a No answer stopped before the editor opened.
    int m_invoiceRuns = 0;

    // Dereferences the company that init() selects, so it is valid only between init() and
    // cleanup().
    Tdm1 &module() { return *m_lab->session->company(); }
    Database &db() { return module().database(); }
    CompanySession &session() { return *m_lab->session; }

    // Appends one row with the listed fields and posts it. Fields that are not listed are not set.
    void insert(const QString &table, const QList<QPair<QString, QVariant>> &values)
    {
        TableComponent t(db(), table);
        t.open();
        t.append();
        for (const auto &v : values)
            t.setValue(v.first, v.second);
        t.post();
    }

    // Keeps a single parameters row: it appends one when the table is empty, and otherwise edits
    // the row the component opened on.
    void setParameters(const QList<QPair<QString, QVariant>> &values)
    {
        TableComponent p(db(), QStringLiteral("parametros"));
        p.open();
        if (p.isEmpty())
            p.append();
        else
            p.edit();
        for (const auto &v : values)
            p.setValue(v.first, v.second);
        p.post();
    }

    // A note of the clinic in state `mark` with its first base.
    void storeNote(double number, double clinic, double base1, const QString &mark = QStringLiteral("S"))
    {
        // Fc gets today's date only for a note in state "S"; any other mark leaves it null.
        // Factura starts at 0, and invoicing later writes the invoice number there (checkInvoiced
        // expects 120).
        insert(QStringLiteral("cabalb"),
               {{QStringLiteral("Serie"), A}, {QStringLiteral("Albaran"), number},
                {QStringLiteral("Fecha"), QDate::currentDate()}, {QStringLiteral("Cliente"), clinic},
                {QStringLiteral("Nombre"), QStringLiteral("CLINICA %1").arg(clinic)},
                {QStringLiteral("Marca"), mark}, {QStringLiteral("Factura"), 0.0},
                {QStringLiteral("Base1"), base1}, {QStringLiteral("Iva1"), 21.0},
                {QStringLiteral("Fc"), mark == QLatin1String("S") ? QVariant(QDate::currentDate()) : QVariant()},
                {QStringLiteral("Nompaciente"), QStringLiteral("PACIENTE %1").arg(number)}});
    }

    // Edits the stored note in place. A missing note fails the test through QVERIFY before
    // anything is posted.
    void updateNote(double number, const QList<QPair<QString, QVariant>> &values)
    {
        TableComponent notes(db(), QStringLiteral("cabalb"));
        notes.open();
        QVERIFY(notes.findKey({A, number}));
        notes.edit();
        for (const auto &v : values)
            notes.setValue(v.first, v.second);
        notes.post();
    }

    // Returns an empty Record when the note is absent, so callers can test validity or compare
    // fields directly.
    Record note(double number)
    {
        TableComponent notes(db(), QStringLiteral("cabalb"));
        notes.open();
        return notes.findKey({A, number}) ? notes.record() : Record();
    }
    // Reads the invoice through the company's "fra" cursor rather than a raw table, and yields an
    // empty Record when the key is not found.
    Record invoice(const QString &series, double number)
    {
        auto view = module().openCursor(QStringLiteral("fra"));
        view->open();
        return view->findKey({series, number}) ? view->record() : Record();
    }
    // Yields -1 when the series row is missing, which keeps an absent series apart from a counter
    // at 0.
    double counter(const QString &series)
    {
        TableComponent s(db(), QStringLiteral("seriesfras"));
        s.open();
        return s.findKey({series}) ? s.asFloat(QStringLiteral("Numero")) : -1;
    }
    // Concatenates the table name into the SQL, so it is called here only with fixed table names.
    qint64 count(const QString &table)
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
    }

    // WA_DeleteOnClose is switched off because the unique_ptr owns the window. With deletion on
    // close, list->close() would free the window and the unique_ptr would delete it a second time.
    std::unique_ptr<Tbrwalbaran> openList()
    {
        auto list = std::make_unique<Tbrwalbaran>(session(), false);
        list->setAttribute(Qt::WA_DeleteOnClose, false);
        list->show();
        return list;
    }

    // Focuses the list's row of the note.
    void focusNote(Tbrwalbaran &list, double number)
    {
        // Scans the list's model row by row for the note's number. Making that row current is what
        // the list's invoice commands act on.
        for (int row = 0; row < list.model().rowCount(); ++row) {
            if (list.model().currentRecord(row).asFloat(QStringLiteral("Albaran")) == number) {
                list.grid()->setCurrentIndex(list.model().index(row, 0));
                return;
            }
        }
        QFAIL("note not listed");
    }

    // Returns null when the named control is missing or is not a QLineEdit.
    static QLineEdit *box(Tdlgfactura &dialog, const QString &name)
    {
        return qobject_cast<QLineEdit *>(dialog.control(name));
    }

    // Presses "&Aceptar" and closes the editor the way the user does.
    static void acceptAndClose(Tdlgfactura &dialog)
    {
        // After a successful "&Aceptar" the editor stays open with its cancel button relabelled
        // "Cerrar", so the second click is what closes it.
        dialog.acceptButton()->click();
        dialog.cancelButton()->click();
    }

    // The invoice of one note after "&Aceptar": stored, the note invoiced,
    // one pending collection, the counter raised.
    void checkInvoiced(double number)
    {
        // The numbers follow init() and storeNote(…, 200): series A's counter is 120, so the
        // invoice is A120 with IMPORTE 200 for clinic 1 and the counter moves to 121. Only one
        // invoice, and so one pending row, exists in the tests that call this.
        const Record stored = invoice(A, 120);
        QVERIFY(stored.isValid());
        QCOMPARE(stored.asFloat(QStringLiteral("IMPORTE")), 200.0);
        QCOMPARE(stored.asFloat(QStringLiteral("Dentista")), 1.0);
        QCOMPARE(note(number).asString(QStringLiteral("Marca")), QStringLiteral("F"));
        QCOMPARE(note(number).asFloat(QStringLiteral("Factura")), 120.0);
        QCOMPARE(count(QStringLiteral("pendiente")), 1);
        QCOMPARE(counter(A), 121.0);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Sets the work directory before any session is created, so the lab's files land in the
        // temporary directory. The window kinds are registered once for the whole run, which is
        // why commandsFollowTheRegistry registers the invoice editor again when it ends.
        qputenv("MOLVAR_WORK_DIR", m_work.path().toLocal8Bit());
        MastersWindows::registerAll();
        NoteWindows::registerAll();
        NoteInvoiceWindows::registerAll();
    }

    void init()
    {
        m_lab = std::make_unique<ShellTestLab>(QList<QPair<QString, QString>>{
            {QStringLiteral("0001"), QStringLiteral("Laboratorio")}});
        m_lab->session->selectCompany(QStringLiteral("0001"));
        // Clears stored choices so that a pick from an earlier test cannot fill a field in the
        // next one.
        SelectionValues::instance().clearAll();
        // By default every picker window closes at once without choosing. picksClinic installs its
        // own hook to make a choice.
        Picker::setHook([](QWidget &window) { window.close(); });
        m_invoiceRuns = 0;
        // By default both dialogs are rejected, so a test that makes no invoice needs no handler
        // of its own.
        m_onInvoice = [](Tdlgfactura &d) { d.reject(); };
        m_onSelection = [](Tdlgalbsel &d) { d.reject(); };
        // Stands in for the modal run and returns d.result(), as exec() would. The counter is
        // raised before the handler runs, so a run is counted even when the handler's checks fail.
        ModalRunner::setHook([this](QDialog &d) {
            if (auto *invoice = qobject_cast<Tdlgfactura *>(&d)) {
                ++m_invoiceRuns;
                m_onInvoice(*invoice);
            } else if (auto *selection = qobject_cast<Tdlgalbsel *>(&d)) {
                m_onSelection(*selection);
            } else {
                // Any other modal dialog is rejected, so no unexpected window can block the test.
                d.reject();
            }
            return d.result();
        });

        // Irpf is 0 here, so an invoice total is base plus 21 % VAT. For example, 200 gives 242,00
        // in listInvoicesOneNote.
        setParameters({{QStringLiteral("Ivan"), 21.0}, {QStringLiteral("Ivar"), 10.0},
                       {QStringLiteral("Ivas"), 4.0}, {QStringLiteral("Irpf"), 0.0},
                       {QStringLiteral("Seriea"), 1.0}});
        // Clinic 1 carries the Nif that the invoice editor copies. Clinic 2, marked "E", is the
        // one that triggers the exempt question in refusals.
        insert(QStringLiteral("dentistas"), {{QStringLiteral("Codigo"), 1.0},
                                             {QStringLiteral("Nombre"), QStringLiteral("CLINICA NORTE")},
                                             {QStringLiteral("Nif"), QStringLiteral("B12345678")},
                                             {QStringLiteral("Iva"), QStringLiteral("G")}});
        insert(QStringLiteral("dentistas"), {{QStringLiteral("Codigo"), 2.0},
                                             {QStringLiteral("Nombre"), QStringLiteral("CLINICA EXENTA")},
                                             {QStringLiteral("Iva"), QStringLiteral("E")}});
        // Series A starts at 120, which is the number every first invoice in these tests takes.
        insert(QStringLiteral("seriesfras"), {{QStringLiteral("Codigo"), A}, {QStringLiteral("Numero"), 120.0},
                                              {QStringLiteral("aiva"), QStringLiteral("S")},
                                              {QStringLiteral("Descripcion"), QStringLiteral("GENERAL")}});
    }

    void cleanup()
    {
        // Both hooks are cleared before the lab is destroyed, because their lambdas capture `this`
        // and the lab's prompts.
        Picker::setHook({});
        ModalRunner::setHook({});
        m_lab.reset();
    }

    // The commands are there only while the invoice editor is registered.
    void commandsFollowTheRegistry()
    {
        storeNote(1, 1, 200);
        {
            std::unique_ptr<Tbrwalbaran> list = openList();
            QVERIFY(list->button(QStringLiteral("Facturar albarán"))->isEnabled());
            QVERIFY(list->button(QStringLiteral("Facturar varios albaranes"))->isEnabled());
            list->close();
        }
        // Keeps the factory so that the kind can be registered again at the end. The registry is
        // shared by every later test in the run.
        const WindowRegistry::Factory factory = WindowRegistry::factory(QStringLiteral("Tdlgfactura"));
        WindowRegistry::unregisterKind(QStringLiteral("Tdlgfactura"));
        std::unique_ptr<Tbrwalbaran> list = openList();
        QVERIFY(!list->button(QStringLiteral("Facturar albarán"))->isEnabled());
        QVERIFY(!list->button(QStringLiteral("Facturar varios albaranes"))->isEnabled());
        list->close();
        // The note editor works on an "alb" cursor that is positioned on the note and already in
        // edit state before the editor is built.
        auto notes = module().openCursor(QStringLiteral("alb"));
        QVERIFY(notes->findKey({A, 1.0}));
        notes->edit();
        Tdlgalb editor(session(), *notes);
        QVERIFY(showActive(editor));
        // "bfra" is the editor's invoice command. Like the list's commands, it is disabled while
        // no invoice editor kind is registered.
        QVERIFY(!editor.button(QStringLiteral("bfra"))->isEnabled());
        editor.reject();
        WindowRegistry::registerKind(QStringLiteral("Tdlgfactura"), factory);
    }

    // "Facturar albarán" from the list on a closed note: the question, then
    // the invoice editor with the note alone (clinic fixed, its base, the
    // first series' number); "&Aceptar" stores the invoice; no message
    // follows. On an open note nothing happens, silently.
    void listInvoicesOneNote()
    {
        // Prescriber 7 and client 30 feed the editor's prescriber and patient fields. The note's
        // Paciente holds the client code as the text "30", which links it to NifPaciente and
        // Swift.
        insert(QStringLiteral("prescrip"), {{QStringLiteral("Codigo"), 7.0},
                                            {QStringLiteral("Nombre"), QStringLiteral("DRA. LUNA")},
                                            {QStringLiteral("Nif"), QStringLiteral("11111111H")},
                                            {QStringLiteral("Colegiado"), 2807.0}});
        insert(QStringLiteral("clientes"), {{QStringLiteral("Codigo"), 30.0},
                                            {QStringLiteral("Nombre"), QStringLiteral("ANA GARCIA")},
                                            {QStringLiteral("Nif"), QStringLiteral("22222222J")},
                                            {QStringLiteral("Swift"), QStringLiteral("HC-9")}});
        storeNote(1, 1, 200);
        updateNote(1, {{QStringLiteral("Prescriptor"), 7.0}, {QStringLiteral("Nombrepres"), QStringLiteral("DRA. LUNA")},
                       {QStringLiteral("Paciente"), QStringLiteral("30")}});
        storeNote(2, 1, 50, QStringLiteral("N"));
        std::unique_ptr<Tbrwalbaran> list = openList();

        // Note 2 is in state "N". The command on it shows no prompt and never runs the editor.
        focusNote(*list, 2);
        list->button(QStringLiteral("Facturar albarán"))->click();
        QCOMPARE(m_lab->prompts.prompts().size(), 0);
        QCOMPARE(m_invoiceRuns, 0);

        m_onInvoice = [this](Tdlgfactura &d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Facturas a clinicas"));
            QVERIFY(!d.severalNotes());
            // Notes are listed as series followed by number, so note 1 of series A is "A1".
            QCOMPARE(d.notes(), QStringList{QStringLiteral("A1")});
            QVERIFY(box(d, QStringLiteral("Dentista"))->isReadOnly());
            QVERIFY(!d.searchClinicButton()->isEnabled());
            QVERIFY(d.selectButton()->isHidden());
            QCOMPARE(box(d, QStringLiteral("Dentista"))->text(), QStringLiteral("1"));
            QCOMPARE(box(d, QStringLiteral("Razonsoc"))->text(), QStringLiteral("CLINICA 1"));
            QCOMPARE(box(d, QStringLiteral("Nif"))->text(), QStringLiteral("B12345678"));
            QCOMPARE(box(d, QStringLiteral("Nomdentista"))->text(), QStringLiteral("DRA. LUNA"));
            QCOMPARE(box(d, QStringLiteral("NifPrescriptor"))->text(), QStringLiteral("11111111H"));
            QCOMPARE(box(d, QStringLiteral("Colegiado"))->text(), QStringLiteral("2807"));
            QCOMPARE(box(d, QStringLiteral("Paciente"))->text(), QStringLiteral("PACIENTE 1"));
            QCOMPARE(box(d, QStringLiteral("NifPaciente"))->text(), QStringLiteral("22222222J"));
            QCOMPARE(box(d, QStringLiteral("Swift"))->text(), QStringLiteral("HC-9"));
            // Numfra shows series A's counter, 120. The amounts use a decimal comma: 200 plus 21 %
            // VAT (42) with no retention gives 242,00.
            QCOMPARE(box(d, QStringLiteral("Numfra"))->text(), QStringLiteral("120"));
            QCOMPARE(box(d, QStringLiteral("IMPORTE"))->text(), QStringLiteral("200,00"));
            QCOMPARE(box(d, QStringLiteral("total"))->text(), QStringLiteral("242,00"));
            QVERIFY(d.printButton()->isHidden());
            // After acceptance the dialog stays up: the invoiced flag is set, the accept button
            // hides and cancel becomes "Cerrar".
            d.acceptButton()->click();
            QVERIFY(d.invoiced());
            QVERIFY(d.acceptButton()->isHidden());
            QCOMPARE(d.cancelButton()->text(), QStringLiteral("Cerrar"));
            d.cancelButton()->click();
        };
        focusNote(*list, 1);
        // Yes answers the confirmation that precedes the editor, and it is the only prompt
        // expected.
        m_lab->prompts.queueAnswer(Answer::Yes);
        list->button(QStringLiteral("Facturar albarán"))->click();
        QCOMPARE(shown(m_lab->prompts), QStringList{QStringLiteral("Atención|") + DeliveryNotes::invoiceQuestion()});
        QCOMPARE(m_invoiceRuns, 1);
        checkInvoiced(1);
        // Invoicing from the list touches only the focused note, so the open note 2 keeps its "N".
        QCOMPARE(note(2).asString(QStringLiteral("Marca")), QStringLiteral("N"));
        list->close();
    }

    // "Facturar albarán" from the editor: on an open note its message and
    // nothing else; on a closed note the question, the invoice, the
    // message that it is invoiced, and the editor closes.
    void editorInvoicesOneNote()
    {
        // Note 1 is closed and note 2 is open, so the same command yields an invoice on one and
        // only a refusal message on the other.
        storeNote(1, 1, 200);
        storeNote(2, 1, 50, QStringLiteral("N"));
        auto notes = module().openCursor(QStringLiteral("alb"));

        QVERIFY(notes->findKey({A, 2.0}));
        notes->edit();
        {
            Tdlgalb editor(session(), *notes);
            QVERIFY(showActive(editor));
            QVERIFY(editor.button(QStringLiteral("bfra"))->isEnabled());
            editor.button(QStringLiteral("bfra"))->click();
            QCOMPARE(shown(m_lab->prompts),
                     QStringList{QStringLiteral("Atención|") + DeliveryNotes::invoiceRefusedMessage()});
            QCOMPARE(m_invoiceRuns, 0);
            QVERIFY(editor.isVisible());
            editor.reject();
        }
        // Cancels the cursor's edit before it moves to note 1, so that note 2 is left unchanged.
        notes->cancel();

        // Clears the prompts recorded so far, so the next comparison sees only the new ones.
        m_lab->prompts.clear();
        QVERIFY(notes->findKey({A, 1.0}));
        notes->edit();
        Tdlgalb editor(session(), *notes);
        QVERIFY(showActive(editor));
        m_onInvoice = &TestNoteInvoiceWindows::acceptAndClose;
        m_lab->prompts.queueAnswer(Answer::Yes);
        editor.button(QStringLiteral("bfra"))->click();
        QCOMPARE(shown(m_lab->prompts),
                 (QStringList{QStringLiteral("Atención|") + DeliveryNotes::invoiceQuestion(),
                              QStringLiteral("Atención|") + DeliveryNotes::invoicedMessage()}));
        // After the invoice is stored and the "invoiced" message is shown, the note editor closes
        // itself.
        QVERIFY(!editor.isVisible());
        checkInvoiced(1);
    }

    // The question answered No, or the invoice editor closed without
    // "&Aceptar": no invoice, no message; the editor closes all the same
    // once the invoice editor ran.
    void editorWithoutInvoice()
    {
        storeNote(1, 1, 200);
        auto notes = module().openCursor(QStringLiteral("alb"));
        QVERIFY(notes->findKey({A, 1.0}));
        notes->edit();
        Tdlgalb editor(session(), *notes);
        QVERIFY(showActive(editor));
        // With No, the question ends the command: the editor never runs and the note editor stays
        // open.
        m_lab->prompts.queueAnswer(Answer::No);
        editor.button(QStringLiteral("bfra"))->click();
        QCOMPARE(m_invoiceRuns, 0);
        QVERIFY(editor.isVisible());

        m_lab->prompts.clear();
        // With Yes but the default handler rejecting the invoice editor, no invoice is stored, yet
        // the note editor closes because the invoice editor ran.
        m_lab->prompts.queueAnswer(Answer::Yes);
        editor.button(QStringLiteral("bfra"))->click();
        QCOMPARE(m_invoiceRuns, 1);
        QCOMPARE(shown(m_lab->prompts), QStringList{QStringLiteral("Atención|") + DeliveryNotes::invoiceQuestion()});
        QVERIFY(!editor.isVisible());
        QCOMPARE(note(1).asString(QStringLiteral("Marca")), QStringLiteral("S"));
        QCOMPARE(count(QStringLiteral("cabfra")), 0);
    }

    // "Facturar varios albaranes": the clinic typed, "Seleccionar
    // Albaranes" with the clinic's closed notes, the marks summed into
    // IMPORTE, and "&Aceptar" stores one invoice of the chosen notes.
    void listInvoicesSeveralNotes()
    {
        // Notes 1–3 belong to clinic 1 and note 4 to clinic 2, so the selection for clinic 1 lists
        // three rows.
        storeNote(1, 1, 200);
        storeNote(2, 1, 50);
        storeNote(3, 1, 30);
        storeNote(4, 2, 70);
        std::unique_ptr<Tbrwalbaran> list = openList();
        focusNote(*list, 1);

        // Marks every listed note except note 2, one row at a time, then accepts the selection.
        m_onSelection = [](Tdlgalbsel &d) {
            QCOMPARE(d.model().rowCount(), 3);
            for (int row = 0; row < d.model().rowCount(); ++row) {
                if (d.model().currentRecord(row).asFloat(QStringLiteral("Albaran")) != 2.0) {
                    d.grid()->setCurrentIndex(d.model().index(row, 0));
                    d.select();
                }
            }
            d.done(QDialog::Accepted);
        };
        m_onInvoice = [this](Tdlgfactura &d) {
            QVERIFY(d.severalNotes());
            QVERIFY(!d.selectButton()->isHidden());
            QVERIFY(!box(d, QStringLiteral("Dentista"))->isReadOnly());
            // Code 99 has no clinic row, so the editor reports "Cliente no válido". Typing 1
            // afterwards fills the clinic's name.
            typeInto(box(d, QStringLiteral("Dentista")), QStringLiteral("99"));
            QCOMPARE(shown(m_lab->prompts), QStringList{QStringLiteral("Atención|Cliente no válido")});
            typeInto(box(d, QStringLiteral("Dentista")), QStringLiteral("1"));
            QCOMPARE(box(d, QStringLiteral("Razonsoc"))->text(), QStringLiteral("CLINICA NORTE"));
            d.selectButton()->click();
            QCOMPARE(d.notes(), (QStringList{QStringLiteral("A1"), QStringLiteral("A3")}));
            // IMPORTE is the sum of the chosen notes' bases: 200 + 30 = 230.
            QCOMPARE(d.importe(), 230.0);
            QCOMPARE(box(d, QStringLiteral("IMPORTE"))->text(), QStringLiteral("230,00"));
            typeInto(box(d, QStringLiteral("DTO")), QStringLiteral("10"));
            // The 10 % discount is shown as an amount: 10 % of 230 = 23,00.
            QCOMPARE(box(d, QStringLiteral("idto"))->text(), QStringLiteral("23,00"));
            acceptAndClose(d);
        };
        list->button(QStringLiteral("Facturar varios albaranes"))->click();
        QCOMPARE(m_invoiceRuns, 1);
        // Two notes give one invoice. It stores the undiscounted IMPORTE 230 and the discount
        // percentage 10 separately.
        QCOMPARE(count(QStringLiteral("cabfra")), 1);
        QCOMPARE(invoice(A, 120).asFloat(QStringLiteral("IMPORTE")), 230.0);
        QCOMPARE(invoice(A, 120).asFloat(QStringLiteral("DTO")), 10.0);
        QCOMPARE(note(1).asString(QStringLiteral("Marca")), QStringLiteral("F"));
        // Note 2, left out of the selection, and note 4, of another clinic, both stay closed.
        QCOMPARE(note(2).asString(QStringLiteral("Marca")), QStringLiteral("S"));
        QCOMPARE(note(3).asString(QStringLiteral("Marca")), QStringLiteral("F"));
        QCOMPARE(note(4).asString(QStringLiteral("Marca")), QStringLiteral("S"));
        QCOMPARE(counter(A), 121.0);
        list->close();
    }

    // F2 in the clinic code and "Buscar cliente" pick from the clinics'
    // list; the choice fills the code, the name and the identifier.
    void picksClinic()
    {
        QStringList picked;
        // Records which picker class opened, then stores a clinic choice of 1 as a user would
        // before the picker closes.
        Picker::setHook([&picked](QWidget &window) {
            picked.append(QString::fromLatin1(window.metaObject()->className()));
            SelectionValues::instance().choose(SelectionValues::Kind::Clinic, 1.0, QStringLiteral("CLINICA NORTE"));
            window.close();
        });
        Tdlgfactura dialog(session());
        // An empty note list leaves the clinic code editable, as for several notes.
        dialog.setNotes({});
        QVERIFY(showActive(dialog));
        QLineEdit *code = box(dialog, QStringLiteral("Dentista"));
        code->setFocus();
        // F2 in the code box opens the clinics' list, which is recorded as "molvar::Tbrwdentista".
        QTest::keyClick(code, Qt::Key_F2);
        QCOMPARE(picked, QStringList{QStringLiteral("molvar::Tbrwdentista")});
        QCOMPARE(code->text(), QStringLiteral("1"));
        QCOMPARE(box(dialog, QStringLiteral("Razonsoc"))->text(), QStringLiteral("CLINICA NORTE"));
        // The chosen clinic supplies only a code and a name; the Nif comes from clinic 1's stored
        // row.
        QCOMPARE(box(dialog, QStringLiteral("Nif"))->text(), QStringLiteral("B12345678"));
        QCOMPARE(dialog.clinic(), 1.0);
        dialog.searchClinicButton()->click();
        // The search button opens the same picker a second time, and no message is shown on either
        // pick.
        QCOMPARE(picked.size(), 2);
        QCOMPARE(m_lab->prompts.prompts().size(), 0);
        dialog.reject();
    }

    // What "&Aceptar" and "Seleccionar Albaranes" refuse, and the exempt
    // clinic's question answered No: the dialog stays open and nothing is
    // stored.
    void refusals()
    {
        // Note 1 belongs to clinic 2, which is marked "E", so accepting with series A asks the
        // exempt question.
        storeNote(1, 2, 200);
        Tdlgfactura dialog(session());
        dialog.setNotes({});
        QVERIFY(showActive(dialog));

        // Selecting notes before any clinic code is typed shows this message, with the spaces as
        // they stand.
        dialog.selectButton()->click();
        QCOMPARE(shown(m_lab->prompts), QStringList{QStringLiteral("Atención| Debe indicar una clinica ")});

        m_lab->prompts.clear();
        typeInto(box(dialog, QStringLiteral("Dentista")), QStringLiteral("2"));
        // Accepting with a clinic but no chosen notes shows the no-notes message and keeps the
        // dialog open.
        dialog.acceptButton()->click();
        QCOMPARE(shown(m_lab->prompts), QStringList{QStringLiteral("Atención|") + NoteInvoicing::noNotesMessage()});
        QVERIFY(dialog.isVisible());

        m_onSelection = [](Tdlgalbsel &d) {
            d.selectAll();
            d.done(QDialog::Accepted);
        };
        dialog.selectButton()->click();
        QCOMPARE(dialog.notes(), QStringList{QStringLiteral("A1")});
        m_lab->prompts.clear();
        // The exempt question defaults to No. Answering No stores nothing: there is no invoice, no
        // pending row, the counter stays at 120 and the note keeps "S".
        m_lab->prompts.queueAnswer(Answer::No);
        dialog.acceptButton()->click();
        QCOMPARE(m_lab->prompts.prompts().size(), 1);
        QCOMPARE(m_lab->prompts.last().caption, QStringLiteral("Atención"));
        QCOMPARE(m_lab->prompts.last().text, NoteInvoicing::exemptQuestion());
        QCOMPARE(m_lab->prompts.last().defaultButton, Answer::No);
        QVERIFY(dialog.isVisible());
        QVERIFY(!dialog.invoiced());
        QVERIFY(!dialog.acceptButton()->isHidden());
        QCOMPARE(note(1).asString(QStringLiteral("Marca")), QStringLiteral("S"));
        QCOMPARE(count(QStringLiteral("cabfra")), 0);
        QCOMPARE(count(QStringLiteral("pendiente")), 0);
        QCOMPARE(counter(A), 120.0);
        dialog.reject();
    }
};

QTEST_MAIN(TestNoteInvoiceWindows)
#include "tst_noteinvoicewindows.moc"
