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

// Registers Engine with Qt's meta-type system so that QTest::addColumn<Engine> and QFETCH can
// carry it as a column of test data.
Q_DECLARE_METATYPE(molvar::Engine)

namespace {

// The exact text expected when the first keyword is not a reading one. Tests compare it character
// for character, so any change to the wording in ReadOnlyQuery must be made here too.
const QString kOnlyReads =
    QStringLiteral("Sólo se admiten consultas de lectura: la consulta debe empezar por SELECT, WITH o VALUES");
// The exact text expected when a semicolon ends the statement and more than whitespace and
// comments follows. For example, "SELECT 1;;" gets this text, while "VALUES (1);\n-- fin\n" is
// accepted.
const QString kOneStatement = QStringLiteral("Sólo se admite una sentencia: hay texto después del «;»");

// Runs only the static check, with no database, and returns the DatabaseError message it throws.
// If the check accepts sql, the result is an empty string, so an empty expected message in a data
// row means "accepted".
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

// Every slot that ends in _data feeds rows to the slot of the same name. QtTest calls init before
// each row and cleanup after it, so every row starts from the same three stored clinics.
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
    void refusesWhatOnlyTheGuardStops_data();
    void refusesWhatOnlyTheGuardStops();
    void stopsRunawayQueries_data();
    void stopsRunawayQueries();
    void postgresqlNeedsAReadOnlyLogin();

private:
    // run prints the result of sql through a fresh ReadOnlyQuery and returns it as text, and
    // DatabaseError propagates. refusalOfRun catches that error and returns its message, or an
    // empty string if the query ran. Unlike refusalOf, both go through the check, the read-only
    // session and the engine.
    QString run(const QString &sql, const ReadOnlySession::Limits &limits = {});
    QString refusalOfRun(const QString &sql, const ReadOnlySession::Limits &limits = {});

    // m_db is opened on the company that m_env creates. cleanup releases them in the reverse
    // order.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Database> m_db;
};

// The three rows are built to exercise printing: row 1 has a tab in Nombre, row 2 has a backslash
// and a line break, and row 3 has no Nombre. The write tests count these three rows to show that
// nothing changed.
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
    // Closes the connection before the environment that made the company is torn down.
    m_db.reset();
    m_env.reset();
}

QString TestReadOnlyQuery::run(const QString &sql, const ReadOnlySession::Limits &limits)
{
    // Output is collected in memory so the printed rows can be compared as one string, decoded as
    // UTF-8.
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    ReadOnlyQuery(*m_db, limits).run(sql, out);
    return QString::fromUtf8(out.data());
}

QString TestReadOnlyQuery::refusalOfRun(const QString &sql, const ReadOnlySession::Limits &limits)
{
    try {
        run(sql, limits);
    } catch (const DatabaseError &e) {
        return e.message();
    }
    return QString();
}

// Each row passes sql through the check and expects the statement it returns. Leading comments,
// surrounding whitespace, and one final semicolon together with trailing comments are dropped.
// Text, quoted names and comments inside the statement stay as written. For example, "select 1 ; "
// becomes "select 1".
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
    // A doubled quote inside text is an escaped quote, so 'it''s; fine' is one literal and its
    // semicolon does not end the statement.
    QTest::newRow("semicolon in a text") << sqlite << QStringLiteral("SELECT ';', 'it''s; fine'")
                                         << QStringLiteral("SELECT ';', 'it''s; fine'");
    // Inside a quoted name, a doubled double quote is likewise one character, so the semicolon
    // between the quotes belongs to the name.
    QTest::newRow("semicolon in a quoted name") << pg << QStringLiteral("SELECT 1 AS \"a;\"\"b\"")
                                                << QStringLiteral("SELECT 1 AS \"a;\"\"b\"");
    QTest::newRow("semicolon in a comment") << sqlite << QStringLiteral("SELECT 1 /* ; */ -- ;\n")
                                            << QStringLiteral("SELECT 1 /* ; */ -- ;");
    // Only the PostgreSQL engine reads $q$...$q$ and $$...$$ as quoted text, so the semicolons
    // inside them are text.
    QTest::newRow("PostgreSQL dollar quote") << pg << QStringLiteral("SELECT $q$a;b$q$, $$;$$")
                                             << QStringLiteral("SELECT $q$a;b$q$, $$;$$");
    // In an E'' string a backslash escapes the quote after it, so the text runs on to the last
    // quote and the semicolon stays inside it.
    QTest::newRow("PostgreSQL escape string") << pg << QStringLiteral("SELECT E'\\';'")
                                              << QStringLiteral("SELECT E'\\';'");
    QTest::newRow("PostgreSQL nested comment") << pg << QStringLiteral("/* a /* b */ ; */ SELECT 1")
                                               << QStringLiteral("SELECT 1");
    // SQLite accepts bracketed names, and the semicolon inside [a;b] is part of the name.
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
    // The only input here is a comment, so nothing is left to run.
    QTest::newRow("empty") << sqlite << QStringLiteral(" -- nada\n") << QStringLiteral("La consulta está vacía");
    // The quote never closes, so the DELETE stays inside the text. The input is reported as
    // incomplete, not as a second statement.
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
    // Without the E prefix, a backslash is an ordinary character in PostgreSQL text. The quote
    // after it closes the text, and the DELETE becomes a second statement.
    QTest::newRow("backslash outside escape strings") << pg << QStringLiteral("SELECT '\\'; DELETE FROM x")
                                                      << kOneStatement;
    // The first token is "(", which is not a reading keyword.
    QTest::newRow("parenthesised query") << sqlite << QStringLiteral("(SELECT 1)") << kOnlyReads;
    // The keyword must end at a word boundary, so a longer word that begins with SELECT is
    // refused.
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
    // The semicolon inside 'a;b' does not count, but the one after the text ends the first
    // statement, so the DELETE after it is refused.
    QTest::newRow("second statement") << QStringLiteral("SELECT 1; DELETE FROM dentistas") << kOneStatement;
    QTest::newRow("second statement after a text")
        << QStringLiteral("SELECT 'a;b'; DELETE FROM dentistas") << kOneStatement;
    // An empty statement after the first one is still more than one statement.
    QTest::newRow("empty second statement") << QStringLiteral("SELECT 1;;") << kOneStatement;
}

void TestReadOnlyQuery::refusesWritingStatements()
{
    QFETCH(QString, sql);
    QFETCH(QString, message);

    // refusal stays empty if run does not throw, so the comparison that follows also catches a
    // write that was let through.
    QString refusal;
    try {
        run(sql);
    } catch (const DatabaseError &e) {
        refusal = e.message();
    }
    QCOMPARE(refusal, message);
    // Three rows remain and no table x exists. This shows that INSERT, DELETE, DROP and CREATE
    // never reached the database.
    QCOMPARE(rowCount(*m_db, QStringLiteral("dentistas")), 3);
    QVERIFY(!m_db->hasTable(QStringLiteral("x")));
}

void TestReadOnlyQuery::engineRefusesWritesThatStartLikeQueries_data()
{
    QTest::addColumn<QString>("sql");

    // Each of these begins with WITH, passes the first-keyword check and only fails when the
    // engine runs it.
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
    // The row count would catch the DELETE and INSERT rows. The count below catches the UPDATE
    // row, which changes no count.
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
    // With no rows, only the header line is printed, and it uses the alias given in the query.
    QTest::newRow("no rows")
        << QStringLiteral("SELECT \"Nombre\" AS nombre FROM dentistas WHERE \"Codigo\" > 100")
        << QStringLiteral("nombre\n");
    // The header carries the names the engine gives to the columns of VALUES.
    QTest::newRow("VALUES") << QStringLiteral("VALUES (1, 'a')") << QStringLiteral("column1\tcolumn2\n1\ta\n");
    QTest::newRow("WITH") << QStringLiteral("WITH t AS (SELECT count(*) AS n FROM dentistas) SELECT n FROM t")
                          << QStringLiteral("n\n3\n");
}

void TestReadOnlyQuery::printsRowsTabSeparated()
{
    QFETCH(QString, sql);
    QFETCH(QString, output);

    // In the stored rows, Codigo 1.0 prints as "1" and 2.5 as "2.5", and row 3's missing Nombre
    // leaves an empty cell after the tab.
    QCOMPARE(run(sql), output);
}

// What passes the first-keyword check and only the guard of the session
// stops: the SQLite authorizer, the PostgreSQL read-only login. "%1" in a
// statement is the process id of the application's own connection.
void TestReadOnlyQuery::refusesWhatOnlyTheGuardStops_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");

    // Every refusal in this table is this prefix followed by the reason. An empty expected
    // message, as in the large-object row, means the query runs to the end.
    const QString onlyReads = QStringLiteral("Sólo se admiten consultas de lectura: ");
    const Engine sqlite = Engine::Sqlite;
    const Engine pg = Engine::Postgresql;
    QTest::newRow("load_extension") << sqlite << QStringLiteral("SELECT load_extension('/tmp/x.so')")
                                    << onlyReads + QStringLiteral("no se permite la función load_extension");
    QTest::newRow("tokenizer pointer") << sqlite << QStringLiteral("SELECT fts3_tokenizer('simple')")
                                       << onlyReads + QStringLiteral("no se permite la función fts3_tokenizer");
    QTest::newRow("WITH ... DELETE, SQLite") << sqlite << QStringLiteral("WITH x AS (SELECT 1) DELETE FROM dentistas")
                                             << onlyReads + QStringLiteral("no se permite escribir en la tabla dentistas");
    QTest::newRow("ending another session") << pg << QStringLiteral("SELECT pg_terminate_backend(%1)")
                                            << onlyReads + QStringLiteral("el usuario de sólo lectura no tiene permiso "
                                                                          "para lo que pide la consulta");
    // PostgreSQL lets a read-only transaction create one; it goes with the
    // transaction, which is never committed.
    QTest::newRow("large object") << pg << QStringLiteral("SELECT lo_create(0) IS NOT NULL AS creado") << QString();
    QTest::newRow("WITH ... DELETE, PostgreSQL") << pg << QStringLiteral("WITH x AS (SELECT 1) DELETE FROM dentistas")
                                                 << onlyReads + QStringLiteral("la consulta intenta escribir");
}

void TestReadOnlyQuery::refusesWhatOnlyTheGuardStops()
{
    QFETCH(Engine, engine);
    QFETCH(QString, sql);
    QFETCH(QString, message);
    // The engine of m_db is set by the test environment. Rows written for the other engine are
    // skipped.
    if (engine != m_db->engine())
        QSKIP("another engine's case");

    // Inserts the backend pid of m_db's own connection, so the statement aims at the application's
    // connection and not at the read-only session.
    if (sql.contains(QLatin1String("%1")))
        sql = sql.arg(m_db->scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong());
    QCOMPARE(refusalOfRun(sql), message);
    // Nothing happened: the rows are there and the connection still works.
    QCOMPARE(rowCount(*m_db, QStringLiteral("dentistas")), 3);
    // No large object survives the query on PostgreSQL. This confirms that lo_create's transaction
    // was never committed.
    if (engine == Engine::Postgresql)
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM pg_largeobject_metadata")).toInt(), 0);
}

void TestReadOnlyQuery::stopsRunawayQueries_data()
{
    // engines is a space-separated list of engine names. The test runs the row when the current
    // engine's name appears in it.
    QTest::addColumn<QString>("engines");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<qint64>("maxMemoryMb");
    QTest::addColumn<QString>("message");

    const QString stopped = QStringLiteral("La consulta se ha detenido: ");
    // A recursive CTE with no stop condition, so without a limit it never ends.
    const QString endless = QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) ");
    // count(*) folds everything into one row, so the time limit has to stop the query. In "endless
    // rows" the rows stream out and the time limit stops it as well.
    QTest::newRow("endless recursion") << QStringLiteral("sqlite postgresql") << endless + QStringLiteral("SELECT count(*) FROM c")
                                       << qint64(512) << stopped + QStringLiteral("ha pasado del tiempo máximo de 1 s");
    QTest::newRow("endless rows") << QStringLiteral("sqlite postgresql") << endless + QStringLiteral("SELECT x FROM c")
                                  << qint64(512) << stopped + QStringLiteral("ha pasado del tiempo máximo de 1 s");
    // On SQLite, a descending sort must hold every row before it returns the first one. With only
    // 8 MB allowed, the memory limit trips first.
    QTest::newRow("growing sort") << QStringLiteral("sqlite") << endless + QStringLiteral("SELECT x FROM c ORDER BY x DESC")
                                  << qint64(8) << stopped + QStringLiteral("necesita más memoria de la permitida (8 MB)");
    // zeroblob(1e9) asks for a value of a billion bytes, which is over the 64 MB cap on a single
    // result value.
    QTest::newRow("huge value") << QStringLiteral("sqlite") << QStringLiteral("SELECT zeroblob(1e9)") << qint64(512)
                                << stopped + QStringLiteral("un valor del resultado pasa del tamaño máximo de 64 MB");
    QTest::newRow("sleeping") << QStringLiteral("postgresql") << QStringLiteral("SELECT pg_sleep(100000)") << qint64(512)
                              << stopped + QStringLiteral("ha pasado del tiempo máximo de 1 s");
}

void TestReadOnlyQuery::stopsRunawayQueries()
{
    QFETCH(QString, engines);
    QFETCH(QString, sql);
    QFETCH(qint64, maxMemoryMb);
    QFETCH(QString, message);
    if (!engines.contains(TestEnvironment::engineName()))
        QSKIP("another engine's case");

    ReadOnlySession::Limits limits;
    // One second, which matches the "1 s" in the expected messages.
    limits.timeoutSeconds = 1;
    // Shifting left by 20 multiplies by 1,048,576. So 8 gives 8,388,608 bytes and 512 gives
    // 536,870,912 bytes.
    limits.maxMemoryBytes = maxMemoryMb << 20;
    QCOMPARE(refusalOfRun(sql, limits), message);
}

void TestReadOnlyQuery::postgresqlNeedsAReadOnlyLogin()
{
    if (m_db->engine() != Engine::Postgresql)
        QSKIP("SQLite guards its read-only connection itself");
    // A copy of the connection settings with the read-only login removed, so only the
    // application's own login is left.
    EngineConfig config = m_db->config();
    config.readOnlyUser.clear();
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    try {
        // This constructor opens its own session from config instead of using m_db. If run
        // returns, the query ran as the application's role and QFAIL ends the test.
        ReadOnlyQuery(config, DatabaseKind::Company, m_db->location()).run(QStringLiteral("SELECT 1"), out);
        QFAIL("ran as the application's own role");
    } catch (const DatabaseError &e) {
        QCOMPARE(e.message(), ReadOnlySession::missingLoginMessage());
    }
    // The refusal came before anything was printed, so the buffer stays empty.
    QVERIFY(out.data().isEmpty());
}

QTEST_GUILESS_MAIN(TestReadOnlyQuery)
#include "tst_readonlyquery.moc"
