// Backups of a company on both engines: a copy taken while another
// connection writes is one consistent snapshot, a restore puts every table
// back row for row, and a damaged, foreign or busy case is refused with
// the company left as it was.

#include "backuparchive.h"
#include "companybackup.h"
#include "companyservice.h"
#include "database.h"
#include "databaseerror.h"
#include "demodatagenerator.h"
#include "dialect.h"
#include "schemacatalog.h"
#include "tabledef.h"
#include "tdm2.h"
#include "testenvironment.h"
#include "transaction.h"
#include "workspace.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include <atomic>

using namespace molvar;

namespace {

// The company code used throughout; backup file names carry it, as the "molvar_0001_" prefix
// checked below shows.
const QString kCode = QStringLiteral("0001");

// Every row of every company table, as text, in row-identity order.
QMap<QString, QStringList> snapshot(Database &db)
{
    QMap<QString, QStringList> out;
    for (const TableDef *t : SchemaCatalog::instance().tables(DatabaseKind::Company)) {
        // Ordering by _id lets two snapshots of the same rows compare equal whatever the physical
        // order. SELECT * includes _id, so an equal snapshot also means that row identities were
        // kept.
        QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM %1 ORDER BY %2")
                                  .arg(Dialect::quote(t->sqlName()), Dialect::quote(QStringLiteral("_id"))));
        QStringList rows;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString();
            // Joins the cells of a row with '|' so that each row becomes one string in the table's
            // list.
            rows << cells.join(QLatin1Char('|'));
        }
        out.insert(t->sqlName(), rows);
    }
    return out;
}

// Inserts colours 1000, 1001, ... one per transaction until stopped: the
// other workstation writing while the copy is taken.
class Writer : public QThread
{
public:
    // Keeps a reference to the environment, so the environment must outlive the thread. Each test
    // here waits for the thread before the environment goes out of scope.
    explicit Writer(const TestEnvironment &env)
        : m_env(env)
    {
    }
    // Both are shared with the test thread: the test sets stop to end the loop and polls written
    // to follow progress. Each is atomic for that reason.
    std::atomic<bool> stop{false};
    std::atomic<int> written{0};
    // Only the thread writes failure. The test reads it after wait(), and that wait orders the two
    // accesses.
    QString failure;

protected:
    void run() override
    {
        try {
            // The writer opens its own connection inside the thread, so it writes as a separate
            // workstation.
            auto db = m_env.openCompany(kCode);
            // One transaction per colour. written is stored only after the commit as code - 999:
            // once code 1004 is committed it reads 5. The committed codes are therefore always
            // 1000 up to 999 + written, with no gaps.
            for (int code = 1000; !stop.load(); ++code) {
                Transaction tx(*db);
                db->exec(QStringLiteral("INSERT INTO colores (\"Codigo\", \"Descripcion\") VALUES (?, ?)"),
                         {double(code), QStringLiteral("COLOR %1").arg(code)});
                tx.commit();
                written.store(code - 999);
            }
        } catch (const DatabaseError &e) {
            // The error is kept rather than rethrown, because an exception cannot leave run(). The
            // test requires failure to stay empty.
            failure = e.message() + QLatin1Char(' ') + e.detail();
        }
    }

private:
    const TestEnvironment &m_env;
};

// Only the writer's colours (codes from 1000 up), in ascending order.
QList<int> writtenColours(Database &db)
{
    QList<int> codes;
    QSqlQuery q = db.exec(QStringLiteral("SELECT \"Codigo\" FROM colores WHERE \"Codigo\" >= 1000 ORDER BY \"Codigo\""));
    while (q.next())
        codes << q.value(0).toInt();
    return codes;
}

// Creates the company and fills it with demo data: 300 notes over 2 years.
void fillDemo(TestEnvironment &env)
{
    env.createCompany(kCode);
    auto db = env.openCompany(kCode);
    DemoDataGenerator::Options options;
    options.notes = 300;
    options.years = 2;
    DemoDataGenerator(*db).run(options);
}

} // namespace

class TstCompanyBackup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void copyWhileWritingRestoresRowForRow();
    void restoreIntoNewInstallation();
    void restoreRefusedWhileInUse();
    void damagedAndForeignCopiesRefused();
    void archiveNeverWritesOutsideItsFolder();
};

void TstCompanyBackup::copyWhileWritingRestoresRowForRow()
{
    TestEnvironment env;
    fillDemo(env);
    QTemporaryDir target;

    Writer writer(env);
    writer.start();
    // Waits until at least five colours are committed, so the copy is taken while the writer is
    // mid-run.
    QTRY_VERIFY(writer.written.load() >= 5);
    // before counts colours committed before backup() began, so the copy must hold at least these.
    // after is read once the thread has stopped, so it bounds from above what the copy can hold.
    const int before = writer.written.load();
    const CompanyBackup backup(env.workspace());
    const QString file = backup.backup(kCode, target.path());
    writer.stop = true;
    writer.wait();
    QCOMPARE(writer.failure, QString());
    const int after = writer.written.load();

    QVERIFY(QFileInfo(file).fileName().startsWith(QStringLiteral("molvar_0001_")));
    QVERIFY(file.endsWith(QStringLiteral(".tar.gz")));
    // The target folder must contain only the archive, with nothing hidden and no subfolders.
    QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList{QFileInfo(file).fileName()});

    // What the company holds now, except the colours the writer added.
    QMap<QString, QStringList> expected;
    {
        // expected is the live company without the writer's colours, because how many of those the
        // copy caught varies. The demo rows were not touched after the copy, so the restore must
        // match them.
        auto db = env.openCompany(kCode);
        db->exec(QStringLiteral("DELETE FROM colores WHERE \"Codigo\" >= 1000"));
        expected = snapshot(*db);
        // Changes after the copy, which the restore must undo.
        db->exec(QStringLiteral("DELETE FROM linalb"));
        db->exec(QStringLiteral("UPDATE dentistas SET \"Nombre\" = ?"), {QStringLiteral("CAMBIADO")});
    }

    // restore returns what the copy says it holds; the name is the one the demo company was
    // created with.
    const CompanyBackup::Contents c = backup.restore(kCode, file);
    QCOMPARE(c.code, kCode);
    QCOMPARE(c.name, QStringLiteral("Laboratorio de prueba"));
    auto db = env.openCompany(kCode);
    // One snapshot: the colours written before the copy began, in an
    // unbroken run, none of those that came after it ended.
    const QList<int> colours = writtenColours(*db);
    // With before 5 and after 9, the copy may hold 5 to 9 colours. The loop then requires exactly
    // 1000, 1001, ..., a prefix of the commit order, which is what a single snapshot gives.
    QVERIFY2(colours.size() >= before && colours.size() <= after,
             qPrintable(QStringLiteral("%1 de %2..%3").arg(colours.size()).arg(before).arg(after)));
    for (int i = 0; i < colours.size(); ++i)
        QCOMPARE(colours.at(i), 1000 + i);
    // The writer's colours are removed before the comparison, because expected was taken without
    // them.
    db->exec(QStringLiteral("DELETE FROM colores WHERE \"Codigo\" >= 1000"));
    const QMap<QString, QStringList> restored = snapshot(*db);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(restored.value(it.key()), it.value());
    // Makes sure the linalb comparison above was not between two empty lists.
    QVERIFY(!restored.value(QStringLiteral("linalb")).isEmpty());
}

void TstCompanyBackup::restoreIntoNewInstallation()
{
    // target lives outside the first environment's scope, so the archive outlasts that
    // environment.
    QTemporaryDir target;
    QString file;
    QMap<QString, QStringList> expected;
    {
        TestEnvironment env;
        fillDemo(env);
        // Nothing writes between the backup and the snapshot, so the snapshot is what the copy
        // holds.
        file = CompanyBackup(env.workspace()).backup(kCode, target.path());
        expected = snapshot(*env.openCompany(kCode));
    }
    // A lost disk: a new data folder (and, on PostgreSQL, a new database)
    // where the company does not exist yet.
    TestEnvironment fresh;
    // The new workspace is initialized, but no company is created in it.
    fresh.workspace().initialize();
    QVERIFY(!fresh.workspace().companyExists(kCode));
    // The restore creates the company. The company list then shows it with the name carried in the
    // copy.
    CompanyBackup(fresh.workspace()).restore(kCode, file);
    {
        auto globals = fresh.globalModule();
        const auto companies = CompanyService(fresh.workspace(), *globals).list();
        QCOMPARE(companies.size(), 1);
        QCOMPARE(companies.first().code, kCode);
        QCOMPARE(companies.first().name, QStringLiteral("Laboratorio de prueba"));
    }
    // Every table, _id included, equals the original.
    QCOMPARE(snapshot(*fresh.openCompany(kCode)), expected);
}

void TstCompanyBackup::restoreRefusedWhileInUse()
{
    TestEnvironment env;
    fillDemo(env);
    QTemporaryDir target;
    const CompanyBackup backup(env.workspace());
    const QString file = backup.backup(kCode, target.path());

    // A second open connection makes restore throw CompanyInUse.
    auto other = env.openCompany(kCode); // another workstation
    // linalb is emptied through the other connection. Reading 0 rows through it after the refusal
    // shows the restore did not touch the data.
    other->exec(QStringLiteral("DELETE FROM linalb"));
    try {
        backup.restore(kCode, file);
        QFAIL("restaurada con la empresa abierta");
    } catch (const DatabaseError &e) {
        QCOMPARE(e.code(), int(CompanyInUse));
        QCOMPARE(e.message(), QStringLiteral("La empresa está en uso en otro puesto"));
    }
    QCOMPARE(other->scalar(QStringLiteral("SELECT count(*) FROM linalb")).toInt(), 0);
    // Once the other connection is released, the same file restores and linalb has rows again.
    other.reset();
    backup.restore(kCode, file);
    QVERIFY(env.openCompany(kCode)->scalar(QStringLiteral("SELECT count(*) FROM linalb")).toInt() > 0);
}

void TstCompanyBackup::damagedAndForeignCopiesRefused()
{
    TestEnvironment env;
    fillDemo(env);
    // Company 0002 receives the attempts to restore 0001's copy. Its snapshot at the end must be
    // unchanged by every refused restore.
    env.createCompany(QStringLiteral("0002"), QStringLiteral("Otra"));
    QTemporaryDir target;
    const CompanyBackup backup(env.workspace());
    const QString file = backup.backup(kCode, target.path());
    const auto before = snapshot(*env.openCompany(QStringLiteral("0002")));

    // Each case must throw a DatabaseError whose message starts with the given text; a normal
    // return fails the test.
    const auto refused = [&](const QString &code, const QString &path, const QString &message) {
        try {
            backup.restore(code, path);
            QFAIL(qPrintable(QStringLiteral("aceptada: ") + path));
        } catch (const DatabaseError &e) {
            QVERIFY2(e.message().startsWith(message), qPrintable(e.message()));
        }
    };

    // Another company's copy.
    refused(QStringLiteral("0002"), file, QStringLiteral("La copia es de la empresa 0001"));

    // A file whose content no longer matches its manifest.
    QTemporaryDir unpacked;
    // The archive is unpacked, one byte in the middle of the data file is changed, and the files
    // are packed again with the untouched manifest. The content no longer matches what the
    // manifest records.
    BackupArchive::extract(file, unpacked.path());
    // The name of the data file depends on the engine under test.
    const QString company = unpacked.filePath(TestEnvironment::engineUnderTest() == Engine::Sqlite
                                                  ? QStringLiteral("empresa.sqlite")
                                                  : QStringLiteral("empresa.dump"));
    {
        QFile f(company);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.seek(f.size() / 2);
        // peek does not move the position, so the write overwrites the byte at size/2. XOR with a
        // nonzero constant always gives a different byte.
        const char byte = f.peek(1).at(0);
        f.write(QByteArray(1, char(byte ^ 0x5a)));
    }
    const QByteArray manifest = BackupArchive::readManifest(file);
    const QString tampered = target.filePath(QStringLiteral("alterada.tar.gz"));
    QStringList files;
    // Every unpacked file except the manifest is passed as content; the original manifest is
    // passed separately.
    for (const QString &name : QDir(unpacked.path()).entryList(QDir::Files)) {
        if (name != QLatin1String("manifest.json"))
            files << unpacked.filePath(name);
    }
    BackupArchive::write(tampered, manifest, files);
    refused(kCode, tampered, QStringLiteral("La copia alterada.tar.gz está dañada"));

    // Not an archive at all, and an archive without a manifest of ours.
    const QString text = target.filePath(QStringLiteral("texto.tar.gz"));
    {
        // A plain text file with an archive's extension.
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("no es una copia");
    }
    refused(kCode, text, QStringLiteral("No se puede leer la copia texto.tar.gz"));
    const QString foreign = target.filePath(QStringLiteral("ajena.tar.gz"));
    // A readable archive with no files and a manifest whose "formato" is not the expected one.
    BackupArchive::write(foreign, QJsonDocument(QJsonObject{{QStringLiteral("formato"), QStringLiteral("otro")}}).toJson(), {});
    refused(kCode, foreign, QStringLiteral("ajena.tar.gz no es una copia de seguridad"));

    QCOMPARE(snapshot(*env.openCompany(QStringLiteral("0002"))), before);
}

void TstCompanyBackup::archiveNeverWritesOutsideItsFolder()
{
    // An archive made by another tool, with an entry that climbs out.
    QTemporaryDir dir;
    // The archive is built with the system tar. -P keeps the leading "../" in entry names, so both
    // "../evil.txt" and "../dentro" name paths outside tar's working folder.
    QDir(dir.path()).mkdir(QStringLiteral("dentro"));
    const QString archive = dir.filePath(QStringLiteral("malicioso.tar.gz"));
    QProcess tar;
    QFile evil(dir.filePath(QStringLiteral("evil.txt")));
    QVERIFY(evil.open(QIODevice::WriteOnly));
    evil.write("x");
    evil.close();
    tar.setWorkingDirectory(dir.filePath(QStringLiteral("dentro")));
    tar.start(QStringLiteral("tar"), {QStringLiteral("-czf"), archive, QStringLiteral("-P"), QStringLiteral("../evil.txt"),
                                      QStringLiteral("../dentro")});
    QVERIFY(tar.waitForFinished());
    // evil.txt is removed after archiving, so if it appears again, extract wrote it.
    QVERIFY(QFile::remove(dir.filePath(QStringLiteral("evil.txt"))));
    // The target lies inside dentro. Resolved against the target, "../evil.txt" would land in
    // dentro/evil.txt, so both dentro and its parent are checked.
    QTemporaryDir into(dir.filePath(QStringLiteral("dentro/destino-XXXXXX")));
    const QStringList names = BackupArchive::extract(archive, into.path());
    // extract returns the names it extracted; an empty list means it refused every entry.
    QVERIFY(names.isEmpty());
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("evil.txt"))));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("dentro/evil.txt"))));
}

QTEST_GUILESS_MAIN(TstCompanyBackup)
#include "tst_companybackup.moc"
