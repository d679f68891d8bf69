// The start-up values without windows: molvar.ini, the user's work folder
// and the one-program-per-user guard.

#include "datafolder.h"
#include "databaseerror.h"
#include "instanceguard.h"
#include "startupsettings.h"
#include "workfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace molvar;

namespace {

// Overwrites any existing file at path. A failed QVERIFY returns only from this helper, so the
// calling test keeps running and fails on its own later checks.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// Returns an empty array when the file cannot be opened, so a missing file never matches a
// non-empty expected content.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestStartupSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Without a file the remembered company is empty. A second StartupSettings on the same path
    // proves the value was written to disk, under the [General] group as Empresa.
    void rememberedCompany()
    {
        QTemporaryDir dir;
        const StartupSettings settings(dir.filePath(QStringLiteral("molvar.ini")));
        QCOMPARE(settings.rememberedCompany(), QString());
        QVERIFY(settings.setRememberedCompany(QStringLiteral("0002")));
        QCOMPARE(StartupSettings(settings.iniFile()).rememberedCompany(), QStringLiteral("0002"));
        QVERIFY(readFile(settings.iniFile()).contains("[General]\nEmpresa=0002"));
        // A file written by hand reads the same.
        writeFile(settings.iniFile(), "[Database]\nEngine=sqlite\n\n[General]\nEmpresa=0007\n");
        QCOMPARE(settings.rememberedCompany(), QStringLiteral("0007"));
    }

    // A path that does not exist gives the printing defaults: no printers, preview on, and paper,
    // width and height all 0.
    void printingDefaults()
    {
        QTemporaryDir dir;
        const StartupSettings::Printing p = StartupSettings(dir.filePath(QStringLiteral("none.ini"))).printing();
        QCOMPARE(p.invoicePrinter, QString());
        QCOMPARE(p.listPrinter, QString());
        QCOMPARE(p.preview, true);
        QCOMPARE(p.paper, 0);
        QCOMPARE(p.paperWidth, 0);
        QCOMPARE(p.paperHeight, 0);
    }

    // Papel decides whether Ancho and Alto count. With 1 they are ignored and read as 0x0. With 2
    // they are read as given, 100x150, or fall back to 210x297 when both are absent.
    void printing_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("paper");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("paper 1 ignores the custom size")
            << QByteArray("[Listados]\nPapel=1\nAncho=100\nAlto=150\n") << 1 << 0 << 0;
        QTest::newRow("paper 2 reads the custom size")
            << QByteArray("[Listados]\nPapel=2\nAncho=100\nAlto=150\n") << 2 << 100 << 150;
        QTest::newRow("paper 2 without a size is A4")
            << QByteArray("[Listados]\nPapel=2\n") << 2 << 210 << 297;
    }

    void printing()
    {
        QFETCH(QByteArray, ini);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("molvar.ini"));
        // Each row gets the same printer and preview groups in front of its own [Listados] text,
        // so every row also checks Laser, Matricial and Visualizar=false.
        writeFile(file, "[Impresoras]\nFacturas=Laser\nListados=Matricial\n[Impresion]\nVisualizar=false\n" + ini);
        const StartupSettings::Printing p = StartupSettings(file).printing();
        QCOMPARE(p.invoicePrinter, QStringLiteral("Laser"));
        QCOMPARE(p.listPrinter, QStringLiteral("Matricial"));
        QCOMPARE(p.preview, false);
        QTEST(p.paper, "paper");
        QTEST(p.paperWidth, "width");
        QTEST(p.paperHeight, "height");
    }

    void workFolderIsPreparedAndGetsTheWorkTables()
    {
        QTemporaryDir dir;
        const DataFolder data(dir.filePath(QStringLiteral("lab")));
        QVERIFY(data.createLayout());
        // Three files in the database folder: two work tables and empresas.db, which must not be
        // copied.
        writeFile(data.databaseFolder() + QStringLiteral("/tmpmolvar.sqlite"), "new");
        writeFile(data.databaseFolder() + QStringLiteral("/TMPcesta.DB"), "cesta");
        writeFile(data.databaseFolder() + QStringLiteral("/empresas.db"), "not a work table");

        const WorkFolder work(dir.filePath(QStringLiteral("user/tmp_molvar")));
        work.prepare();
        QVERIFY(QDir(work.iniCopyFolder()).exists());
        // An older copy already sits in the work folder. The check on "new" below shows the copy
        // overwrites it instead of skipping it.
        writeFile(work.path() + QStringLiteral("/tmpmolvar.sqlite"), "old");

        QStringList copied = work.copyWorkTables(data);
        // Sorted because the test does not rely on the order in which copyWorkTables reports the
        // names.
        copied.sort();
        QCOMPARE(copied, QStringList({QStringLiteral("TMPcesta.DB"), QStringLiteral("tmpmolvar.sqlite")}));
        QCOMPARE(readFile(work.path() + QStringLiteral("/tmpmolvar.sqlite")), QByteArray("new"));
        QVERIFY(!QFile::exists(work.path() + QStringLiteral("/empresas.db")));
        // prepare on a folder that already exists must not throw.
        work.prepare(); // an existing folder is fine
    }

    void workFolderThatCannotBeCreated()
    {
        QTemporaryDir dir;
        // A plain file named "file" stands where the parent folder should be, so the work folder
        // can never be created beneath it.
        writeFile(dir.filePath(QStringLiteral("file")), "x");
        const WorkFolder work(dir.filePath(QStringLiteral("file/tmp_molvar")));
        try {
            work.prepare();
            // Reached only if prepare returned without throwing DatabaseError.
            QFAIL("no error");
        } catch (const DatabaseError &e) {
            QCOMPARE(e.message(), QStringLiteral("Error creando directorio temporal de la aplicación"));
        }
    }

    void workFolderFromTheEnvironment()
    {
        // The environment variable wins as given. Once it is unset, the default path ends in
        // /tmp_molvar.
        qputenv("MOLVAR_WORK_DIR", "/somewhere/trabajo");
        QCOMPARE(WorkFolder::fromEnvironment().path(), QStringLiteral("/somewhere/trabajo"));
        // Unsetting it also keeps the variable from leaking into later tests.
        qunsetenv("MOLVAR_WORK_DIR");
        QVERIFY(WorkFolder::fromEnvironment().path().endsWith(QLatin1String("/tmp_molvar")));
    }

    void oneProgramPerUser()
    {
        // The guard is held as long as its object lives. Both guards are destroyed at the end of
        // the inner block, and only then can a new one acquire.
        QTemporaryDir dir;
        {
            InstanceGuard first(dir.path());
            QCOMPARE(first.acquire(), InstanceGuard::State::Acquired);
            InstanceGuard second(dir.path());
            QCOMPARE(second.acquire(), InstanceGuard::State::AlreadyRunning);
            // The AlreadyRunning message keeps its leading and trailing spaces.
            QCOMPARE(InstanceGuard::message(second.state()), QStringLiteral(" Molvar ya está ejecutándose "));
        }
        InstanceGuard afterwards(dir.path());
        QCOMPARE(afterwards.acquire(), InstanceGuard::State::Acquired);
    }

    void guardThatCannotBeCreated()
    {
        QTemporaryDir dir;
        // A folder that does not exist makes acquire report Failed rather than throw. The Acquired
        // state has no message, so it maps to an empty string.
        InstanceGuard guard(dir.filePath(QStringLiteral("missing/folder")));
        QCOMPARE(guard.acquire(), InstanceGuard::State::Failed);
        QCOMPARE(InstanceGuard::message(guard.state()),
                 QStringLiteral(" Error creando variable de entorno de la aplicación "));
        QCOMPARE(InstanceGuard::message(InstanceGuard::State::Acquired), QString());
    }
};

QTEST_GUILESS_MAIN(TestStartupSettings)
#include "tst_startupsettings.moc"
