// Statements with parameters kept prepared per connection (PostgreSQL runs
// every such statement through one kept for its text): the same text run
// again with other values gives that run's rows, a statement that failed
// inside a transaction runs again once the transaction has gone on, and a
// change of the table's columns — on this connection or on another one —
// never leaves a stale statement behind.

#include "database.h"
#include "databaseerror.h"
#include "testenvironment.h"
#include "transaction.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using namespace molvar;

namespace {

const QString kSelect = QStringLiteral("SELECT * FROM guardado WHERE codigo = ?");

QStringList columnsOf(const QSqlQuery &q)
{
    QStringList names;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        names << r.fieldName(i).toLower();
    return names;
}

} // namespace

class TestKeptStatements : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_env->createCompany();
        m_db = m_env->openCompany();
        m_db->exec(QStringLiteral("CREATE TABLE guardado (codigo INTEGER PRIMARY KEY, nombre VARCHAR(20))"));
        for (int i = 1; i <= 3; ++i)
            m_db->exec(QStringLiteral("INSERT INTO guardado (codigo, nombre) VALUES (?, ?)"),
                       {i, QStringLiteral("fila %1").arg(i)});
    }
    void cleanup()
    {
        m_db.reset();
        m_env.reset();
    }

    void sameTextGivesEachRunItsOwnRows_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("first") << 1 << QStringLiteral("fila 1");
        QTest::newRow("third") << 3 << QStringLiteral("fila 3");
        QTest::newRow("missing") << 9 << QString();
        QTest::newRow("second") << 2 << QStringLiteral("fila 2");
    }
    void sameTextGivesEachRunItsOwnRows()
    {
        QFETCH(int, code);
        QFETCH(QString, name);
        // Each row of the table runs the same texts after the others, on
        // the same connection: a result left over from an earlier run, or a
        // value bound earlier, would show here.
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(m_db->scalar(QStringLiteral("SELECT nombre FROM guardado WHERE codigo = ?"), {code}).toString(),
                     name);
            QSqlQuery q = m_db->exec(kSelect, {code});
            QCOMPARE(q.next(), !name.isEmpty());
            if (!name.isEmpty())
                QCOMPARE(q.value(1).toString(), name);
            QVERIFY(!q.next());
            QSqlQuery update = m_db->exec(QStringLiteral("UPDATE guardado SET nombre = nombre WHERE codigo = ?"), {code});
            QCOMPARE(update.numRowsAffected(), name.isEmpty() ? 0 : 1);
        }
    }

    void keptOnceForItsText()
    {
        if (TestEnvironment::engineUnderTest() != Engine::Postgresql)
            QSKIP("Prepared statements of the server: PostgreSQL only");
        const auto prepared = [this] {
            return m_db->scalar(QStringLiteral("SELECT count(*) FROM pg_prepared_statements WHERE statement LIKE ?"),
                                {QStringLiteral("%guardado WHERE codigo%")})
                .toInt();
        };
        for (int i = 1; i <= 3; ++i) {
            QSqlQuery q = m_db->exec(kSelect, {i});
            QVERIFY(q.next());
        }
        QCOMPARE(prepared(), 1);
        // Dropped with the kept statements, and prepared again on demand.
        m_db->forgetStatements();
        QCOMPARE(prepared(), 0);
        QCOMPARE(m_db->scalar(kSelect, {2}).toInt(), 2);
        QCOMPARE(prepared(), 1);
    }

    void failedStatementRunsAgainAfterItsScope()
    {
        const QString insert = QStringLiteral("INSERT INTO guardado (codigo, nombre) VALUES (?, ?)");
        Transaction tx(*m_db);
        {
            Transaction step(*m_db);
            QVERIFY_THROWS_EXCEPTION(DatabaseError, m_db->exec(insert, {1, QStringLiteral("repetida")}));
            step.rollback();
        }
        m_db->exec(insert, {4, QStringLiteral("fila 4")});
        tx.commit();
        m_db->exec(insert, {5, QStringLiteral("fila 5")});
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM guardado WHERE codigo > ?"), {3}).toInt(), 2);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT nombre FROM guardado WHERE codigo = ?"), {1}).toString(),
                 QStringLiteral("fila 1"));
    }

    void columnsChangedOnThisConnection()
    {
        QCOMPARE(columnsOf(m_db->exec(kSelect, {1})), (QStringList{QStringLiteral("codigo"), QStringLiteral("nombre")}));
        // The table rebuilt with another column, as a repair or an upgrade
        // rebuilds it.
        Transaction tx(*m_db);
        m_db->exec(QStringLiteral("DROP TABLE guardado"));
        m_db->exec(QStringLiteral("CREATE TABLE guardado (codigo INTEGER PRIMARY KEY, nombre VARCHAR(20), notas VARCHAR(20))"));
        m_db->exec(QStringLiteral("INSERT INTO guardado (codigo, nombre, notas) VALUES (?, ?, ?)"),
                   {1, QStringLiteral("nueva"), QStringLiteral("nota")});
        QSqlQuery q = m_db->exec(kSelect, {1});
        QCOMPARE(columnsOf(q), (QStringList{QStringLiteral("codigo"), QStringLiteral("nombre"), QStringLiteral("notas")}));
        QVERIFY(q.next());
        QCOMPARE(q.value(2).toString(), QStringLiteral("nota"));
        QVERIFY(!q.next());
        tx.commit();
    }

    void columnsChangedOnAnotherConnection()
    {
        if (TestEnvironment::engineUnderTest() != Engine::Postgresql)
            QSKIP("Statements kept across a change by another connection: PostgreSQL only");
        QCOMPARE(m_db->scalar(kSelect, {1}).toInt(), 1);
        {
            const std::unique_ptr<Database> other = m_env->openCompany();
            other->exec(QStringLiteral("ALTER TABLE guardado ADD COLUMN notas VARCHAR(20)"));
            other->exec(QStringLiteral("UPDATE guardado SET notas = ? WHERE codigo = ?"), {QStringLiteral("otra"), 1});
        }
        // Outside a transaction the statement is prepared again and runs.
        QSqlQuery q = m_db->exec(kSelect, {1});
        QCOMPARE(columnsOf(q).size(), 3);
        QVERIFY(q.next());
        QCOMPARE(q.value(2).toString(), QStringLiteral("otra"));
        QVERIFY(!q.next());

        {
            const std::unique_ptr<Database> other = m_env->openCompany();
            other->exec(QStringLiteral("ALTER TABLE guardado DROP COLUMN notas"));
        }
        // Inside one the transaction may have read with the old columns:
        // PostgreSQL refuses the stale statement, and after the rollback the
        // statement runs with the new columns.
        {
            Transaction tx(*m_db);
            try {
                QSqlQuery again = m_db->exec(kSelect, {1});
                QCOMPARE(columnsOf(again).size(), 2);
                while (again.next()) { }
            } catch (const DatabaseError &) {
                QCOMPARE(TestEnvironment::engineUnderTest(), Engine::Postgresql);
            }
        }
        QCOMPARE(columnsOf(m_db->exec(kSelect, {1})).size(), 2);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT nombre FROM guardado WHERE codigo = ?"), {1}).toString(),
                 QStringLiteral("fila 1"));
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Database> m_db;
};

QTEST_GUILESS_MAIN(TestKeptStatements)
#include "tst_keptstatements.moc"
