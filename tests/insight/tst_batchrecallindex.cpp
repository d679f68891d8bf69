// The batch recall's "containing" search through the search index of the
// batches, on both engines: the rows must be those the upper-cased LIKE
// alone gives, where the folded index text and the LIKE part ways (accents,
// a letter the folding does not know, LIKE's and the text query's own
// characters, texts shorter than a trigram, a batch changed after it was
// saved), and a company whose index is built after its feature records.

#include "batchrecall.h"
#include "databaseerror.h"
#include "dialect.h"
#include "insightfixture.h"
#include "readonlysession.h"
#include "schemabuilder.h"
#include "searchindex.h"
#include "tdm1.h"
#include "testenvironment.h"
#include "workspace.h"

#include <QSqlQuery>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace molvar;
using namespace molvar::insightfixture;

namespace {

const QString kCompany = QStringLiteral("0001");

void note(Database &db, double number)
{
    insert(db, QStringLiteral("cabalb"),
           {{QStringLiteral("Serie"), QStringLiteral("A")}, {QStringLiteral("Albaran"), number},
            {QStringLiteral("Fecha"), QDate(2026, 1, 1).addDays(int(number))}, {QStringLiteral("Cliente"), 1.0},
            {QStringLiteral("Nombre"), QStringLiteral("CLÍNICA NORTE")}});
    insert(db, QStringLiteral("linalb"),
           {{QStringLiteral("Serie"), QStringLiteral("A")}, {QStringLiteral("Albaran"), number},
            {QStringLiteral("numlin"), 1.0}, {QStringLiteral("Ref"), QStringLiteral("CORONA")}});
}

void feature(Database &db, const QString &table, const QString &series, double number, const QString &batch)
{
    insert(db, table,
           {{QStringLiteral("Serie"), series}, {QStringLiteral("Numfra"), number}, {QStringLiteral("nlinea"), 1.0},
            {QStringLiteral("codigo"), 7.0}, {QStringLiteral("Lote"), batch}});
}

// The notes with their batches, one note each, and a direct invoice.
void fill(Database &db, const QStringList &noteBatches, const QString &invoiceBatch)
{
    clinic(db, 1, QStringLiteral("CLÍNICA NORTE"));
    double number = 1;
    for (const QString &batch : noteBatches) {
        note(db, number);
        feature(db, QStringLiteral("caracprote1"), QStringLiteral("A"), number, batch);
        ++number;
    }
    insert(db, QStringLiteral("cabfra"),
           {{QStringLiteral("SERIE"), QStringLiteral("D")}, {QStringLiteral("Numfra"), 1.0},
            {QStringLiteral("FECHA"), QDate(2026, 2, 1)}, {QStringLiteral("Tipofra"), QStringLiteral("D")},
            {QStringLiteral("Dentista"), 1.0}, {QStringLiteral("Razonsoc"), QStringLiteral("CLÍNICA NORTE")}});
    insert(db, QStringLiteral("linfra"),
           {{QStringLiteral("SERIE"), QStringLiteral("D")}, {QStringLiteral("Numfra"), 1.0},
            {QStringLiteral("numlin"), 1.0}, {QStringLiteral("REF"), QStringLiteral("PUENTE")}});
    feature(db, QStringLiteral("caracprote"), QStringLiteral("D"), 1, invoiceBatch);
}

// The batches found, sorted.
QStringList batchesContaining(ReadOnlySession &session, const QString &text)
{
    BatchRecall::Query query;
    query.batch = text;
    query.match = BatchRecall::Match::Containing;
    QStringList out;
    for (const BatchRecall::Row &r : BatchRecall::find(session, query))
        out.append(r.batch);
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

class TestBatchRecallIndex : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<ReadOnlySession> m_session;

    std::unique_ptr<ReadOnlySession> session(const TestEnvironment &env)
    {
        return std::make_unique<ReadOnlySession>(env.engine(), DatabaseKind::Company,
                                                 env.workspace().companyLocation(kCompany), ReadOnlySession::Limits{});
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_env->createCompany(kCompany);
        auto module = m_env->companyModule(kCompany);
        Database &db = module->database();
        fill(db,
             {QStringLiteral("LOTE-ÑÁB1"), QStringLiteral("AB%CD_E\\F!G"), QStringLiteral("X\"YZ-7"),
              QStringLiteral("LOTE-ØRE12"), QStringLiteral("lx-abc9"), QStringLiteral("VIEJO-123"), QStringLiteral("ZZ")},
             QStringLiteral("FAC-ÑÁB2"));
        // Changed after it was saved: the index follows the batch.
        db.exec(QStringLiteral("UPDATE caracprote1 SET \"Lote\" = ? WHERE \"Lote\" = ?"),
                {QStringLiteral("NUEVO-456"), QStringLiteral("VIEJO-123")});
        module.reset();
        m_session = session(*m_env);
    }
    void cleanupTestCase()
    {
        m_session.reset();
        m_env.reset();
    }

    void containing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");

        const QString accented = QStringLiteral("LOTE-ÑÁB1");
        const QString invoice = QStringLiteral("FAC-ÑÁB2");
        const QString likeChars = QStringLiteral("AB%CD_E\\F!G");
        const QString quote = QStringLiteral("X\"YZ-7");
        const QString unfolded = QStringLiteral("LOTE-ØRE12");
        const QString lower = QStringLiteral("lx-abc9");
        const QString changed = QStringLiteral("NUEVO-456");
        const QString shortest = QStringLiteral("ZZ");

        QTest::newRow("accents typed in lower case, both tables") << QStringLiteral("ñáb") << QStringList{invoice, accented};
        QTest::newRow("accents, one of them") << QStringLiteral("-ÑÁB1") << QStringList{accented};
        // The folded index text has "nab"; the LIKE compares the accents.
        QTest::newRow("accents left out find nothing") << QStringLiteral("nab") << QStringList{};
        QTest::newRow("percent and underscore as typed") << QStringLiteral("b%cd_e") << QStringList{likeChars};
        QTest::newRow("underscore is no wildcard") << QStringLiteral("b_cd") << QStringList{};
        QTest::newRow("percent is no wildcard") << QStringLiteral("ab%d") << QStringList{};
        QTest::newRow("backslash and exclamation") << QStringLiteral("e\\f!g") << QStringList{likeChars};
        QTest::newRow("exclamation is no escape") << QStringLiteral("\\f!") << QStringList{likeChars};
        QTest::newRow("double quote") << QStringLiteral("\"yz-") << QStringList{quote};
        // A letter outside the folding splits the text; the LIKE still
        // wants it where it was typed.
        QTest::newRow("letter the folding does not know") << QStringLiteral("øre12") << QStringList{unfolded};
        QTest::newRow("the text after it") << QStringLiteral("re12") << QStringList{unfolded};
        QTest::newRow("another letter in its place") << QStringLiteral("ore12") << QStringList{};
        QTest::newRow("letter alone") << QStringLiteral("ø") << QStringList{unfolded};
        QTest::newRow("stored in lower case") << QStringLiteral("ABC9") << QStringList{lower};
        QTest::newRow("changed batch, new text") << QStringLiteral("nuevo-4") << QStringList{changed};
        QTest::newRow("changed batch, old text") << QStringLiteral("viejo") << QStringList{};
        QTest::newRow("one character") << QStringLiteral("z") << QStringList{quote, shortest};
        QTest::newRow("two characters") << QStringLiteral("zz") << QStringList{shortest};
        QTest::newRow("two characters, accented") << QStringLiteral("áb") << QStringList{invoice, accented};
        QTest::newRow("a dash") << QStringLiteral("-") << QStringList{invoice, accented, unfolded, quote, changed, lower};
        QTest::newRow("trimmed") << QStringLiteral("  lote-  ") << QStringList{accented, unfolded};
    }
    void containing()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        std::sort(expected.begin(), expected.end());
        QCOMPARE(batchesContaining(*m_session, text), expected);
    }

    // Reading the text tables lets SQLite declare them in a read-only
    // session; an update of the schema table is still refused.
    void schemaTableStaysUnwritten()
    {
        if (m_env->engine().engine != Engine::Sqlite)
            QSKIP("SQLite's schema table");
        auto reader = session(*m_env);
        QCOMPARE(batchesContaining(*reader, QStringLiteral("nuevo")), QStringList{QStringLiteral("NUEVO-456")});
        for (const QString &sql :
             {QStringLiteral("UPDATE sqlite_master SET sql = '' WHERE name = 'caracprote1__busca'"),
              QStringLiteral("WITH x AS (SELECT 1) UPDATE sqlite_schema SET name = 'x' WHERE name = 'dentistas'"),
              QStringLiteral("PRAGMA data_version = 3")}) {
            bool refused = false;
            try {
                QSqlQuery q = reader->run(sql);
                while (q.next()) {
                }
                reader->checkFinished(q);
            } catch (const DatabaseError &) {
                refused = true;
            }
            QVERIFY2(refused, qPrintable(sql));
        }
        QCOMPARE(batchesContaining(*reader, QStringLiteral("nuevo")), QStringList{QStringLiteral("NUEVO-456")});
    }

    // A company whose feature records were saved before the index existed:
    // still searched without it, and the schema's upgrade builds it over
    // the records already there.
    void indexBuiltOverExistingRecords()
    {
        TestEnvironment env;
        env.createCompany(kCompany);
        {
            auto module = env.companyModule(kCompany);
            Database &db = module->database();
            for (const QString &table : {QStringLiteral("caracprote1"), QStringLiteral("caracprote")}) {
                const SearchIndex index{table, {QStringLiteral("Lote")}};
                if (db.engine() == Engine::Sqlite) {
                    for (const QString &suffix : {QStringLiteral("_ai"), QStringLiteral("_ad"), QStringLiteral("_au")})
                        db.exec(QStringLiteral("DROP TRIGGER %1").arg(Dialect::quote(index.sqlName() + suffix)));
                    db.exec(QStringLiteral("DROP TABLE %1").arg(Dialect::quote(index.sqlName())));
                } else {
                    db.exec(QStringLiteral("DROP INDEX %1").arg(Dialect::quote(index.sqlName())));
                }
            }
            fill(db, {QStringLiteral("L-ANTIGUO-1"), QStringLiteral("L-OTRO-2")}, QStringLiteral("F-ANTIGUO-3"));
        }
        const QStringList expected = {QStringLiteral("F-ANTIGUO-3"), QStringLiteral("L-ANTIGUO-1")};
        QCOMPARE(batchesContaining(*session(env), QStringLiteral("antiguo")), expected);

        auto module = env.companyModule(kCompany);
        Database &db = module->database();
        SchemaBuilder::create(db, DatabaseKind::Company);
        for (const QString &table : {QStringLiteral("caracprote1"), QStringLiteral("caracprote")}) {
            const QString name = SearchIndex{table, {QStringLiteral("Lote")}}.sqlName();
            if (db.engine() == Engine::Sqlite) {
                QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(Dialect::quote(name))).toInt(),
                         db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(Dialect::quote(table))).toInt());
            } else {
                QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM pg_indexes WHERE schemaname = ? AND indexname = ?"),
                                   {db.location(), name})
                             .toInt(),
                         1);
            }
        }
        module.reset();
        QCOMPARE(batchesContaining(*session(env), QStringLiteral("antiguo")), expected);
    }
};

QTEST_GUILESS_MAIN(TestBatchRecallIndex)
#include "tst_batchrecallindex.moc"
