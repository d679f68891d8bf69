// RowWriter's bulk path (append and flush: COPY on PostgreSQL) stores what
// its row-by-row insert stores, value for value, awkward values included;
// rows wait until flushed, a large batch goes out on its own, and a
// duplicate key is refused as KeyViolation.

#include "database.h"
#include "databaseerror.h"
#include "dialect.h"
#include "rowwriter.h"
#include "schemabuilder.h"
#include "tabledef.h"
#include "testenvironment.h"
#include "transaction.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using namespace molvar;

namespace {

// Every stored type, under a name of its own (the test creates it).
TableDef probeTable(const QString &fileName)
{
    TableDef t;
    t.fileName = fileName;
    t.fields = {{QStringLiteral("Codigo"), FieldType::Float},
                {QStringLiteral("Nombre"), FieldType::Text, 12},
                {QStringLiteral("Notas"), FieldType::Memo},
                {QStringLiteral("Fecha"), FieldType::Date},
                {QStringLiteral("Hora"), FieldType::Time},
                {QStringLiteral("Momento"), FieldType::DateTime},
                {QStringLiteral("Activo"), FieldType::Boolean},
                {QStringLiteral("Piezas"), FieldType::SmallInt},
                {QStringLiteral("Numero"), FieldType::Integer},
                {QStringLiteral("Importe"), FieldType::Float, 0, true},
                {QStringLiteral("Foto"), FieldType::Bytes}};
    t.primaryKey = {QStringLiteral("Codigo")};
    return t;
}

QList<QVariantList> rowsOf(Database &db, const TableDef &t)
{
    QList<QVariantList> rows;
    QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM %1 ORDER BY %2")
                              .arg(Dialect::quote(t.sqlName()), Dialect::quote(QStringLiteral("Codigo"))));
    while (q.next()) {
        QVariantList row;
        for (const FieldDef &f : t.fields)
            row.append(db.dialect().fromEngine(f.type, q.value(f.name)));
        rows.append(row);
    }
    return rows;
}

} // namespace

class TestRowWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_env->createCompany();
        m_db = m_env->openCompany();
        m_bulk = probeTable(QStringLiteral("PRUEBACOPIA.DB"));
        m_single = probeTable(QStringLiteral("PRUEBAFILA.DB"));
        const SchemaBuilder builder(m_db->dialect());
        for (const TableDef *t : {&m_bulk, &m_single}) {
            m_db->exec(builder.createTable(*t));
            for (const QString &index : builder.createIndexes(*t))
                m_db->exec(index);
        }
    }
    void cleanup()
    {
        m_db.reset();
        m_env.reset();
    }

    // Each row written both ways, in one transaction each, then the two
    // tables read back and compared cell by cell; the texts also against
    // what was given (cut to the width of Nombre).
    void appendStoresWhatInsertStores_data()
    {
        QTest::addColumn<QVariantList>("row");
        const QByteArray blob("\x00\x01\\\t\n\r\xff\"'", 10);
        QTest::newRow("all empty") << QVariantList{1.0};
        QTest::newRow("quotes and backslashes")
            << QVariantList{2.0, QStringLiteral("O'Brien \"Dr\""), QStringLiteral("C:\\ruta\\N \\N \\\\x")};
        QTest::newRow("tabs and newlines")
            << QVariantList{3.0, QStringLiteral("a\tb"), QStringLiteral("línea 1\nlínea 2\r\nfin\t\\t")};
        QTest::newRow("accents, cut to width")
            << QVariantList{4.0, QStringLiteral("Muñiz Galán, Íñigo"), QStringLiteral("Ñandú · € · 😀")};
        QTest::newRow("the null marker as text")
            << QVariantList{5.0, QStringLiteral("\\N"), QStringLiteral("\\.")};
        QTest::newRow("dates, times, numbers, blob")
            << QVariantList{6.0, QStringLiteral("x"), QVariant(), QDate(1999, 12, 31), QTime(23, 59, 58, 123),
                            QDateTime(QDate(2026, 2, 28), QTime(7, 5, 0, 9)), true, 32767, -2147483647, 0.1 + 0.2,
                            blob};
        QTest::newRow("extremes") << QVariantList{7.0, QString(), QString(), QDate(1, 1, 1), QTime(0, 0),
                                                   QVariant(), false, -32768, 0, -1e300, QByteArray("\x00", 1)};
        QTest::newRow("small and negative numbers")
            << QVariantList{-8.5, QStringLiteral(" "), QStringLiteral(" \t "), QVariant(), QVariant(), QVariant(),
                            QVariant(), QVariant(), QVariant(), 5e-324, QVariant()};
    }
    void appendStoresWhatInsertStores()
    {
        QFETCH(QVariantList, row);
        {
            Transaction tx(*m_db);
            RowWriter bulk(*m_db, m_bulk);
            bulk.append(row);
            bulk.flush();
            QCOMPARE(bulk.waiting(), 0);
            tx.commit();
        }
        {
            Transaction tx(*m_db);
            RowWriter single(*m_db, m_single);
            single.insert(row);
            tx.commit();
        }
        const QList<QVariantList> copied = rowsOf(*m_db, m_bulk);
        const QList<QVariantList> inserted = rowsOf(*m_db, m_single);
        QCOMPARE(copied.size(), 1);
        QCOMPARE(inserted.size(), 1);
        for (int i = 0; i < m_bulk.fields.size(); ++i) {
            const QVariant a = copied.first().at(i), b = inserted.first().at(i);
            if (a != b)
                QFAIL(qPrintable(QStringLiteral("%1: %2 against %3")
                                     .arg(m_bulk.fields.at(i).name, a.toString(), b.toString())));
        }
        if (row.size() > 2 && !row.at(2).toString().isEmpty())
            QCOMPARE(copied.first().at(2).toString(), row.at(2).toString());
        if (row.size() > 1 && !row.at(1).toString().isEmpty())
            QCOMPARE(copied.first().at(1).toString(), row.at(1).toString().left(12));
        if (row.size() > 10)
            QCOMPARE(copied.first().at(10).toByteArray(), row.at(10).toByteArray());
    }

    // On PostgreSQL rows wait for flush(); more than a few megabytes go out
    // on their own; a duplicate key is refused as KeyViolation when the rows
    // are sent. On SQLite append() writes at once.
    void waitsFlushesAndRefusesDuplicates()
    {
        const bool postgres = m_db->engine() == Engine::Postgresql;
        const QString memo(2000, QLatin1Char('x'));
        const int rows = 3000; // about 6 MB of memo text
        auto count = [this] {
            return m_db->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(Dialect::quote(m_bulk.sqlName()))).toInt();
        };
        Transaction tx(*m_db);
        RowWriter writer(*m_db, m_bulk);
        writer.append({1.0, QStringLiteral("uno")});
        QCOMPARE(writer.waiting(), postgres ? 1 : 0);
        QCOMPARE(count(), postgres ? 0 : 1);
        for (int i = 2; i <= rows; ++i)
            writer.append({double(i), QString(), memo});
        if (postgres) {
            QVERIFY(count() > 0);                // a batch went on its own ...
            QVERIFY(writer.waiting() < rows);    // ... and left the rest waiting
        }
        writer.flush();
        QCOMPARE(writer.waiting(), 0);
        QCOMPARE(count(), rows);
        tx.commit();

        Transaction again(*m_db);
        try {
            writer.append({double(rows + 1)});
            writer.append({1.0});
            writer.flush();
            QFAIL("a duplicate key was stored");
        } catch (const DatabaseError &e) {
            QCOMPARE(e.code(), int(KeyViolation));
        }
        QCOMPARE(writer.waiting(), 0);
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Database> m_db;
    TableDef m_bulk, m_single;
};

QTEST_GUILESS_MAIN(TestRowWriter)
#include "tst_rowwriter.moc"
