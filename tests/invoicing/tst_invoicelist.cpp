// The invoice list and the invoice of notes window, offscreen on both
// engines: the commands by the invoice's kind, deleting, the search in
// either name, the notes, lines and features of an invoice of notes, its
// discount, and the invoice of several notes with its retention.

#include "companysession.h"
#include "database.h"
#include "invoicelists.h"
#include "invoiceregistry.h"
#include "invoices.h"
#include "invoicingwindows.h"
#include "masterswindows.h"
#include "modalrunner.h"
#include "noteinvoicing.h"
#include "notewindows.h"
#include "picker.h"
#include "record.h"
#include "scriptedpromptservice.h"
#include "selectionvalues.h"
#include "shelltestlab.h"
#include "tablecomponent.h"
#include "tablemodel.h"
#include "tbrw2007.h"
#include "tdlgalbsel.h"
#include "tdlgfactura.h"
#include "tdlgfraauto.h"
#include "tdlgrectifica.h"
#include "tdm1.h"
#include "verifactusettings.h"
#include "windowregistry.h"

#include <QFont>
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

// Drives the invoice list window and the windows it opens through Qt tests, each test building a
// fresh company session in init and tearing it down in cleanup. Modal dialogs never block: the
// ModalRunner hook records each dialog's class name in m_modalRuns, then hands the dialog to
// m_onModal, which rejects it unless a test has put its own script there. Prompts are answered
// from the lab's scripted prompt service and read back as "caption|text" strings. Helpers write
// notes and invoices straight into tables or through NoteInvoicing, and read invoices, pending
// collections and notes back to check what the list's commands stored.
const QString A = QStringLiteral("A");
// Caption and text of the delete question, joined by "|" in the same form that shown() produces,
// so it can be compared directly with a test's expected prompts.
const QString kDeleteQuestion = QStringLiteral("Atención|¿Seguro que quiere borrar el registro?");

// Flattens every prompt the scripted service recorded into "caption|text", in the order they
// appeared, so a whole dialogue can be checked with one QCOMPARE.
QStringList shown(const ScriptedPromptService &prompts)
{
    QStringList out;
    for (const ScriptedPromptService::Prompt &p : prompts.prompts())
        out.append(p.caption + QLatin1Char('|') + p.text);
    return out;
}

// Reads one numeric field from every row of a model, top to bottom; an empty model gives an empty
// list.
QList<double> numbers(const TableModel &model, const QString &field)
{
    QList<double> out;
    for (int row = 0; row < model.rowCount(); ++row)
        out.append(model.currentRecord(row).asFloat(field));
    return out;
}

// Sets a box's text the way typing and leaving it would; the QVERIFY aborts only this helper when
// the box is null, so the caller carries on.
void typeInto(QLineEdit *box, const QString &text)
{
    QVERIFY(box);
    box->setText(text);
    // setText alone does not emit editingFinished, and the windows recalculate on that signal, so
    // it is emitted by hand.
    Q_EMIT box->editingFinished();
}

} // namespace

class TestInvoiceList : public QObject
{
    Q_OBJECT

private:
    // Work directory handed to the program through MOLVAR_WORK_DIR; it lives as long as the test
    // object and so covers every test.
    QTemporaryDir m_work;
    std::unique_ptr<ShellTestLab> m_lab;
    // What a modal window does when it runs.
    std::function<void(QDialog &)> m_onModal;
    // Class names of the modal dialogs run since init, in the order they were entered; a dialog
    // opened from inside another dialog's script comes after it.
    QStringList m_modalRuns;

    Tdm1 &module() { return *m_lab->session->company(); }
    Database &db() { return module().database(); }
    CompanySession &session() { return *m_lab->session; }

    // Appends and posts one row to a table with the given field values; fields not listed keep
    // whatever defaults the table gives them.
    void insert(const QString &table, const QList<QPair<QString, QVariant>> &values)
    {
        TableComponent t(db(), table);
        t.open();
        t.append();
        for (const auto &v : values)
            t.setValue(v.first, v.second);
        t.post();
    }

    // A closed note of clinic 1 with one line and its feature record.
    void storeNote(double number, double base1)
    {
        // The note header: "S" under Marca and 0 under Factura. The deleting test expects "S" back
        // on a note once its invoice is deleted and "F" while the invoice is kept.
        insert(QStringLiteral("cabalb"),
               {{QStringLiteral("Serie"), A}, {QStringLiteral("Albaran"), number},
                {QStringLiteral("Fecha"), QDate::currentDate()}, {QStringLiteral("Cliente"), 1.0},
                {QStringLiteral("Marca"), QStringLiteral("S")}, {QStringLiteral("Factura"), 0.0},
                {QStringLiteral("Fc"), QDate::currentDate()}, {QStringLiteral("Base1"), base1},
                {QStringLiteral("Iva1"), 21.0},
                {QStringLiteral("Nompaciente"), QStringLiteral("PACIENTE %1").arg(number)}});
        // A single line whose price equals the note's base, so each note's amount is its base,
        // with a reference "COR<number>" that the invoice-of-notes test looks for.
        insert(QStringLiteral("linalb"), {{QStringLiteral("Serie"), A}, {QStringLiteral("Albaran"), number},
                                          {QStringLiteral("numlin"), 1.0}, {QStringLiteral("Ref"), QStringLiteral("COR%1").arg(number)},
                                          {QStringLiteral("Cantidad"), 1.0}, {QStringLiteral("Precio"), base1},
                                          {QStringLiteral("Iva"), 21.0}});
        insert(QStringLiteral("caracprote1"), {{QStringLiteral("Serie"), A}, {QStringLiteral("Numfra"), number},
                                               {QStringLiteral("nlinea"), 1.0},
                                               {QStringLiteral("Lote"), QStringLiteral("LOTE-%1").arg(number)}});
    }

    // An invoice of the notes; returns its number.
    double invoiceNotes(const QList<double> &notes)
    {
        // Every note is taken from series A and clinic 1, matching what storeNote writes.
        NoteInvoicing::Request r;
        r.series = A;
        r.date = QDate::currentDate();
        r.clinic = 1;
        for (double n : notes)
            r.notes.append({A, n});
        // The number comes from the invoicing result; the tests expect the first invoice issued to
        // be 120, the counter stored for series A in init.
        return NoteInvoicing::invoice(db(), r).number;
    }

    // Writes an invoice header directly, with no notes and no pending collection, for tests that
    // only need rows of a given kind or with given names in the list.
    void storeInvoice(double number, const QString &kind, const QString &prescriber = QString(),
                      const QString &patient = QString())
    {
        insert(QStringLiteral("cabfra"), {{QStringLiteral("SERIE"), A}, {QStringLiteral("Numfra"), number},
                                          {QStringLiteral("Tipofra"), kind}, {QStringLiteral("FECHA"), QDate::currentDate()},
                                          {QStringLiteral("Nomdentista"), prescriber}, {QStringLiteral("Paciente"), patient},
                                          {QStringLiteral("IMPORTE"), 100.0}});
    }

    // Looks an invoice up by the key (series A, number) through the module's "fra" cursor; an
    // invalid Record means none was found.
    Record invoice(double number)
    {
        auto view = module().openCursor(QStringLiteral("fra"));
        view->open();
        return view->findKey({A, number}) ? view->record() : Record();
    }
    // Scans the pending collections for the first row whose Factura equals the number, ignoring
    // the series; an invalid Record means none.
    Record pending(double number)
    {
        TableComponent p(db(), QStringLiteral("pendiente"));
        p.open();
        // The isEmpty check keeps the loop from reading an empty table.
        for (p.first(); !p.isEmpty() && !p.eof(); p.next()) {
            if (p.asFloat(QStringLiteral("Factura")) == number)
                return p.record();
        }
        return Record();
    }
    // Looks a note up by series A and number; an invalid Record when it is not there.
    Record note(double number)
    {
        TableComponent notes(db(), QStringLiteral("cabalb"));
        notes.open();
        return notes.findKey({A, number}) ? notes.record() : Record();
    }

    // Builds the invoice list from the factory registered for InvoiceLists::kind(); returns null
    // if no factory is registered or the window it builds is not a Tbrw2007.
    std::unique_ptr<Tbrw2007> openList()
    {
        const WindowRegistry::Factory factory = WindowRegistry::factory(InvoiceLists::kind());
        if (!factory)
            return nullptr;
        std::unique_ptr<Tbrw2007> list(qobject_cast<Tbrw2007 *>(factory(session(), nullptr)));
        if (!list)
            return nullptr;
        // Turning off delete-on-close leaves the window to the unique_ptr, so a test can call
        // close() and still read the window before it is destroyed.
        list->setAttribute(Qt::WA_DeleteOnClose, false);
        list->show();
        return list;
    }

    // Makes the row of the given invoice number current in the list's grid, so the commands that
    // follow act on it; false when no row holds that number.
    static bool focusInvoice(Tbrw2007 &list, double number)
    {
        for (int row = 0; row < list.model().rowCount(); ++row) {
            if (list.model().currentRecord(row).asFloat(QStringLiteral("Numfra")) == number) {
                list.grid()->setCurrentIndex(list.model().index(row, 0));
                return true;
            }
        }
        return false;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Set before any window is registered or opened, so everything the program reads from the
        // work directory points into the temporary one.
        qputenv("MOLVAR_WORK_DIR", m_work.path().toLocal8Bit());
        MastersWindows::registerAll();
        NoteWindows::registerAll();
        InvoicingWindows::registerAll();
    }

    // Runs before each test: a new lab with company "0001", cleared selections, no direct editor,
    // and hooks that keep every window and dialog from waiting for a user.
    void init()
    {
        m_lab = std::make_unique<ShellTestLab>(QList<QPair<QString, QString>>{
            {QStringLiteral("0001"), QStringLiteral("Laboratorio")}});
        m_lab->session->selectCompany(QStringLiteral("0001"));
        // Clears values remembered from earlier selections so one test's choices cannot reach the
        // next.
        SelectionValues::instance().clearAll();
        InvoiceLists::setDirectEditor({});
        // Any window opened through Picker is closed at once instead of waiting.
        Picker::setHook([](QWidget &window) { window.close(); });
        m_modalRuns.clear();
        // Default script for a modal dialog; tests that must work inside a dialog replace it after
        // init.
        m_onModal = [](QDialog &d) { d.reject(); };
        // The hook returns the dialog's result after the script ran, so the code that opened the
        // dialog sees the accept or reject the script chose.
        ModalRunner::setHook([this](QDialog &d) {
            m_modalRuns.append(QString::fromLatin1(d.metaObject()->className()));
            m_onModal(d);
            return d.result();
        });

        TableComponent p(db(), QStringLiteral("parametros"));
        p.open();
        // Appends the parameters row when the table is empty, otherwise edits the one already
        // there, so either way a single row carries these rates.
        p.isEmpty() ? p.append() : p.edit();
        // These values are what later tests expect back: the 15 retention and the 10 and 5.2 rates
        // on a new direct invoice, and 15 as the retention shown for several notes.
        for (const auto &[field, value] : {std::pair{"Ivan", 21.0}, std::pair{"Ivar", 10.0}, std::pair{"Ivas", 4.0},
                                           std::pair{"Re1", 5.2}, std::pair{"Irpf", 15.0}, std::pair{"Seriea", 1.0}})
            p.setValue(QString::fromLatin1(field), value);
        p.post();
        // Clinic 1, which storeNote and invoiceNotes use for every note.
        insert(QStringLiteral("dentistas"), {{QStringLiteral("Codigo"), 1.0},
                                             {QStringLiteral("Nombre"), QStringLiteral("CLINICA NORTE")},
                                             {QStringLiteral("Iva"), QStringLiteral("G")}});
        // Series A with the counter 120; the first invoice of notes in each test is expected to
        // get that number.
        insert(QStringLiteral("seriesfras"), {{QStringLiteral("Codigo"), A}, {QStringLiteral("Numero"), 120.0},
                                              {QStringLiteral("aiva"), QStringLiteral("S")},
                                              {QStringLiteral("Descripcion"), QStringLiteral("GENERAL")}});
    }

    // The hooks capture this test object, so they are cleared before the lab goes, leaving nothing
    // that could run later on a stale session.
    void cleanup()
    {
        InvoiceLists::setDirectEditor({});
        Picker::setHook({});
        ModalRunner::setHook({});
        m_lab.reset();
    }

    // "Añadir" waits for the direct invoice editor; printing waits for
    // its dialogs.
    void commands()
    {
        // One direct invoice ("D") so the list has a row to focus and the commands have something
        // to act on.
        storeInvoice(1, QStringLiteral("D"));
        {
            std::unique_ptr<Tbrw2007> list = openList();
            QVERIFY(list);
            QCOMPARE(list->windowTitle(), QStringLiteral("Facturas"));
            // No direct editor is set after init, so adding is expected to be off.
            QVERIFY(!list->button(QStringLiteral("Añadir"))->isEnabled());
            QVERIFY(list->button(QStringLiteral("Modificar"))->isEnabled());
            QVERIFY(list->button(QStringLiteral("Imprimir"))->isEnabled());
            QVERIFY(list->button(QStringLiteral("Imprimir declaración conformidad"))->isEnabled());
            QVERIFY(list->button(QStringLiteral("Facturar varios albaranes"))->isEnabled());
            // Neither the keypad's "+" nor "Modificar" on a direct invoice
            // opens anything.
            QVERIFY(focusInvoice(*list, 1));
            // With no editor set, neither adding nor changing the direct invoice may run a dialog
            // or leave the table out of browse state.
            list->addRecord();
            list->modifyRecord();
            QCOMPARE(m_modalRuns, QStringList());
            QCOMPARE(list->table().state(), TableComponent::State::Browse);
            list->close();
        }
        // Any editor at all is enough to turn "Añadir" on.
        InvoiceLists::setDirectEditor([](CompanySession &, TableComponent &, QWidget *) { return new QDialog; });
        std::unique_ptr<Tbrw2007> list = openList();
        QVERIFY(list->button(QStringLiteral("Añadir"))->isEnabled());
        list->close();
    }

    // Under VERI*FACTU the list annuls instead of deleting and offers
    // "Rectificar": a rectifying invoice by differences of the chosen one,
    // its amount typed the Spanish way; a bad amount is refused first.
    void rectifyingUnderVerifactu()
    {
        {
            // A tax identifier is stored before switching the setting on; the test then runs with
            // it in place.
            TableComponent p(db(), QStringLiteral("parametros"));
            p.open();
            p.edit();
            p.setValue(QStringLiteral("CIF"), QStringLiteral("B12345674"));
            p.post();
        }
        // With the setting on, the list offers "Anular" and "Rectificar" instead of deleting.
        VerifactuSettings::setOn(db(), true);
        storeNote(1, 100);
        const double number = invoiceNotes({1});
        std::unique_ptr<Tbrw2007> list = openList();
        QVERIFY(list->button(QStringLiteral("Anular")));
        QVERIFY(list->button(QStringLiteral("Rectificar"))->isEnabled());
        QVERIFY(focusInvoice(*list, number));
        QString issued;
        // The script first tries a word as the amount, which must be refused, then a valid one in
        // Spanish form, and records the number the dialog reports as issued.
        m_onModal = [&](QDialog &d) {
            auto *dialog = qobject_cast<Tdlgrectifica *>(&d);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Factura rectificativa"));
            // This click must bring up the "Importe no válido" error and leave the dialog open for
            // the second try.
            dialog->amountEdit()->setText(QStringLiteral("diez"));
            dialog->acceptButton()->click();
            dialog->amountEdit()->setText(QStringLiteral("-10,00"));
            dialog->acceptButton()->click();
            issued = dialog->issued();
        };
        list->button(QStringLiteral("Rectificar"))->click();
        // The rectifying invoice is issued as "R1": number 1 of series R, which the query below
        // checks.
        QCOMPARE(issued, QStringLiteral("R1"));
        const QStringList prompts = [this] {
            QStringList out;
            for (const auto &p : m_lab->prompts.prompts())
                out << p.caption + QLatin1Char('|') + p.text;
            return out;
        }();
        QCOMPARE(prompts, (QStringList{QStringLiteral("Error|Importe no válido"),
                                       QStringLiteral("Factura rectificativa|Emitida la factura rectificativa R1")}));
        // The rectifying invoice is stored with Tipofra "R" in series R, separate from the invoice
        // it rectifies.
        QCOMPARE(db().scalar(QStringLiteral("SELECT \"Tipofra\" FROM cabfra WHERE \"SERIE\" = 'R' AND \"Numfra\" = 1"))
                     .toString(),
                 QStringLiteral("R"));
        // -10.00 plus 21 % VAT is -12.10, so the pending amount is compared as -1210 in cents; the
        // rounding avoids comparing doubles exactly.
        QCOMPARE(qRound64(db().scalar(QStringLiteral("SELECT \"Pendiente\" FROM pendiente WHERE \"Serie\" = 'R'"))
                              .toDouble() * 100),
                 qint64(-1210));
        list->close();
    }

    // "Anular" keeps the invoice in the list, marked: "Sí" under
    // "Anulada", grey and struck through, read page by page and all in
    // memory alike; annulling it again is refused with the reason.
    void annulledInvoiceIsMarked()
    {
        {
            TableComponent p(db(), QStringLiteral("parametros"));
            p.open();
            p.edit();
            p.setValue(QStringLiteral("CIF"), QStringLiteral("B12345674"));
            p.post();
        }
        VerifactuSettings::setOn(db(), true);
        storeNote(1, 100);
        storeNote(2, 50);
        const double annulled = invoiceNotes({1});
        const double kept = invoiceNotes({2});
        std::unique_ptr<Tbrw2007> list = openList();
        const TableModel &model = list->model();
        // The mark column is found by its header text, so the check does not depend on where the
        // column sits.
        int markColumn = -1;
        for (int c = 0; c < model.columnCount(); ++c) {
            if (model.headerData(c, Qt::Horizontal).toString() == InvoiceLists::annulledColumn())
                markColumn = c;
        }
        QVERIFY(markColumn >= 0);
        const auto rowOf = [&model](double number) {
            for (int row = 0; row < model.rowCount(); ++row) {
                if (model.currentRecord(row).asFloat(QStringLiteral("Numfra")) == number)
                    return row;
            }
            return -1;
        };
        // Before annulling, the row shows nothing under the mark column.
        QCOMPARE(model.index(rowOf(annulled), markColumn).data().toString(), QString());

        QVERIFY(focusInvoice(*list, annulled));
        // The Yes answers the confirmation the list asks before annulling.
        m_lab->prompts.queueAnswer(Answer::Yes);
        list->button(QStringLiteral("Anular"))->click();
        QVERIFY(InvoiceRegistry::isAnnulled(db(), A, annulled));
        // Annulling keeps both rows in the list.
        QCOMPARE(list->model().rowCount(), 2);

        // Both model modes must show the same marks; rows are looked up again in each mode because
        // the row order may differ.
        for (const TableModel::Mode mode : {TableModel::Mode::Advanced, TableModel::Mode::Simple}) {
            QVERIFY(list->model().setMode(mode));
            const int row = rowOf(annulled);
            const int other = rowOf(kept);
            QVERIFY(row >= 0 && other >= 0);
            QCOMPARE(model.index(row, markColumn).data().toString(), QStringLiteral("Sí"));
            QCOMPARE(model.index(other, markColumn).data().toString(), QString());
            QVERIFY(model.index(row, 0).data(Qt::FontRole).value<QFont>().strikeOut());
            QVERIFY(model.index(row, 0).data(Qt::ForegroundRole).isValid());
            // An invoice that is not annulled has no font or colour of its own, so the view's
            // defaults apply.
            QVERIFY(!model.index(other, 0).data(Qt::FontRole).isValid());
            QVERIFY(!model.index(other, 0).data(Qt::ForegroundRole).isValid());
        }

        // Back to the mode the rest of the test was written for.
        QVERIFY(list->model().setMode(TableModel::Mode::Advanced));

        // Again: refused, the reason told, nothing chained.
        const qint64 records = InvoiceRegistry::chain(db()).size();
        m_lab->prompts.clear();
        QVERIFY(focusInvoice(*list, annulled));
        list->button(QStringLiteral("Anular"))->click();
        // The only prompt is the warning with the registry's reason; no confirmation question
        // comes first.
        QCOMPARE(shown(m_lab->prompts), QStringList{QStringLiteral("Aviso|") + InvoiceRegistry::annulledMessage()});
        QCOMPARE(InvoiceRegistry::chain(db()).size(), records);
        list->close();
    }

    // The editor follows the kind: a direct invoice in the direct editor
    // (in edit state), any other in Tdlgfraauto. "Añadir" gives the direct
    // editor a new invoice of series "A" after its last one, with the
    // company's rates.
    void editorsFollowTheKind()
    {
        // A direct invoice 40 and a "B" invoice 57 in series A; 57 is the highest of series A.
        storeInvoice(40, QStringLiteral("D"));
        storeInvoice(57, QStringLiteral("B"));
        // Series B's 900 is higher but in another series, so the new number is still taken from
        // series A.
        insert(QStringLiteral("cabfra"), {{QStringLiteral("SERIE"), QStringLiteral("B")}, {QStringLiteral("Numfra"), 900.0},
                                          {QStringLiteral("Tipofra"), QStringLiteral("D")}});
        QList<Record> handed;
        QList<TableComponent::State> states;
        // The fake editor records the record and state of the table it is handed, and returns a
        // plain QDialog that the modal hook rejects.
        InvoiceLists::setDirectEditor([&](CompanySession &, TableComponent &invoices, QWidget *) {
            handed.append(invoices.record());
            states.append(invoices.state());
            return new QDialog;
        });
        std::unique_ptr<Tbrw2007> list = openList();
        QVERIFY(focusInvoice(*list, 40));
        list->modifyRecord();
        QVERIFY(focusInvoice(*list, 57));
        list->modifyRecord();
        // The direct invoice ran the editor's plain QDialog and the "B" invoice ran Tdlgfraauto,
        // each once.
        QCOMPARE(m_modalRuns, (QStringList{QStringLiteral("QDialog"), QStringLiteral("molvar::Tdlgfraauto")}));
        // Adding runs the direct editor with a new record, after the two modifies.
        list->addRecord();
        QCOMPARE(states, (QList<TableComponent::State>{TableComponent::State::Edit, TableComponent::State::Insert}));
        QCOMPARE(handed.at(0).asFloat(QStringLiteral("Numfra")), 40.0);
        const Record added = handed.at(1);
        QCOMPARE(added.asString(QStringLiteral("SERIE")), A);
        // 57 is the last invoice of series A, so the new one is 58.
        QCOMPARE(added.asFloat(QStringLiteral("Numfra")), 58.0);
        QCOMPARE(added.asString(QStringLiteral("Tipofra")), QStringLiteral("D"));
        QCOMPARE(added.asDate(QStringLiteral("FECHA")), QDate::currentDate());
        // 15, 10 and 5.2 are the values init stores as Irpf, Ivar and Re1.
        QCOMPARE(added.asFloat(QStringLiteral("Irpf")), 15.0);
        QCOMPARE(added.asFloat(QStringLiteral("iva2")), 10.0);
        QCOMPARE(added.asFloat(QStringLiteral("re1")), 5.2);
        // Nothing was stored by the list itself.
        QVERIFY(!invoice(58).isValid());
        list->close();
    }

    // "Eliminar": the question, then the kind decides; an invoice with
    // money collected stays and the user is told why.
    void deleting_data()
    {
        // Each row gives the invoice's kind, whether money counts as collected, the answer to the
        // question, the prompts expected and whether the invoice must remain.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("collected");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("prompts");
        QTest::addColumn<bool>("kept");
        const QStringList question{kDeleteQuestion};
        // An invoice of notes, answered yes: it is deleted along with its pending collection, and
        // its note returns to "S".
        QTest::newRow("notes") << A << false << true << question << false;
        QTest::newRow("answered no") << A << false << false << question << true;
        // Answered yes, but an invoice of kind "B" is not deleted.
        QTest::newRow("other kind") << QStringLiteral("B") << false << true << question << true;
        // Answered yes, but the collection check refuses and a warning follows the question.
        QTest::newRow("collected")
            << A << true << true
            << QStringList{kDeleteQuestion, QStringLiteral("Aviso|La factura tiene cobros registrados")} << true;
    }
    void deleting()
    {
        QFETCH(QString, kind);
        QFETCH(bool, collected);
        QFETCH(bool, answer);
        QFETCH(bool, kept);
        storeNote(1, 100);
        const double number = invoiceNotes({1});
        // Every invoice in the table is changed to the row's kind; only the one just issued is
        // there.
        if (kind != A)
            db().exec(QStringLiteral("UPDATE cabfra SET \"Tipofra\" = ?"), {kind});
        // Writing 1 as the pending amount is what this test uses to stand for money collected, as
        // the warning it expects shows.
        if (collected)
            db().exec(QStringLiteral("UPDATE pendiente SET \"Pendiente\" = 1"));
        std::unique_ptr<Tbrw2007> list = openList();
        QVERIFY(focusInvoice(*list, number));
        // One answer is queued for the delete question; the collected row's warning needs none.
        m_lab->prompts.queueAnswer(answer ? Answer::Yes : Answer::No);
        list->button(QStringLiteral("Eliminar"))->click();
        QTEST(shown(m_lab->prompts), "prompts");
        QCOMPARE(invoice(number).isValid(), kept);
        QCOMPARE(pending(number).isValid(), kept);
        // A kept invoice leaves its note marked "F"; a deleted one puts it back to "S".
        QCOMPARE(note(1).asString(QStringLiteral("Marca")), kept ? QStringLiteral("F") : QStringLiteral("S"));
        // The list's own rows follow the deletion as well.
        QCOMPARE(list->model().rowCount(), kept ? 1 : 0);
        list->close();
    }

    // The search keeps the invoices whose prescriber name holds every word,
    // or whose patient name does; the words are plain text.
    void search_data()
    {
        // Each row holds the typed search text and the invoice numbers expected to remain, in list
        // order.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<double>>("found");
        // Invoice 1 has both words in its prescriber name, invoice 2 has both in its patient name;
        // invoice 3 has one in each name and is left out.
        QTest::newRow("two words in either name") << QStringLiteral("ana lopez") << QList<double>{1, 2};
        // "LÓPEZ" matches "LÓPEZ" and "LOPEZ" alike, in either name, so invoices 1, 2 and 3 are
        // all found.
        QTest::newRow("accents and case") << QStringLiteral("LÓPEZ") << QList<double>{1, 2, 3};
        // The quote is matched as a character: only invoice 4 holds "O'BRIEN", while invoice 5's
        // "OXBRIEN" is not found.
        QTest::newRow("a quote") << QStringLiteral("o'brien") << QList<double>{4};
        // If "%" were a wildcard, "500" in invoice 5 would also match; only 4 must be found.
        QTest::newRow("a per cent sign") << QStringLiteral("50%") << QList<double>{4};
        // If "_" stood for any one character, "AXB" in invoice 5 would also match.
        QTest::newRow("an underscore") << QStringLiteral("a_b") << QList<double>{4};
    }
    void search()
    {
        QFETCH(QString, text);
        storeInvoice(1, A, QStringLiteral("ANA LÓPEZ GARCÍA"), QStringLiteral("PEDRO RUIZ"));
        storeInvoice(2, A, QStringLiteral("DR. PÉREZ"), QStringLiteral("LOPEZ MARTIN, ANA"));
        // One word in each name: neither name holds both.
        storeInvoice(3, A, QStringLiteral("ANA TORRES"), QStringLiteral("JUAN LOPEZ"));
        storeInvoice(4, A, QStringLiteral("O'BRIEN 50% A_B"));
        storeInvoice(5, A, QStringLiteral("OXBRIEN 500 AXB"));
        std::unique_ptr<Tbrw2007> list = openList();
        // The box is filled and the search run directly, so the test does not depend on how typing
        // starts a search.
        list->searchBox()->setText(text);
        list->search(text);
        QTEST(numbers(list->model(), QStringLiteral("Numfra")), "found");
        // Clearing brings back all five invoices.
        list->clearSearch();
        QCOMPARE(list->model().rowCount(), 5);
        list->close();
    }

    // Tdlgfraauto shows the invoice's own notes, the lines of the note
    // focused and the features of its line; its discount is stored with the
    // pending collection, or refused once money has been collected.
    void invoiceOfNotes_data()
    {
        // Each row states whether money was collected, the prompts expected, and the discount and
        // total expected on the stored invoice and on its pending collection.
        QTest::addColumn<bool>("collected");
        QTest::addColumn<QStringList>("prompts");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("total");
        // 300 - 30 = 270; VAT 56.70; retention 40.50
        QTest::newRow("stored") << false << QStringList() << 10.0 << 286.2;
        // With money collected the discount is refused and the invoice stays at 318: 300 + 63 VAT
        // - 45 retention.
        QTest::newRow("collected")
            << true
            << QStringList{QStringLiteral("Aviso|La factura tiene cobros registrados"),
                           QStringLiteral("Atención|¿ Cancelar edición ?")}
            << 0.0 << 318.0;
    }
    void invoiceOfNotes()
    {
        QFETCH(bool, collected);
        storeNote(1, 100);
        storeNote(2, 200);
        storeNote(3, 50);
        const double number = invoiceNotes({1, 2});
        const double other = invoiceNotes({3});
        // A collection of 5 against the invoice of notes 1 and 2 is what makes this row refuse the
        // discount.
        if (collected)
            insert(QStringLiteral("cobros"), {{QStringLiteral("Clave"), 1.0}, {QStringLiteral("Serie"), A},
                                              {QStringLiteral("Factura"), number}, {QStringLiteral("Importe"), 5.0}});
        std::unique_ptr<Tbrw2007> list = openList();
        QVERIFY(focusInvoice(*list, number));

        // Set inside the dialog script, from whether OK closed the dialog as accepted.
        bool accepted = true;
        m_onModal = [&](QDialog &dialog) {
            auto *d = qobject_cast<Tdlgfraauto *>(&dialog);
            QVERIFY(d);
            QCOMPARE(d->windowTitle(), QStringLiteral("Facturas clinicas (Albaranes)"));
            // The first invoice of series A is shown as 120 and cannot be changed.
            QCOMPARE(d->box(QStringLiteral("Numfra"))->text(), QStringLiteral("120"));
            QVERIFY(d->box(QStringLiteral("Numfra"))->isReadOnly());
            QVERIFY(d->printButton()->isEnabled());
            QCOMPARE(numbers(d->notesModel(), QStringLiteral("Albaran")), (QList<double>{1, 2}));
            QCOMPARE(d->linesModel().currentRecord(0).asString(QStringLiteral("Ref")), QStringLiteral("COR1"));
            QCOMPARE(d->featuresModel().currentRecord(0).asString(QStringLiteral("Lote")), QStringLiteral("LOTE-1"));
            // Focusing the second note must reload the lines and features for note 2.
            d->notesGrid()->setCurrentIndex(d->notesModel().index(1, 0));
            QCOMPARE(d->linesModel().rowCount(), 1);
            QCOMPARE(d->linesModel().currentRecord(0).asString(QStringLiteral("Ref")), QStringLiteral("COR2"));
            QCOMPARE(d->featuresModel().currentRecord(0).asString(QStringLiteral("Lote")), QStringLiteral("LOTE-2"));

            // 300 base + 21 % VAT (63) - 15 % retention (45) = 318,00, shown with a decimal comma.
            QCOMPARE(d->box(QStringLiteral("total"))->text(), QStringLiteral("318,00"));
            // typeInto emits editingFinished, which is what recalculates the discount amount and
            // the total.
            typeInto(d->box(QStringLiteral("DTO")), QStringLiteral("10"));
            QCOMPARE(d->box(QStringLiteral("idto"))->text(), QStringLiteral("30,00"));
            QCOMPARE(d->box(QStringLiteral("total"))->text(), QStringLiteral("286,20"));
            d->okButton()->click();
            // When collections exist, OK leaves the dialog open and rejected, after the warning.
            accepted = d->result() == QDialog::Accepted;
            // The dialog is then closed with Cancel, and the Yes answers its "Cancelar edición"
            // question.
            if (!accepted) {
                m_lab->prompts.queueAnswer(Answer::Yes);
                d->cancelButton()->click();
            }
        };
        // Modify on an invoice of notes runs Tdlgfraauto, whose script is above.
        list->modifyRecord();
        QCOMPARE(m_modalRuns, QStringList{QStringLiteral("molvar::Tdlgfraauto")});
        QCOMPARE(accepted, !collected);
        QTEST(shown(m_lab->prompts), "prompts");
        const Record stored = invoice(number);
        QTEST(stored.asFloat(QStringLiteral("DTO")), "discount");
        QTEST(stored.asFloat(QStringLiteral("total")), "total");
        // The pending collection carries the same total as the invoice, both as its total and as
        // what remains pending.
        QTEST(pending(number).asFloat(QStringLiteral("Total")), "total");
        QTEST(pending(number).asFloat(QStringLiteral("Pendiente")), "total");
        // The other invoice is left alone.
        QCOMPARE(pending(other).asFloat(QStringLiteral("Total")), invoice(other).asFloat(QStringLiteral("total")));
        QCOMPARE(list->table().state(), TableComponent::State::Browse);
        list->close();
    }

    // "Facturar varios albaranes" opens the invoice of several notes; the
    // retention typed there is the stored invoice's.
    void severalNotesWithTheirRetention()
    {
        // Two open notes, 100 and 200, for the several-notes dialog to pick; the direct invoice
        // only gives the list a row to focus.
        storeNote(1, 100);
        storeNote(2, 200);
        storeInvoice(1, QStringLiteral("D"));
        std::unique_ptr<Tbrw2007> list = openList();
        QVERIFY(focusInvoice(*list, 1));
        // Two dialogs run: Tdlgalbsel, where every note is selected and accepted, and Tdlgfactura,
        // which sets up the clinic, retention and invoice.
        m_onModal = [](QDialog &dialog) {
            // Tdlgalbsel is reached from the select button inside Tdlgfactura, so this branch runs
            // while the other script is still going.
            if (auto *selection = qobject_cast<Tdlgalbsel *>(&dialog)) {
                selection->selectAll();
                selection->done(QDialog::Accepted);
                return;
            }
            auto *d = qobject_cast<Tdlgfactura *>(&dialog);
            QVERIFY(d);
            QVERIFY(d->severalNotes());
            // Typing clinic 1 and leaving the box chooses the clinic whose notes the select button
            // lists.
            auto *code = qobject_cast<QLineEdit *>(d->control(QStringLiteral("Dentista")));
            typeInto(code, QStringLiteral("1"));
            d->selectButton()->click();
            auto *retention = qobject_cast<QLineEdit *>(d->control(QStringLiteral("Irpf")));
            QVERIFY(!retention->isReadOnly());
            // The retention starts at 15, the value init stored.
            QCOMPARE(retention->text(), QStringLiteral("15"));
            QVERIFY(qobject_cast<QLineEdit *>(d->control(QStringLiteral("iirpf")))->isReadOnly());
            // 7 % of the 300 base gives 21,00 retention, the amount shown next to it.
            typeInto(retention, QStringLiteral("7"));
            QCOMPARE(qobject_cast<QLineEdit *>(d->control(QStringLiteral("iirpf")))->text(), QStringLiteral("21,00"));
            d->acceptButton()->click();
            QVERIFY(d->invoiced());
            d->cancelButton()->click();
        };
        // The button runs Tdlgfactura, which runs Tdlgalbsel, as the order of modal runs shows.
        list->button(QStringLiteral("Facturar varios albaranes"))->click();
        QCOMPARE(m_modalRuns, (QStringList{QStringLiteral("molvar::Tdlgfactura"), QStringLiteral("molvar::Tdlgalbsel")}));
        // The new invoice is 120, the first number of series A.
        const Record stored = invoice(120);
        QCOMPARE(stored.asFloat(QStringLiteral("Irpf")), 7.0);
        // 300 + 63 - 21
        QCOMPARE(stored.asFloat(QStringLiteral("total")), 342.0);
        QCOMPARE(pending(120).asFloat(QStringLiteral("Pendiente")), 342.0);
        list->close();
    }
};

// Builds the test application and runs every private slot of TestInvoiceList.
QTEST_MAIN(TestInvoiceList)
#include "tst_invoicelist.moc"
