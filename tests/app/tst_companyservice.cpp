// Creating, listing and deleting companies, on the files of SQLite and the
// schemas of PostgreSQL.

#include "companyservice.h"
#include "database.h"
#include "databaseerror.h"
#include "datafolder.h"
#include "readonlysession.h"
#include "sessionregistry.h"
#include "tablecomponent.h"
#include "tdm2.h"
#include "testenvironment.h"
#include "workspace.h"

#include <QDir>
#include <QFile>

#include <sys/file.h>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <QtTest>

using namespace molvar;

// Every test runs against a new TestEnvironment built by init and torn down by cleanup, so
// companies created in one test never reach another.
class TestCompanyService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // The workspace must be initialized before the global module is taken and before any
        // CompanyService is built on it.
        m_env = std::make_unique<TestEnvironment>();
        m_env->workspace().initialize();
        m_globals = m_env->globalModule();
    }
    void cleanup()
    {
        // Released in reverse order of creation: the module taken from the environment goes before
        // the environment itself.
        m_globals.reset();
        m_env.reset();
    }

    void initializingTwiceKeepsTheData()
    {
        CompanyService companies(m_env->workspace(), *m_globals);
        // Running initialize a second time over a workspace that already holds a company must
        // leave its record in place.
        companies.create(QStringLiteral("0001"), QStringLiteral("Laboratorio Norte"), 2025);
        m_env->workspace().initialize();
        QCOMPARE(companies.list().size(), 1);
    }

    void createsListsAndDeletes()
    {
        CompanyService companies(m_env->workspace(), *m_globals);
        QList<QPair<int, int>> progress;
        // Only the first create passes a progress callback, and the second call shows the callback
        // can be left out. Its last report must have done equal to total, for example (n, n).
        companies.create(QStringLiteral("0002"), QStringLiteral("Prótesis Sur"), 2026,
                         [&](int done, int total) { progress.append({done, total}); });
        companies.create(QStringLiteral("0001"), QStringLiteral("Laboratorio Norte"), 2025);
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last().first, progress.last().second);

        const QList<CompanyService::Company> list = companies.list();
        QCOMPARE(list.size(), 2);
        // 0002 was created before 0001, yet the list comes back ordered by code.
        QCOMPARE(list.at(0).code, QStringLiteral("0001")); // in code order
        QCOMPARE(list.at(1).name, QStringLiteral("Prótesis Sur"));
        QCOMPARE(list.at(1).year, 2026);

        // The new company has every company table, empty.
        {
            // Each block closes its connection at the closing brace, before the other company is
            // opened.
            auto db = m_env->workspace().openCompany(QStringLiteral("0002"));
            QVERIFY(db->hasTable(QStringLiteral("cabalb")));
            QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM cabalb")).toInt(), 0);
            // A row is posted into colores of 0002 only, so the next block can show that 0001
            // keeps separate tables.
            TableComponent t(*db, QStringLiteral("colores"));
            t.open();
            t.append();
            t.setValue(QStringLiteral("Codigo"), 1);
            t.post();
        }
        // ... and its own: the other company does not see its rows.
        {
            auto db = m_env->workspace().openCompany(QStringLiteral("0001"));
            QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM colores")).toInt(), 0);
        }

        // After remove, the record, the storage and the ability to open the company are all gone.
        companies.remove(QStringLiteral("0002"));
        QCOMPARE(companies.list().size(), 1);
        QVERIFY(!m_env->workspace().companyExists(QStringLiteral("0002")));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, m_env->workspace().openCompany(QStringLiteral("0002")));
    }

    void aNewCompanyCopiesEveryFileOfTheDatabaseFolder()
    {
        // SQLite only, because on PostgreSQL a company is a schema, not a folder of files.
        if (m_env->engine().engine != Engine::Sqlite)
            QSKIP("PostgreSQL companies are schemas");
        const DataFolder &folder = m_env->workspace().folder();
        // An extra file with no fixed role is placed in the database folder. It must reach the new
        // company folder, so create copies the folder's whole content.
        QFile extra(folder.databaseFolder() + QStringLiteral("/tmpcesta.txt"));
        QVERIFY(extra.open(QIODevice::WriteOnly));
        extra.write("plantilla");
        extra.close();
        CompanyService(m_env->workspace(), *m_globals).create(QStringLiteral("0007"), QStringLiteral("Siete"), 2026);
        const QStringList copied = QDir(folder.companyFolder(QStringLiteral("0007"))).entryList(QDir::Files);
        for (const QString &f : {QStringLiteral("molvar.sqlite"), QStringLiteral("molvar_ini.sqlite"),
                                 QStringLiteral("tmpmolvar.sqlite"), QStringLiteral("tmpcesta.txt")})
            QVERIFY2(copied.contains(f), qPrintable(f));
        // The global tables travel too, with the company just recorded.
        Database copy(EngineConfig(), DatabaseKind::Global,
                      folder.companyFolder(QStringLiteral("0007")) + QStringLiteral("/molvar_ini.sqlite"));
        // The global database copied into the company folder must already hold the empresas table
        // with the new company recorded.
        copy.open();
        QVERIFY(copy.hasTable(QStringLiteral("empresas")));
    }

    void codesThatCannotNameAFolderAreRefused_data()
    {
        QTest::addColumn<QString>("code");
        // Each row is a code that could not name a folder safely: empty, a parent reference, a
        // separator, five characters (0001 is accepted elsewhere) or a quote. Every one must be
        // refused with "Codigo no válido".
        QTest::newRow("empty") << QString();
        QTest::newRow("parent folder") << QStringLiteral("../x");
        QTest::newRow("separator") << QStringLiteral("a/b");
        QTest::newRow("too long") << QStringLiteral("12345");
        QTest::newRow("quote") << QStringLiteral("a\"b");
    }
    void codesThatCannotNameAFolderAreRefused()
    {
        QFETCH(QString, code);
        CompanyService companies(m_env->workspace(), *m_globals);
        try {
            companies.create(code, QStringLiteral("X"), 2026);
            QFAIL("accepted");
        } catch (const DatabaseError &e) {
            QCOMPARE(e.message(), QStringLiteral("Codigo no válido"));
        }
        // A refused code leaves no record behind.
        QVERIFY(companies.list().isEmpty());
    }

    void deletingAMissingCompanyFolderStillRemovesTheRecord()
    {
        CompanyService companies(m_env->workspace(), *m_globals);
        companies.create(QStringLiteral("0003"), QStringLiteral("Tres"), 2026);
        // On SQLite the company folder is deleted by hand first. On PostgreSQL nothing is removed
        // beforehand, so that engine runs a plain remove.
        if (m_env->engine().engine == Engine::Sqlite)
            QDir(m_env->workspace().folder().companyFolder(QStringLiteral("0003"))).removeRecursively();
        companies.remove(QStringLiteral("0003"));
        QVERIFY(companies.list().isEmpty());
    }

    // Another session - writing, or only reading - keeps the company: the
    // refusal says why, and nothing of it goes.
    void aCompanyInUseIsNotDeleted_data()
    {
        QTest::addColumn<bool>("reading");
        QTest::newRow("a session that writes") << false;
        QTest::newRow("a session that only reads") << true;
    }
    // The test runs once with a writing Database and once with a ReadOnlySession on the same
    // company. Either one alone must make isInUse true and make remove throw CompanyInUse.
    void aCompanyInUseIsNotDeleted()
    {
        QFETCH(bool, reading);
        CompanyService companies(m_env->workspace(), *m_globals);
        companies.create(QStringLiteral("0001"), QStringLiteral("Uno"), 2026);
        QVERIFY(!companies.isInUse(QStringLiteral("0001")));
        std::unique_ptr<Database> writer;
        std::unique_ptr<ReadOnlySession> reader;
        if (reading) {
            // The read-only session is built from the engine config and the company's location,
            // with default Limits, and holds the company only once opened.
            reader = std::make_unique<ReadOnlySession>(m_env->engine(), DatabaseKind::Company,
                                                       m_env->workspace().companyLocation(QStringLiteral("0001")),
                                                       ReadOnlySession::Limits());
            reader->open();
        } else {
            writer = m_env->openCompany(QStringLiteral("0001"));
        }
        QVERIFY(companies.isInUse(QStringLiteral("0001")));
        try {
            companies.remove(QStringLiteral("0001"));
            QFAIL("deleted under a live session");
        } catch (const DatabaseError &e) {
            QCOMPARE(e.code(), int(CompanyInUse));
            QCOMPARE(e.caption(), QStringLiteral("Aviso"));
            QCOMPARE(e.message(), QStringLiteral("La empresa está en uso en otro puesto"));
        }
        // After the refusal the record and the tables are intact. The check opens its own
        // connection in a block so that connection is closed before isInUse is asked again.
        QCOMPARE(companies.list().size(), 1);
        {
            auto db = m_env->openCompany(QStringLiteral("0001"));
            QVERIFY(db->hasTable(QStringLiteral("cabalb")));
        }
        // Resetting both pointers is enough, since the one never set is null and resetting it does
        // nothing. With no live session left, remove succeeds.
        writer.reset();
        reader.reset();
        QVERIFY(!companies.isInUse(QStringLiteral("0001")));
        companies.remove(QStringLiteral("0001"));
        QVERIFY(companies.list().isEmpty());
        QVERIFY(!m_env->workspace().companyExists(QStringLiteral("0001")));
    }

    // A session that died does not hold a company forever.
    void aDeadSessionDoesNotKeepACompany()
    {
        // On SQLite the sessions are registered as lock files in a folder derived from the company
        // database file.
        if (m_env->engine().engine != Engine::Sqlite)
            QSKIP("the server ends a dead session's advisory locks itself");
        CompanyService companies(m_env->workspace(), *m_globals);
        companies.create(QStringLiteral("0001"), QStringLiteral("Uno"), 2026);
        // What a killed process leaves: a lock file naming a process that
        // is not running.
        const QString folder =
            SessionRegistry::folderFor(m_env->workspace().folder().companyDatabaseFile(QStringLiteral("0001")));
        QVERIFY(QDir().mkpath(folder));
        // The file is written by hand, so no live process holds it. isInUse must look past it, and
        // remove must go ahead.
        QFile stale(SessionRegistry::fileFor(folder, QStringLiteral("muerta")));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("999999999\nmolvar\n");
        stale.close();
        QVERIFY(!companies.isInUse(QStringLiteral("0001")));
        companies.remove(QStringLiteral("0001"));
        QVERIFY(companies.list().isEmpty());
    }

    // A copy made by VACUUM INTO is in WAL mode from the start: a command
    // opening it while another connection writes does not wait for it.
    void aNewCompanyIsInWalModeAtOnce()
    {
        if (m_env->engine().engine != Engine::Sqlite)
            QSKIP("SQLite journal mode");
        CompanyService(m_env->workspace(), *m_globals).create(QStringLiteral("0001"), QStringLiteral("Uno"), 2026);
        const QString folder = m_env->workspace().folder().companyFolder(QStringLiteral("0001"));
        // A unique connection name keeps this plain QSQLITE connection apart from any other in the
        // process.
        const QString name = QUuid::createUuid().toString();
        {
            // Another workstation, with a plain connection, writing.
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            other.setDatabaseName(folder + QStringLiteral("/molvar.sqlite"));
            QVERIFY(other.open());
            QSqlQuery q(other);
            // The company file must already report wal before any Database object has opened it.
            QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode")));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("wal"));
            // BEGIN IMMEDIATE takes the write lock and holds it while the company is opened and
            // read below.
            QVERIFY(q.exec(QStringLiteral("BEGIN IMMEDIATE")));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO colores (\"Codigo\", \"Descripcion\") VALUES (1, 'Rojo')")));

            auto db = m_env->openCompany(QStringLiteral("0001"));
            // The reader sees the state before the uncommitted insert, 0 rows. After COMMIT it
            // sees 1, and it never blocks on the writer.
            QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM colores")).toInt(), 0);
            QVERIFY(q.exec(QStringLiteral("COMMIT")));
            QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM colores")).toInt(), 1);
        }
        // Called only after the block has destroyed the QSqlDatabase and QSqlQuery, since Qt
        // refuses to remove a connection that is still in use.
        QSqlDatabase::removeDatabase(name);
        // Every database of the folder.
        for (const QString &f : QDir(folder).entryList({QStringLiteral("*.sqlite")}, QDir::Files)) {
            // Every .sqlite file in the company folder, not just molvar.sqlite, is opened
            // read-only and must report wal.
            Database copy(EngineConfig(), DatabaseKind::Work, folder + QLatin1Char('/') + f,
                          Database::Access::ReadOnly);
            copy.open();
            QCOMPARE(copy.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
        }
    }

    // What a create or delete killed part-way leaves is cleared when the
    // companies are listed; what another process is working on is not.
    void leftoversAreClearedWhenListing()
    {
        CompanyService companies(m_env->workspace(), *m_globals);
        companies.create(QStringLiteral("0001"), QStringLiteral("Completa"), 2026);
        const DataFolder &folder = m_env->workspace().folder();
        // Leftover names depend on the engine: folders with a dot suffix on SQLite, schemas with
        // an underscore suffix on PostgreSQL.
        const bool sqlite = m_env->engine().engine == Engine::Sqlite;
        auto global = m_env->workspace().openGlobal();
        // On SQLite a name counts as present if its path exists under the data folder. On
        // PostgreSQL it counts if a schema of that name exists.
        auto exists = [&](const QString &name) {
            if (sqlite)
                return QFileInfo::exists(folder.path(name));
            return global->scalar(QStringLiteral("SELECT count(*) FROM information_schema.schemata "
                                                 "WHERE schema_name = ?"), {name}).toInt() > 0;
        };
        // On SQLite it makes a folder holding either the .incompleta marker or a molvar.sqlite
        // file. On PostgreSQL it makes a schema holding a cabalb table.
        auto leave = [&](const QString &name, bool marked) {
            if (sqlite) {
                QVERIFY(QDir().mkpath(folder.path(name)));
                QFile f(folder.path(name) + (marked ? QStringLiteral("/.incompleta") : QStringLiteral("/molvar.sqlite")));
                QVERIFY(f.open(QIODevice::WriteOnly));
            } else {
                global->exec(QStringLiteral("CREATE SCHEMA \"%1\"").arg(name));
                global->exec(QStringLiteral("CREATE TABLE \"%1\".cabalb (x integer)").arg(name));
            }
        };
        const QString building2 = sqlite ? QStringLiteral("db0002.nueva") : QStringLiteral("db0002_nueva");
        const QString building3 = sqlite ? QStringLiteral("db0003.nueva") : QStringLiteral("db0003_nueva");
        leave(building2, false); // killed while building
        leave(building3, false); // being built now by another process
        if (sqlite) {
            leave(QStringLiteral("db0004"), true);     // killed after publishing, before the record
            leave(QStringLiteral("db0005.borrada"), false); // killed while removing
            // The finished company 0001 gets an .incompleta marker even though its record exists.
            // Listing must drop the marker and keep the company.
            QFile(folder.companyFolder(QStringLiteral("0001")) + QStringLiteral("/.incompleta")).open(QIODevice::WriteOnly);
        }
        QVERIFY(exists(building2));

        // The other process's lock on 0003.
        std::unique_ptr<QFile> lockFile;
        std::unique_ptr<Database> lockHolder;
        if (sqlite) {
            // The lock file sits beside the company folder, with the .lck suffix added to the
            // folder path. An exclusive, non-blocking flock on it stands for another process
            // building 0003.
            lockFile = std::make_unique<QFile>(folder.companyFolder(QStringLiteral("0003")) + QStringLiteral(".lck"));
            QVERIFY(lockFile->open(QIODevice::ReadWrite));
            QCOMPARE(::flock(lockFile->handle(), LOCK_EX | LOCK_NB), 0);
        } else {
            // A second connection, separate from the one in global, takes the session advisory
            // lock keyed by kCompanyWork and the schema key of db0003.
            lockHolder = m_env->workspace().openGlobal();
            QVERIFY(lockHolder->scalar(QStringLiteral("SELECT pg_try_advisory_lock(?, ?)"),
                                       {SessionRegistry::kCompanyWork, SessionRegistry::schemaKey(QStringLiteral("db0003"))})
                        .toBool());
        }

        // Listing clears the unlocked leftovers and keeps the locked one, and only 0001 is
        // reported.
        const QList<CompanyService::Company> list = companies.list();
        QCOMPARE(list.size(), 1);
        QVERIFY(!exists(building2));
        QVERIFY(exists(building3));
        if (sqlite) {
            QVERIFY(!exists(QStringLiteral("db0004")));
            QVERIFY(!exists(QStringLiteral("db0005.borrada")));
            // Killed after the record was written: complete, and kept.
            QVERIFY(exists(QStringLiteral("db0001/molvar.sqlite")));
            QVERIFY(!exists(QStringLiteral("db0001/.incompleta")));
        }
        auto db = m_env->workspace().openCompany(QStringLiteral("0001"));
        QVERIFY(db->hasTable(QStringLiteral("cabalb")));

        // Closing the QFile drops the flock, and dropping the connection ends its advisory lock.
        // The next listing then clears building3 as well.
        lockFile.reset();
        lockHolder.reset();
        companies.list();
        QVERIFY(!exists(building3));
    }

private:
    // Owns the workspace and the engine settings for the current test. It is rebuilt in each init.
    std::unique_ptr<TestEnvironment> m_env;
    // Taken from m_env and handed to every CompanyService. It is released before m_env in cleanup.
    std::unique_ptr<Tdm2> m_globals;
};

QTEST_GUILESS_MAIN(TestCompanyService)
#include "tst_companyservice.moc"
