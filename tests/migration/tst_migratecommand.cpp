// `molvar-admin migrate` as a user runs it: the report on standard output,
// the progress on standard error, a trial run that writes nothing, and the
// refusals (no such company, a company with data, a folder that is not
// there) with status 1.

#include "database.h"
#include "dialect.h"
#include "paradoxfixture.h"
#include "testenvironment.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

using namespace molvar;
using namespace molvar::test;

namespace {

// Holds what admin() collects from one run of the command-line tool.
struct Run
{
    // Set to -1 when the process did not exit normally, so a crash never matches the statuses 0 or
    // 1 that the tests expect.
    int exitCode = -1;
    QString out;
    QString err;
};

} // namespace

class TestMigrateCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void trialThenImport();
    void refusals_data();
    void refusals();

private:
    Run admin(const QStringList &arguments);
    qint64 patients();

    // Recreated by init() before each test function, so each test starts with one fresh, empty
    // company 0001.
    std::unique_ptr<TestEnvironment> m_env;
    // Shared by all test functions of the object; init() rewrites CLIENTES.DB in it every time.
    QTemporaryDir m_folder;
};

// Both rows share Codigo 1, so a run reads 2 rows, keeps the first and refuses the second as a
// duplicate key. The name is written as code-page-850 bytes, which the import must decode.
void TestMigrateCommand::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_env->createCompany();
    PxTable patients;
    patients.codePage = 850;
    patients.columns = {{"Codigo", pxfNumber, 8}, {"Nombre", pxfAlpha, 40}};
    patients.rows = {{1.0, QByteArray("Mu\xA4oz")}, {1.0, QByteArray("Otro")}};
    writeParadox(m_folder.filePath(QStringLiteral("CLIENTES.DB")), patients);
}

// Dropping the environment after each test lets the next init() build a new one.
void TestMigrateCommand::cleanup()
{
    m_env.reset();
}

// Runs the tool as a separate process and blocks until it ends, then returns its status together
// with both output streams.
Run TestMigrateCommand::admin(const QStringList &arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Points the child at the test environment's configuration. MOLVAR_HOME is removed so that a
    // value inherited from the caller's environment does not reach the child; only the --home
    // argument below is passed.
    env.insert(QStringLiteral("MOLVAR_CONFIG_DIR"), m_env->configFolder());
    env.remove(QStringLiteral("MOLVAR_HOME"));
    QProcess process;
    process.setProcessEnvironment(env);
    // The binary path comes from the MOLVAR_ADMIN_BINARY macro. --home comes before the caller's
    // arguments.
    process.start(QStringLiteral(MOLVAR_ADMIN_BINARY), QStringList{QStringLiteral("--home"), m_env->home()} + arguments);
    // -1 waits with no time limit.
    process.waitForFinished(-1);
    Run run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Both streams are decoded as UTF-8 so the Spanish messages with accents compare as written.
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Counts the rows through a new connection to the company, so it sees what the child process
// committed.
qint64 TestMigrateCommand::patients()
{
    return m_env->openCompany()->scalar(QStringLiteral("SELECT count(*) FROM ") + Dialect::quote(QStringLiteral("clientes"))).toLongLong();
}

// The report is tab-separated. The table line reads clientes, CLIENTES.DB, 2 read, 1 imported, 1
// refused and the status. The refusal line reads table, row 2, an empty field and the reason.
// CABALB.DB is listed although it was never written.
void TestMigrateCommand::trialThenImport()
{
    Run r = admin({QStringLiteral("migrate"), QStringLiteral("0001"), m_folder.path(), QStringLiteral("--dry-run")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.startsWith(QStringLiteral("Prueba sin escribir: nada se ha importado.\n")), qPrintable(r.out));
    QVERIFY2(r.out.contains(QStringLiteral("clientes\tCLIENTES.DB\t2\t1\t1\tleída (página de códigos 850)\n")), qPrintable(r.out));
    QVERIFY2(r.out.contains(QStringLiteral("clientes\t2\t\tclave duplicada (Codigo)\n")), qPrintable(r.out));
    QVERIFY2(r.out.contains(QStringLiteral("cabalb\tCABALB.DB\t0\t0\t0\tno existe el archivo\n")), qPrintable(r.out));
    // Progress goes to standard error while the report goes to standard output.
    QVERIFY2(r.err.contains(QStringLiteral("clientes: 2 de 2 filas\n")), qPrintable(r.err));
    // The trial run must leave the company empty so the real run below is still accepted.
    QCOMPARE(patients(), 0);

    r = admin({QStringLiteral("migrate"), QStringLiteral("0001"), m_folder.path()});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.endsWith(QStringLiteral("1 filas importadas, 1 rechazadas\n")), qPrintable(r.out));
    QCOMPARE(patients(), 1);
    QCOMPARE(m_env->openCompany()->scalar(QStringLiteral("SELECT %1 FROM %2").arg(Dialect::quote(QStringLiteral("Nombre")), Dialect::quote(QStringLiteral("clientes")))).toString(),
             QStringLiteral("Muñoz"));

    // Once there is data, a second run is refused and changes nothing.
    r = admin({QStringLiteral("migrate"), QStringLiteral("0001"), m_folder.path()});
    // The refusal depends on clientes now holding a row, and the row count stays at 1.
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("La empresa no está vacía (la tabla clientes tiene datos)")), qPrintable(r.err));
    QCOMPARE(patients(), 1);
}

// "{folder}" is a placeholder because the temporary folder's path is only known while the test
// runs.
void TestMigrateCommand::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    QTest::newRow("no such company") << QStringList{QStringLiteral("0009"), QStringLiteral("{folder}")}
                                     << QStringLiteral("No existe la empresa 0009");
    QTest::newRow("no folder") << QStringList{QStringLiteral("0001"), QStringLiteral("/no/existe")}
                               << QStringLiteral("No se puede leer la carpeta /no/existe");
    QTest::newRow("global tables") << QStringList{QStringLiteral("global"), QStringLiteral("{folder}")}
                                   << QStringLiteral("«migrate» importa en una empresa, no en las tablas globales");
    QTest::newRow("unknown option") << QStringList{QStringLiteral("0001"), QStringLiteral("{folder}"), QStringLiteral("--seco")}
                                    << QStringLiteral("opción de «migrate» no válida: --seco");
    // Without a folder argument, the test only checks that the error output mentions "migrate".
    QTest::newRow("missing folder argument") << QStringList{QStringLiteral("0001")} << QStringLiteral("migrate");
}

void TestMigrateCommand::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    // Replaces the placeholder in every argument before the tool is started.
    arguments.replaceInStrings(QStringLiteral("{folder}"), m_folder.path());
    const Run r = admin(QStringList{QStringLiteral("migrate")} + arguments);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // Each refused run must leave clientes empty.
    QCOMPARE(patients(), 0);
}

// Runs with a core application and no widgets, which is enough for QProcess.
QTEST_GUILESS_MAIN(TestMigrateCommand)
#include "tst_migratecommand.moc"
