// Read-only queries: only one statement that reads gets through, anything
// that writes is refused (by the check or by the read-only connection) and
// leaves the data as it was, and results print one row per line.

#include "database.h"
#include "databaseerror.h"
#include "readonlyquery.h"
#include "tablefixture.h"
#include "testenvironment.h"

#include <QBuffer>
#include <QtTest>

using namespace molvar;

Q_DECLARE_METATYPE(molvar::Engine)

namespace {

const QString kOnlyReads =
    QStringLiteral("Sólo se admiten consultas de lectura: la consulta debe empezar por SELECT, WITH o VALUES");
const QString kOneStatement = QStringLiteral("Sólo se admite una sentencia: hay texto después del «;»");

QString refusalOf(const QString &sql, Engine engine)
{
    try {
        ReadOnlyQuery::singleStatement(sql, engine);
    } catch (const DatabaseError &e) {
        return e.message();
    }
    return QString();
}

} // namespace

class TestReadOnlyQuery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void acceptsOneReadingStatement_data();
    void acceptsOneReadingStatement();
    void refusesBeforeRunning_data();
    void refusesBeforeRunning();
    void refusesWritingStatements_data();
    void refusesWritingStatements();
    void engineRefusesWritesThatStartLikeQueries_data();
    void engineRefusesWritesThatStartLikeQueries();
    void printsRowsTabSeparated_data();
    void printsRowsTabSeparated();

private:
    QString run(const QString &sql);

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Database> m_db;
};

void TestReadOnlyQuery::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_env->createCompany();
    m_db = m_env->openCompany();
    insertRow(*m_db, QStringLiteral("dentistas"),
              {{QStringLiteral("Codigo"), 1.0}, {QStringLiteral("Nombre"), QStringLiteral("Ana\tBelén")}});
    insertRow(*m_db, QStringLiteral("dentistas"),
              {{QStringLiteral("Codigo"), 2.5}, {QStringLiteral("Nombre"), QStringLiteral("C:\\lab\nnuevo")}});
    insertRow(*m_db, QStringLiteral("dentistas"), {{QStringLiteral("Codigo"), 3.0}});
}

void TestReadOnlyQuery::cleanup()
{
    m_db.reset();
    m_env.reset();
}

QString TestReadOnlyQuery::run(const QString &sql)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    ReadOnlyQuery(*m_db).run(sql, out);
    return QString::fromUtf8(out.data());
}

void TestReadOnlyQuery::acceptsOneReadingStatement_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("statement");

    const Engine sqlite = Engine::Sqlite;
    const Engine pg = Engine::Postgresql;
    QTest::newRow("plain") << sqlite << QStringLiteral("SELECT 1") << QStringLiteral("SELECT 1");
    QTest::newRow("lower case, final semicolon") << pg << QStringLiteral("select 1 ; ") << QStringLiteral("select 1");
    QTest::newRow("comments before") << sqlite << QStringLiteral("-- nota\n  /* otra */ WITH t AS (SELECT 1) SELECT * FROM t")
                                     << QStringLiteral("WITH t AS (SELECT 1) SELECT * FROM t");
    QTest::newRow("comment after the end") << sqlite << QStringLiteral("VALUES (1);\n-- fin\n")
                                           << QStringLiteral("VALUES (1)");
    QTest::newRow("semicolon in a text") << sqlite << QStringLiteral("SELECT ';', 'it''s; fine'")
                                         << QStringLiteral("SELECT ';', 'it''s; fine'");
    QTest::newRow("semicolon in a quoted name") << pg << QStringLiteral("SELECT 1 AS \"a;\"\"b\"")
                                                << QStringLiteral("SELECT 1 AS \"a;\"\"b\"");
    QTest::newRow("semicolon in a comment") << sqlite << QStringLiteral("SELECT 1 /* ; */ -- ;\n")
                                            << QStringLiteral("SELECT 1 /* ; */ -- ;");
    QTest::newRow("PostgreSQL dollar quote") << pg << QStringLiteral("SELECT $q$a;b$q$, $$;$$")
                                             << QStringLiteral("SELECT $q$a;b$q$, $$;$$");
    QTest::newRow("PostgreSQL escape string") << pg << QStringLiteral("SELECT E'\\';'")
                                              << QStringLiteral("SELECT E'\\';'");
    QTest::newRow("PostgreSQL nested comment") << pg << QStringLiteral("/* a /* b */ ; */ SELECT 1")
                                               << QStringLiteral("SELECT 1");
    QTest::newRow("SQLite bracket name") << sqlite << QStringLiteral("SELECT 1 AS [a;b]")
                                         << QStringLiteral("SELECT 1 AS [a;b]");
}

void TestReadOnlyQuery::acceptsOneReadingStatement()
{
    QFETCH(Engine, engine);
    QFETCH(QString, sql);
    QFETCH(QString, statement);

    QCOMPARE(ReadOnlyQuery::singleStatement(sql, engine), statement);
}

void TestReadOnlyQuery::refusesBeforeRunning_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");

    const Engine sqlite = Engine::Sqlite;
    const Engine pg = Engine::Postgresql;
    QTest::newRow("empty") << sqlite << QStringLiteral(" -- nada\n") << QStringLiteral("La consulta está vacía");
    QTest::newRow("open text") << sqlite << QStringLiteral("SELECT 'abierto; DELETE FROM x")
                               << QStringLiteral("Consulta incompleta: falta la comilla que cierra un texto");
    QTest::newRow("open comment") << pg << QStringLiteral("SELECT 1 /* ; DELETE FROM x")
                                  << QStringLiteral("Consulta incompleta: falta el cierre de un comentario");
    // SQLite does not nest comments: what PostgreSQL would skip ends early.
    QTest::newRow("SQLite comment does not nest") << sqlite << QStringLiteral("SELECT 1 /* a /* b */ ; DELETE FROM x */")
                                                  << kOneStatement;
    // Outside PostgreSQL a '$' opens nothing.
    QTest::newRow("dollar outside PostgreSQL") << sqlite << QStringLiteral("SELECT $$; DELETE FROM x; $$")
                                               << kOneStatement;
    QTest::newRow("backslash outside escape strings") << pg << QStringLiteral("SELECT '\\'; DELETE FROM x")
                                                      << kOneStatement;
    QTest::newRow("parenthesised query") << sqlite << QStringLiteral("(SELECT 1)") << kOnlyReads;
    QTest::newRow("keyword glued to a word") << sqlite << QStringLiteral("SELECTED") << kOnlyReads;
}

void TestReadOnlyQuery::refusesBeforeRunning()
{
    QFETCH(Engine, engine);
    QFETCH(QString, sql);
    QFETCH(QString, message);

    QCOMPARE(refusalOf(sql, engine), message);
}

void TestReadOnlyQuery::refusesWritingStatements_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");

    QTest::newRow("INSERT") << QStringLiteral("INSERT INTO dentistas (\"Codigo\") VALUES (9)") << kOnlyReads;
    QTest::newRow("UPDATE") << QStringLiteral("update dentistas set \"Nombre\" = 'x'") << kOnlyReads;
    QTest::newRow("DELETE after a comment") << QStringLiteral("/* limpieza */ DELETE FROM dentistas") << kOnlyReads;
    QTest::newRow("CREATE") << QStringLiteral("CREATE TABLE x (a integer)") << kOnlyReads;
    QTest::newRow("DROP") << QStringLiteral("DROP TABLE dentistas") << kOnlyReads;
    QTest::newRow("PRAGMA") << QStringLiteral("PRAGMA journal_mode = DELETE") << kOnlyReads;
    QTest::newRow("second statement") << QStringLiteral("SELECT 1; DELETE FROM dentistas") << kOneStatement;
    QTest::newRow("second statement after a text")
        << QStringLiteral("SELECT 'a;b'; DELETE FROM dentistas") << kOneStatement;
    QTest::newRow("empty second statement") << QStringLiteral("SELECT 1;;") << kOneStatement;
}

void TestReadOnlyQuery::refusesWritingStatements()
{
    QFETCH(QString, sql);
    QFETCH(QString, message);

    QString refusal;
    try {
        run(sql);
    } catch (const DatabaseError &e) {
        refusal = e.message();
    }
    QCOMPARE(refusal, message);
    QCOMPARE(rowCount(*m_db, QStringLiteral("dentistas")), 3);
    QVERIFY(!m_db->hasTable(QStringLiteral("x")));
}

void TestReadOnlyQuery::engineRefusesWritesThatStartLikeQueries_data()
{
    QTest::addColumn<QString>("sql");

    QTest::newRow("WITH ... DELETE") << QStringLiteral("WITH x AS (SELECT 1) DELETE FROM dentistas");
    QTest::newRow("WITH ... INSERT")
        << QStringLiteral("WITH x AS (SELECT 9 AS n) INSERT INTO dentistas (\"Codigo\") SELECT n FROM x");
    QTest::newRow("WITH ... UPDATE") << QStringLiteral("WITH x AS (SELECT 1) UPDATE dentistas SET \"Nombre\" = 'x'");
}

void TestReadOnlyQuery::engineRefusesWritesThatStartLikeQueries()
{
    QFETCH(QString, sql);

    // The first keyword is WITH: only the read-only connection stops it.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, run(sql));
    QCOMPARE(rowCount(*m_db, QStringLiteral("dentistas")), 3);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM dentistas WHERE \"Nombre\" = 'x'")).toInt(), 0);
}

void TestReadOnlyQuery::printsRowsTabSeparated_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("output");

    // Tabs, line breaks and backslashes inside values are escaped; an
    // empty value is an empty cell.
    QTest::newRow("stored rows")
        << QStringLiteral("SELECT \"Codigo\", \"Nombre\" FROM dentistas ORDER BY \"Codigo\";")
        << QStringLiteral("Codigo\tNombre\n1\tAna\\tBelén\n2.5\tC:\\\\lab\\nnuevo\n3\t\n");
    QTest::newRow("no rows")
        << QStringLiteral("SELECT \"Nombre\" AS nombre FROM dentistas WHERE \"Codigo\" > 100")
        << QStringLiteral("nombre\n");
    QTest::newRow("VALUES") << QStringLiteral("VALUES (1, 'a')") << QStringLiteral("column1\tcolumn2\n1\ta\n");
    QTest::newRow("WITH") << QStringLiteral("WITH t AS (SELECT count(*) AS n FROM dentistas) SELECT n FROM t")
                          << QStringLiteral("n\n3\n");
}

void TestReadOnlyQuery::printsRowsTabSeparated()
{
    QFETCH(QString, sql);
    QFETCH(QString, output);

    QCOMPARE(run(sql), output);
}

QTEST_GUILESS_MAIN(TestReadOnlyQuery)
#include "tst_readonlyquery.moc"
