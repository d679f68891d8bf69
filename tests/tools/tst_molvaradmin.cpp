// The molvar-admin program as a user runs it: exit status, standard output
// and the messages on standard error, from an empty data folder to a
// company created, filled, exported, queried and deleted.

#include "database.h"
#include "dialect.h"
#include "testenvironment.h"
#include "workspace.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace molvar;

namespace {

// Result of one run of the program: its exit status and everything it wrote to standard output and
// standard error, decoded as UTF-8.
struct Run
{
    // Stays -1 when the process did not exit normally (for example when it crashed or was killed),
    // so no test can mistake a crash for status 0.
    int exitCode = -1;
    QString out;
    QString err;
};

} // namespace

// Each test function drives the built program as a child process and checks only what a user sees:
// status, output and error text; a few functions also open the company's storage directly to
// change or count things behind the program's back.
class TestMolvarAdmin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A fresh test environment per test function, so every test starts from its own data folder
    // and configuration.
    void init();
    // Destroying the environment after each function means nothing one test creates is visible to
    // the next.
    void cleanup();

    void wholeLifeOfACompany();
    void refusesWrongArguments_data();
    void refusesWrongArguments();
    void demoFillsAnEmptyCompanyOnce();
    void sqlStopsAtItsTimeLimit();
    void sqlOnPostgresqlNeedsTheReadOnlyLogin();
    void aCompanyInUseIsNotDeleted();
    void killedCreationLeavesNoCompanyOrAWholeOne();
    void ordersFromTheCommandLine();
    void monthEndInvoicing();
    void collectionsFromTheCommandLine();
    void nightlyBackupAndRestore();
    void directInvoice();
    void verifactuFromTheCommandLine();

private:
    // Runs the program once with the given arguments against this test's data folder and waits for
    // it to end.
    Run admin(const QStringList &arguments);
    // The child's environment, shared by admin() and by the hand-started processes of
    // killedCreationLeavesNoCompanyOrAWholeOne.
    QProcessEnvironment environment() const;
    // What the company's storage holds: tables, indexes, triggers.
    int objectCount(const QString &code);
    // Anything at all of the company's storage, under any name.
    bool anyStorageOf(const QString &code);

    // Recreated by init() and dropped by cleanup(), so it is only valid inside a test function.
    std::unique_ptr<TestEnvironment> m_env;
    // Lives as long as the test object, so all test functions share one folder; files are written
    // with WriteOnly, which truncates a file of the same name left by an earlier test.
    QTemporaryDir m_files;
};

void TestMolvarAdmin::init()
{
    m_env = std::make_unique<TestEnvironment>();
}

void TestMolvarAdmin::cleanup()
{
    m_env.reset();
}

QProcessEnvironment TestMolvarAdmin::environment() const
{
    // The environment of the test lab: its configuration folder, where on
    // PostgreSQL molvar.ini names the lab's own database.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Points the program at the lab's configuration folder, which holds molvar.ini.
    env.insert(QStringLiteral("MOLVAR_CONFIG_DIR"), m_env->configFolder());
    // Removed so that a MOLVAR_HOME set in the shell running the tests cannot reach the child; the
    // data folder comes only from --home.
    env.remove(QStringLiteral("MOLVAR_HOME"));
    return env;
}

Run TestMolvarAdmin::admin(const QStringList &arguments)
{
    QProcess process;
    process.setProcessEnvironment(environment());
    // --home always comes first, ahead of the test's own arguments, so every command works on this
    // environment's data folder.
    process.start(QStringLiteral(MOLVAR_ADMIN_BINARY), QStringList{QStringLiteral("--home"), m_env->home()} + arguments);
    // A timeout of -1 waits without limit; a hanging program hangs the test rather than producing
    // a partial result.
    process.waitForFinished(-1);
    Run run;
    // A crash or kill maps to -1, because exitCode() is not meaningful for a process that did not
    // exit normally.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Both streams are read after the process ends.
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// A clinic's order taken in, closed, reopened, deleted; a work order taken
// in and transferred; each refusal with its message and status 1.
void TestMolvarAdmin::ordersFromTheCommandLine()
{
    // Gives company 0001 in a data folder that is already initialised.
    m_env->createCompany();
    const QString code = QStringLiteral("0001");
    // Writes a file into the shared temporary folder and returns its path; the QFile closes when
    // the lambda returns, so the file is complete before its path reaches the program.
    const auto write = [&](const QString &name, const QByteArray &text) {
        const QString path = m_files.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return path;
    };
    // One article, COR, priced at 100, so the note's amounts can be checked exactly.
    Run r = admin({QStringLiteral("import"), code, QStringLiteral("articulos"),
                   write(QStringLiteral("art.csv"), "Codigo,Descripcion,Pvp1,Iva\nCOR,Corona,100,N\n")});
    QCOMPARE(r.exitCode, 0);
    // The same file is used later for a work order, since both take lines in this shape.
    const QString note = write(QStringLiteral("note.json"), R"({"lineas": [{"Ref": "COR", "Cantidad": 2}]})");
    r = admin({QStringLiteral("note"), QStringLiteral("add"), code, note});
    QCOMPARE(r.err, QString());
    // The new note's series and number on standard output, and nothing on standard error.
    QCOMPARE(r.out, QStringLiteral("A 1\n"));
    QCOMPARE(admin({QStringLiteral("note"), QStringLiteral("close"), code, QStringLiteral("A"), QStringLiteral("1")}).exitCode, 0);
    // Closing twice: the second close finds the note already closed and is refused with status 1.
    r = admin({QStringLiteral("note"), QStringLiteral("close"), code, QStringLiteral("A"), QStringLiteral("1")});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err, QStringLiteral("molvar-admin: Este albarán ya esta facturado o no se puede cerrar\n"));
    // Reopening brings the note back to open, which the following query shows as Marca N.
    QCOMPARE(admin({QStringLiteral("note"), QStringLiteral("reopen"), code, QStringLiteral("A"), QStringLiteral("1")}).exitCode, 0);
    // The first column is Marca and the second Base1: 2 units × 100 = 200.
    r = admin({QStringLiteral("sql"), code, QStringLiteral("SELECT \"Marca\", \"Base1\" FROM cabalb")});
    QCOMPARE(r.out, QStringLiteral("Marca\tBase1\nN\t200\n"));
    QCOMPARE(admin({QStringLiteral("note"), QStringLiteral("delete"), code, QStringLiteral("A"), QStringLiteral("1")}).exitCode, 0);
    // A second delete of the same note finds nothing and names the missing note.
    r = admin({QStringLiteral("note"), QStringLiteral("delete"), code, QStringLiteral("A"), QStringLiteral("1")});
    QCOMPARE(r.err, QStringLiteral("molvar-admin: No existe el albarán A 1\n"));

    // An unknown reference is refused with the line of the file that holds it.
    r = admin({QStringLiteral("note"), QStringLiteral("add"), code,
               write(QStringLiteral("bad.json"), R"({"lineas": [{"Ref": "XX", "Cantidad": 2}]})")});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err, QStringLiteral("molvar-admin: Referencia no existe: XX (línea 1)\n"));

    // A work order is taken from the same file as the note.
    r = admin({QStringLiteral("order"), QStringLiteral("add"), code, note});
    QCOMPARE(r.out, QStringLiteral("A 1\n"));
    // Transferring turns the work order into a delivery note and prints that note's series and
    // number.
    r = admin({QStringLiteral("order"), QStringLiteral("transfer"), code, QStringLiteral("1")});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.out, QStringLiteral("A 1\n"));
    // The same order cannot be transferred twice.
    r = admin({QStringLiteral("order"), QStringLiteral("transfer"), code, QStringLiteral("1")});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err, QStringLiteral("molvar-admin: Esta orden de trabajo ya ha sido traspasada a albarán de entrega.\n"));
    QCOMPARE(admin({QStringLiteral("order"), QStringLiteral("delete"), code, QStringLiteral("1")}).exitCode, 0);
    // A number that does not parse is refused before anything is looked up.
    r = admin({QStringLiteral("order"), QStringLiteral("delete"), code, QStringLiteral("x")});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.err.contains(QStringLiteral("número no válido: x")));
}

// Each clinic's closed notes up to a date, one invoice per clinic in its
// own transaction; a clinic that cannot be invoiced is named and the others
// go on.
void TestMolvarAdmin::monthEndInvoicing()
{
    m_env->createCompany();
    const QString code = QStringLiteral("0001");
    // Writes a CSV named after the table and imports it into company 0001; each import must leave
    // standard error empty.
    const auto import = [&](const QString &table, const QByteArray &csv) {
        const QString path = m_files.filePath(table + QStringLiteral(".csv"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(csv);
        f.close();
        const Run r = admin({QStringLiteral("import"), code, table, path});
        QCOMPARE(r.err, QString());
    };
    import(QStringLiteral("seriesfras"), "Codigo,Numero,aiva\nA,120,S\n");
    import(QStringLiteral("parametros"), "Ivan,Ivar,Ivas\n21,10,4\n");
    import(QStringLiteral("dentistas"), "Codigo,Nombre,Iva\n3,Clínica Sol,G\n4,Clínica Mar,E\n5,Clínica Luz,G\n");
    import(QStringLiteral("cabalb"),
           "Serie,Albaran,Fecha,Cliente,Marca,Factura,Base1\n"
           "A,1,2026-11-10,3,S,0,100\nA,2,2026-11-20,3,S,0,50\nA,3,2026-11-21,4,S,0,70\n"
           "A,4,2026-12-02,5,S,0,10\nA,5,2026-11-22,5,N,0,10\nA,6,2026-11-23,5,S,0,20\n");
    // Clinic 3 has notes 1 and 2 (100 + 50), closed and dated before the limit; clinic 4 is exempt
    // from VAT; clinic 5 has note 4 after the limit, note 5 still open and note 6 (20) closed; the
    // invoice numbers start at the series counter, 120.
    Run r = admin({QStringLiteral("invoice"), QStringLiteral("notes"), code, QStringLiteral("--all-clinics"),
                   QStringLiteral("--date"), QStringLiteral("2026-12-01"), QStringLiteral("--until"),
                   QStringLiteral("2026-11-30")});
    // Status 1 because one clinic failed, even though the other two were invoiced.
    QCOMPARE(r.exitCode, 1);
    // 150 + 21 % VAT; 20 + 21 % VAT.
    QCOMPARE(r.out, QStringLiteral("A 120 3 181.50\nA 121 5 24.20\n"));
    // The clinic that failed is named with the reason, and the run goes on with the next one.
    QCOMPARE(r.err, QStringLiteral("molvar-admin: clínica 4: La clínica está exenta de IVA.\n"));
    r = admin({QStringLiteral("sql"), code, QStringLiteral("SELECT \"Albaran\", \"Marca\", \"Factura\" FROM cabalb ORDER BY 1")});
    // Notes 1 and 2 now point at invoice 120 and note 6 at 121; note 3 (exempt clinic), note 4
    // (after the limit) and note 5 (open) are untouched.
    QCOMPARE(r.out, QStringLiteral("Albaran\tMarca\tFactura\n1\tF\t120\n2\tF\t120\n3\tS\t0\n4\tS\t0\n5\tN\t0\n6\tF\t121\n"));

    // Deleting invoice 120 releases notes 1 and 2.
    r = admin({QStringLiteral("invoice"), QStringLiteral("delete"), code, QStringLiteral("A"), QStringLiteral("120")});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);
    // Notes without a closing date go back open.
    r = admin({QStringLiteral("sql"), code, QStringLiteral("SELECT COUNT(*) AS n FROM cabalb WHERE \"Marca\" = 'N'")});
    // Three open notes: note 5 and notes 1 and 2, which reopen because their rows carry no closing
    // date.
    QCOMPARE(r.out, QStringLiteral("n\n3\n"));
    // Without --until, note 4 (10, dated after the earlier limit) is taken: 10 + 21 % = 12.10; the
    // number is 122, as deleting 120 does not move the series back.
    r = admin({QStringLiteral("invoice"), QStringLiteral("notes"), code, QStringLiteral("--clinic"), QStringLiteral("5")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QStringLiteral("A 122 5 12.10\n"));
    // Neither --clinic nor --all-clinics: refused, naming both options.
    r = admin({QStringLiteral("invoice"), QStringLiteral("notes"), code});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.err.contains(QStringLiteral("indique --clinic N o --all-clinics")));
}

// An invoice's pending collection collected in two parts, to the cent,
// with its cash movements; a collection deleted gives its amount back;
// wrong input is refused with the reason and stores nothing.
void TestMolvarAdmin::collectionsFromTheCommandLine()
{
    m_env->createCompany();
    const QString code = QStringLiteral("0001");
    // Same import helper as in monthEndInvoicing: one CSV per table, no error text expected.
    const auto import = [&](const QString &table, const QByteArray &csv) {
        const QString path = m_files.filePath(table + QStringLiteral(".csv"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(csv);
        f.close();
        const Run r = admin({QStringLiteral("import"), code, table, path});
        QCOMPARE(r.err, QString());
    };
    import(QStringLiteral("fpago"), "Codigo,Nombre,Caja\n1,CONTADO,S\n2,BANCO,N\n");
    import(QStringLiteral("pendiente"),
           "Autonum,Cliente,Nomcli,Serie,Factura,Fechafra,Descripcion,Total,Pendiente\n"
           "1,3,CLINICA SOL,A,120,2026-11-30,FRA Nº:A120,178.88,178.88\n");
    // collect CODE ..., or collect delete CODE ...
    const auto collect = [&](QStringList more) {
        // The command line is "collect CODE ..." or "collect delete CODE ...", so a leading
        // "delete" is moved ahead of the company code; more is taken by value, so takeFirst does
        // not change the caller's list.
        QStringList args{QStringLiteral("collect")};
        if (more.value(0) == QLatin1String("delete"))
            args.append(more.takeFirst());
        return admin(args + QStringList{code} + more);
    };
    // Returns only standard output, which is the header line followed by tab-separated rows.
    const auto sql = [&](const QString &query) { return admin({QStringLiteral("sql"), code, query}).out; };
    const QString date = QStringLiteral("2026-12-10");

    // First part: 178.88 − 50.02 leaves 128.86; the output is the collection number and the amount
    // still pending.
    Run r = collect({QStringLiteral("A"), QStringLiteral("120"), QStringLiteral("50.02"), QStringLiteral("--date"), date,
                     QStringLiteral("--method"), QStringLiteral("1")});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.out, QStringLiteral("1 128.86\n"));
    // A comma as decimal separator is accepted, and options may come in any order.
    r = collect({QStringLiteral("A"), QStringLiteral("120"), QStringLiteral("128,86"), QStringLiteral("--method"),
                 QStringLiteral("1"), QStringLiteral("--date"), date});
    // Second collection, nothing left pending.
    QCOMPARE(r.out, QStringLiteral("2 0.00\n"));
    // Once nothing is pending, the pending row is removed, not kept at zero.
    QCOMPARE(sql(QStringLiteral("SELECT COUNT(*) AS n FROM pendiente")), QStringLiteral("n\n0\n"));
    // With payment method 1 (CONTADO, Caja S) each collection leaves a cash movement with its
    // amount in Debe.
    QCOMPARE(sql(QStringLiteral("SELECT \"Autonum\", \"Concept\", \"Debe\" FROM caixa ORDER BY 1")),
             QStringLiteral("Autonum\tConcept\tDebe\n1\tCOBRO FRA PEND A120 CLINICA SOL\t50.02\n"
                            "2\tCOBRO FRA PEND A120 CLINICA SOL\t128.86\n"));
    // With the row gone, a further collection on the same invoice is refused.
    r = collect({QStringLiteral("A"), QStringLiteral("120"), QStringLiteral("1")});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err, QStringLiteral("molvar-admin: La factura A 120 no tiene cobro pendiente\n"));

    // Deleting collection 2 gives its 128.86 back: the pending row returns with the invoice's
    // total and the movement goes.
    r = collect({QStringLiteral("delete"), QStringLiteral("2")});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(sql(QStringLiteral("SELECT \"Pendiente\", \"Total\" FROM pendiente")), QStringLiteral("Pendiente\tTotal\n128.86\t178.88\n"));
    QCOMPARE(sql(QStringLiteral("SELECT COUNT(*) AS n FROM caixa")), QStringLiteral("n\n1\n"));

    // Refused, nothing stored: one collection and one movement remain.
    const struct
    {
        // Arguments passed to collect, which adds the command and the company code.
        QStringList args;
        QString message;
    } refusals[] = {
        {{QStringLiteral("A"), QStringLiteral("120"), QStringLiteral("abc")}, QStringLiteral("importe no válido: abc")},
        {{QStringLiteral("A"), QStringLiteral("120"), QStringLiteral("0")}, QStringLiteral("Importe cobrado no válido")},
        {{QStringLiteral("A"), QStringLiteral("120"), QStringLiteral("5"), QStringLiteral("--method"), QStringLiteral("9")},
         QStringLiteral("Forma de pago no existe")},
        {{QStringLiteral("A"), QStringLiteral("120"), QStringLiteral("5"), QStringLiteral("--method"), QStringLiteral("1.5")},
         QStringLiteral("forma de pago no válida: 1.5")},
        {{QStringLiteral("A"), QStringLiteral("120"), QStringLiteral("5"), QStringLiteral("--date"), QStringLiteral("2026-13-01")},
         QStringLiteral("fecha no válida para --date: 2026-13-01")},
        {{QStringLiteral("A"), QStringLiteral("120")}, QStringLiteral("número de argumentos incorrecto para «collect»")},
        {{QStringLiteral("delete"), QStringLiteral("9")}, QStringLiteral("Cobro no existe")},
        {{QStringLiteral("delete")}, QStringLiteral("número de argumentos incorrecto para «collect delete»")},
    };
    // Each refusal must exit with status 1 and start its error with the expected message; anything
    // may follow the message's line.
    for (const auto &refusal : refusals) {
        r = collect(refusal.args);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.startsWith(QStringLiteral("molvar-admin: ") + refusal.message + QLatin1Char('\n')), qPrintable(r.err));
    }
    // After all the refusals, still one collection, one movement and the same amount pending, so
    // none of them stored anything.
    QCOMPARE(sql(QStringLiteral("SELECT COUNT(*) AS n FROM cobros")), QStringLiteral("n\n1\n"));
    QCOMPARE(sql(QStringLiteral("SELECT COUNT(*) AS n FROM caixa")), QStringLiteral("n\n1\n"));
    QCOMPARE(sql(QStringLiteral("SELECT \"Pendiente\" FROM pendiente")), QStringLiteral("Pendiente\n128.86\n"));
}

// A scheduled backup, checked; the company changed; restored; verified.
void TestMolvarAdmin::nightlyBackupAndRestore()
{
    m_env->createCompany();
    const QString code = QStringLiteral("0001");
    // Fifty demo notes give the backup content that can be counted after restore.
    QCOMPARE(admin({QStringLiteral("demo"), code, QStringLiteral("--notes"), QStringLiteral("50")}).exitCode, 0);
    // --to chooses the folder; the program prints the path of the file it wrote, and the name
    // starts with molvar_0001_.
    Run r = admin({QStringLiteral("backup"), code, QStringLiteral("--to"), m_files.path()});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.startsWith(QStringLiteral("Copia de seguridad: ") + m_files.path() + QStringLiteral("/molvar_0001_")), qPrintable(r.out));
    // Trimming drops the final line break, and the rest after the prefix is the backup's path.
    const QString file = r.out.trimmed().mid(QStringLiteral("Copia de seguridad: ").size());
    // check reads the file alone and names the company it belongs to.
    r = admin({QStringLiteral("backup"), QStringLiteral("check"), file});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.startsWith(QStringLiteral("Copia correcta: empresa 0001 (Laboratorio de prueba), ")));

    const QString count = QStringLiteral("SELECT count(*) FROM cabalb");
    // The second line of the output is the count below its header.
    QCOMPARE(admin({QStringLiteral("sql"), code, count}).out.section(QLatin1Char('\n'), 1, 1), QStringLiteral("50"));
    {
        // Opened and closed within the block, so no connection of the test stays open while the
        // program works on the company again.
        auto db = m_env->openCompany(code);
        db->exec(QStringLiteral("DELETE FROM cabalb"));
    }
    // Restoring brings back the 50 notes deleted just before.
    r = admin({QStringLiteral("restore"), code, file});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.startsWith(QStringLiteral("Empresa 0001 restaurada de la copia del ")));
    QCOMPARE(admin({QStringLiteral("sql"), code, count}).out.section(QLatin1Char('\n'), 1, 1), QStringLiteral("50"));

    // A backup is tied to its company; restoring it into 0002 is refused.
    r = admin({QStringLiteral("restore"), QStringLiteral("0002"), file});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err, QStringLiteral("molvar-admin: La copia es de la empresa 0001\n"));

    // Each table gets one line: its name, a tab and the result.
    r = admin({QStringLiteral("verify"), code});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.contains(QStringLiteral("cabalb\tVerificación Terminada. Tabla sin Errores.\n")));
    {
        auto db = m_env->openCompany(code);
        // Removing an index outside the program, so verify has something to report.
        db->exec(QStringLiteral("DROP INDEX \"colores__pk\""));
    }
    // The missing index makes verify exit with 1 and name the index on that table's line.
    r = admin({QStringLiteral("verify"), code});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.out.contains(QStringLiteral("colores\tVerificación Terminada. Verificación Completa.\tFalta el índice colores__pk\n")));
}

// A direct invoice taken in from a file: its series, number and total;
// a refused one stores nothing.
void TestMolvarAdmin::directInvoice()
{
    m_env->createCompany();
    const QString code = QStringLiteral("0001");
    // Same file writer as in ordersFromTheCommandLine.
    const auto write = [&](const QString &name, const QByteArray &text) {
        const QString path = m_files.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return path;
    };
    // The invoice series starts at 7, so the invoice is expected as A 7.
    QCOMPARE(admin({QStringLiteral("import"), code, QStringLiteral("seriesfras"),
                    write(QStringLiteral("s.csv"), "Codigo,Numero,aiva\nA,7,S\n")}).err, QString());
    QCOMPARE(admin({QStringLiteral("import"), code, QStringLiteral("parametros"),
                    write(QStringLiteral("p.csv"), "Ivan,Ivar,Ivas,IVA,Irpf\n21,10,4,21,0\n")}).err, QString());
    QCOMPARE(admin({QStringLiteral("import"), code, QStringLiteral("articulos"),
                    write(QStringLiteral("a.csv"), "Codigo,Descripcion,Pvp1,Cstock,Stock\nCOR,Corona,100,S,5\n")}).err,
             QString());
    // Keys here are REF and CANTIDAD, written in capitals.
    Run r = admin({QStringLiteral("invoice"), QStringLiteral("direct"), code,
                   write(QStringLiteral("f.json"), R"({"lineas": [{"REF": "COR", "CANTIDAD": 2}]})")});
    QCOMPARE(r.err, QString());
    // 200 + 21 % VAT.
    QCOMPARE(r.out, QStringLiteral("A 7 242.00\n"));
    // The article is stock-controlled (Cstock S): 5 in stock, 2 invoiced, 3 left.
    r = admin({QStringLiteral("sql"), code, QStringLiteral("SELECT \"Stock\" FROM articulos")});
    QCOMPARE(r.out, QStringLiteral("Stock\n3\n"));
    // An unknown reference refuses the whole invoice.
    r = admin({QStringLiteral("invoice"), QStringLiteral("direct"), code,
               write(QStringLiteral("bad.json"), R"({"lineas": [{"REF": "XX", "CANTIDAD": 1}]})")});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err, QStringLiteral("molvar-admin: Referencia no válida: XX (línea 1)\n"));
    // Still one invoice, the first, so the refused one left no header behind.
    r = admin({QStringLiteral("sql"), code, QStringLiteral("SELECT COUNT(*) AS n FROM cabfra")});
    QCOMPARE(r.out, QStringLiteral("n\n1\n"));
}

// VERI*FACTU: a new company starts with it on; turned on in an existing
// one, invoices are registered, verified, exported, annulled instead of
// deleted and rectified; a record changed behind the program's back makes
// `verify` fail at that record.
void TestMolvarAdmin::verifactuFromTheCommandLine()
{
    m_env->createCompany();
    const QString code = QStringLiteral("0001");
    // A company created now starts with the register switched on, as the query on 0009 shows.
    Run r = admin({QStringLiteral("company"), QStringLiteral("create"), QStringLiteral("0009"), QStringLiteral("Nuevo"),
                   QStringLiteral("2027")});
    QCOMPARE(r.exitCode, 0);
    // A company other than 0001, queried by its code.
    r = admin({QStringLiteral("sql"), QStringLiteral("0009"), QStringLiteral("SELECT \"Activo\" FROM vfconfig")});
    QCOMPARE(r.out, QStringLiteral("Activo\nS\n"));

    const auto import = [&](const QString &table, const QByteArray &csv) {
        const QString path = m_files.filePath(table + QStringLiteral(".csv"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(csv);
        f.close();
        const Run run = admin({QStringLiteral("import"), code, table, path});
        QCOMPARE(run.err, QString());
    };
    import(QStringLiteral("seriesfras"), "Codigo,Numero,aiva\nA,120,S\n");
    import(QStringLiteral("parametros"), "Ivan,CIF,RAZONSOCIAL\n21,B12345678,Laboratorio Dental S.L.\n");
    import(QStringLiteral("dentistas"), "Codigo,Nombre,Nif,Iva\n3,Clínica Sol,B87654321,G\n");
    import(QStringLiteral("cabalb"), "Serie,Albaran,Fecha,Cliente,Marca,Factura,Base1,Fc\n"
                                     "A,1,2026-11-10,3,S,0,100,2026-11-10\nA,2,2026-11-20,3,S,0,50,2026-11-20\n");
    // Company 0001 was created without it and has it turned on here, before any invoice exists.
    r = admin({QStringLiteral("verifactu"), QStringLiteral("on"), code});
    QCOMPARE(r.err, QString());
    // Invoices clinic 3's closed notes up to the given date, always issued on 2026-12-01.
    const auto invoiceNote = [&](const QString &until) {
        return admin({QStringLiteral("invoice"), QStringLiteral("notes"), code, QStringLiteral("--clinic"), QStringLiteral("3"),
                      QStringLiteral("--date"), QStringLiteral("2026-12-01"), QStringLiteral("--until"), until});
    };
    // Only note 1 (100) is before 2026-11-15: 100 + 21 % = 121.00.
    QCOMPARE(invoiceNote(QStringLiteral("2026-11-15")).out, QStringLiteral("A 120 3 121.00\n"));
    // Note 2 (50) is left for the later limit: 50 + 21 % = 60.50.
    QCOMPARE(invoiceNote(QStringLiteral("2026-11-30")).out, QStringLiteral("A 121 3 60.50\n"));
    // The verification link for invoice A 120 carries the issuer's NIF, series and number, issue
    // date and total.
    r = admin({QStringLiteral("verifactu"), QStringLiteral("url"), code, QStringLiteral("A"), QStringLiteral("120")});
    QCOMPARE(r.out, QStringLiteral("https://prewww2.aeat.es/wlpl/TIKE-CONT/ValidarQR?nif=B12345678&numserie=A120"
                                   "&fecha=01-12-2026&importe=121.00\n"));

    // With the register on, deleting an invoice annuls it instead, and the output says so.
    r = admin({QStringLiteral("invoice"), QStringLiteral("delete"), code, QStringLiteral("A"), QStringLiteral("121")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.contains(QStringLiteral("Factura anulada")));
    // Rectification of A 120 by differences: −10 of base, with the 21 % VAT, is −12.10; it is
    // numbered in series R.
    r = admin({QStringLiteral("verifactu"), QStringLiteral("rectify"), code, QStringLiteral("--reason"), QStringLiteral("R1"),
               QStringLiteral("--differences"), QStringLiteral("--amount"), QStringLiteral("-10"), QStringLiteral("--date"),
               QStringLiteral("2026-12-02"), QStringLiteral("A"), QStringLiteral("120")});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.out, QStringLiteral("R 1 -12.10\n"));
    // The chain is checked record by record.
    r = admin({QStringLiteral("verifactu"), QStringLiteral("verify"), code});
    QCOMPARE(r.exitCode, 0);
    // Four records in the chain at this point.
    QCOMPARE(r.out, QStringLiteral("Cadena correcta: 4 registros\n"));

    const QString xml = m_files.filePath(QStringLiteral("registros.xml"));
    // Only records from 2026-12-02 on, which leaves just the rectification.
    r = admin({QStringLiteral("verifactu"), QStringLiteral("export"), code, QStringLiteral("--from"), QStringLiteral("2026-12-02"),
               QStringLiteral("--out"), xml});
    QCOMPARE(r.out, QStringLiteral("1 registros\n"));
    QFile written(xml);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray document = written.readAll();
    // The exported record is the rectification, of type R1, of invoice A120.
    QVERIFY(document.contains("<sum1:TipoFactura>R1</sum1:TipoFactura>"));
    QVERIFY(document.contains("<sum1:NumSerieFactura>A120</sum1:NumSerieFactura>"));

    // Behind the program's back: the guard dropped, an amount changed.
    {
        // Opened directly, bypassing the program.
        auto db = m_env->openCompany(code);
        QStringList triggers;
        // The dialect supplies the trigger listing and the drop statement, so the same steps work
        // on SQLite and PostgreSQL.
        QSqlQuery rows = db->exec(db->dialect().triggersOfTableQuery(), {QStringLiteral("vfregistro")});
        while (rows.next())
            triggers.append(rows.value(0).toString());
        // Names are gathered first and the query's results released before any trigger is dropped
        // on the same table.
        rows.finish();
        for (const QString &trigger : std::as_const(triggers))
            db->exec(db->dialect().dropTriggerStatement(trigger, QStringLiteral("vfregistro")));
        // Without the triggers, the update on record 2 goes through, though its stored hash still
        // matches the old data.
        db->exec(QStringLiteral("UPDATE vfregistro SET \"Importetotal\" = 12.1 WHERE \"Numreg\" = 2"));
    }
    // verify stops at the first record whose hash no longer matches its data.
    r = admin({QStringLiteral("verifactu"), QStringLiteral("verify"), code});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out, QStringLiteral("Cadena rota en el registro 2: la huella no corresponde a los datos del registro\n"));

    // A record the agency's schema refuses (an issuer NIF of eleven characters):
    // the export fails with the schema's first error and writes nothing.
    {
        auto db = m_env->openCompany(code);
        // The triggers are already gone, so this change is allowed too.
        db->exec(QStringLiteral("UPDATE vfregistro SET \"Nif\" = 'B1234567890' WHERE \"Numreg\" = 4"));
    }
    const QString refused = m_files.filePath(QStringLiteral("rechazado.xml"));
    // No --from: every record is exported and validated against the schema before anything is
    // written.
    r = admin({QStringLiteral("verifactu"), QStringLiteral("export"), code, QStringLiteral("--out"), refused});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("El documento no cumple el esquema de la AEAT: línea ")), qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("IDEmisorFactura")), qPrintable(r.err));
    // The refused export leaves no file, not even a partial one.
    QVERIFY(!QFile::exists(refused));
}

void TestMolvarAdmin::wholeLifeOfACompany()
{
    // Before init nothing can be listed.
    Run r = admin({QStringLiteral("company"), QStringLiteral("list")});
    // Without init there is no company list, and the error tells the user to run init.
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("ejecute «molvar-admin init»")), qPrintable(r.err));

    // The second run of init must also succeed without any error output.
    for (int i = 0; i < 2; ++i) { // init may run again
        r = admin({QStringLiteral("init")});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err, QString());
    }
    // The provinces come with the installation, once.
    r = admin({QStringLiteral("sql"), QStringLiteral("global"),
               QStringLiteral("SELECT count(*) AS n FROM provincias")});
    // Run twice, init still leaves 52 province rows, so the provinces are not inserted a second
    // time.
    QCOMPARE(r.out, QStringLiteral("n\n52\n"));
    r = admin({QStringLiteral("sql"), QStringLiteral("global"),
               QStringLiteral("SELECT \"NOMBRE\", \"ZONA\" FROM provincias WHERE \"CODIGO\" = '28'")});
    QCOMPARE(r.out, QStringLiteral("NOMBRE\tZONA\nMadrid\tMAD\n"));

    r = admin({QStringLiteral("company"), QStringLiteral("create"), QStringLiteral("0007"),
               QStringLiteral("Laboratorio Núñez"), QStringLiteral("2026")});
    QCOMPARE(r.exitCode, 0);
    // A second company with the same code is refused.
    r = admin({QStringLiteral("company"), QStringLiteral("create"), QStringLiteral("0007"),
               QStringLiteral("Otro"), QStringLiteral("2026")});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err, QStringLiteral("molvar-admin: Empresa existente\n"));

    // Each company is one line: code, name and year, separated by tabs.
    r = admin({QStringLiteral("company"), QStringLiteral("list")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QStringLiteral("0007\tLaboratorio Núñez\t2026\n"));

    // Import: a good file, then one with a bad row that adds nothing.
    const QString good = m_files.filePath(QStringLiteral("clinicas.csv"));
    {
        QFile f(good);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A quoted field keeps its comma, and the empty Iva in the second row is later exported as
        // null.
        f.write("Codigo,Nombre,Iva\n1,\"Clínica Sol, S.L.\",R\n2,Dental Mar,\n");
    }
    // The output counts the rows that were imported.
    r = admin({QStringLiteral("import"), QStringLiteral("0007"), QStringLiteral("dentistas"), good});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QStringLiteral("2 filas importadas en dentistas\n"));

    const QString bad = m_files.filePath(QStringLiteral("malas.csv"));
    {
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Row 3 is new, but row 1 repeats an existing key.
        f.write("Codigo,Nombre\n3,Nueva\n1,Repetida\n");
    }
    r = admin({QStringLiteral("import"), QStringLiteral("0007"), QStringLiteral("dentistas"), bad});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err, QStringLiteral("molvar-admin: Fila 2 (línea 3 del archivo): clave duplicada (Codigo)\n"
                                   "No se ha importado ninguna fila.\n"));

    // Export as JSON and as CSV.
    r = admin({QStringLiteral("export"), QStringLiteral("0007"), QStringLiteral("dentistas"),
               QStringLiteral("--format"), QStringLiteral("json")});
    // JSON output is one array of objects, one per row.
    QCOMPARE(r.exitCode, 0);
    const QJsonArray clinics = QJsonDocument::fromJson(r.out.toUtf8()).array();
    QCOMPARE(clinics.size(), 2);
    QCOMPARE(clinics.at(0).toObject().value(QStringLiteral("Nombre")), QJsonValue(QStringLiteral("Clínica Sol, S.L.")));
    // The empty CSV field was stored as null, not as an empty string.
    QCOMPARE(clinics.at(1).toObject().value(QStringLiteral("Iva")), QJsonValue(QJsonValue::Null));

    // Without --format the export is CSV.
    r = admin({QStringLiteral("export"), QStringLiteral("0007"), QStringLiteral("dentistas")});
    QCOMPARE(r.exitCode, 0);
    const QStringList lines = r.out.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 4); // header, two rows, nothing after the last line break
    // The header starts with Nombre, not with the Codigo column of the imported file, so columns
    // come in the table's order.
    QVERIFY(lines.at(0).startsWith(QStringLiteral("Nombre,Razonsoc,")));
    // Fields with a comma are quoted again on export.
    QVERIFY(lines.at(1).startsWith(QStringLiteral("\"Clínica Sol, S.L.\",")));
    QCOMPARE(lines.at(3), QString());

    // Queries read; they never write.
    r = admin({QStringLiteral("sql"), QStringLiteral("0007"),
               QStringLiteral("SELECT \"Codigo\", \"Nombre\" FROM dentistas ORDER BY \"Codigo\"")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QStringLiteral("Codigo\tNombre\n1\tClínica Sol, S.L.\n2\tDental Mar\n"));
    // A statement that writes is refused before it runs.
    r = admin({QStringLiteral("sql"), QStringLiteral("0007"), QStringLiteral("DELETE FROM dentistas")});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.startsWith(QStringLiteral("molvar-admin: Sólo se admiten consultas de lectura")), qPrintable(r.err));
    // "global" queries the installation's own database, where the company list is kept.
    r = admin({QStringLiteral("sql"), QStringLiteral("global"), QStringLiteral("SELECT \"CODIGO\" FROM empresas")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QStringLiteral("CODIGO\n0007\n"));

    // After deletion the list is empty, and every command on 0007 reports that it does not exist.
    r = admin({QStringLiteral("company"), QStringLiteral("delete"), QStringLiteral("0007")});
    QCOMPARE(r.exitCode, 0);
    r = admin({QStringLiteral("company"), QStringLiteral("list")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QString());
    r = admin({QStringLiteral("export"), QStringLiteral("0007"), QStringLiteral("dentistas")});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err, QStringLiteral("molvar-admin: No existe la empresa 0007\n"));
    // Deleting a company that is already gone is refused with the same message.
    r = admin({QStringLiteral("company"), QStringLiteral("delete"), QStringLiteral("0007")});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err, QStringLiteral("molvar-admin: No existe la empresa 0007\n"));
}

void TestMolvarAdmin::refusesWrongArguments_data()
{
    // One row per wrong command line, each with the start of the message the program must print.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    QTest::newRow("no command") << QStringList() << QStringLiteral("falta la orden");
    QTest::newRow("unknown command") << QStringList{QStringLiteral("borrar")} << QStringLiteral("orden desconocida: borrar");
    // An unknown option is reported even when a valid command follows it.
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--rapido"), QStringLiteral("init")}
                                    << QStringLiteral("opción desconocida: --rapido");
    QTest::newRow("init with arguments") << QStringList{QStringLiteral("init"), QStringLiteral("ya")}
                                         << QStringLiteral("número de argumentos incorrecto para «init»");
    QTest::newRow("company without action") << QStringList{QStringLiteral("company")}
                                            << QStringLiteral("falta la orden de «company»: create, list o delete");
    // The year must be a number.
    QTest::newRow("year not a number")
        << QStringList{QStringLiteral("company"), QStringLiteral("create"), QStringLiteral("0001"),
                       QStringLiteral("Lab"), QStringLiteral("dosmil")}
        << QStringLiteral("año no válido: dosmil");
    // The --format=value spelling is accepted, so the refusal is about xml itself.
    QTest::newRow("export format")
        << QStringList{QStringLiteral("export"), QStringLiteral("0001"), QStringLiteral("dentistas"),
                       QStringLiteral("--format=xml")}
        << QStringLiteral("formato desconocido: xml (csv o json)");
    QTest::newRow("sql without query") << QStringList{QStringLiteral("sql"), QStringLiteral("global")}
                                       << QStringLiteral("número de argumentos incorrecto para «sql»");
    // A limit of 0 seconds is refused as a wrong argument, not taken to mean no limit.
    QTest::newRow("sql time limit")
        << QStringList{QStringLiteral("sql"), QStringLiteral("global"), QStringLiteral("SELECT 1"),
                       QStringLiteral("--timeout"), QStringLiteral("0")}
        << QStringLiteral("segundos no válidos para --timeout: 0");
}

void TestMolvarAdmin::refusesWrongArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    // The arguments are refused while parsing, so none of these rows needs init or a company.
    const Run r = admin(arguments);
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out, QString());
    // Each refusal prints the message, an empty line and then the usage text; standard output
    // stays empty.
    QVERIFY2(r.err.startsWith(QStringLiteral("molvar-admin: ") + message + QStringLiteral("\n\nUso: molvar-admin")),
             qPrintable(r.err));
}

void TestMolvarAdmin::demoFillsAnEmptyCompanyOnce()
{
    QCOMPARE(admin({QStringLiteral("init")}).exitCode, 0);
    QCOMPARE(admin({QStringLiteral("company"), QStringLiteral("create"), QStringLiteral("0001"),
                    QStringLiteral("Demo"), QStringLiteral("2026")}).exitCode, 0);
    // --notes sets how many demo notes to create; the output reports the count.
    Run r = admin({QStringLiteral("demo"), QStringLiteral("0001"), QStringLiteral("--notes"), QStringLiteral("40")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.contains(QStringLiteral(" 40 albaranes con ")), qPrintable(r.out));
    r = admin({QStringLiteral("sql"), QStringLiteral("0001"), QStringLiteral("SELECT count(*) FROM cabalb")});
    // The second line of output is the count below its header.
    QCOMPARE(r.out.section(QLatin1Char('\n'), 1, 1), QStringLiteral("40"));
    // A company that holds data is left alone.
    r = admin({QStringLiteral("demo"), QStringLiteral("0001")});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.err.startsWith(QStringLiteral("molvar-admin: ")));
    // A count that is not a number is refused.
    r = admin({QStringLiteral("demo"), QStringLiteral("0001"), QStringLiteral("--notes"), QStringLiteral("x")});
    QCOMPARE(r.exitCode, 1);
}

void TestMolvarAdmin::sqlStopsAtItsTimeLimit()
{
    QCOMPARE(admin({QStringLiteral("init")}).exitCode, 0);
    // The recursion has no stop, so the query never ends by itself.
    const QString endless =
        QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c");
    // --timeout gives the limit in seconds.
    const Run r = admin({QStringLiteral("sql"), QStringLiteral("global"), endless, QStringLiteral("--timeout"),
                         QStringLiteral("1")});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err, QStringLiteral("molvar-admin: La consulta se ha detenido: ha pasado del tiempo máximo de 1 s\n"));
    // Nothing is printed on standard output, not even the header, when the query is stopped.
    QCOMPARE(r.out, QString());
}

// Without a read-only login, sql on PostgreSQL refuses and says how to set
// one up; init creates it and names it in molvar.ini.
void TestMolvarAdmin::sqlOnPostgresqlNeedsTheReadOnlyLogin()
{
    // Skipped on SQLite, where the program protects its read-only connection without a separate
    // login.
    if (TestEnvironment::engineUnderTest() != Engine::Postgresql)
        QSKIP("SQLite guards its read-only connection itself");
    const QString iniPath = m_env->configFolder() + QStringLiteral("/molvar.ini");
    QFile ini(iniPath);
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(ini.readAll());
    ini.close();
    const QString login = m_env->engine().readOnlyUser;
    // Only the line naming the login is removed; the rest of molvar.ini stays as the lab wrote it.
    text.remove(QStringLiteral("ReadOnlyUser=") + login + QLatin1Char('\n'));
    QVERIFY(!text.contains(QStringLiteral("ReadOnlyUser")));
    // Truncate, so the file is rewritten without the removed line.
    QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(text.toUtf8());
    ini.close();

    // The tables are ready, but molvar.ini still names no read-only login.
    m_env->workspace().initialize(); // tables, and no login named
    // The refusal tells the user which line to add.
    Run r = admin({QStringLiteral("sql"), QStringLiteral("global"), QStringLiteral("SELECT 1")});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("ReadOnlyUser=nombre")), qPrintable(r.err));
    QCOMPARE(r.out, QString());

    // init creates the login, prints its name and writes it into molvar.ini.
    r = admin({QStringLiteral("init")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.contains(QStringLiteral("Usuario de sólo lectura de las consultas: ") + login), qPrintable(r.out));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(ini.readAll()).contains(QStringLiteral("ReadOnlyUser=") + login));
    ini.close();
    // current_user shows the query now runs under the read-only login.
    r = admin({QStringLiteral("sql"), QStringLiteral("global"), QStringLiteral("SELECT current_user AS u")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QStringLiteral("u\n") + login + QLatin1Char('\n'));
}

void TestMolvarAdmin::aCompanyInUseIsNotDeleted()
{
    QCOMPARE(admin({QStringLiteral("init")}).exitCode, 0);
    QCOMPARE(admin({QStringLiteral("company"), QStringLiteral("create"), QStringLiteral("0001"),
                    QStringLiteral("Uno"), QStringLiteral("2026")}).exitCode, 0);
    {
        // Kept open for the whole block, so the company is in use while delete is attempted.
        auto open = m_env->openCompany(QStringLiteral("0001"));
        // Refused: the company stays listed and its tables stay readable through the open
        // connection.
        const Run r = admin({QStringLiteral("company"), QStringLiteral("delete"), QStringLiteral("0001")});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, QStringLiteral("molvar-admin: La empresa está en uso en otro puesto\n"));
        QCOMPARE(admin({QStringLiteral("company"), QStringLiteral("list")}).out, QStringLiteral("0001\tUno\t2026\n"));
        QVERIFY(open->hasTable(QStringLiteral("cabalb")));
    }
    // Once the block has closed the connection, the same delete succeeds.
    QCOMPARE(admin({QStringLiteral("company"), QStringLiteral("delete"), QStringLiteral("0001")}).exitCode, 0);
}

// Counts the schema objects of a company to compare a created company with a complete one.
int TestMolvarAdmin::objectCount(const QString &code)
{
    auto db = m_env->workspace().openCompany(code);
    // On SQLite every row of sqlite_master counts.
    if (db->engine() == Engine::Sqlite)
        return db->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master")).toInt();
    // On PostgreSQL it counts the pg_class entries in the company's own schema.
    return db->scalar(QStringLiteral("SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                     "WHERE n.nspname = ?"),
                      {Workspace::companySchema(code)})
        .toInt();
}

// True if anything named after the company is left, whether listed or not, so leftovers of a
// killed creation show up.
bool TestMolvarAdmin::anyStorageOf(const QString &code)
{
    if (TestEnvironment::engineUnderTest() == Engine::Sqlite) {
        // On SQLite the company's files in the data folder, hidden ones included; a pattern on the
        // prefix also matches side files that share it.
        const QStringList entries = QDir(m_env->home()).entryList({QStringLiteral("db") + code + QLatin1Char('*')},
                                                                  QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        return !entries.isEmpty();
    }
    // On PostgreSQL it asks for any schema whose name starts with db and the code.
    auto global = m_env->workspace().openGlobal();
    return global->scalar(QStringLiteral("SELECT count(*) FROM information_schema.schemata WHERE schema_name LIKE ?"),
                          {QString(QStringLiteral("db") + code + QLatin1Char('%'))})
               .toInt()
        > 0;
}

// kill -9 at moments spread over a whole creation: afterwards (once the
// companies are listed, as at start) the company is either absent, with no
// storage of it left anywhere, or listed and complete.
void TestMolvarAdmin::killedCreationLeavesNoCompanyOrAWholeOne()
{
    QCOMPARE(admin({QStringLiteral("init")}).exitCode, 0);
    const QStringList create{QStringLiteral("company"), QStringLiteral("create"), QStringLiteral("0009"),
                             QStringLiteral("Nueve"), QStringLiteral("2026")};
    // A full creation without interruption is timed, and that time sets when each later run is
    // killed.
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(admin(create).exitCode, 0);
    const qint64 whole = clock.elapsed();
    // The object count of a complete company, which every listed company must match later.
    const int complete = objectCount(QStringLiteral("0009"));
    // A whole company has more than 100 objects; a much smaller count would show the count itself
    // is wrong.
    QVERIFY(complete > 100);
    // Deleted again so that the killed runs start with no company 0009.
    QCOMPARE(admin({QStringLiteral("company"), QStringLiteral("delete"), QStringLiteral("0009")}).exitCode, 0);

    // Twelve runs: eleven killed, the last left to finish.
    const int moments = 12;
    int listed = 0;
    for (int k = 0; k < moments; ++k) {
        // Kill times are spread evenly from 0 to the full time: with whole = 2200 ms, k = 0, 1, …,
        // 10 give 0, 200, …, 2000 ms.
        const qint64 at = whole * k / (moments - 1);
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(QStringLiteral(MOLVAR_ADMIN_BINARY), QStringList{QStringLiteral("--home"), m_env->home()} + create);
        QVERIFY(process.waitForStarted());
        // The last run, k = 11, is not killed.
        if (k < moments - 1) {
            // Waits at most at milliseconds; if creation ended earlier, the kill that follows
            // finds a finished process.
            process.waitForFinished(int(at));
            process.kill(); // SIGKILL
        }
        // Waits for the killed or finished process to end completely before the company list is
        // read.
        process.waitForFinished(-1);

        // Listing is done as at start, after each run, before any storage is inspected.
        const Run list = admin({QStringLiteral("company"), QStringLiteral("list")});
        QCOMPARE(list.exitCode, 0);
        const QString moment = QStringLiteral("killed after %1 of %2 ms").arg(at).arg(whole);
        // Listed means the creation must count as complete.
        if (list.out.contains(QStringLiteral("0009\t"))) {
            ++listed;
            // A listed company must have every object of a full creation.
            QVERIFY2(objectCount(QStringLiteral("0009")) == complete, qPrintable(moment));
            // On SQLite, a listed company must also have its file in WAL journal mode.
            if (TestEnvironment::engineUnderTest() == Engine::Sqlite) {
                // The company file is opened directly, read-only, to read its journal mode.
                Database copy(EngineConfig(), DatabaseKind::Work,
                              m_env->workspace().folder().companyDatabaseFile(QStringLiteral("0009")),
                              Database::Access::ReadOnly);
                copy.open();
                QCOMPARE(copy.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
            }
            QCOMPARE(admin({QStringLiteral("company"), QStringLiteral("delete"), QStringLiteral("0009")}).exitCode, 0);
        } else {
            // Not listed means no storage of the company may be left anywhere.
            QVERIFY2(!anyStorageOf(QStringLiteral("0009")), qPrintable(moment));
        }
        // Checked in both cases; after the delete in the listed case no storage may remain either.
        QVERIFY2(!anyStorageOf(QStringLiteral("0009")), qPrintable(moment));
    }
    // The last run is not killed.
    QVERIFY(listed > 0);
}

// Runs the test object without a GUI; the included moc file is needed for the Q_OBJECT class
// defined in this file.
QTEST_GUILESS_MAIN(TestMolvarAdmin)
#include "tst_molvaradmin.moc"
