// Sessions across workstations: closing never waits for another's write, a
// busy database says so in Spanish, and a PostgreSQL session whose
// connection the server ended never writes over a lock it lost.

#include "database.h"
#include "databaseerror.h"
#include "maintenancemode.h"
#include "recordlocker.h"
#include "tablecomponent.h"
#include "testenvironment.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtTest>

using namespace molvar;

namespace {

void addColour(Database &db, double code, const QString &name)
{
    db.exec(QStringLiteral("INSERT INTO colores (\"Codigo\", \"Descripcion\") VALUES (?, ?)"), {code, name});
}

QString colour(Database &db)
{
    return db.scalar(QStringLiteral("SELECT \"Descripcion\" FROM colores")).toString();
}

} // namespace

class TestSessions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_env->createCompany();
    }
    void cleanup() { m_env.reset(); }

    // Maintenance starts only with nobody else on the company; meanwhile a
    // workstation that opens it is kept out and told why, and once it ends
    // the company opens again. The connection it started on goes on
    // working throughout.
    void maintenanceKeepsOthersOutUntilItEnds()
    {
        auto mine = m_env->openCompany();
        {
            auto other = m_env->openCompany();
            try {
                MaintenanceMode refused(*mine, QStringLiteral("Regenerar tablas"));
                QFAIL("maintenance started while another session had the company open");
            } catch (const DatabaseError &e) {
                QCOMPARE(e.code(), CompanyInUse);
                QCOMPARE(e.message(), MaintenanceMode::inUseMessage());
            }
        }
        {
            MaintenanceMode maintenance(*mine, QStringLiteral("Regenerar tablas"));
            try {
                auto other = m_env->openCompany();
                QFAIL("a session opened the company during maintenance");
            } catch (const DatabaseError &e) {
                QCOMPARE(e.code(), CompanyInUse);
                QVERIFY2(e.message().startsWith(QStringLiteral("La empresa está en mantenimiento")), qPrintable(e.message()));
                if (TestEnvironment::engineUnderTest() == Engine::Sqlite)
                    QVERIFY2(e.message().contains(QStringLiteral("(Regenerar tablas)")), qPrintable(e.message()));
            }
            addColour(*mine, 1, QStringLiteral("Rojo"));
            // Started twice on one company: the second is refused.
            QVERIFY_THROWS_EXCEPTION(DatabaseError, MaintenanceMode(*mine, QStringLiteral("Otra")));
        }
        auto other = m_env->openCompany();
        QCOMPARE(colour(*other), QStringLiteral("Rojo"));
        // And it can start again once the others are gone.
        other.reset();
        MaintenanceMode again(*mine, QStringLiteral("Regenerar tablas"));
    }

    // Record locks first used inside a transaction that is then undone
    // (whole, or the savepoint of an inner scope) keep working: another
    // session sees the next lock taken.
    void locksFirstUsedInAnUndoneScopeStillWork_data()
    {
        QTest::addColumn<int>("depth");
        QTest::newRow("transaction") << 1;
        QTest::newRow("inner scope") << 2;
    }
    void locksFirstUsedInAnUndoneScopeStillWork()
    {
        QFETCH(int, depth);
        auto mine = m_env->openCompany();
        addColour(*mine, 1, QStringLiteral("Rojo"));
        const qint64 row = mine->scalar(QStringLiteral("SELECT _id FROM colores")).toLongLong();
        for (int i = 0; i < depth; ++i)
            mine->begin();
        QVERIFY(!mine->locker().isLockedByOther(QStringLiteral("colores"), row));
        mine->rollback();
        for (int i = 1; i < depth; ++i)
            mine->rollback();

        mine->locker().lock(QStringLiteral("colores"), row);
        auto other = m_env->openCompany();
        QVERIFY(other->locker().isLockedByOther(QStringLiteral("colores"), row));
        TableComponent theirs(*other, QStringLiteral("colores"));
        theirs.open();
        QVERIFY_THROWS_EXCEPTION(DatabaseError, theirs.edit());
        mine->locker().unlock(QStringLiteral("colores"), row);
        QVERIFY(!other->locker().isLockedByOther(QStringLiteral("colores"), row));
    }

    // Another workstation holds the write lock for as long as it likes; a
    // session that has written and holds record locks still closes at
    // once (the old truncating checkpoint waited the whole busy timeout).
    void closingNeverWaitsForAnotherWriter()
    {
        if (TestEnvironment::engineUnderTest() != Engine::Sqlite)
            QSKIP("the server closes PostgreSQL sessions");
        auto mine = m_env->openCompany();
        addColour(*mine, 1, QStringLiteral("Rojo"));
        const qint64 row = mine->scalar(QStringLiteral("SELECT _id FROM colores")).toLongLong();
        mine->locker().lock(QStringLiteral("colores"), row); // to clear on the way out

        auto other = m_env->openCompany();
        other->begin();
        addColour(*other, 2, QStringLiteral("Verde"));

        QElapsedTimer clock;
        clock.start();
        mine->close();
        // Far below the 15 s a wait for the other writer would take.
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        other->commit();

        // The lock left behind belongs to a session that is gone.
        TableComponent theirs(*other, QStringLiteral("colores"));
        theirs.open();
        theirs.edit();
        theirs.cancel();
    }

    void aBusyDatabaseSaysWhyInSpanish()
    {
        if (TestEnvironment::engineUnderTest() != Engine::Sqlite)
            QSKIP("PostgreSQL writers wait for row locks, not for the database");
        auto other = m_env->openCompany();
        other->begin();
        addColour(*other, 2, QStringLiteral("Verde"));
        auto mine = m_env->openCompany();
        mine->exec(QStringLiteral("PRAGMA busy_timeout = 50"));
        try {
            mine->begin();
            QFAIL("began a write transaction beside another writer");
        } catch (const DatabaseError &e) {
            QCOMPARE(e.code(), int(DatabaseBusy));
            QCOMPARE(e.message(),
                     QStringLiteral("La base de datos está ocupada: otro puesto está guardando cambios y no ha "
                                    "terminado a tiempo. Inténtelo de nuevo dentro de unos segundos."));
        }
        other->commit();
        mine->begin();
        mine->rollback();
    }

    // The holder's connection is ended by the server while it edits. If
    // another session took the record meanwhile, the holder's post is
    // refused and the other's change stands; if nobody did, the holder
    // takes it again and posts.
    void aDroppedConnectionLearnsItsLocksAreGone_data()
    {
        QTest::addColumn<bool>("takenMeanwhile");
        QTest::newRow("taken by another session") << true;
        QTest::newRow("still free") << false;
    }
    void aDroppedConnectionLearnsItsLocksAreGone()
    {
        QFETCH(bool, takenMeanwhile);
        if (TestEnvironment::engineUnderTest() != Engine::Postgresql)
            QSKIP("SQLite sessions have no connection to lose");
        auto holder = m_env->openCompany();
        addColour(*holder, 1, QStringLiteral("Rojo"));
        TableComponent mine(*holder, QStringLiteral("colores"));
        mine.open();
        mine.edit();
        mine.setValue(QStringLiteral("Descripcion"), QStringLiteral("Granate"));

        auto admin = m_env->openCompany();
        const qint64 pid = holder->scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
        QVERIFY(admin->scalar(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid}).toBool());
        for (int i = 0; i < 100; ++i) {
            if (admin->scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = ?"), {pid}).toInt() == 0)
                break;
            QThread::msleep(50);
        }

        auto other = m_env->openCompany();
        TableComponent theirs(*other, QStringLiteral("colores"));
        theirs.open();
        if (takenMeanwhile) {
            theirs.edit();
            theirs.setValue(QStringLiteral("Descripcion"), QStringLiteral("Verde"));
            try {
                mine.post();
                QFAIL("posted over another session's lock");
            } catch (const DatabaseError &e) {
                QVERIFY2(e.code() == int(RecordLocked), qPrintable(e.message() + e.detail()));
                QCOMPARE(e.message(), QStringLiteral("Registro bloqueado por otro usuario."));
            }
            QCOMPARE(colour(*admin), QStringLiteral("Rojo"));
            theirs.post();
            QCOMPARE(colour(*admin), QStringLiteral("Verde"));
            mine.cancel();
        } else {
            mine.post();
            QCOMPARE(colour(*admin), QStringLiteral("Granate"));
            // The holder goes on working on its new connection.
            mine.edit();
            QVERIFY_THROWS_EXCEPTION(DatabaseError, theirs.edit());
            mine.cancel();
        }
        theirs.edit();
        theirs.cancel();
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
};

QTEST_GUILESS_MAIN(TestSessions)
#include "tst_sessions.moc"
