// The invoice series through their windows, on both engines: a new series
// stored through the editor, a duplicate letter refused with the editor left
// open, the clinic box's look-up and picker, the code locked on an existing
// series, the quick search by clinic name and the letter handed back to a
// picker.

#include "codebox.h"
#include "companysession.h"
#include "database.h"
#include "invoicingwindows.h"
#include "masterswindows.h"
#include "modalrunner.h"
#include "picker.h"
#include "scriptedpromptservice.h"
#include "selectionvalues.h"
#include "serieslists.h"
#include "shelltestlab.h"
#include "tablecomponent.h"
#include "tablemodel.h"
#include "tbrw2007.h"
#include "tdm1.h"
#include "tseriesfrasdlg.h"
#include "windowregistry.h"
#include "windowtesting.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <functional>

using namespace molvar;

namespace {

// "caption|text" of every prompt shown, in order.
// Types into a line edit as the user does: the focus, then the text.
// Moves the focus as the Tab key does, and lets the focus changes settle.
// Makes the row of `list` showing `text` in some column the current one.
bool focusRow(Tbrw2007 &list, const QString &text)
{
    for (int row = 0; row < list.model().rowCount(); ++row) {
        for (int column = 0; column < list.model().columnCount(); ++column) {
            if (list.model().data(list.model().index(row, column)).toString() == text) {
                list.grid()->setCurrentIndex(list.model().index(row, column));
                return true;
            }
        }
    }
    return false;
}

} // namespace

class TestSeriesWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("MOLVAR_WORK_DIR", m_work.path().toLocal8Bit());
        MastersWindows::registerAll();
        InvoicingWindows::registerAll();
    }
    void init()
    {
        m_lab = std::make_unique<ShellTestLab>(QList<QPair<QString, QString>>{
            {QStringLiteral("0001"), QStringLiteral("Laboratorio")}});
        m_lab->session->selectCompany(QStringLiteral("0001"));
        SelectionValues::instance().clearAll();
        addClinic(3, QStringLiteral("Clínica Sur"));
        addClinic(8, QStringLiteral("Clínica Norte"));
    }
    void cleanup()
    {
        Picker::setHook({});
        ModalRunner::setHook({});
        m_editor.reset();
        m_series.reset();
        m_lab.reset();
    }

    // "Añadir" opens the editor on the enabled, focused letter; what is
    // typed is stored in capitals, with the clinic looked up on leaving its
    // box and "Aplicar IVA" as "S".
    void newSeriesIsStoredThroughTheEditor()
    {
        std::unique_ptr<Tbrw2007> list(openList());
        QCOMPARE(list->windowTitle(), QStringLiteral("Series de facturas"));
        QStringList seen;
        ModalRunner::setHook([&](QDialog &d) {
            auto *editor = qobject_cast<Tseriesfrasdlg *>(&d);
            if (!editor)
                return int(QDialog::Rejected);
            showActive(d);
            seen << editor->windowTitle() << QString::number(editor->codeEdit()->isEnabled())
                 << QString::number(QApplication::focusWidget() == editor->codeEdit())
                 << QString::number(editor->templateButton()->isEnabled());
            type(editor->codeEdit(), QStringLiteral("b"));
            type(editor->numberEdit(), QStringLiteral("120"));
            type(editor->clinicBox()->edit(), QStringLiteral("3"));
            tabTo(editor->templateEdit());
            seen << editor->clinicNameEdit()->text();
            editor->vatBox()->setChecked(true);
            type(editor->descriptionEdit(), QStringLiteral("general"));
            editor->okButton()->click();
            return d.result();
        });
        list->addRecord();
        QCOMPARE(seen, (QStringList{QStringLiteral("Series-fras Dentistas"), QStringLiteral("1"), QStringLiteral("1"),
                                    QStringLiteral("0"), QStringLiteral("Clínica Sur")}));
        QCOMPARE(shown(m_lab->prompts), QStringList());
        QCOMPARE(stored(QStringLiteral("B")),
                 (QStringList{QStringLiteral("120"), QStringLiteral("3"), QStringLiteral("S"), QStringLiteral("GENERAL")}));
        QCOMPARE(list->model().rowCount(), 1);
        QVERIFY(focusRow(*list, QStringLiteral("Clínica Sur")));
        list->close();
    }

    // A letter already taken: "Serie existente", the editor stays open
    // with the focus on the letter; "Cancelar" then leaves the table as
    // it was.
    void duplicateLetterIsRefusedAndTheEditorStaysOpen()
    {
        addSeries(QStringLiteral("A"), 50, 0);
        std::unique_ptr<Tbrw2007> list(openList());
        QStringList seen;
        ModalRunner::setHook([&](QDialog &d) {
            auto *editor = qobject_cast<Tseriesfrasdlg *>(&d);
            if (!editor)
                return int(QDialog::Rejected);
            showActive(d);
            type(editor->codeEdit(), QStringLiteral("A"));
            type(editor->numberEdit(), QStringLiteral("7"));
            editor->okButton()->click();
            QCoreApplication::processEvents();
            seen << QString::number(editor->isVisible()) << QString::number(editor->codeEdit()->hasFocus());
            m_lab->prompts.queueAnswer(PromptService::Answer::Yes);
            editor->cancelButton()->click();
            return d.result();
        });
        list->addRecord();
        QCOMPARE(seen, (QStringList{QStringLiteral("1"), QStringLiteral("1")}));
        QCOMPARE(shown(m_lab->prompts), (QStringList{QStringLiteral("Aviso|Serie existente"),
                                                     QStringLiteral("Atención| ¿ Cancelar edición en curso ?")}));
        QCOMPARE(m_lab->prompts.prompts().first().icon, PromptService::Icon::Error);
        QCOMPARE(storedCount(), 1);
        QCOMPARE(stored(QStringLiteral("A")).first(), QStringLiteral("50"));
        list->close();
    }

    // Leaving the clinic box looks the code up: found, its name shows;
    // unknown, "Dentista no existe" and the focus stays in the box; 0 or
    // leaving for "Cancelar", nothing is looked up.
    void clinicIsLookedUpOnLeaving_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("toCancel");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("name");
        QTest::newRow("clinic") << QStringLiteral("8") << false << QStringList() << QStringLiteral("Clínica Norte");
        QTest::newRow("none") << QStringLiteral("0") << false << QStringList() << QString();
        QTest::newRow("unknown") << QStringLiteral("44") << false
                                 << QStringList{QStringLiteral("Error|Dentista no existe")} << QString();
        QTest::newRow("unknown, to Cancelar") << QStringLiteral("44") << true << QStringList() << QString();
    }
    void clinicIsLookedUpOnLeaving()
    {
        QFETCH(QString, code);
        QFETCH(bool, toCancel);
        QFETCH(QStringList, messages);
        QFETCH(QString, name);
        Tseriesfrasdlg *editor = openNew();
        showActive(*editor);
        type(editor->clinicBox()->edit(), code);
        tabTo(toCancel ? static_cast<QWidget *>(editor->cancelButton()) : editor->descriptionEdit());
        QCOMPARE(shown(m_lab->prompts), messages);
        QCOMPARE(editor->clinicNameEdit()->text(), name);
        QCOMPARE(QApplication::focusWidget() == editor->clinicBox()->edit(), !messages.isEmpty());
    }

    // F2 in the clinic box picks from the clinics' list: the code and the
    // name come back.
    void pickerFillsClinicCodeAndName()
    {
        Picker::setHook([](QWidget &window) {
            auto *list = qobject_cast<Tbrw2007 *>(&window);
            QVERIFY(list && list->isSelectionMode());
            list->show();
            QVERIFY(focusRow(*list, QStringLiteral("Clínica Norte")));
            QTest::keyClick(list->grid(), Qt::Key_Return);
        });
        Tseriesfrasdlg *editor = openNew();
        showActive(*editor);
        QCOMPARE(editor->clinicBox()->button()->text(), QStringLiteral("Buscar dentista"));
        editor->clinicBox()->edit()->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(editor->clinicBox()->edit(), Qt::Key_F2);
        QCoreApplication::processEvents();
        QCOMPARE(editor->clinicBox()->edit()->text(), QStringLiteral("8"));
        QCOMPARE(editor->clinicNameEdit()->text(), QStringLiteral("Clínica Norte"));
        QCOMPARE(editor->table().asFloat(QStringLiteral("Dentista")), 8.0);
        QCOMPARE(shown(m_lab->prompts), QStringList());
    }

    // "Modificar": the letter is disabled, the focus is on the number and
    // the clinic's name shows; the new number is stored.
    void existingSeriesKeepsItsLetter()
    {
        addSeries(QStringLiteral("A"), 50, 3);
        std::unique_ptr<Tbrw2007> list(openList());
        QStringList seen;
        ModalRunner::setHook([&](QDialog &d) {
            auto *editor = qobject_cast<Tseriesfrasdlg *>(&d);
            if (!editor)
                return int(QDialog::Rejected);
            showActive(d);
            seen << QString::number(editor->codeEdit()->isEnabled())
                 << QString::number(QApplication::focusWidget() == editor->numberEdit())
                 << editor->clinicNameEdit()->text();
            type(editor->numberEdit(), QStringLiteral("61"));
            editor->okButton()->click();
            return d.result();
        });
        QVERIFY(focusRow(*list, QStringLiteral("A")));
        list->modifyRecord();
        QCOMPARE(seen, (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("Clínica Sur")}));
        QCOMPARE(stored(QStringLiteral("A")).first(), QStringLiteral("61"));
        list->close();
    }

    // "Eliminar" asks the standard question; "No" keeps the series, "Sí"
    // deletes it and logs its letter, number and clinic name.
    void deletionAsksAndIsLogged()
    {
        addSeries(QStringLiteral("A"), 50, 3);
        std::unique_ptr<Tbrw2007> list(openList());
        QVERIFY(focusRow(*list, QStringLiteral("A")));
        m_lab->prompts.queueAnswer(PromptService::Answer::No);
        list->deleteRecord();
        QCOMPARE(storedCount(), 1);
        m_lab->prompts.queueAnswer(PromptService::Answer::Yes);
        list->deleteRecord();
        QCOMPARE(storedCount(), 0);
        const QString question = QStringLiteral("Atención|¿Seguro que quiere borrar el registro?");
        QCOMPARE(shown(m_lab->prompts), (QStringList{question, question}));
        TableComponent &log = m_lab->session->company()->component(QStringLiteral("log"));
        log.refresh();
        log.last();
        QCOMPARE(log.asString(QStringLiteral("Tabla")), QStringLiteral("seriesfras.DB"));
        QCOMPARE(log.asString(QStringLiteral("Comentario1")), QStringLiteral("A 50 Clínica Sur"));
        list->close();
    }

    // The quick search looks for every word in the clinic's name, in any
    // order, accents and case aside; the words are plain text.
    void quickSearchNeedsEveryWordOfTheClinicName_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("two words") << QStringLiteral("lopez ana") << QStringList{QStringLiteral("A")};
        QTest::newRow("two words, other order") << QStringLiteral("ANA López") << QStringList{QStringLiteral("A")};
        QTest::newRow("one word") << QStringLiteral("lopez") << QStringList{QStringLiteral("A"), QStringLiteral("B")};
        QTest::newRow("a word of none") << QStringLiteral("lopez sur") << QStringList();
        QTest::newRow("wildcards are text") << QStringLiteral("100%") << QStringList{QStringLiteral("C")};
    }
    void quickSearchNeedsEveryWordOfTheClinicName()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, codes);
        addClinic(20, QStringLiteral("Clínica López Ana"));
        addClinic(21, QStringLiteral("López Martín"));
        addClinic(22, QStringLiteral("Dental 100% Ana"));
        addSeries(QStringLiteral("A"), 1, 20);
        addSeries(QStringLiteral("B"), 1, 21);
        addSeries(QStringLiteral("C"), 1, 22);
        addSeries(QStringLiteral("D"), 1, 3);
        addSeries(QStringLiteral("E"), 1, 0);
        std::unique_ptr<Tbrw2007> list(openList());
        list->search(text);
        QCOMPARE(shown(m_lab->prompts), QStringList());
        QStringList found;
        for (int row = 0; row < list->model().rowCount(); ++row)
            found.append(list->model().data(list->model().index(row, 0)).toString());
        QCOMPARE(found, codes);
        list->close();
    }

    // Picked from another window, the list hands back the series' letter.
    void pickerHandsBackTheLetter()
    {
        addSeries(QStringLiteral("A"), 1, 0);
        addSeries(QStringLiteral("B"), 1, 8);
        Picker::setHook([](QWidget &window) {
            auto *list = qobject_cast<Tbrw2007 *>(&window);
            QVERIFY(list && list->isSelectionMode());
            list->show();
            QVERIFY(focusRow(*list, QStringLiteral("B")));
            QTest::keyClick(list->grid(), Qt::Key_Return);
        });
        QVERIFY(Picker::pick(*m_lab->session, SeriesLists::kind(), SelectionValues::Kind::InvoiceSeries));
        QCOMPARE(SelectionValues::instance().text(SelectionValues::Kind::InvoiceSeries), QStringLiteral("B"));
    }

private:
    Database &db() { return m_lab->session->company()->database(); }

    void insert(const QString &table, const QList<QPair<QString, QVariant>> &values)
    {
        TableComponent t(db(), table);
        t.open();
        t.append();
        for (const auto &v : values)
            t.setValue(v.first, v.second);
        t.post();
    }
    void addClinic(double code, const QString &name)
    {
        insert(QStringLiteral("dentistas"), {{QStringLiteral("Codigo"), code}, {QStringLiteral("Nombre"), name}});
    }
    void addSeries(const QString &code, double next, double clinic)
    {
        insert(QStringLiteral("seriesfras"), {{QStringLiteral("Codigo"), code}, {QStringLiteral("Numero"), next},
                                              {QStringLiteral("Dentista"), clinic}});
    }

    Tbrw2007 *openList()
    {
        QWidget *w = WindowRegistry::factory(SeriesLists::kind())(*m_lab->session, nullptr);
        auto *list = qobject_cast<Tbrw2007 *>(w);
        list->setAttribute(Qt::WA_DeleteOnClose, false);
        list->show();
        return list;
    }

    // The editor over a new series, as "Añadir" opens it.
    Tseriesfrasdlg *openNew()
    {
        m_series = m_lab->session->company()->openCursor(QStringLiteral("seriesfras"));
        m_series->append();
        m_editor = std::make_unique<Tseriesfrasdlg>(*m_lab->session, *m_series);
        return m_editor.get();
    }

    // `Numero`, `Dentista`, `aiva` and `Descripcion` of a stored series.
    QStringList stored(const QString &code)
    {
        TableComponent series(db(), QStringLiteral("seriesfras"));
        series.open();
        if (!series.findKey({code}))
            return {QStringLiteral("<none>")};
        return {series.asString(QStringLiteral("Numero")), series.asString(QStringLiteral("Dentista")),
                series.asString(QStringLiteral("aiva")), series.asString(QStringLiteral("Descripcion"))};
    }
    int storedCount() { return db().scalar(QStringLiteral("SELECT count(*) FROM seriesfras")).toInt(); }

    QTemporaryDir m_work;
    std::unique_ptr<ShellTestLab> m_lab;
    std::unique_ptr<TableComponent> m_series;
    std::unique_ptr<Tseriesfrasdlg> m_editor;
};

QTEST_MAIN(TestSeriesWindows)
#include "tst_serieswindows.moc"
