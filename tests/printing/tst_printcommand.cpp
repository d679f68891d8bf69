// molvar-admin print: a document printed headless with the template the
// print dialogs would preselect (or the one given), its declaration number
// taken the first time; bad input refused with the reason and status 1.

#include "database.h"
#include "printingfixture.h"
#include "testenvironment.h"
#include "../reports/pdftext.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

using namespace molvar;

namespace {

// Result of one admin run. The default -1 matches the value admin gives a crashed child.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

} // namespace

// init and cleanup rebuild the environment around every test function and every data row, so each
// test starts from a freshly filled company.
class TestPrintCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void printsWithThePreselectedTemplate();
    void declarationTakesItsNumberOnce();
    void refusals_data();
    void refusals();

private:
    Run admin(const QStringList &arguments);
    QString pdfText(const QString &path);

    std::unique_ptr<TestEnvironment> m_env;
    // One temporary folder serves all tests. refusals relies on no other test writing salida.pdf
    // here.
    QTemporaryDir m_files;
};

void TestPrintCommand::init()
{
    // The fixture is filled before `init` runs, so the command sees the fixture's data.
    m_env = std::make_unique<TestEnvironment>();
    m_env->createCompany();
    {
        auto db = m_env->openCompany();
        printingfixture::fill(*db);
    }
    // init installs the starter files and fills the empty catalogue.
    const Run run = admin({QStringLiteral("init")});
    // A failure here aborts the current test function before it runs.
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
}

void TestPrintCommand::cleanup()
{
    m_env.reset();
}

// Same child-process setup as the mail test, but without a work folder and with XDG_RUNTIME_DIR
// removed. stdout is also kept, because the print command reports its page count there.
Run TestPrintCommand::admin(const QStringList &arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MOLVAR_CONFIG_DIR"), m_env->configFolder());
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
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

// Joins the lines of every page with newlines. A helper that returns a value cannot use QVERIFY,
// so an unreadable PDF stops the whole run with qFatal.
QString TestPrintCommand::pdfText(const QString &path)
{
    QString error;
    const QList<QStringList> pages = pdfPages(path, &error);
    if (!error.isEmpty())
        qFatal("%s", qPrintable(error));
    QStringList lines;
    for (const QStringList &page : pages)
        lines += page;
    return lines.join(QLatin1Char('\n'));
}

void TestPrintCommand::printsWithThePreselectedTemplate()
{
    const QString reports = QDir(m_env->home()).filePath(QStringLiteral("REPORT"));
    // A second note template, named by the company parameter as the
    // parameters window stores it: a file name, here in another case.
    QFile starter(QDir(reports).filePath(QStringLiteral("albaran.qr2")));
    QVERIFY(starter.open(QIODevice::ReadOnly));
    QByteArray text = starter.readAll();
    text.replace("\"text\": \"ALBARÁN\"", "\"text\": \"ALBARÁN VALORADO\"");
    QFile copy(QDir(reports).filePath(QStringLiteral("Valorado.qr2")));
    QVERIFY(copy.open(QIODevice::WriteOnly));
    copy.write(text);
    copy.close();
    {
        auto db = m_env->openCompany();
        // Named so it would not come first by name, so printing with it shows the company
        // parameter's choice and not the first template of the kind.
        insertRow(*db, QStringLiteral("plantillas"), {{QStringLiteral("Codigo"), 50.0}, {QStringLiteral("Nombre"), QStringLiteral("ZZ VALORADO")},
                                                      {QStringLiteral("Tipo"), QStringLiteral("A")}, {QStringLiteral("Fichero"), QStringLiteral("Valorado.qr2")}});
        db->exec(QStringLiteral("UPDATE parametros SET \"Plantilla4\" = ?"), {QStringLiteral("VALORADO.QR2")});
    }
    const QString out = m_files.filePath(QStringLiteral("albaran_A-57.pdf"));
    // The series is given in lower case, "a", and still finds note A-57.
    Run run = admin({QStringLiteral("print"), QStringLiteral("0001"), QStringLiteral("note"), QStringLiteral("a"),
                     QStringLiteral("57"), QStringLiteral("--pdf"), out});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // stdout must be exactly the output path followed by the page count.
    QCOMPARE(run.out, out + QStringLiteral(": 1 páginas\n"));
    QString text1 = pdfText(out);
    QVERIFY2(text1.contains(QStringLiteral("ALBARÁN VALORADO")), qPrintable(text1));
    QVERIFY(text1.contains(QStringLiteral("TOTAL ALBARÁN 229,90")));

    // --template wins; a work order goes by number alone.
    run = admin({QStringLiteral("print"), QStringLiteral("0001"), QStringLiteral("note"), QStringLiteral("A"), QStringLiteral("57"),
                 QStringLiteral("--pdf"), out, QStringLiteral("--template"), QStringLiteral("ALBARAN.QR2")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY(!pdfText(out).contains(QStringLiteral("VALORADO")));
    // Every run overwrites the same `out`, so each pdfText reads only the newest print.
    run = admin({QStringLiteral("print"), QStringLiteral("0001"), QStringLiteral("order"), QStringLiteral("12"), QStringLiteral("--pdf"), out});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY(pdfText(out).contains(QStringLiteral("PUENTE TRES PIEZAS")));
    run = admin({QStringLiteral("print"), QStringLiteral("0001"), QStringLiteral("invoice"), QStringLiteral("A"), QStringLiteral("120"),
                 QStringLiteral("--pdf"), out});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY(pdfText(out).contains(QStringLiteral("TOTAL FACTURA 310,66")));
}

// NFRA acts as the next declaration number. Note A-57 takes 41 on its first print and keeps it on
// the second. Invoice 121 then takes 42, which leaves NFRA at 43.
void TestPrintCommand::declarationTakesItsNumberOnce()
{
    const QString out = m_files.filePath(QStringLiteral("declaracion.pdf"));
    const QStringList args = {QStringLiteral("print"), QStringLiteral("0001"), QStringLiteral("declaration"), QStringLiteral("A"),
                              QStringLiteral("57"), QStringLiteral("--pdf"), out};
    for (int i = 0; i < 2; ++i) {
        const Run run = admin(args);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QString text = pdfText(out);
        QVERIFY2(text.contains(QStringLiteral("Nº declaración: 41")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("LOTE-18")));
    }
    const Run run = admin({QStringLiteral("print"), QStringLiteral("0001"), QStringLiteral("invoice-declaration"), QStringLiteral("A"),
                           QStringLiteral("121"), QStringLiteral("--pdf"), out});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY(pdfText(out).contains(QStringLiteral("Nº declaración: 42")));
    auto db = m_env->openCompany();
    QCOMPARE(db->scalar(QStringLiteral("SELECT \"NFRA\" FROM parametros")).toDouble(), 43.0);
}

// Placeholders stand for values that exist only after init, which QtTest runs per row after this
// table is built: @out is the output path, @home the company home, and @empty a case refusals
// prepares itself.
void TestPrintCommand::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    const QString pdf = QStringLiteral("--pdf");
    const QString out = QStringLiteral("@out");
    // Builds a command line that starts with print, followed by the given words.
    const auto args = [&](std::initializer_list<const char *> words) {
        QStringList list{QStringLiteral("print")};
        for (const char *w : words)
            list.append(QString::fromUtf8(w));
        return list;
    };
    QTest::newRow("unknown document") << (args({"0001", "budget", "A", "1"}) << pdf << out)
                                      << QStringLiteral("documento desconocido: budget (note, declaration, order, invoice o invoice-declaration)");
    QTest::newRow("a series of two letters") << (args({"0001", "note", "AB", "57"}) << pdf << out)
                                             << QStringLiteral("serie no válida: AB");
    QTest::newRow("a number that is not one") << (args({"0001", "note", "A", "5x"}) << pdf << out)
                                              << QStringLiteral("número no válido: 5x");
    QTest::newRow("a number with decimals") << (args({"0001", "invoice", "A", "120.5"}) << pdf << out)
                                            << QStringLiteral("número no válido: 120.5");
    // A work order takes only a number, so adding a series makes one argument too many.
    QTest::newRow("a series on a work order") << (args({"0001", "order", "A", "12"}) << pdf << out)
                                              << QStringLiteral("número de argumentos incorrecto para «print order»");
    QTest::newRow("no output file") << args({"0001", "note", "A", "57"}) << QStringLiteral("falta --pdf SALIDA.pdf");
    QTest::newRow("no such note") << (args({"0001", "note", "C", "57"}) << pdf << out) << QStringLiteral("No existe el albarán C-57");
    QTest::newRow("no such invoice") << (args({"0001", "invoice", "B", "120"}) << pdf << out)
                                     << QStringLiteral("No existe la factura B-120");
    // Only company 0001 is ever created.
    QTest::newRow("no such company") << (args({"0002", "note", "A", "57"}) << pdf << out) << QStringLiteral("No existe la empresa 0002");
    QTest::newRow("no such template") << (args({"0001", "note", "A", "57"}) << pdf << out << QStringLiteral("--template")
                                                                                   << QStringLiteral("nada.qr2"))
                                      << QStringLiteral("No existe el informe @home/REPORT/nada.qr2");
    QTest::newRow("no template of the kind") << (args({"0001", "note", "A", "57"}) << pdf << out) << QStringLiteral("@empty");
}

void TestPrintCommand::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    if (message == QLatin1String("@empty")) {
        auto db = m_env->openCompany();
        // Retypes every template of kind A as P, so the note's kind has none left.
        db->exec(QStringLiteral("UPDATE plantillas SET \"Tipo\" = 'P' WHERE \"Tipo\" = 'A'"));
        message = QStringLiteral("No hay ninguna plantilla de tipo A en el catálogo");
    }
    // The expected path depends on the home of this row's environment.
    message.replace(QStringLiteral("@home"), m_env->home());
    const QString out = m_files.filePath(QStringLiteral("salida.pdf"));
    arguments.replaceInStrings(QStringLiteral("@out"), out);
    const Run run = admin(arguments);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith(QStringLiteral("molvar-admin: ") + message + QLatin1Char('\n')), qPrintable(run.err));
    // A refused command must not leave even a partial PDF.
    QVERIFY(!QFileInfo::exists(out));
}

QTEST_GUILESS_MAIN(TestPrintCommand)
#include "tst_printcommand.moc"
