// molvar-admin mail --document: the document printed as `print` does into
// the user's work folder and sent, with the subject and text of its print
// dialog, to a real SMTP server on the loopback address.

#include "database.h"
#include "loopbackserver.h"
#include "printingfixture.h"
#include "testenvironment.h"
#include "workspace.h"
#include "../reports/pdftext.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

using namespace molvar;

// Each slot builds its own TestEnvironment and temporary folders, so the two cases share no
// company data, work folder or mail server.
class TestMailDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void declarationSent();
    void workOrderRefused();

private:
    int admin(const TestEnvironment &env, const QString &work, const QStringList &arguments, QString *err);
};

// Runs the admin binary as a child process and waits for it with no timeout. The config folder and
// work folder point at this test's folders. MOLVAR_HOME is dropped from the inherited environment
// so a value in the developer's shell cannot reach the child, and the home goes by --home instead.
int TestMailDocument::admin(const TestEnvironment &env, const QString &work, const QStringList &arguments, QString *err)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MOLVAR_CONFIG_DIR"), env.configFolder());
    environment.insert(QStringLiteral("MOLVAR_WORK_DIR"), work);
    environment.remove(QStringLiteral("MOLVAR_HOME"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(MOLVAR_ADMIN_BINARY), QStringList{QStringLiteral("--home"), env.home()} + arguments);
    process.waitForFinished(-1);
    *err = QString::fromUtf8(process.readAllStandardError());
    // A crash returns -1, so it can never compare equal to the 0 or 1 the tests expect.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

void TestMailDocument::declarationSent()
{
    TestEnvironment env;
    env.createCompany();
    {
        auto db = env.openCompany();
        printingfixture::fill(*db);
    }
    QTemporaryDir outdir, work;
    // The server gets outdir as its argument. The first message it receives is read back below
    // from outdir/1, as fields.json and the attached PDF.
    LoopbackServer server(QStringLiteral("smtpserver.py"), {outdir.path()});
    QVERIFY(server.port() > 0);
    {
        QFile ini(QDir(env.workspace().folder().root()).filePath(QStringLiteral("internet_molvar.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[Smtp]\nServidor=127.0.0.1\nPuerto=%1\nModo=Ninguno\n").arg(server.port()).toUtf8());
    }
    QString err;
    // init runs first so that the mail command finds the starter files.
    QCOMPARE(admin(env, work.path(), {QStringLiteral("init")}, &err), 0);
    QCOMPARE(admin(env, work.path(),
                   {QStringLiteral("mail"), QStringLiteral("0001"), QStringLiteral("--from"), QStringLiteral("lab@example.com"),
                    QStringLiteral("--to"), QStringLiteral("clinica@example.com"), QStringLiteral("--document"),
                    QStringLiteral("declaration"), QStringLiteral("A"), QStringLiteral("57")},
                   &err),
             0);
    // The printed copy stays in the work folder, named after kind, series and number:
    // declaracion_A-57.pdf.
    QVERIFY(QFileInfo::exists(QDir(work.path()).filePath(QStringLiteral("declaracion_A-57.pdf"))));
    QFile fields(QDir(outdir.path()).filePath(QStringLiteral("1/fields.json")));
    // A missing fields.json means the send failed, so the child's stderr is shown as the reason.
    QVERIFY2(fields.open(QIODevice::ReadOnly), qPrintable(err));
    const QJsonObject sent = QJsonDocument::fromJson(fields.readAll()).object();
    QCOMPARE(sent.value(QStringLiteral("subject")).toString(), QStringLiteral("N/ALBARAN Nº:57"));
    QVERIFY(sent.value(QStringLiteral("body")).toString().contains(QStringLiteral("nuestro Albarán nº 57")));
    QString error;
    const QList<QStringList> pages = pdfPages(QDir(outdir.path()).filePath(QStringLiteral("1/declaracion_A-57.pdf")), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QString text;
    for (const QStringList &page : pages)
        text += page.join(QLatin1Char('\n'));
    // LOTE-18 and declaration number 41 are values the printing fixture leads the declaration to
    // print.
    QVERIFY(text.contains(QStringLiteral("LOTE-18")));
    QVERIFY(text.contains(QStringLiteral("Nº declaración: 41")));
}

// There is no fixture, server or --from here. The refusal must come before any of them would
// matter: exit code 1 and a message.
void TestMailDocument::workOrderRefused()
{
    TestEnvironment env;
    env.createCompany();
    QTemporaryDir work;
    QString err;
    QCOMPARE(admin(env, work.path(),
                   {QStringLiteral("mail"), QStringLiteral("0001"), QStringLiteral("--to"), QStringLiteral("a@example.com"),
                    QStringLiteral("--document"), QStringLiteral("order"), QStringLiteral("12")},
                   &err),
             1);
    // Only the start is compared, so further lines on stderr do not fail the test.
    QVERIFY2(err.startsWith(QStringLiteral("molvar-admin: las órdenes de trabajo no se envían por correo\n")), qPrintable(err));
}

QTEST_GUILESS_MAIN(TestMailDocument)
#include "tst_maildocument.moc"
