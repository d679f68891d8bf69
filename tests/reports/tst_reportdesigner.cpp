// The report designer, offscreen on both engines: its save rules (names
// kept inside REPORT/, ".qr2" added, an existing file overwritten only when
// the user says so), a shipped report edited and read back whole, the
// preview of the report as it stands, the data set's test run refusing a
// statement that writes, and the folder list and catalogue opening it.

#include "../app/shell/shelltestlab.h"
#include "../tools/tablefixture.h"
#include "database.h"
#include "modalrunner.h"
#include "pdftext.h"
#include "reportcatalog.h"
#include "reportdefinition.h"
#include "reportdesigner.h"
#include "reportdesignersave.h"
#include "reportfile.h"
#include "reportlauncher.h"
#include "reportpreview.h"
#include "reportswindows.h"
#include "shippedreports.h"
#include "tbrwrepor.h"
#include "tbrwreport.h"
#include "tdm1.h"
#include "tdm2.h"
#include "workspace.h"

#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace molvar;

// Drives the designer and the report lists through their public calls with the shell's test lab.
// m_lab->prompts records every question and answers it from its queue, and modal dialogs go
// through the ModalRunner hook instead of blocking.
class TestReportDesigner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Set before any lab is built, so every test's session finds its work directory inside
        // m_work, which lasts for the whole test case.
        qputenv("MOLVAR_WORK_DIR", m_work.path().toLocal8Bit());
        // Registers the reports windows once, for all tests.
        ReportsWindows::registerAll();
    }
    void init()
    {
        // Each test gets a new lab with the single company 0001 selected. The shipped reports are
        // freshly installed in its report folder, which clientes_pacientes.qr2 and the other tests
        // rely on.
        m_lab = std::make_unique<ShellTestLab>(QList<QPair<QString, QString>>{
            {QStringLiteral("0001"), QStringLiteral("Laboratorio")}});
        m_lab->session->selectCompany(QStringLiteral("0001"));
        ShippedReports::install(folder());
    }
    void cleanup()
    {
        // Hooks are cleared before the lab goes, so a lambda that captured a finished test's
        // locals is never called again.
        ReportLauncher::setPreviewHook({});
        ModalRunner::setHook({});
        m_lab.reset();
    }

    void saveRules_data();
    void saveRules();
    void overwriteIsAsked();
    void editsAShippedReport();
    void buildsAReportFromScratch();
    void previewsTheReportAsItStands();
    void testRunIsReadOnly();
    void unsavedChangesAreAsked();
    void listsOpenTheDesigner();

private:
    // The REPORT folder of the lab's workspace, which the designer reads from and writes to.
    QString folder() const { return m_lab->session->workspace().folder().reportFolder(); }
    Database &company() { return m_lab->session->company()->database(); }
    // Makes current the band whose tree text starts with `text`.
    static void selectBand(ReportDesigner &designer, const QString &text)
    {
        // Walks every item of the band tree depth-first and selects the first whose text begins
        // with the prefix. If none matches the test fails, and QFAIL returns only from this
        // helper.
        for (QTreeWidgetItemIterator it(designer.bandTree()); *it; ++it) {
            if ((*it)->text(0).startsWith(text)) {
                designer.bandTree()->setCurrentItem(*it);
                return;
            }
        }
        QFAIL(qPrintable(text));
    }
    // A definition with only a title, which is enough for ReportDesignerSave::save to write.
    static ReportDefinition titled(const QString &title)
    {
        ReportDefinition definition;
        definition.title = title;
        return definition;
    }

    QTemporaryDir m_work;
    std::unique_ptr<ShellTestLab> m_lab;
};

void TestReportDesigner::saveRules_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file"); // empty: refused
    // The prompt text expected on a refusal; empty when the save goes through.
    QTest::addColumn<QString>("message");

    const QString bad = ReportDesignerSave::badNameMessage();
    // Names that could leave REPORT or reach a subfolder, through "..", a slash of either kind or
    // an absolute path, are all refused with the same message.
    QTest::newRow("parent folder") << QStringLiteral("../x") << QString() << bad;
    QTest::newRow("dots inside") << QStringLiteral("a..b") << QString() << bad;
    QTest::newRow("subfolder") << QStringLiteral("a/b") << QString() << bad;
    QTest::newRow("backslash") << QStringLiteral("a\\b") << QString() << bad;
    QTest::newRow("absolute") << QStringLiteral("/tmp/x.qr2") << QString() << bad;
    QTest::newRow("empty") << QString() << QString() << ReportDesignerSave::emptyNameMessage();
    // A name of blanks only counts as empty.
    QTest::newRow("blanks") << QStringLiteral("   ") << QString() << ReportDesignerSave::emptyNameMessage();
    QTest::newRow("extension added") << QStringLiteral("informe") << QStringLiteral("informe.qr2") << QString();
    QTest::newRow("extension kept") << QStringLiteral("Informe.QR2") << QStringLiteral("Informe.QR2") << QString();
    // A different extension is kept as part of the name, and ".qr2" is appended after it.
    QTest::newRow("other extension") << QStringLiteral("informe.txt") << QStringLiteral("informe.txt.qr2")
                                     << QString();
}

void TestReportDesigner::saveRules()
{
    QFETCH(QString, name);
    QFETCH(QString, file);
    QFETCH(QString, message);

    // The folder already holds the shipped reports; a refused save must leave this listing
    // unchanged.
    const QStringList before = QDir(folder()).entryList(QDir::Files);
    QString saved;
    // save returns true exactly when a file is expected, and reports the file name it used through
    // its last argument.
    QCOMPARE(ReportDesignerSave::save(folder(), name, titled(QStringLiteral("Nuevo")), &saved), !file.isEmpty());
    QCOMPARE(saved, file);
    if (file.isEmpty()) {
        QCOMPARE(m_lab->prompts.prompts().size(), 1);
        QCOMPARE(m_lab->prompts.last().text, message);
        QCOMPARE(QDir(folder()).entryList(QDir::Files), before);
    } else {
        QVERIFY(m_lab->prompts.prompts().isEmpty());
        QCOMPARE(ReportFile::readTitle(QDir(folder()).filePath(file)), QStringLiteral("Nuevo"));
    }
}

void TestReportDesigner::overwriteIsAsked()
{
    // The lab's file differs from the name typed only in case: the same
    // report to every window, so it is the one asked about and replaced.
    const QString path = QDir(folder()).filePath(QStringLiteral("Mensual.QR2"));
    // "Viejo" is the title a No answer must leave in place.
    ReportFile::write(path, titled(QStringLiteral("Viejo")));

    QString saved;
    m_lab->prompts.queueAnswer(PromptService::Answer::No);
    // Answering No stops the save: it returns false, the old title stays and no name is reported.
    QVERIFY(!ReportDesignerSave::save(folder(), QStringLiteral("mensual"), titled(QStringLiteral("Nuevo")), &saved));
    QCOMPARE(m_lab->prompts.last().text, ReportDesignerSave::overwriteQuestion(QStringLiteral("Mensual.QR2")));
    QCOMPARE(ReportFile::readTitle(path), QStringLiteral("Viejo"));
    QVERIFY(saved.isEmpty());

    m_lab->prompts.queueAnswer(PromptService::Answer::Yes);
    // With Yes, the existing name is written and reported in its own case.
    QVERIFY(ReportDesignerSave::save(folder(), QStringLiteral("mensual"), titled(QStringLiteral("Nuevo")), &saved));
    QCOMPARE(saved, QStringLiteral("Mensual.QR2"));
    QCOMPARE(ReportFile::readTitle(path), QStringLiteral("Nuevo"));
    // Name filters in entryList ignore case unless QDir::CaseSensitive is set, so a single match
    // shows no second, lower-case file was made.
    QCOMPARE(QDir(folder()).entryList({QStringLiteral("mensual*")}, QDir::Files).size(), 1);
    // One question per save, both about overwriting.
    QCOMPARE(m_lab->prompts.prompts().size(), 2);
}

void TestReportDesigner::editsAShippedReport()
{
    const QString path = QDir(folder()).filePath(QStringLiteral("clientes_pacientes.qr2"));
    // Read before the designer opens, so that after saving the only difference is the label edited
    // below.
    ReportDefinition expected = ReportFile::read(path);
    QVERIFY(expected.pageHeader && !expected.pageHeader->items.isEmpty());

    ReportDesigner designer(*m_lab->session, QStringLiteral("clientes_pacientes.qr2"));
    QCOMPARE(designer.currentFile(), QStringLiteral("clientes_pacientes.qr2"));
    // It opens on the page header and its first item, the title label.
    QCOMPARE(designer.bandTree()->currentItem()->text(0), QStringLiteral("Cabecera de página"));
    QCOMPARE(designer.itemList()->currentRow(), 0);
    QCOMPARE(designer.textEdit()->text(), QStringLiteral("Informes de Clientes-Pacientes"));
    designer.textEdit()->setText(QStringLiteral("Pacientes del laboratorio"));
    // save writes back to the file the designer was opened with, which savedFile then reports.
    QVERIFY(designer.save());
    QCOMPARE(designer.savedFile(), QStringLiteral("clientes_pacientes.qr2"));
    // Its own file: saved without a question.
    QVERIFY(m_lab->prompts.prompts().isEmpty());

    // Only that text changed: every other key of the file is as it was.
    expected.pageHeader->items[0].text = QStringLiteral("Pacientes del laboratorio");
    // Both sides go through serialize, so any key the designer lost or changed shows up as a text
    // difference in the failure output.
    QCOMPARE(QString::fromUtf8(ReportFile::serialize(ReportFile::read(path))),
             QString::fromUtf8(ReportFile::serialize(expected)));
}

void TestReportDesigner::buildsAReportFromScratch()
{
    // No file name, so this is a new, empty report.
    ReportDesigner designer(*m_lab->session);
    QVERIFY(designer.currentFile().isEmpty());
    designer.addBand(ReportDesigner::PageHeader);
    // The group band brings the header and footer selected below. Detalle is selected later
    // without ever being added.
    designer.addBand(ReportDesigner::Group);
    designer.addBand(ReportDesigner::Summary);

    selectBand(designer, QStringLiteral("Cabecera de página"));
    // New items go into the current band, with kinds passed as int. After a label is added the
    // text edit shows that label, so the next line sets its text.
    designer.addItem(int(ReportItem::Kind::Label));
    designer.textEdit()->setText(QStringLiteral("Título"));
    designer.addItem(int(ReportItem::Kind::PageNumber));
    selectBand(designer, QStringLiteral("Pie de grupo"));
    designer.addItem(int(ReportItem::Kind::Expression));
    selectBand(designer, QStringLiteral("Detalle"));
    designer.addItem(int(ReportItem::Kind::QrCode));
    selectBand(designer, QStringLiteral("Resumen"));
    // Resumen is removed again, so the file read back has no summary.
    designer.removeBand();

    // A new report asks its name on "Guardar".
    ModalRunner::setHook([](QDialog &dialog) {
        auto *box = qobject_cast<QInputDialog *>(&dialog);
        if (!box)
            return int(QDialog::Rejected);
        box->setTextValue(QStringLiteral("desde_cero"));
        return int(QDialog::Accepted);
    });
    // Nothing is written that could not be read back: the reader says why.
    QVERIFY(!designer.save());
    // The first complaint is that the body has no data set; once that is given, the next save
    // stops at the group's expression.
    QCOMPARE(m_lab->prompts.last().text, QStringLiteral("Informe no válido: falta «dataSet» en «body»"));
    selectBand(designer, QStringLiteral("Detalle"));
    designer.bandDataSetEdit()->setText(QStringLiteral("lista"));
    // setText does not emit textEdited, so the signal is sent by hand to reach the designer's
    // handler, as typing would.
    Q_EMIT designer.bandDataSetEdit()->textEdited(QStringLiteral("lista"));
    QVERIFY(!designer.save());
    QCOMPARE(m_lab->prompts.last().text, QStringLiteral("Informe no válido: un grupo sin «expression»"));
    selectBand(designer, QStringLiteral("Cabecera de grupo"));
    designer.groupExpressionEdit()->setText(QStringLiteral("nombre"));
    Q_EMIT designer.groupExpressionEdit()->textEdited(QStringLiteral("nombre"));
    // A data set for the body to name; sqlEdit then edits that data set's SQL.
    designer.addDataSet();
    designer.sqlEdit()->setPlainText(QStringLiteral("select \"Nombre\" as nombre from clientes"));
    // The failed saves left no file behind.
    QVERIFY(!QFile::exists(QDir(folder()).filePath(QStringLiteral("desde_cero.qr2"))));
    QVERIFY(designer.save());
    QCOMPARE(designer.savedFile(), QStringLiteral("desde_cero.qr2"));

    // Reading back checks that each item landed in the band that was current when it was added,
    // and that the group header exists though empty. It also checks that the removed summary is
    // gone.
    const ReportDefinition read = ReportFile::read(QDir(folder()).filePath(QStringLiteral("desde_cero.qr2")));
    QVERIFY(read.pageHeader);
    QCOMPARE(read.pageHeader->items.size(), 2);
    QCOMPARE(read.pageHeader->items.at(0).kind, ReportItem::Kind::Label);
    QCOMPARE(read.pageHeader->items.at(0).text, QStringLiteral("Título"));
    QCOMPARE(read.pageHeader->items.at(1).kind, ReportItem::Kind::PageNumber);
    QVERIFY(read.body);
    QCOMPARE(read.body->dataSet, QStringLiteral("lista"));
    QCOMPARE(read.body->groups.size(), 1);
    QCOMPARE(read.body->groups.at(0).expression, QStringLiteral("nombre"));
    QVERIFY(read.body->groups.at(0).header && read.body->groups.at(0).header->items.isEmpty());
    QVERIFY(read.body->groups.at(0).footer);
    QCOMPARE(read.body->groups.at(0).footer->items.size(), 1);
    QCOMPARE(read.body->groups.at(0).footer->items.at(0).kind, ReportItem::Kind::Expression);
    QCOMPARE(read.body->detail.items.size(), 1);
    QCOMPARE(read.body->detail.items.at(0).kind, ReportItem::Kind::QrCode);
    QVERIFY(!read.summary);
}

void TestReportDesigner::previewsTheReportAsItStands()
{
    QStringList lines;
    // The hook receives the preview instead of showing it. It exports a PDF into m_work, outside
    // REPORT, and gathers the lines of every page.
    ReportLauncher::setPreviewHook([&](ReportPreview &preview) {
        const QString pdf = QDir(m_work.path()).filePath(QStringLiteral("vista.pdf"));
        QVERIFY(preview.exportPdf(pdf));
        QString error;
        for (const QStringList &page : pdfPages(pdf, &error))
            lines += page;
        QVERIFY2(error.isEmpty(), qPrintable(error));
    });
    const QStringList before = QDir(folder()).entryList(QDir::Files);
    ReportDesigner designer(*m_lab->session, QStringLiteral("clientes_pacientes.qr2"));
    // Edited but not saved before the preview.
    designer.textEdit()->setText(QStringLiteral("Borrador sin guardar"));
    designer.preview();
    QVERIFY(m_lab->prompts.prompts().isEmpty());
    // The preview prints the unsaved text without asking to save first.
    QVERIFY2(lines.join(QLatin1Char('\n')).contains(QStringLiteral("Borrador sin guardar")),
             qPrintable(lines.join(QLatin1Char('\n'))));
    // Nothing saved, nothing left behind in the folder.
    QVERIFY(designer.savedFile().isEmpty());
    QCOMPARE(QDir(folder()).entryList(QDir::Files), before);
    // The file on disk still holds the shipped title.
    QCOMPARE(ReportFile::read(QDir(folder()).filePath(QStringLiteral("clientes_pacientes.qr2"))).pageHeader->items[0].text,
             QStringLiteral("Informes de Clientes-Pacientes"));
}

void TestReportDesigner::testRunIsReadOnly()
{
    // One client, so the first test run returns exactly one row.
    insertRow(company(), QStringLiteral("clientes"), {{QStringLiteral("Codigo"), 1.0}, {QStringLiteral("Nombre"), QStringLiteral("ANA")}});

    ReportDesigner designer(*m_lab->session);
    designer.addDataSet();
    designer.sqlEdit()->setPlainText(QStringLiteral("select \"Nombre\" as nombre from clientes"));
    // testDataSet runs the SQL and fills testRows with the result, column 0 holding nombre.
    designer.testDataSet();
    QVERIFY(m_lab->prompts.prompts().isEmpty());
    QCOMPARE(designer.testRows()->rowCount(), 1);
    QCOMPARE(designer.testRows()->item(0, 0)->text(), QStringLiteral("ANA"));

    // Three statements, each refused: a plain delete, a select followed by a second statement that
    // deletes, and an update.
    const QStringList writers = {QStringLiteral("delete from clientes"),
                                 QStringLiteral("select 1; delete from clientes"),
                                 QStringLiteral("update clientes set \"Nombre\" = 'X'")};
    for (const QString &sql : writers) {
        // Cleared so that each statement's single prompt is counted on its own.
        m_lab->prompts.clear();
        designer.sqlEdit()->setPlainText(sql);
        designer.testDataSet();
        QCOMPARE(m_lab->prompts.prompts().size(), 1);
        QVERIFY2(m_lab->prompts.last().text.startsWith(QStringLiteral("Sólo se admiten consultas de lectura")),
                 qPrintable(m_lab->prompts.last().text));
        // A refused run also empties the rows left by the previous run.
        QCOMPARE(designer.testRows()->rowCount(), 0);
    }
    // Nothing was deleted or changed: ANA is still the only client.
    QCOMPARE(rowCount(company(), QStringLiteral("clientes")), 1);
}

void TestReportDesigner::listsOpenTheDesigner()
{
    // "Añadir" of the folder list: the new file is listed and current.
    QString opened = QStringLiteral("-");
    // The hook stands in for the designer's exec: it records the file the designer was opened
    // with, then saves as "propio". opened starts as "-", so an empty value afterwards proves the
    // designer was opened on a new report.
    ModalRunner::setHook([&opened](QDialog &dialog) {
        auto *designer = qobject_cast<ReportDesigner *>(&dialog);
        if (!designer)
            return int(QDialog::Rejected);
        opened = designer->currentFile();
        designer->saveAs(QStringLiteral("propio"));
        return int(QDialog::Accepted);
    });
    Tbrwrepor list(*m_lab->session, false);
    // An empty file name opens a new report, and the saved name, with ".qr2" added, becomes the
    // list's current file.
    list.design(QString());
    QVERIFY(opened.isEmpty());
    QCOMPARE(list.currentFile(), QStringLiteral("propio.qr2"));

    // "Nuevo" of the catalogue: the saved file gets its entry.
    ModalRunner::setHook([](QDialog &dialog) {
        auto *designer = qobject_cast<ReportDesigner *>(&dialog);
        if (!designer)
            return int(QDialog::Rejected);
        designer->saveAs(QStringLiteral("catalogado"));
        return int(QDialog::Accepted);
    });
    Tbrwreport catalogue(*m_lab->session, false);
    // newRecord opens the designer through the same hook. The saved file must then both exist in
    // the folder and have an entry in the global database's catalogue.
    catalogue.newRecord();
    QStringList files;
    for (const ReportCatalog::Entry &entry : ReportCatalog::entries(m_lab->session->globals().database()))
        files.append(entry.file);
    QVERIFY2(files.contains(QStringLiteral("catalogado.qr2")), qPrintable(files.join(QLatin1Char(','))));
    QVERIFY(QFile::exists(QDir(folder()).filePath(QStringLiteral("catalogado.qr2"))));
}

void TestReportDesigner::unsavedChangesAreAsked()
{
    ReportDesigner designer(*m_lab->session);
    designer.show();
    // Nothing changed since it was started: it closes without a word.
    designer.reject();
    // reject on an unchanged designer hides it without asking anything.
    QVERIFY(!designer.isVisible());
    QVERIFY(m_lab->prompts.prompts().isEmpty());

    designer.show();
    designer.addBand(ReportDesigner::PageHeader);
    designer.addBand(ReportDesigner::Detail);
    // Adding bands counts as a change.
    QVERIFY(designer.hasUnsavedChanges());
    m_lab->prompts.queueAnswer(PromptService::Answer::No);
    // With No the dialog stays open; the recorded prompt carries the designer's caption, its
    // discard question and the answer given.
    designer.reject();
    QVERIFY(designer.isVisible());
    QCOMPARE(m_lab->prompts.last().caption, ReportDesigner::caption());
    QCOMPARE(m_lab->prompts.last().text, ReportDesigner::discardQuestion());
    QCOMPARE(m_lab->prompts.last().answer, PromptService::Answer::No);

    // Saved, it is clean again; a parameter typed afterwards is a change.
    ModalRunner::setHook([](QDialog &dialog) {
        auto *box = qobject_cast<QInputDialog *>(&dialog);
        if (!box)
            return int(QDialog::Rejected);
        box->setTextValue(QStringLiteral("sin_cambios"));
        return int(QDialog::Accepted);
    });
    // Save needs the detail band to name a data set and that data set to have SQL, as
    // buildsAReportFromScratch showed. The hook names the file sin_cambios.
    selectBand(designer, QStringLiteral("Detalle"));
    designer.bandDataSetEdit()->setText(QStringLiteral("lista"));
    Q_EMIT designer.bandDataSetEdit()->textEdited(QStringLiteral("lista"));
    designer.addDataSet();
    designer.sqlEdit()->setPlainText(QStringLiteral("select 1 as uno"));
    QVERIFY(designer.save());
    // A successful save makes the designer unchanged again.
    QVERIFY(!designer.hasUnsavedChanges());
    // The parameter table is found by its object name. Filling a row directly, with no signal sent
    // by hand, already counts as a change.
    auto *parameters = designer.findChild<QTableWidget *>(QStringLiteral("parametros"));
    QVERIFY(parameters);
    parameters->setRowCount(1);
    parameters->setItem(0, 0, new QTableWidgetItem(QStringLiteral("desde")));
    parameters->setItem(0, 1, new QTableWidgetItem(QStringLiteral("fecha")));
    QVERIFY(designer.hasUnsavedChanges());

    // Yes: the changes are dropped, the file keeps what was saved.
    const int asked = int(m_lab->prompts.prompts().size());
    m_lab->prompts.queueAnswer(PromptService::Answer::Yes);
    designer.reject();
    QVERIFY(!designer.isVisible());
    QCOMPARE(int(m_lab->prompts.prompts().size()), asked + 1);
    // Yes closes the dialog without saving, so the file still has no parameters.
    QVERIFY(ReportFile::read(QDir(folder()).filePath(QStringLiteral("sin_cambios.qr2"))).parameters.isEmpty());
}

// QTEST_MAIN builds a full application, which the designer's widgets need.
QTEST_MAIN(TestReportDesigner)
#include "tst_reportdesigner.moc"
