// Creating, listing and deleting companies, on the files of SQLite and the
// schemas of PostgreSQL.

#include "companyservice.h"
#include "database.h"
#include "databaseerror.h"
#include "datafolder.h"
#include "tablecomponent.h"
#include "tdm2.h"
#include "testenvironment.h"
#include "workspace.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace molvar;

class TestCompanyService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_env->workspace().initialize();
        m_globals = m_env->globalModule();
    }
    void cleanup()
    {
        m_globals.reset();
        m_env.reset();
    }

    void initializingTwiceKeepsTheData()
    {
        CompanyService companies(m_env->workspace(), *m_globals);
        companies.create(QStringLiteral("0001"), QStringLiteral("Laboratorio Norte"), 2025);
        m_env->workspace().initialize();
        QCOMPARE(companies.list().size(), 1);
    }

    void createsListsAndDeletes()
    {
        CompanyService companies(m_env->workspace(), *m_globals);
        QList<QPair<int, int>> progress;
        companies.create(QStringLiteral("0002"), QStringLiteral("Prótesis Sur"), 2026,
                         [&](int done, int total) { progress.append({done, total}); });
        companies.create(QStringLiteral("0001"), QStringLiteral("Laboratorio Norte"), 2025);
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last().first, progress.last().second);

        const QList<CompanyService::Company> list = companies.list();
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(0).code, QStringLiteral("0001")); // in code order
        QCOMPARE(list.at(1).name, QStringLiteral("Prótesis Sur"));
        QCOMPARE(list.at(1).year, 2026);

        // The new company has every company table, empty.
        {
            auto db = m_env->workspace().openCompany(QStringLiteral("0002"));
            QVERIFY(db->hasTable(QStringLiteral("cabalb")));
            QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM cabalb")).toInt(), 0);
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

        companies.remove(QStringLiteral("0002"));
        QCOMPARE(companies.list().size(), 1);
        QVERIFY(!m_env->workspace().companyExists(QStringLiteral("0002")));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, m_env->workspace().openCompany(QStringLiteral("0002")));
    }

    void aNewCompanyCopiesEveryFileOfTheDatabaseFolder()
    {
        if (m_env->engine().engine != Engine::Sqlite)
            QSKIP("PostgreSQL companies are schemas");
        const DataFolder &folder = m_env->workspace().folder();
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
        copy.open();
        QVERIFY(copy.hasTable(QStringLiteral("empresas")));
    }

    void codesThatCannotNameAFolderAreRefused_data()
    {
        QTest::addColumn<QString>("code");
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
        QVERIFY(companies.list().isEmpty());
    }

    void deletingAMissingCompanyFolderStillRemovesTheRecord()
    {
        CompanyService companies(m_env->workspace(), *m_globals);
        companies.create(QStringLiteral("0003"), QStringLiteral("Tres"), 2026);
        if (m_env->engine().engine == Engine::Sqlite)
            QDir(m_env->workspace().folder().companyFolder(QStringLiteral("0003"))).removeRecursively();
        companies.remove(QStringLiteral("0003"));
        QVERIFY(companies.list().isEmpty());
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Tdm2> m_globals;
};

QTEST_GUILESS_MAIN(TestCompanyService)
#include "tst_companyservice.moc"
