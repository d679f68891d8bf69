// The predefined reports from the reports tree, offscreen on both engines:
// a list through its range dialog (whole names as bounds, nothing and no
// message for an empty range), the invoices report with the series chosen
// (each bound on its own) and its totals, "Seleccione al menos una serie",
// "No hay información" with the wait window closed, empty dates as the
// widest range, and a catalogued report filed under the tree opening on a
// double click.

#include "../app/shell/shelltestlab.h"
#include "../tools/tablefixture.h"
#include "database.h"
#include "documentreportdialog.h"
#include "modalrunner.h"
#include "pdftext.h"
#include "picker.h"
#include "reportcatalog.h"
#include "reportlauncher.h"
#include "reportpreview.h"
#include "reportswindows.h"
#include "selectionvalues.h"
#include "tbrwreport.h"
#include "tablemodel.h"
#include "tablecomponent.h"
#include "tbrwrepor.h"
#include "shippedreports.h"
#include "tdesdehasta.h"
#include "tdlginformes.h"
#include "tdm1.h"
#include "tdm2.h"
#include "waitwindow.h"
#include "workspace.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTableWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

using namespace molvar;

class TestReportWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once for the whole test object, before any `init()`. It points MOLVAR_WORK_DIR at
    // `m_work` and registers the report windows a single time, not once per test.
    void initTestCase()
    {
        // `m_work` is a member, so the directory stays alive for as long as every test that reads
        // this variable.
        qputenv("MOLVAR_WORK_DIR", m_work.path().toLocal8Bit());
        ReportsWindows::registerAll();
    }
    void init()
    {
        // Each test starts from a fresh lab holding one company, "0001", and that company is
        // selected before anything reads `company()`.
        m_lab = std::make_unique<ShellTestLab>(QList<QPair<QString, QString>>{
            {QStringLiteral("0001"), QStringLiteral("Laboratorio")}});
        m_lab->session->selectCompany(QStringLiteral("0001"));
        // The shipped report files are put into the company's report folder, so the tree's nodes
        // have files to open.
        ShippedReports::install(m_lab->session->workspace().folder().reportFolder());
        m_previews.clear();
        // Previews are never shown. Each one is exported to "vista<N>.pdf", where N is the number
        // of previews already taken, so no file overwrites an earlier one. All pages' text lines
        // are then flattened into one entry of `m_previews`, and tests count and read these
        // entries.
        ReportLauncher::setPreviewHook([this](ReportPreview &preview) {
            const QString path = m_pdfDir.filePath(QStringLiteral("vista%1.pdf").arg(m_previews.size()));
            QVERIFY(preview.exportPdf(path));
            QString error;
            QStringList lines;
            for (const QStringList &page : pdfPages(path, &error))
                lines += page;
            QVERIFY2(error.isEmpty(), qPrintable(error));
            m_previews.append(lines);
        });
    }
    // The hooks are cleared before the lab goes, because the installed lambdas capture `this`, and
    // the dialog hook captures a `work` reference that dies with each `openFromTree` call.
    void cleanup()
    {
        ReportLauncher::setPreviewHook({});
        ModalRunner::setHook({});
        Picker::setHook({});
        m_lab.reset();
    }

    void listThroughTheRangeDialog();
    void invoicesBySeries();
    void noSeriesRunsNothing();
    void noDataClosesTheWaitWindow();
    void catalogueReportOpensFromTheTree();
    void folderListHandsTheFileBack();
    void catalogueWindowRebuildsAndDeletes();

private:
    // This is valid only between `init()` and `cleanup()`, while `m_lab` exists and a company is
    // selected.
    Database &company() { return m_lab->session->company()->database(); }
    // Each prompt becomes "caption|text", in the order shown. Tests compare the whole list, so an
    // empty list means no message was shown at all.
    QStringList shown() const
    {
        QStringList texts;
        for (const ScriptedPromptService::Prompt &p : m_lab->prompts.prompts())
            texts.append(p.caption + QLatin1Char('|') + p.text);
        return texts;
    }
    // Runs the report node of that title in the tree, with `work` taking
    // the user's place in the dialog it opens.
    void openFromTree(const QString &title, const std::function<void(QDialog &)> &work)
    {
        // A new reports tree is built for each run, from the current session.
        Tdlginformes tree(*m_lab->session);
        QTreeWidgetItem *found = nullptr;
        // If two nodes share the title, the last one in iteration order is the one used.
        for (QTreeWidgetItemIterator it(tree.tree()); *it; ++it) {
            if ((*it)->text(0) == title)
                found = *it;
        }
        QVERIFY2(found, qPrintable(title));
        const auto node = Tdlginformes::nodeOf(found);
        QVERIFY(node);
        // `work` stands in for the user inside the modal dialog, and Accepted is returned as the
        // dialog's result. The lambda captures `work` by reference, so it is valid only during
        // this call.
        ModalRunner::setHook([&](QDialog &dialog) {
            work(dialog);
            return int(QDialog::Accepted);
        });
        // The checks after each call rely on the report having run by the time `open` returns.
        tree.open(*node);
    }

    QTemporaryDir m_work;
    QTemporaryDir m_pdfDir;
    std::unique_ptr<ShellTestLab> m_lab;
    QList<QStringList> m_previews;
};

void TestReportWindows::listThroughTheRangeDialog()
{
    // The last name alphabetically is longer than the 35 characters a box
    // of the old dialog held.
    const QString longName = QStringLiteral("ZAMORA FERNANDEZ DE LA TORRE Y SANCHEZ M");
    // The codes run 1 to 3 while the names are out of that order, so numeric and alphabetical
    // order give different bounds.
    insertRow(company(), QStringLiteral("clientes"), {{QStringLiteral("Codigo"), 1.0}, {QStringLiteral("Nombre"), longName}});
    insertRow(company(), QStringLiteral("clientes"), {{QStringLiteral("Codigo"), 2.0}, {QStringLiteral("Nombre"), QStringLiteral("ANA")}});
    insertRow(company(), QStringLiteral("clientes"), {{QStringLiteral("Codigo"), 3.0}, {QStringLiteral("Nombre"), QStringLiteral("LUIS")}});

    openFromTree(QStringLiteral("Clientes-Pacientes"), [&](QDialog &dialog) {
        auto *range = qobject_cast<Tdesdehasta *>(&dialog);
        QVERIFY(range);
        QCOMPARE(range->windowTitle(), QStringLiteral("Clientes-Pacientes"));
        // The dialog opens in alphabetical order, with the first and last names as bounds, and the
        // 40-character name is kept whole.
        QCOMPARE(range->orderBox()->currentText(), QStringLiteral("Alfabetico"));
        QCOMPARE(range->fromName()->text(), QStringLiteral("ANA"));
        QCOMPARE(range->toName()->text(), longName);
        // Switching to numeric refills the bounds from the codes 1 to 3. The name box then shows
        // code 1's name, the long one.
        range->orderBox()->setCurrentIndex(Tdesdehasta::Numeric);
        QCOMPARE(range->fromCode()->text(), QStringLiteral("1"));
        QCOMPARE(range->toCode()->text(), QStringLiteral("3"));
        QCOMPARE(range->fromName()->text(), longName);
        // Switching back to alphabetical before printing should give the full ANA to long-name
        // range, so the preview must hold all three clients.
        range->orderBox()->setCurrentIndex(Tdesdehasta::Alphabetical);
        range->printButton()->click();
    });
    QCOMPARE(m_previews.size(), 1);
    const QStringList &lines = m_previews.first();
    // Gives the index of the first preview line containing `name`, or -1 when none does. The first
    // check therefore also proves that ANA was printed.
    const auto row = [&](const QString &name) {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines.at(i).contains(name))
                return i;
        }
        return qsizetype(-1);
    };
    QVERIFY2(row(QStringLiteral("ANA")) >= 0 && row(QStringLiteral("ANA")) < row(QStringLiteral("LUIS"))
                 && row(QStringLiteral("LUIS")) < row(longName),
             qPrintable(lines.join(QLatin1Char('\n'))));

    // "Desde" after "Hasta": nothing previewed, nothing said.
    openFromTree(QStringLiteral("Clientes-Pacientes"), [&](QDialog &dialog) {
        // From "M" to "B" is a reversed name range.
        auto *range = qobject_cast<Tdesdehasta *>(&dialog);
        range->fromName()->setText(QStringLiteral("M"));
        range->toName()->setText(QStringLiteral("B"));
        range->printButton()->click();
    });
    // The preview count is still 1 from the first run, there are no prompts, and no wait window is
    // left open.
    QCOMPARE(m_previews.size(), 1);
    QCOMPARE(shown(), QStringList());
    QCOMPARE(WaitWindow::openCount(), 0);
}

void TestReportWindows::invoicesBySeries()
{
    // Three series exist, but the dialog preselects only one.
    for (const QString &series : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")})
        insertRow(company(), QStringLiteral("seriesfras"), {{QStringLiteral("Codigo"), series}});
    // Clinics 7 and 9 are the only ones on file, so the dialog's clinic bounds default to 7 and 9.
    for (const double clinic : {7.0, 9.0})
        insertRow(company(), QStringLiteral("dentistas"),
                  {{QStringLiteral("Codigo"), clinic}, {QStringLiteral("Nombre"), QStringLiteral("Clínica %1").arg(clinic)}});
    // `arg` on a double gives "Clínica 7" for 7.0, and that text appears after "Clinica 7" in the
    // group heading.
    const auto invoice = [&](const QString &series, double number, double clinic, const QDate &date, double amount,
                             double discount, double vat, double retention, const QString &patient) {
        insertRow(company(), QStringLiteral("cabfra"),
                  {{QStringLiteral("SERIE"), series}, {QStringLiteral("Numfra"), number}, {QStringLiteral("Dentista"), clinic},
                   {QStringLiteral("FECHA"), date}, {QStringLiteral("IMPORTE"), amount}, {QStringLiteral("DTO"), discount},
                   {QStringLiteral("IVA"), vat}, {QStringLiteral("Irpf"), retention}, {QStringLiteral("Paciente"), patient},
                   {QStringLiteral("Razonsoc"), QStringLiteral("Clínica %1").arg(clinic)}});
    };
    invoice(QStringLiteral("A"), 1, 7, QDate(2024, 3, 1), 100, 2.5, 21, 15, QStringLiteral("Ana"));
    invoice(QStringLiteral("B"), 2, 7, QDate(2024, 3, 2), 1000, 0, 21, 0, QStringLiteral("Luis"));
    // Invoice 3 is in series C, which is never selected, so it must never be printed.
    invoice(QStringLiteral("C"), 3, 7, QDate(2024, 3, 3), 50, 0, 21, 0, QStringLiteral("Otra serie"));
    invoice(QStringLiteral("A"), 4, 9, QDate(2024, 3, 4), 200, 10, 10, 0, QStringLiteral("Eva"));
    // The 1995 invoice falls outside the 2024 dates of the first run, but inside the second run,
    // whose dates are empty.
    invoice(QStringLiteral("A"), 5, 9, QDate(1995, 12, 31), 70, 0, 21, 0, QStringLiteral("Antigua"));

    // Each run adds list item 1 to the one preselected series. The output then shows series A and
    // B, so C stays out.
    const auto run = [&](const QString &from, const QString &to) {
        openFromTree(QStringLiteral("Facturas-Clientes"), [&](QDialog &dialog) {
            auto *d = qobject_cast<DocumentReportDialog *>(&dialog);
            QVERIFY(d);
            QCOMPARE(d->objectName(), QStringLiteral("Tdlgfactcli"));
            QCOMPARE(d->fromClinic()->text(), QStringLiteral("7"));
            QCOMPARE(d->toClinic()->text(), QStringLiteral("9"));
            // The "from" date starts empty.
            QCOMPARE(d->fromDate()->text(), QString());
            QCOMPARE(d->seriesList()->selectedItems().size(), 1);
            d->seriesList()->item(1)->setSelected(true);
            d->fromDate()->setText(from);
            d->toDate()->setText(to);
            d->printButton()->click();
        });
    };
    run(QStringLiteral("01/01/2024"), QStringLiteral("31/12/2024"));
    QCOMPARE(m_previews.size(), 1);
    const QStringList lines = m_previews.last();
    // The slice starts at the first group heading, dropping the page header lines above it.
    const QStringList body = lines.mid(lines.indexOf(QStringLiteral("Clinica 7 Clínica 7")));
    // The first row reads as follows: 100 with 2,50% discount gives 2,50 off and a base of 97,50,
    // 21% VAT is 20,48, 15% retention is 14,62, and 97,50 + 20,48 − 14,62 = 103,36. The clinic 7
    // total adds rows 1 and 2, for example 103,36 + 1.210,00 = 1.313,36.
    QCOMPARE(body, (QStringList{
                       QStringLiteral("Clinica 7 Clínica 7"),
                       QStringLiteral("1 01/03/2024 A Ana 100,00 2,50 2,50 97,50 21,00 20,48 15,00 14,62 103,36"),
                       QStringLiteral("2 02/03/2024 B Luis 1.000,00 0,00 0,00 1.000,00 21,00 210,00 0,00 0,00 1.210,00"),
                       QStringLiteral("Total Clinica 1.100,00 1.097,50 230,48 14,62 1.313,36"),
                       QStringLiteral("Clinica 9 Clínica 9"),
                       QStringLiteral("4 04/03/2024 A Eva 200,00 10,00 20,00 180,00 10,00 18,00 0,00 0,00 198,00"),
                       QStringLiteral("Total Clinica 200,00 180,00 18,00 0,00 198,00"),
                       QStringLiteral("Totales... 1.300,00 1.277,50 248,48 14,62 1.511,36"),
                       QStringLiteral("Página 1 de 1"),
                   }));

    // Both dates empty: every date, the 1995 invoice too.
    run(QString(), QString());
    // The 1995 invoice adds 70 with 14,70 VAT, so 1.300 + 70 = 1.370,00, 248,48 + 14,70 = 263,18,
    // and 1.511,36 + 84,70 = 1.596,06.
    QCOMPARE(m_previews.size(), 2);
    QVERIFY2(m_previews.last().contains(QStringLiteral("Totales... 1.370,00 1.347,50 263,18 14,62 1.596,06")),
             qPrintable(m_previews.last().join(QLatin1Char('\n'))));
    QCOMPARE(shown(), QStringList());
    QCOMPARE(WaitWindow::openCount(), 0);
}

void TestReportWindows::noSeriesRunsNothing()
{
    insertRow(company(), QStringLiteral("seriesfras"), {{QStringLiteral("Codigo"), QStringLiteral("A")}});
    insertRow(company(), QStringLiteral("cabfra"), {{QStringLiteral("SERIE"), QStringLiteral("A")}, {QStringLiteral("Numfra"), 1.0},
                                                   {QStringLiteral("FECHA"), QDate(2024, 1, 1)}});
    openFromTree(QStringLiteral("Facturas-Clientes"), [&](QDialog &dialog) {
        auto *d = qobject_cast<DocumentReportDialog *>(&dialog);
        // With no series selected, the only outcome is the warning: no preview and no wait window.
        d->seriesList()->clearSelection();
        d->printButton()->click();
    });
    QCOMPARE(shown(), QStringList{QStringLiteral("Aviso|Seleccione al menos una serie")});
    QCOMPARE(m_previews.size(), 0);
    QCOMPARE(WaitWindow::openCount(), 0);
}

void TestReportWindows::noDataClosesTheWaitWindow()
{
    // Clinic 7 is the only clinic on file and there are no delivery notes at all, so any range
    // finds nothing.
    insertRow(company(), QStringLiteral("dentistas"), {{QStringLiteral("Codigo"), 7.0}, {QStringLiteral("Nombre"), QStringLiteral("Clínica")}});
    openFromTree(QStringLiteral("Albaranes pendientes"), [&](QDialog &dialog) {
        auto *d = qobject_cast<DocumentReportDialog *>(&dialog);
        QVERIFY(d);
        QCOMPARE(d->objectName(), QStringLiteral("Tdlgalbapend"));
        QVERIFY(d->fromPrescriber());
        // Codes not on file are said when their box is left.
        d->toClinic()->setText(QStringLiteral("8"));
        // `setText` does not emit `editingFinished`, so it is emitted by hand to run the check
        // made when the box is left. Code 8 is not on file and warns, while code 7 is on file and
        // says nothing.
        Q_EMIT d->toClinic()->editingFinished();
        d->toClinic()->setText(QStringLiteral("7"));
        Q_EMIT d->toClinic()->editingFinished();
        // Prescriber 3 is not on file and warns. The box is then cleared, so printing runs with
        // that bound empty.
        d->fromPrescriber()->setText(QStringLiteral("3"));
        Q_EMIT d->fromPrescriber()->editingFinished();
        d->fromPrescriber()->clear();
        d->printButton()->click();
    });
    // The three messages come in order: the two lookup warnings, then the empty result. No preview
    // follows, and the wait window is closed again.
    QCOMPARE(shown(), (QStringList{QStringLiteral("Aviso|Clinica inexistente"), QStringLiteral("Aviso|Prescriptor inexistente"),
                                   QStringLiteral("Aviso|No hay información")}));
    QCOMPARE(m_previews.size(), 0);
    QCOMPARE(WaitWindow::openCount(), 0);
}

void TestReportWindows::catalogueReportOpensFromTheTree()
{
    const QString folder = m_lab->session->workspace().folder().reportFolder();
    // A copy of the shipped client list under a new file name gives the catalogue an entry that
    // only this test creates.
    QVERIFY(QFile::copy(QDir(folder).filePath(QStringLiteral("clientes_pacientes.qr2")),
                        QDir(folder).filePath(QStringLiteral("mis_clientes.qr2"))));
    insertRow(company(), QStringLiteral("clientes"), {{QStringLiteral("Codigo"), 1.0}, {QStringLiteral("Nombre"), QStringLiteral("ANA")}});
    Database &global = m_lab->session->globals().database();
    // The catalogue is filled from the folder into the global database before the tree is first
    // built.
    ReportCatalog::rebuild(global, folder);
    // The tree is delivered when first opened; the file is filed after.
    { Tdlginformes first(*m_lab->session); }
    // Filing happens only after the first tree was built, so the second tree, built in
    // `openFromTree`, has to show the new title.
    ReportCatalog::assign(global, QStringLiteral("mis_clientes.qr2"), QStringLiteral("Mis clientes"), ReportCatalog::Others);
    // A catalogued entry runs its file directly, so any dialog reaching the hook fails the test.
    openFromTree(QStringLiteral("Mis clientes"), [](QDialog &) { QFAIL("a catalogued report opens no dialog"); });
    QCOMPARE(m_previews.size(), 1);
    // The copy still carries the client list's heading, and its single row starts with code 1 and
    // ANA.
    QVERIFY(m_previews.first().contains(QStringLiteral("Informes de Clientes-Pacientes")));
    QVERIFY(std::any_of(m_previews.first().cbegin(), m_previews.first().cend(),
                        [](const QString &l) { return l.startsWith(QLatin1String("1 ANA")); }));
}

// The template buttons of the company parameters and the invoice series
// pick from the folder list: Enter hands the current file's name back.
void TestReportWindows::folderListHandsTheFileBack()
{
    // The picker's window is driven here: the row holding articulos.qr2 is selected and Return is
    // pressed. If the file appeared twice, the last row found would be used.
    Picker::setHook([](QWidget &window) {
        auto *list = qobject_cast<Tbrwrepor *>(&window);
        QVERIFY(list);
        QVERIFY(list->isSelectionMode());
        QCOMPARE(list->windowTitle(), QStringLiteral("Generador de informes y plantillas"));
        int row = -1;
        for (int r = 0; r < list->rows().size(); ++r) {
            if (list->rows().at(r).file == QLatin1String("articulos.qr2"))
                row = r;
        }
        QVERIFY(row >= 0);
        QCOMPARE(list->rows().at(row).title, QStringLiteral("Articulos"));
        list->grid()->selectRow(row);
        QTest::keyClick(list, Qt::Key_Return);
    });
    // `pick` must report success, and the chosen file name must end up in the Template selection
    // value.
    QVERIFY(Picker::pick(*m_lab->session, QStringLiteral("Tbrwrepor"), SelectionValues::Kind::Template));
    QCOMPARE(SelectionValues::instance().text(SelectionValues::Kind::Template), QStringLiteral("articulos.qr2"));
}

// "Procesar carpeta informe" fills the catalogue from the folder and says
// so; "Suprimir" asks, deletes the file and its entry.
void TestReportWindows::catalogueWindowRebuildsAndDeletes()
{
    Tbrwreport window(*m_lab->session, false);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The catalogue starts empty for a fresh company, so previewing without a current row only
    // warns.
    QCOMPARE(window.model().rowCount(), 0);
    window.previewCurrent();
    QCOMPARE(shown(), QStringList{QStringLiteral("Aviso|No existe informe")});
    // The prompt log is cleared so the next comparison sees only the rebuild's message.
    m_lab->prompts.clear();

    window.rebuild();
    QCOMPARE(shown(), QStringList{QStringLiteral("Información| Proceso finalizado ")});
    const int files = int(QDir(m_lab->session->workspace().folder().reportFolder())
                              .entryList({QStringLiteral("*.qr2")}, QDir::Files).size());
    // After a rebuild, the model holds one row for each .qr2 file in the report folder.
    QCOMPARE(window.model().rowCount(), files);

    m_lab->prompts.clear();
    // The Yes answer is queued before `deleteRecord`, so the confirmation gets it.
    m_lab->prompts.queueAnswer(PromptService::Answer::Yes);
    // The file name is read from the current row before deleting, because afterwards the row is
    // gone.
    const QString file = window.table().value(QStringLiteral("Informe")).toString();
    window.deleteRecord();
    QCOMPARE(m_lab->prompts.prompts().size(), 1);
    QCOMPARE(m_lab->prompts.last().text, QStringLiteral("¿Seguro que quiere borrar el registro?"));
    // Deleting removes both the file on disk and its catalogue row.
    QVERIFY(!QFileInfo::exists(QDir(m_lab->session->workspace().folder().reportFolder()).filePath(file)));
    QCOMPARE(window.model().rowCount(), files - 1);
}

QTEST_MAIN(TestReportWindows)
#include "tst_reportwindows.moc"
