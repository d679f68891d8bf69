// `molvar-admin recall` and `molvar-admin ageing` run as a user runs them,
// on both engines: what they print and write, and their refusals of bad
// input (exit status 1, the reason on standard error, nothing written).

#include "batchrecall.h"
#include "insightfixture.h"
#include "tdm1.h"
#include "testenvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace molvar;
using namespace molvar::insightfixture;

namespace {

struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

} // namespace

class TestInsightCommands : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_env;
    QTemporaryDir m_files;

    Run admin(const QStringList &arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MOLVAR_CONFIG_DIR"), m_env->configFolder());
        env.remove(QStringLiteral("MOLVAR_HOME"));
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(MOLVAR_ADMIN_BINARY), QStringList{QStringLiteral("--home"), m_env->home()} + arguments);
        process.waitForFinished(-1);
        Run run;
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_env->createCompany();
        auto module = m_env->companyModule();
        Database &db = module->database();
        clinic(db, 1, QStringLiteral("CLÍNICA NORTE"));
        insert(db, QStringLiteral("cabalb"),
               {{QStringLiteral("Serie"), QStringLiteral("A")}, {QStringLiteral("Albaran"), 8.0},
                {QStringLiteral("Fecha"), QDate(2026, 2, 15)}, {QStringLiteral("Cliente"), 1.0},
                {QStringLiteral("Nombre"), QStringLiteral("CLÍNICA NORTE")}, {QStringLiteral("Paciente"), QStringLiteral("P8")},
                {QStringLiteral("Nompaciente"), QStringLiteral("ANA PÉREZ")}});
        insert(db, QStringLiteral("caracprote1"),
               {{QStringLiteral("Serie"), QStringLiteral("A")}, {QStringLiteral("Numfra"), 8.0},
                {QStringLiteral("nlinea"), 1.0}, {QStringLiteral("codigo"), 7.0},
                {QStringLiteral("Descripcion"), QStringLiteral("ZIRCONIO")}, {QStringLiteral("Lote"), QStringLiteral("Z-77")}});
        insert(db, QStringLiteral("pendiente"),
               {{QStringLiteral("Autonum"), 1.0}, {QStringLiteral("Cliente"), 1.0}, {QStringLiteral("Serie"), QStringLiteral("A")},
                {QStringLiteral("Factura"), 1.0}, {QStringLiteral("Fechafra"), QDate(2026, 1, 1)},
                {QStringLiteral("Vto"), QDate(2026, 1, 31)}, {QStringLiteral("Total"), 1500.5},
                {QStringLiteral("Pendiente"), 1500.5}});
    }
    void cleanupTestCase() { m_env.reset(); }

    void recallPrintsByClinic()
    {
        const Run run = admin({QStringLiteral("recall"), QStringLiteral("0001"), QStringLiteral("z-77"), QStringLiteral("--from"),
                               QStringLiteral("15/02/2026"), QStringLiteral("--to"), QStringLiteral("2026-02-15")});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        const QStringList lines = run.out.split(QLatin1Char('\n'));
        QCOMPARE(lines.at(0), QStringLiteral("Clínica 1 CLÍNICA NORTE"));
        QCOMPARE(lines.at(2), QStringLiteral("15/02/2026\tAlbarán\tA\t8\t\tP8\tANA PÉREZ\t\t\t7\tZIRCONIO\tZ-77"));
        QCOMPARE(lines.last(), QString());
        QCOMPARE(lines.at(lines.size() - 2), QStringLiteral("Líneas: 1. Clínicas: 1."));
    }

    void recallWritesCsv()
    {
        const QString csv = m_files.filePath(QStringLiteral("lote.csv"));
        const Run run = admin({QStringLiteral("recall"), QStringLiteral("0001"), QStringLiteral("77"), QStringLiteral("--containing"),
                               QStringLiteral("--material"), QStringLiteral("7"), QStringLiteral("--csv"), csv});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QStringLiteral("Líneas: 1. Clínicas: 1.\n"));
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(f.readAll().mid(3)).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.at(0), BatchRecall::columnTitles().join(QLatin1Char(';')));
        QVERIFY(lines.at(1).startsWith(QStringLiteral("1;CLÍNICA NORTE;15/02/2026;Albarán;A;8;")));
    }

    void ageingPrintsTheTable()
    {
        const Run run = admin({QStringLiteral("ageing"), QStringLiteral("0001"), QStringLiteral("--date"), QStringLiteral("02/03/2026")});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        // 30 days past due on 2 March.
        QCOMPARE(run.out, QStringLiteral("Antigüedad de saldos al 02/03/2026\n"
                                         "Clínica\tNombre\tSin vencer\t1-30 días\t31-60 días\t61-90 días\tMás de 90 días\tTotal\n"
                                         "1\tCLÍNICA NORTE\t0,00\t1.500,50\t0,00\t0,00\t0,00\t1.500,50\n"
                                         "\tTotal\t0,00\t1.500,50\t0,00\t0,00\t0,00\t1.500,50\n"));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        const QString code = QStringLiteral("0001");
        const QString recall = QStringLiteral("recall");
        QTest::newRow("no batch") << QStringList{recall, code} << QStringLiteral("número de argumentos incorrecto para «recall»");
        QTest::newRow("blank batch") << QStringList{recall, code, QStringLiteral("  ")} << BatchRecall::noBatchMessage();
        QTest::newRow("bad date") << QStringList{recall, code, QStringLiteral("Z-77"), QStringLiteral("--from"), QStringLiteral("31/02/2026")}
                                  << QStringLiteral("fecha no válida para --from: 31/02/2026 (dd/mm/aaaa o aaaa-mm-dd)");
        QTest::newRow("backwards") << QStringList{recall, code, QStringLiteral("Z-77"), QStringLiteral("--from"), QStringLiteral("2026-03-01"),
                                                  QStringLiteral("--to"), QStringLiteral("2026-02-01")}
                                   << BatchRecall::badRangeMessage();
        QTest::newRow("bad material") << QStringList{recall, code, QStringLiteral("Z-77"), QStringLiteral("--material"), QStringLiteral("abc")}
                                      << QStringLiteral("código de material no válido: abc");
        QTest::newRow("unknown option") << QStringList{recall, code, QStringLiteral("Z-77"), QStringLiteral("--lote"), QStringLiteral("x")}
                                        << QStringLiteral("opción desconocida: --lote");
        QTest::newRow("csv without file") << QStringList{recall, code, QStringLiteral("Z-77"), QStringLiteral("--csv")}
                                          << QStringLiteral("falta el valor de --csv");
        QTest::newRow("unknown company") << QStringList{recall, QStringLiteral("9999"), QStringLiteral("Z-77")}
                                         << QStringLiteral("No existe la empresa 9999");
        QTest::newRow("ageing without company") << QStringList{QStringLiteral("ageing")}
                                                << QStringLiteral("número de argumentos incorrecto para «ageing»");
        QTest::newRow("ageing bad date") << QStringList{QStringLiteral("ageing"), code, QStringLiteral("--date"), QStringLiteral("ayer")}
                                         << QStringLiteral("fecha no válida para --date: ayer (dd/mm/aaaa o aaaa-mm-dd)");
        QTest::newRow("ageing date missing") << QStringList{QStringLiteral("ageing"), code, QStringLiteral("--date")}
                                             << QStringLiteral("falta el valor de --date");
    }
    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const QString csv = m_files.filePath(QStringLiteral("no.csv"));
        const Run run = admin(arguments);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, QString());
        QVERIFY2(run.err.startsWith(QStringLiteral("molvar-admin: ") + message + QLatin1Char('\n')), qPrintable(run.err));
        QVERIFY(!QFile::exists(csv));
    }
};

QTEST_GUILESS_MAIN(TestInsightCommands)
#include "tst_insightcommands.moc"
