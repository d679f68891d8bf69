// Nested transaction scopes: an inner scope rolled back undoes only its own
// writes, whatever the committed scopes before it at the same depth or
// deeper (PostgreSQL leaves their savepoints in place until a few pile up);
// the outer rollback undoes everything, the outer commit keeps what the
// scopes kept; and long runs of sibling scopes keep working.

#include "database.h"
#include "databaseerror.h"
#include "testenvironment.h"
#include "transaction.h"

#include <QSqlQuery>
#include <QtTest>

using namespace molvar;

class TestNestedScopes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_env->createCompany();
        m_db = m_env->openCompany();
        m_db->exec(QStringLiteral("CREATE TABLE ambito (codigo INTEGER PRIMARY KEY)"));
    }
    void cleanup()
    {
        m_db.reset();
        m_env.reset();
    }

    void innerRollbackUndoesOnlyItsOwn_data()
    {
        QTest::addColumn<int>("siblings");
        QTest::addColumn<bool>("commitOuter");
        // Fewer siblings than are left unreleased, about as many, and many
        // more (released on the way).
        for (int siblings : {1, 15, 16, 17, 60}) {
            QTest::addRow("%d siblings, commit", siblings) << siblings << true;
            QTest::addRow("%d siblings, rollback", siblings) << siblings << false;
        }
    }
    void innerRollbackUndoesOnlyItsOwn()
    {
        QFETCH(int, siblings);
        QFETCH(bool, commitOuter);
        const QString insert = QStringLiteral("INSERT INTO ambito (codigo) VALUES (?)");
        {
            Transaction outer(*m_db);
            m_db->exec(insert, {0});
            for (int i = 1; i <= siblings; ++i) {
                Transaction step(*m_db);
                m_db->exec(insert, {i});
                {
                    // A deeper scope committed inside each sibling.
                    Transaction deeper(*m_db);
                    m_db->exec(insert, {1000 + i});
                    deeper.commit();
                }
                step.commit();
            }
            {
                // Fails half way: its first write goes with it.
                Transaction failing(*m_db);
                m_db->exec(insert, {5000});
                QVERIFY_THROWS_EXCEPTION(DatabaseError, m_db->exec(insert, {1}));
                failing.rollback();
            }
            {
                Transaction undone(*m_db);
                m_db->exec(insert, {6000});
                {
                    Transaction kept(*m_db);
                    m_db->exec(insert, {6001});
                    kept.commit();
                }
                undone.rollback(); // with the scope it held
            }
            m_db->exec(insert, {9999});
            if (commitOuter)
                outer.commit();
        }
        const int expected = commitOuter ? 2 + 2 * siblings : 0;
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM ambito WHERE codigo >= ?"), {0}).toInt(), expected);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM ambito WHERE codigo >= ?"), {5000}).toInt(),
                 commitOuter ? 1 : 0); // 9999 alone
        QVERIFY(!m_db->inTransaction());
        // The connection is clean for the next transaction.
        Transaction next(*m_db);
        m_db->exec(insert, {7000});
        next.commit();
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM ambito WHERE codigo = ?"), {7000}).toInt(), 1);
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Database> m_db;
};

QTEST_GUILESS_MAIN(TestNestedScopes)
#include "tst_nestedscopes.moc"
