// What the start-up reads and says without windows: the texts of a failed
// start with their cause beneath, and the SMS account of sms.ini with its
// password kept in the secret store.

#include "databaseerror.h"
#include "secretstore.h"
#include "smssettings.h"
#include "startupfailure.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

using namespace molvar;

namespace {

const QString kAlias = QStringLiteral("Error en comprobación de Alias");
const QString kMainWindow =
    QStringLiteral(" Ha ocurrido un error en la ejecución\nde esta aplicación, se procedera a su\nfinalización ");

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A step that fails ends the start-up with the text of its stage and
    // the cause beneath; a failure of unknown kind has no cause to show.
    void failureTextsCarryTheirCause_data()
    {
        QTest::addColumn<int>("stage");
        QTest::addColumn<QString>("thrown"); // "database", "standard", "unknown"
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("information");

        const auto globals = int(StartupFailure::Stage::GlobalTables);
        const auto window = int(StartupFailure::Stage::MainWindow);
        QTest::newRow("global tables, database error")
            << globals << QStringLiteral("database") << kAlias + QStringLiteral("\n\nNo se puede crear la carpeta de datos /x")
            << true;
        QTest::newRow("main window, standard exception")
            << window << QStringLiteral("standard") << kMainWindow + QStringLiteral("\n\nsin memoria para la imagen") << false;
        QTest::newRow("main window, unknown failure") << window << QStringLiteral("unknown") << kMainWindow << false;
    }
    void failureTextsCarryTheirCause()
    {
        QFETCH(int, stage);
        QFETCH(QString, thrown);
        QFETCH(QString, text);
        QFETCH(bool, information);
        try {
            StartupFailure::during(StartupFailure::Stage(stage), [&] {
                if (thrown == QLatin1String("database"))
                    throw DatabaseError(OtherError, QStringLiteral("No se puede crear la carpeta de datos /x"));
                if (thrown == QLatin1String("standard"))
                    throw std::runtime_error("sin memoria para la imagen");
                throw 42;
            });
            QFAIL("the step's failure was not passed on");
        } catch (const StartupFailure &f) {
            QCOMPARE(int(f.stage()), stage);
            QCOMPARE(f.text(), text);
            QCOMPARE(f.caption(), QStringLiteral("Error"));
            QCOMPARE(f.isInformation(), information);
        }
    }

    // A failure of an inner stage keeps its own text when an outer stage
    // passes it on.
    void innerStageWins()
    {
        try {
            StartupFailure::during(StartupFailure::Stage::MainWindow, [] {
                StartupFailure::during(StartupFailure::Stage::GlobalTables,
                                       [] { throw DatabaseError(OtherError, QStringLiteral("sin servidor")); });
            });
        } catch (const StartupFailure &f) {
            QCOMPARE(f.text(), kAlias + QStringLiteral("\n\nsin servidor"));
        }
    }

    // An ordinary error outside the stages shows its own message.
    void ordinaryErrorsShowTheirMessage()
    {
        QString message;
        try {
            throw DatabaseError(OtherError, QStringLiteral("Error creando directorio temporal de la aplicación"));
        } catch (...) {
            message = StartupFailure::currentMessage();
        }
        QCOMPARE(message, QStringLiteral("Error creando directorio temporal de la aplicación"));
    }

    // The account of sms.ini; the password comes from the store, and a
    // password still in the file moves to the store on the first reading,
    // the file rewritten without it.
    void smsAccount_data()
    {
        QTest::addColumn<QByteArray>("ini");     // empty: no file
        QTest::addColumn<QString>("stored");     // the store's password before
        QTest::addColumn<QStringList>("account"); // user, password, account, gateway
        QTest::addColumn<bool>("passwordInFile"); // after reading

        const QString gateway = SmsSettings::defaultGateway();
        QTest::newRow("no file") << QByteArray() << QString() << QStringList{QString(), QString(), QString(), gateway} << false;
        QTest::newRow("password in the store")
            << QByteArray("[General]\nUsuario=lab\nCuenta=C-77\n") << QStringLiteral("s3creta")
            << QStringList{QStringLiteral("lab"), QStringLiteral("s3creta"), QStringLiteral("C-77"), gateway} << false;
        QTest::newRow("old file with its password")
            << QByteArray("[General]\nUsuario=lab\nClave=vieja\nCuenta=C-77\n") << QStringLiteral("otra")
            << QStringList{QStringLiteral("lab"), QStringLiteral("vieja"), QStringLiteral("C-77"), gateway} << false;
        QTest::newRow("gateway of its own")
            << QByteArray("[General]\nUsuario=lab\nCuenta=C-77\nPasarela=https://sms.example.com/api\n") << QStringLiteral("s3creta")
            << QStringList{QStringLiteral("lab"), QStringLiteral("s3creta"), QStringLiteral("C-77"),
                           QStringLiteral("https://sms.example.com/api")} << false;
        QTest::newRow("blank gateway")
            << QByteArray("[General]\nUsuario=lab\nCuenta=C-77\nPasarela=\n") << QStringLiteral("s3creta")
            << QStringList{QStringLiteral("lab"), QStringLiteral("s3creta"), QStringLiteral("C-77"), gateway} << false;
    }
    void smsAccount()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, stored);
        QFETCH(QStringList, account);
        QFETCH(bool, passwordInFile);

        QTemporaryDir root;
        const QString program = root.filePath(QStringLiteral("programa"));
        const QString user = root.filePath(QStringLiteral("usuario"));
        QDir().mkpath(program);
        QDir().mkpath(user);
        SecretStore store(user, SecretStore::Backend::File);
        if (!stored.isEmpty())
            QVERIFY(store.write(SmsSettings::passwordKey(program), stored));
        if (!ini.isEmpty())
            writeFile(SmsSettings::iniFile(program), ini);

        SmsSettings sms;
        QVERIFY(sms.load(program, store));
        QCOMPARE((QStringList{sms.user, sms.password, sms.account, sms.gateway}), account);
        QCOMPARE(contents(SmsSettings::iniFile(program)).contains("Clave"), passwordInFile);
        if (ini.isEmpty())
            return;
        // The next start finds the same account, the password in the store.
        SmsSettings again;
        QVERIFY(again.load(program, store));
        QCOMPARE((QStringList{again.user, again.password, again.account, again.gateway}), account);
        QCOMPARE(store.read(SmsSettings::passwordKey(program)), account.at(1));
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
