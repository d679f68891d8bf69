// molvar-admin mail, run as a user would, against a real SMTP server on the
// loopback address, with the SMTP settings of the lab's data folder: the
// message arrives with its attachment, a refusal gives the server's reply
// and status 1, and wrong arguments are refused before anything is sent.

#include "loopbackserver.h"
#include "testenvironment.h"
#include "workspace.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

using namespace molvar;

// Each data row runs molvar-admin once against a fresh environment and a loopback SMTP server,
// then checks the exit status, both output streams and how many messages arrived.
class TstMailCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mail_data();
    void mail();
};

void TstMailCommand::mail_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::addColumn<int>("received");

    // Company "0001" and the sender are shared by the first three rows; the last row uses "0099"
    // and no --from.
    const QStringList base{QStringLiteral("mail"), QStringLiteral("0001"), QStringLiteral("--from"),
                           QStringLiteral("lab@example.com")};
    // "@ADJUNTO@" is replaced in mail() with the path of the file written there.
    QTest::newRow("sent with attachment")
        << base + QStringList{QStringLiteral("--to"), QStringLiteral("clinica@example.com"), QStringLiteral("--subject"),
                              QStringLiteral("N/FRA Nº 57"), QStringLiteral("--body"), QStringLiteral("Adjunto"),
                              QStringLiteral("--attach"), QStringLiteral("@ADJUNTO@")}
        << 0 << QStringLiteral("Correo enviado: 250 2.0.0 Aceptado para entrega\n") << QString() << 1;
    QTest::newRow("refused by the server")
        << base + QStringList{QStringLiteral("--to"), QStringLiteral("rechazo@example.com"), QStringLiteral("--subject"),
                              QStringLiteral("Factura")}
        << 1 << QString() << QStringLiteral("molvar-admin: no se ha enviado el correo: 550 5.1.1 Buzon inexistente\n") << 0;
    // A line break in the subject could add a header line; the command refuses it itself, so the
    // server receives nothing.
    QTest::newRow("line break in the subject")
        << base + QStringList{QStringLiteral("--to"), QStringLiteral("clinica@example.com"), QStringLiteral("--subject"),
                              QStringLiteral("Factura\nBcc: otro@example.com")}
        << 1 << QString()
        << QStringLiteral("molvar-admin: no se ha enviado el correo: El asunto no puede contener saltos de línea\n") << 0;
    // "*" as the expected error means any non-empty error text is accepted.
    QTest::newRow("unknown company")
        << QStringList{QStringLiteral("mail"), QStringLiteral("0099"), QStringLiteral("--to"),
                       QStringLiteral("clinica@example.com"), QStringLiteral("--subject"), QStringLiteral("x")}
        << 1 << QString() << QStringLiteral("*") << 0;
}

void TstMailCommand::mail()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(int, received);

    TestEnvironment env;
    env.createCompany();
    QTemporaryDir outdir, files;
    // The server stores each accepted message under outdir; port 0 means the script did not start.
    LoopbackServer server(QStringLiteral("smtpserver.py"), {outdir.path()});
    QVERIFY(server.port() > 0);
    {
        // The block closes the settings file, so its contents are written before the command
        // starts.
        QFile ini(QDir(env.workspace().folder().root()).filePath(QStringLiteral("internet_molvar.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[Smtp]\nServidor=127.0.0.1\nPuerto=%1\nModo=Ninguno\n").arg(server.port()).toUtf8());
    }
    const QString attachment = QDir(files.path()).filePath(QStringLiteral("factura_A-57.pdf"));
    const QByteArray pdf("%PDF-1.4\n\x00\x01\x02\xff factura\n%%EOF", 30);
    {
        QFile f(attachment);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(pdf);
    }
    arguments.replaceInStrings(QStringLiteral("@ADJUNTO@"), attachment);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MOLVAR_CONFIG_DIR"), env.configFolder());
    // Removing MOLVAR_HOME leaves --home as the only way the command finds its data.
    environment.remove(QStringLiteral("MOLVAR_HOME"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(MOLVAR_ADMIN_BINARY), QStringList{QStringLiteral("--home"), env.home()} + arguments);
    // There is no timeout: the command must end by itself.
    QVERIFY(process.waitForFinished(-1));
    QCOMPARE(process.exitCode(), exitCode);
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()), out);
    const QString stderrText = QString::fromUtf8(process.readAllStandardError());
    if (err == QLatin1String("*"))
        QVERIFY(!stderrText.isEmpty());
    else
        QCOMPARE(stderrText, err);

    // Each arrived message is one folder in outdir, so the folder count must equal the received
    // column.
    QCOMPARE(int(QDir(outdir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()), received);
    if (received) {
        QFile arrived(QDir(outdir.path()).filePath(QStringLiteral("1/factura_A-57.pdf")));
        QVERIFY(arrived.open(QIODevice::ReadOnly));
        // The attachment must come back byte for byte as it was written.
        QCOMPARE(arrived.readAll(), pdf);
    }
}

QTEST_GUILESS_MAIN(TstMailCommand)

#include "tst_mailcommand.moc"
