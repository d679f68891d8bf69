// The selection of closed notes for an invoice ("Seleccionar albaranes")
// as the user works it, on both engines: which notes it lists, the marks
// and their colours, the running "Importe", the result list and the total
// recomputed from the stored notes at "Aceptar".

#include "companysession.h"
#include "database.h"
#include "documentheaders.h"
#include "documentkind.h"
#include "documentparameters.h"
#include "masterswindows.h"
#include "notewindows.h"
#include "record.h"
#include "shelltestlab.h"
#include "tablecomponent.h"
#include "tablemodel.h"
#include "tdlgalbsel.h"
#include "tdm1.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "documenttestdata.h"

#include <memory>

using namespace molvar;

namespace {

const QString A = QStringLiteral("A");

} // namespace

class TestNoteSelection : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_work;
    std::unique_ptr<ShellTestLab> m_lab;

    Database &db() { return m_lab->session->company()->database(); }

    // A note of `clinic` with base 1 `base`, in state `mark`; returns its
    // number.
    double addNote(double clinic, double base, const QString &mark = QStringLiteral("S"), double invoice = 0)
    {
        TableComponent notes(db(), QStringLiteral("cabalb"));
        notes.open();
        const double proposed = DocumentHeaders::appendNew(notes, DocumentKind::note(), DocumentParameters::read(db()));
        notes.setValue(QStringLiteral("Cliente"), clinic);
        notes.setValue(QStringLiteral("Base1"), base);
        notes.setValue(QStringLiteral("Marca"), mark);
        notes.setValue(QStringLiteral("Factura"), invoice);
        if (invoice != 0)
            notes.setValue(QStringLiteral("Serief"), A);
        return DocumentHeaders::store(notes, DocumentKind::note(), proposed);
    }

    void setBase(double number, double base)
    {
        TableComponent notes(db(), QStringLiteral("cabalb"));
        notes.open();
        QVERIFY(notes.findKey({A, number}));
        notes.edit();
        notes.setValue(QStringLiteral("Base1"), base);
        notes.post();
    }

    std::unique_ptr<Tdlgalbsel> open(double clinic, double importe = 0)
    {
        auto window = std::make_unique<Tdlgalbsel>(*m_lab->session, clinic, importe);
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            return nullptr;
        return window;
    }

    // As the mouse does it: a click, then the double click.
    static void doubleClick(QTableView *grid, const QPoint &at)
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    }

    static void focus(Tdlgalbsel &w, int row) { w.grid()->setCurrentIndex(w.model().index(row, 0)); }

    static QList<double> listed(Tdlgalbsel &w)
    {
        QList<double> numbers;
        for (int row = 0; row < w.model().rowCount(); ++row)
            numbers.append(w.model().currentRecord(row).asFloat(QStringLiteral("Albaran")));
        return numbers;
    }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("MOLVAR_WORK_DIR", m_work.path().toLocal8Bit());
        MastersWindows::registerAll();
        NoteWindows::registerAll();
    }

    void init()
    {
        m_lab = std::make_unique<ShellTestLab>(QList<QPair<QString, QString>>{
            {QStringLiteral("0001"), QStringLiteral("Laboratorio")}});
        m_lab->session->selectCompany(QStringLiteral("0001"));
        testdata::setRates(db(), 21, 10, 4);
    }

    void cleanup() { m_lab.reset(); }

    // Only the clinic's closed notes without an invoice are listed; a
    // clinic without any gives an empty window whose "Aceptar" returns an
    // empty list.
    void listsTheClinicsClosedNotes()
    {
        const double closed = addNote(1, 100);
        addNote(1, 200, QStringLiteral("N"));
        addNote(1, 300, QStringLiteral("F"), 4);
        addNote(2, 400);
        const double closed2 = addNote(1, 50);
        std::unique_ptr<Tdlgalbsel> w = open(1);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Seleccionar albaranes"));
        QCOMPARE(listed(*w), (QList<double>{closed, closed2}));
        w->reject();

        std::unique_ptr<Tdlgalbsel> empty = open(3, 12.5);
        QVERIFY(empty);
        QCOMPARE(empty->model().rowCount(), 0);
        empty->select();
        QCOMPARE(empty->importe(), 12.5);
        empty->accept();
        QCOMPARE(empty->result(), QStringList());
        QCOMPARE(empty->importe(), 0.0);
    }

    // Marks with their colours and the running sum: two notes of 100 and
    // 50 make 150; marking one twice counts it once; "No seleccionar"
    // takes it off; "+" and "-" on the grid and the double click do the
    // same.
    void marksKeepTheRunningSum()
    {
        addNote(1, 100);
        addNote(1, 50);
        addNote(1, 25);
        std::unique_ptr<Tdlgalbsel> w = open(1);
        QVERIFY(w);
        QCOMPARE(w->importeEdit()->text(), QStringLiteral("0,00"));
        for (const QString &hint : {QStringLiteral("Seleccionar"), QStringLiteral("No seleccionar"),
                                    QStringLiteral("Seleccionar todos"), QStringLiteral("Anular selección")})
            QVERIFY2(w->button(hint), qPrintable(hint));

        focus(*w, 0);
        w->button(QStringLiteral("Seleccionar"))->click();
        w->button(QStringLiteral("Seleccionar"))->click();
        focus(*w, 1);
        QTest::keyClick(w->grid(), Qt::Key_Plus);
        QCOMPARE(w->importe(), 150.0);
        QCOMPARE(w->importeEdit()->text(), QStringLiteral("150,00"));
        QVERIFY(w->isMarked(0) && w->isMarked(1) && !w->isMarked(2));

        // The focused marked note in white on red, the others in navy on
        // the pale tooltip colour; unmarked notes in the grid's own.
        QCOMPARE(w->rowColours(1), (QPair<QColor, QColor>{QColor(Qt::white), QColor(Qt::red)}));
        QCOMPARE(w->rowColours(0), (QPair<QColor, QColor>{QColor(0, 0, 128), QColor(0xff, 0xff, 0xe1)}));
        QVERIFY(!w->rowColours(2).first.isValid());

        QTest::keyClick(w->grid(), Qt::Key_Minus);
        QCOMPARE(w->importe(), 100.0);
        QVERIFY(!w->isMarked(1));
        const QRect cell = w->grid()->visualRect(w->model().index(2, 0));
        doubleClick(w->grid(), cell.center());
        QCOMPARE(w->importe(), 125.0);
        doubleClick(w->grid(), cell.center());
        QCOMPARE(w->importe(), 100.0);
        focus(*w, 0);
        w->button(QStringLiteral("No seleccionar"))->click();
        QCOMPARE(w->importe(), 0.0);
        w->reject();
    }

    // "Seleccionar todos" starts from 0 whatever was marked or left in the
    // invoice; "Anular selección" goes back to 0; both return to the first
    // note. "Cancelar" keeps the running sum and builds no list.
    void selectAllAndNone()
    {
        addNote(1, 100);
        addNote(1, 50);
        addNote(1, 25);
        std::unique_ptr<Tdlgalbsel> w = open(1, 40);
        QVERIFY(w);
        QCOMPARE(w->importe(), 40.0);
        focus(*w, 1);
        w->select();
        QCOMPARE(w->importe(), 90.0);
        w->button(QStringLiteral("Seleccionar todos"))->click();
        QCOMPARE(w->importe(), 175.0);
        QCOMPARE(w->grid()->currentIndex().row(), 0);
        QVERIFY(w->isMarked(0) && w->isMarked(1) && w->isMarked(2));
        focus(*w, 2);
        w->button(QStringLiteral("Anular selección"))->click();
        QCOMPARE(w->importe(), 0.0);
        QCOMPARE(w->grid()->currentIndex().row(), 0);
        QVERIFY(!w->isMarked(0) && !w->isMarked(1) && !w->isMarked(2));
        w->selectAll();
        w->reject();
        QCOMPARE(w->result(), QStringList());
        QCOMPARE(w->importe(), 175.0);
    }

    // "Aceptar" returns the marked notes in the window's order and totals
    // exactly them as they are stored now: a base changed meanwhile counts
    // as stored, a note invoiced meanwhile is neither returned nor counted,
    // and what the invoice held before does not stay in.
    void acceptTotalsTheStoredNotes()
    {
        const double first = addNote(1, 100);
        const double second = addNote(1, 50);
        const double third = addNote(1, 25);
        std::unique_ptr<Tdlgalbsel> w = open(1, 999);
        QVERIFY(w);
        focus(*w, 2);
        w->select();
        focus(*w, 0);
        w->select();
        focus(*w, 1);
        w->select();
        QCOMPARE(w->importe(), 1174.0);

        setBase(first, 110);
        {
            TableComponent notes(db(), QStringLiteral("cabalb"));
            notes.open();
            QVERIFY(notes.findKey({A, second}));
            notes.edit();
            notes.setValue(QStringLiteral("Marca"), QStringLiteral("F"));
            notes.setValue(QStringLiteral("Factura"), 8.0);
            notes.setValue(QStringLiteral("Serief"), A);
            notes.post();
        }
        w->okButton()->click();
        QCOMPARE(w->result(), (QStringList{QStringLiteral("A%1").arg(first), QStringLiteral("A%1").arg(third)}));
        QCOMPARE(w->importe(), 135.0);
        QCOMPARE(w->result().first(), QStringLiteral("A1"));
    }
};

QTEST_MAIN(TestNoteSelection)
#include "tst_noteselection.moc"
