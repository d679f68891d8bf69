// The print dialogs offscreen: the template preselected from the company
// parameter, the buttons each dialog shows, the e-mail window filled with
// the PDF and the texts of its dialog, and a declaration's preview taking
// its number.

#include "companysession.h"
#include "database.h"
#include "documentprintdialog.h"
#include "modalrunner.h"
#include "printingfixture.h"
#include "reportpreview.h"
#include "scriptedpromptservice.h"
#include "shelltestlab.h"
#include "startertemplates.h"
#include "tdlgmail.h"
#include "tdm1.h"
#include "workspace.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace molvar;

// Each test gets a new lab with company 0001 selected, the fixture filled and the starter
// templates installed. The work folder set in initTestCase is shared by all tests.
class TestPrintDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void preselectedTemplateAndButtons();
    void mailWindowFilled();
    void mailToAMissingPatient();
    void declarationPreviewTakesItsNumber();

private:
    // The selected company's database, valid only between init and cleanup.
    Database &db() { return m_lab->session->company()->database(); }
    // Opens `dialog` on the document and runs `work` on it in place of the
    // user; modal windows it opens go to `nested`.
    void run(const QString &dialog, const QString &series, double number,
             const std::function<void(DocumentPrintDialog &)> &work,
             const std::function<void(QDialog &)> &nested = {});

    QTemporaryDir m_work;
    std::unique_ptr<ShellTestLab> m_lab;
};

void TestPrintDialogs::initTestCase()
{
    // The variable is set for this process before any test, so every dialog saves its PDFs here,
    // where the mail tests look for them.
    qputenv("MOLVAR_WORK_DIR", QFile::encodeName(m_work.path()));
}

void TestPrintDialogs::init()
{
    m_lab = std::make_unique<ShellTestLab>(QList<QPair<QString, QString>>{{QStringLiteral("0001"), QStringLiteral("Lab")}});
    m_lab->session->selectCompany(QStringLiteral("0001"));
    printingfixture::fill(db());
    // Puts the starter .qr2 files in the report folder that the dialogs read templates from.
    StarterTemplates::install(m_lab->session->workspace().folder().reportFolder());
}

void TestPrintDialogs::cleanup()
{
    m_lab.reset();
}

void TestPrintDialogs::run(const QString &dialog, const QString &series, double number,
                           const std::function<void(DocumentPrintDialog &)> &work, const std::function<void(QDialog &)> &nested)
{
    int opened = 0;
    // While the hook is set, each modal dialog goes to the callback. A print dialog goes to
    // `work`, and any other window goes to `nested` if one is given. Each then closes as
    // cancelled.
    ModalRunner::setHook([&](QDialog &d) {
        if (auto *print = qobject_cast<DocumentPrintDialog *>(&d)) {
            ++opened;
            work(*print);
        } else if (nested) {
            nested(d);
        }
        return int(QDialog::Rejected);
    });
    DocumentPrintDialog::open(*m_lab->session, dialog, series, number);
    // Clearing the hook keeps later tests and windows from reaching callbacks that refer to this
    // frame's locals.
    ModalRunner::setHook({});
    // Exactly one print dialog must have opened.
    QCOMPARE(opened, 1);
}

void TestPrintDialogs::preselectedTemplateAndButtons()
{
    insertRow(db(), QStringLiteral("plantillas"), {{QStringLiteral("Codigo"), 50.0}, {QStringLiteral("Nombre"), QStringLiteral("AAA OTRO")},
                                                   {QStringLiteral("Tipo"), QStringLiteral("A")}, {QStringLiteral("Fichero"), QStringLiteral("otro.qr2")}});
    // Opening fills the empty catalogue first; then the parameter, a file
    // name in another case, picks the starter note.
    db().exec(QStringLiteral("DELETE FROM plantillas"));
    run(QStringLiteral("Tdlgalbprn"), QStringLiteral("A"), 57, [](DocumentPrintDialog &d) {
        QCOMPARE(d.windowTitle(), QStringLiteral("Imprimir albarán dentista"));
        // After the refill, the catalogue offers one template of kind A.
        QCOMPARE(d.templateGrid()->rowCount(), 1);
        QCOMPARE(d.copiesBox()->value(), 1);
        QVERIFY(!d.mailButton()->isHidden());
    });
    insertRow(db(), QStringLiteral("plantillas"), {{QStringLiteral("Codigo"), 50.0}, {QStringLiteral("Nombre"), QStringLiteral("AAA OTRO")},
                                                   {QStringLiteral("Tipo"), QStringLiteral("A")}, {QStringLiteral("Fichero"), QStringLiteral("otro.qr2")}});
    db().exec(QStringLiteral("UPDATE parametros SET \"Plantilla4\" = ?"), {QStringLiteral("ALBARAN.QR2")});
    run(QStringLiteral("Tdlgalbprn"), QStringLiteral("A"), 57, [](DocumentPrintDialog &d) {
        QCOMPARE(d.templateGrid()->rowCount(), 2);
        QCOMPARE(d.templateGrid()->item(0, 0)->text(), QStringLiteral("AAA OTRO"));
        // Row 1 holds the starter note matched by the parameter, even though AAA OTRO sorts before
        // it at row 0.
        QCOMPARE(d.currentTemplate(), 1);
    });
    // Without a parameter, the first of the kind.
    run(QStringLiteral("Tdlgparprn"), QString(), 12, [](DocumentPrintDialog &d) {
        QCOMPARE(d.windowTitle(), QStringLiteral("Imprimir ordenes de trabajo"));
        QCOMPARE(d.templates().at(d.currentTemplate()).file, QStringLiteral("orden_trabajo.qr2"));
        // A work order gives no result from sendByEmail, which matches the refusal in the mail
        // command test.
        QVERIFY(d.sendByEmail().isEmpty());
    });
    run(QStringLiteral("Tdlgfraprn"), QStringLiteral("A"), 120, [](DocumentPrintDialog &d) {
        QCOMPARE(d.windowTitle(), QStringLiteral("Imprimir factura"));
        // Notes show the mail button and invoices hide it.
        QVERIFY(d.mailButton()->isHidden());
        QCOMPARE(d.templates().at(d.currentTemplate()).kind, QStringLiteral("J"));
    });
}

void TestPrintDialogs::mailWindowFilled()
{
    QString attachment;
    QString subject;
    QString text;
    QString to;
    QString from;
    run(QStringLiteral("Tdlgalbprn"), QStringLiteral("A"), 57, [](DocumentPrintDialog &d) { QVERIFY(!d.sendByEmail().isEmpty()); },
        [&](QDialog &nested) {
            auto *mail = qobject_cast<Tdlgmail *>(&nested);
            QVERIFY(mail);
            QCOMPARE(mail->windowTitle(), Tdlgmail::caption());
            attachment = mail->attachmentBox()->text();
            subject = mail->subjectBox()->text();
            text = mail->textBox()->toPlainText();
            to = mail->toBox()->text();
            from = mail->fromBox()->text();
        });
    QCOMPARE(attachment, QDir(m_work.path()).filePath(QStringLiteral("albaran_A-57.pdf")));
    QVERIFY(QFileInfo(attachment).size() > 0);
    QCOMPARE(subject, QStringLiteral("N/ALBARAN Nº:57"));
    QVERIFY(text.startsWith(QStringLiteral("Apreciado Sres:\nEn el fichero adjunto les remitimos nuestro Albarán nº 57\n")));
    QVERIFY(text.endsWith(QStringLiteral("Reciban un cordial saludo\nLaboratorio Prueba")));
    // The recipient and the sender come from the fixture's client and company.
    QCOMPARE(to, QStringLiteral("clinica@sonrisa.es"));
    QCOMPARE(from, QStringLiteral("lab@prueba.es"));
    // A successful send path must raise no prompt.
    QVERIFY(m_lab->prompts.prompts().isEmpty());
}

void TestPrintDialogs::mailToAMissingPatient()
{
    // With no clients, the invoice has no recipient address.
    db().exec(QStringLiteral("DELETE FROM clientes"));
    // The sentinel proves that the mail window opened and that its To field was read as empty.
    QString to = QStringLiteral("unset");
    QString subject;
    run(QStringLiteral("Tdlgfradprn"), QStringLiteral("A"), 121, [](DocumentPrintDialog &d) {
        // The invoice-declaration dialog preselects a kind F template, whereas the invoice dialog
        // uses kind J.
        QCOMPARE(d.templates().at(d.currentTemplate()).kind, QStringLiteral("F"));
        d.sendByEmail();
    },
        [&](QDialog &nested) {
            auto *mail = qobject_cast<Tdlgmail *>(&nested);
            QVERIFY(mail);
            to = mail->toBox()->text();
            subject = mail->subjectBox()->text();
        });
    QCOMPARE(m_lab->prompts.prompts().size(), 1);
    QCOMPARE(m_lab->prompts.last().text, QStringLiteral("Cliente no existe"));
    QVERIFY(to.isEmpty());
    QCOMPARE(subject, QStringLiteral("N/FRA Nº 121"));
    // The PDF is still written even though the client is missing.
    QVERIFY(QFileInfo::exists(QDir(m_work.path()).filePath(QStringLiteral("factura_A-121.pdf"))));
}

void TestPrintDialogs::declarationPreviewTakesItsNumber()
{
    int pages = 0;
    // The preview opens as a nested modal, and its page count is taken before it is rejected.
    run(QStringLiteral("Tdlgconfprn"), QStringLiteral("A"), 57, [](DocumentPrintDialog &d) { QVERIFY(d.preview()); },
        [&](QDialog &nested) {
            auto *preview = qobject_cast<ReportPreview *>(&nested);
            QVERIFY(preview);
            pages = preview->pageCount();
        });
    QVERIFY(pages >= 1);
    // On failure, the text of the last prompt is shown.
    QVERIFY2(m_lab->prompts.prompts().isEmpty(), qPrintable(m_lab->prompts.prompts().isEmpty() ? QString() : m_lab->prompts.last().text));
    // Previewing assigns declaration 41 to note A-57 and advances the NFRA counter to 42.
    QCOMPARE(db().scalar(QStringLiteral("SELECT \"Declara\" FROM cabalb WHERE \"Serie\" = 'A' AND \"Albaran\" = 57")).toDouble(), 41.0);
    QCOMPARE(db().scalar(QStringLiteral("SELECT \"NFRA\" FROM parametros")).toDouble(), 42.0);
}

QTEST_MAIN(TestPrintDialogs)
#include "tst_printdialogs.moc"
