// molvar-admin report: a report file from the REPORT folder run on a
// company's data into a PDF, with its parameters from the command line;
// bad files and parameters refused with a message and status 1.

#include "database.h"
#include "pdftext.h"
#include "testenvironment.h"
#include "../tools/tablefixture.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

using namespace molvar;

namespace {

// Result of one molvar-admin run; exitCode stays -1 when the process did not exit normally.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};


} // namespace

class TestReportCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void reportToPdf();
    void refusals_data();
    void refusals();
    void initShipsTheReports();

private:
    Run admin(const QStringList &arguments);
    void writeReport(const QString &name, const QByteArray &text);

    std::unique_ptr<TestEnvironment> m_env;
    QTemporaryDir m_files;
};

// Each test starts from a fresh company 0001 with four series A invoices in cabfra. The report
// fixture is copied into REPORT as Facturas.QR2, an upper-case name the lower-case lookups below
// must still find.
void TestReportCommand::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_env->createCompany();
    auto db = m_env->openCompany();
    // Clinic and number are passed as doubles; every invoice carries 21% IVA and 15% IRPF.
    const auto invoice = [&](double clinic, double number, const QDate &date, double amount, double discount) {
        insertRow(*db, QStringLiteral("cabfra"),
                  {{QStringLiteral("SERIE"), QStringLiteral("A")}, {QStringLiteral("Numfra"), number},
                   {QStringLiteral("Dentista"), clinic}, {QStringLiteral("FECHA"), date}, {QStringLiteral("IMPORTE"), amount},
                   {QStringLiteral("DTO"), discount}, {QStringLiteral("IVA"), 21.0}, {QStringLiteral("Irpf"), 15.0}});
    };
    // The expected total works out as the base 97,50 after the 2,5% discount, plus 20,48 of IVA,
    // less 14,62 of IRPF, with half cents going to the even cent both times.
    invoice(7, 1, QDate(2024, 3, 1), 100.0, 2.5);   // total 103,36
    invoice(7, 2, QDate(2024, 3, 2), 1000.0, 0.0);  // total 1.060,00
    // The base 0,125 goes to 0,12 at even cents. 21% of that, 0,0252, gives 0,03, and 15%, 0,018,
    // gives 0,02, so 0,12 + 0,03 - 0,02 = 0,13.
    invoice(9, 3, QDate(2024, 3, 3), 0.125, 0.0);   // total 0,13
    // This invoice falls before the fecha1 the tests pass, so clinic 9's total holds invoice 3
    // alone.
    invoice(9, 4, QDate(2023, 12, 31), 500.0, 0.0); // out of the range
    // Invoices of a date range by clinic, with the amounts of the invoice
    // editor.
    QFile report(QStringLiteral(REPORT_FIXTURE));
    // REPORT_FIXTURE is a macro the test is compiled with, holding the path of the fixture report.
    QVERIFY(report.open(QIODevice::ReadOnly));
    writeReport(QStringLiteral("Facturas.QR2"), report.readAll());
}

void TestReportCommand::cleanup()
{
    m_env.reset();
}

// Creates REPORT under the environment's home if needed. Opening WriteOnly replaces an existing
// file of the same name, which refusals uses to swap in a bad report.
void TestReportCommand::writeReport(const QString &name, const QByteArray &text)
{
    const QString folder = QDir(m_env->home()).filePath(QStringLiteral("REPORT"));
    QDir().mkpath(folder);
    QFile f(QDir(folder).filePath(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Runs the real binary as a child process and waits with no time limit. With MOLVAR_HOME removed,
// only --home chooses the data folder; configuration comes from the test's own folder.
Run TestReportCommand::admin(const QStringList &arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MOLVAR_CONFIG_DIR"), m_env->configFolder());
    env.remove(QStringLiteral("XDG_RUNTIME_DIR")); // as cron runs it
    env.remove(QStringLiteral("MOLVAR_HOME"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(MOLVAR_ADMIN_BINARY), QStringList{QStringLiteral("--home"), m_env->home()} + arguments);
    process.waitForFinished(-1);
    Run run;
    // A crash or kill gives -1 here, so it can never be mistaken for the status 1 of a refusal.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

void TestReportCommand::reportToPdf()
{
    const QString pdf = m_files.filePath(QStringLiteral("facturas.pdf"));
    // The file name in another case; parameters in Spanish and ISO forms.
    const Run run = admin({QStringLiteral("report"), QStringLiteral("0001"), QStringLiteral("facturas.qr2"), QStringLiteral("--pdf"),
                           pdf, QStringLiteral("--param"), QStringLiteral("fecha1=01/01/2024"), QStringLiteral("--param"),
                           QStringLiteral("FECHA2=2024-06-30")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // On success, stdout names the PDF and its page count, and nothing else.
    QCOMPARE(run.out, pdf + QStringLiteral(": 1 páginas\n"));
    QString error;
    const QList<QStringList> pages = pdfPages(pdf, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // A single page, with lines as pdfPages simplifies them; amounts carry the thousands dot and
    // the decimal comma.
    const QList<QStringList> expected = {{
        QStringLiteral("Desde 01/01/2024 hasta 30/06/2024"),
        QStringLiteral("Clinica 7"),
        QStringLiteral("1 01/03/2024 97,50 103,36"),
        QStringLiteral("2 02/03/2024 1.000,00 1.060,00"),
        QStringLiteral("Total Clinica 1.163,36"),
        QStringLiteral("Clinica 9"),
        QStringLiteral("3 03/03/2024 0,12 0,13"), // 0,125 to even cents
        QStringLiteral("Total Clinica 0,13"),
    }};
    QCOMPARE(pages, expected);
}

void TestReportCommand::refusals_data()
{
    // "@out" stands for the output path, which refusals replaces with a file in the test's
    // temporary folder. An empty file column keeps the fixture report.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");

    const QStringList run = {QStringLiteral("report"), QStringLiteral("0001"), QStringLiteral("facturas.qr2"), QStringLiteral("--pdf"),
                             QStringLiteral("@out")};
    const QString param = QStringLiteral("--param");
    // The message names the parameter's type, fecha; 31/02 is no real day, so the value is
    // refused.
    QTest::newRow("a date that is not one") << (run + QStringList{param, QStringLiteral("fecha1=31/02/2024")}) << QByteArray()
                                            << QStringLiteral("Valor no válido para el parámetro «fecha1» (fecha): «31/02/2024»");
    QTest::newRow("a parameter the report lacks") << (run + QStringList{param, QStringLiteral("cliente=1")}) << QByteArray()
                                                  << QStringLiteral("El informe no tiene el parámetro «cliente»");
    // Without any --param, the required fecha1 has no value and is refused by name.
    QTest::newRow("a parameter without value") << run << QByteArray() << QStringLiteral("Falta el valor del parámetro «fecha1»");
    QTest::newRow("no such report") << QStringList{QStringLiteral("report"), QStringLiteral("0001"), QStringLiteral("otro.qr2"),
                                                   QStringLiteral("--pdf"), QStringLiteral("@out")}
                                    << QByteArray() << QStringLiteral("No existe el informe otro.qr2");
    // Overwrites Facturas.QR2 with bytes that are not the JSON report format; the explicit length
    // makes the array take exactly 14 bytes of the literal.
    QTest::newRow("another format") << (run + QStringList{param, QStringLiteral("fecha1=01/01/2024")})
                                    << QByteArray("TPF0\x0bTQuickRep", 14) << QStringLiteral("Formato de informe no reconocido");
    // A data set whose SQL deletes rows is refused before it runs, and refusals then finds all
    // four invoices still in cabfra.
    QTest::newRow("a report that writes")
        << run
        << QByteArray(R"({"format": "molvar-report", "version": 1, "dataSets": [{"name": "d", "sql": "delete from cabfra"}]})")
        << QStringLiteral("Sólo se admiten consultas de lectura en un informe: una sola sentencia que empiece por SELECT o WITH");
    QTest::newRow("no such company") << QStringList{QStringLiteral("report"), QStringLiteral("0002"), QStringLiteral("facturas.qr2"),
                                                    QStringLiteral("--pdf"), QStringLiteral("@out"), param,
                                                    QStringLiteral("fecha1=01/01/2024")}
                                     << QByteArray() << QStringLiteral("No existe la empresa 0002");
    // A name is required before the "=", and every report run requires --pdf with its output path.
    QTest::newRow("a parameter without a name") << (run + QStringList{param, QStringLiteral("=1")}) << QByteArray()
                                                << QStringLiteral("parámetro no válido (NOMBRE=VALOR): =1");
    QTest::newRow("no output file") << QStringList{QStringLiteral("report"), QStringLiteral("0001"), QStringLiteral("facturas.qr2")}
                                    << QByteArray() << QStringLiteral("falta --pdf SALIDA.pdf");
}

// Every refusal must exit with status 1 and print its message after the "molvar-admin: " prefix on
// stderr. It must also leave no PDF behind and the four invoices untouched.
void TestReportCommand::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, file);
    QFETCH(QString, message);

    if (!file.isEmpty())
        writeReport(QStringLiteral("Facturas.QR2"), file);
    const QString pdf = m_files.filePath(QStringLiteral("salida.pdf"));
    arguments.replaceInStrings(QStringLiteral("@out"), pdf);
    const Run run = admin(arguments);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith(QStringLiteral("molvar-admin: ") + message + QLatin1Char('\n')), qPrintable(run.err));
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(rowCount(*m_env->openCompany(), QStringLiteral("cabfra")), 4);
}

// A data folder prints the shipped reports from init on, and init keeps
// the lab's own version of one.
void TestReportCommand::initShipsTheReports()
{
    // A hand-made ordenes_trabajo.qr2 is placed first, to check that init keeps it while still
    // adding the other shipped reports.
    const QString folder = QDir(m_env->home()).filePath(QStringLiteral("REPORT"));
    QFile mine(QDir(folder).filePath(QStringLiteral("ordenes_trabajo.qr2")));
    QVERIFY(mine.open(QIODevice::WriteOnly));
    mine.write("{}");
    mine.close();
    const Run init = admin({QStringLiteral("init")});
    QVERIFY2(init.exitCode == 0, qPrintable(init.err));
    QVERIFY(QFile::exists(QDir(folder).filePath(QStringLiteral("simulador_hipoteca.qr2"))));
    QVERIFY(mine.open(QIODevice::ReadOnly));
    QCOMPARE(mine.readAll(), QByteArray("{}"));

    const QString pdf = m_files.filePath(QStringLiteral("emitidas.pdf"));
    // The shipped invoices report runs on the same four invoices, with only the series given.
    const Run run = admin({QStringLiteral("report"), QStringLiteral("0001"), QStringLiteral("facturas_emitidas.qr2"), QStringLiteral("--pdf"),
                           pdf, QStringLiteral("--param"), QStringLiteral("series=A")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QString error;
    const QList<QStringList> pages = pdfPages(pdf, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(pages.size(), 1);
    // Clinic 7's total line: amounts 100+1000 = 1.100,00, bases 97,50+1000 = 1.097,50, IVA
    // 20,48+210 = 230,48, IRPF 14,62+150 = 164,62, totals 103,36+1.060 = 1.163,36. contains has to
    // match the whole simplified line.
    QVERIFY(pages.at(0).contains(QStringLiteral("Total Clinica 1.100,00 1.097,50 230,48 164,62 1.163,36")));
}

QTEST_GUILESS_MAIN(TestReportCommand)
#include "tst_reportcommand.moc"
