// The tables created on the engine are the declared ones, and values keep
// the declared widths and types on the way in and out.

#include "database.h"
#include "databaseerror.h"
#include "dialect.h"
#include "schemabuilder.h"
#include "schemacatalog.h"
#include "tablecomponent.h"
#include "testenvironment.h"
#include "workspace.h"

#include <QSqlQuery>
#include <QtTest>

#include <ctime>

using namespace molvar;

namespace {

// One column as the engine reports it. Width stays 0 on SQLite, and on PostgreSQL wherever the
// column has no character maximum length.
struct Column
{
    QString name;
    QString type;
    int width = 0;
};

QList<Column> engineColumns(Database &db, const QString &table)
{
    QList<Column> out;
    if (db.engine() == Engine::Sqlite) {
        // The table name is bound as a parameter rather than pasted into the SQL.
        QSqlQuery q = db.exec(QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"), {table});
        while (q.next())
            out.append({q.value(0).toString(), q.value(1).toString().toUpper(), 0});
    } else {
        // coalesce turns the null maximum length of non-character columns into 0, so every row
        // converts to a plain number.
        QSqlQuery q = db.exec(QStringLiteral("SELECT column_name, data_type, coalesce(character_maximum_length, 0) "
                                             "FROM information_schema.columns WHERE table_schema = ? AND table_name = ? "
                                             "ORDER BY ordinal_position"),
                              {db.location(), table});
        while (q.next())
            out.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt()});
    }
    return out;
}

// Gives the type name the engine reports for a declared field type. On SQLite, Float is REAL;
// SmallInt, Integer, AutoInc and Boolean are INTEGER; Picture and Bytes are BLOB; all the rest,
// dates and times included, are TEXT. On PostgreSQL, each listed type uses information_schema's
// spelling.
QString expectedType(Engine engine, FieldType type)
{
    if (engine == Engine::Sqlite) {
        switch (type) {
        case FieldType::Float: return QStringLiteral("REAL");
        case FieldType::SmallInt: case FieldType::Integer: case FieldType::AutoInc: case FieldType::Boolean:
            return QStringLiteral("INTEGER");
        case FieldType::Picture: case FieldType::Bytes: return QStringLiteral("BLOB");
        default: return QStringLiteral("TEXT");
        }
    }
    switch (type) {
    case FieldType::Text: return QStringLiteral("character varying");
    case FieldType::Memo: case FieldType::FmtMemo: return QStringLiteral("text");
    case FieldType::Float: return QStringLiteral("double precision");
    case FieldType::SmallInt: return QStringLiteral("smallint");
    case FieldType::Integer: case FieldType::AutoInc: return QStringLiteral("integer");
    case FieldType::Boolean: return QStringLiteral("boolean");
    case FieldType::Date: return QStringLiteral("date");
    case FieldType::Time: return QStringLiteral("time without time zone");
    case FieldType::DateTime: return QStringLiteral("timestamp without time zone");
    case FieldType::Picture: case FieldType::Bytes: return QStringLiteral("bytea");
    }
    // Reached only for a field type the PostgreSQL switch does not list; the empty name it returns
    // matches none of the listed names.
    return {};
}

} // namespace

// A single company and a single global database are opened once for the whole test case and shared
// by every slot, so each slot sees what earlier slots wrote.
class TestSchema : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The company must be created before it can be opened; the global database comes from the
    // environment's workspace.
    void initTestCase()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_env->createCompany();
        m_company = m_env->openCompany();
        m_global = m_env->workspace().openGlobal();
    }
    // The databases are released before the environment that provided them, so none outlives it.
    void cleanupTestCase()
    {
        m_company.reset();
        m_global.reset();
        m_env.reset();
    }

    void catalogIsComplete()
    {
        const SchemaCatalog &c = SchemaCatalog::instance();
        QCOMPARE(c.tables().size(), 64);
        QVERIFY(c.table(QStringLiteral("CABALB.DB")));
        // Lookup accepts a file name in any case with its extension. The SQL name drops the
        // extension and is lower case: "347.db" gives "347", "Poblaciones.DB" gives "poblaciones".
        QCOMPARE(c.table(QStringLiteral("347.db"))->sqlName(), QStringLiteral("347"));
        QCOMPARE(c.table(QStringLiteral("Poblaciones.DB"))->sqlName(), QStringLiteral("poblaciones"));
        // Field access ignores case, as callers spell names either way.
        QCOMPARE(c.table(QStringLiteral("cabfra"))->field(QStringLiteral("numfra"))->name, QStringLiteral("Numfra"));
    }

    // One row per table, named by its file name. Work tables are skipped because only the company
    // and global databases are open here.
    void generatedTablesMatchDeclarations_data()
    {
        QTest::addColumn<QString>("table");
        for (const TableDef &t : SchemaCatalog::instance().tables()) {
            if (t.database != DatabaseKind::Work)
                QTest::newRow(qPrintable(t.fileName)) << t.fileName;
        }
    }
    void generatedTablesMatchDeclarations()
    {
        QFETCH(QString, table);
        const TableDef &def = *SchemaCatalog::instance().table(table);
        // Global tables are checked on the global database, and every other kind on the company.
        Database &db = def.database == DatabaseKind::Global ? *m_global : *m_company;
        const QList<Column> cols = engineColumns(db, def.sqlName());
        // One column more than declared: the row identity column comes first, and the declared
        // fields follow at positions i + 1.
        QCOMPARE(cols.size(), def.fields.size() + 1);
        QCOMPARE(cols.first().name, rowIdColumn());
        for (int i = 0; i < def.fields.size(); ++i) {
            const FieldDef &f = def.fields.at(i);
            const Column &c = cols.at(i + 1);
            QCOMPARE(c.name, f.name);
            QCOMPARE(c.type, expectedType(db.engine(), f.type));
            // Width is compared only for PostgreSQL Text, because SQLite reports 0 and the other
            // types have no character maximum length.
            if (db.engine() == Engine::Postgresql && f.type == FieldType::Text)
                QCOMPARE(c.width, f.width);
        }
    }

    void namedIndexesExist()
    {
        Database &db = *m_company;
        const TableDef &cabalb = *SchemaCatalog::instance().table(QStringLiteral("cabalb"));
        // Each engine keeps index names in its own catalog: sqlite_master on SQLite, pg_indexes
        // limited to the current schema on PostgreSQL.
        const QString sql = db.engine() == Engine::Sqlite
            ? QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?")
            : QStringLiteral("SELECT count(*) FROM pg_indexes WHERE schemaname = current_schema() AND indexname = ?");
        // Each physical index derived for cabalb must exist exactly once; its SQL name is printed
        // on failure.
        for (const auto &ix : SchemaBuilder::physicalIndexes(cabalb))
            QVERIFY2(db.scalar(sql, {ix.sqlName}).toInt() == 1, qPrintable(ix.sqlName));
        // The logical index keeps its declared field order, which is the order a key for it is
        // given in.
        QVERIFY(cabalb.index(QStringLiteral("ifactura")));
        QCOMPARE(cabalb.index(QStringLiteral("ifactura"))->fields,
                 (QStringList{QStringLiteral("Serief"), QStringLiteral("Factura"), QStringLiteral("Cliente"),
                              QStringLiteral("Marca")}));
    }

    // Creation runs again on the already built company; it must not throw, and existing tables
    // stay in place.
    void creatingTwiceChangesNothing()
    {
        SchemaBuilder::create(*m_company, DatabaseKind::Company);
        QVERIFY(m_company->hasTable(QStringLiteral("cabalb")));
    }

    void valuesRoundTripWithWidthsAndEmptyFields()
    {
        // Written through one component and read back through a second, r, so the values come from
        // the engine and not from the writer's buffer.
        TableComponent t(*m_company, QStringLiteral("clientes"));
        t.open();
        t.append();
        t.setValue(QStringLiteral("Codigo"), 7);
        t.setValue(QStringLiteral("Nombre"), QStringLiteral("María Núñez Ibáñez de la Peña y Castañeda Ortiz")); // 48 > 40
        t.setValue(QStringLiteral("Cp"), QStringLiteral("0800199"));
        t.setValue(QStringLiteral("Fecnac"), QDate(1971, 2, 28));
        t.setValue(QStringLiteral("Activo"), true);
        t.setValue(QStringLiteral("Observaciones"), QStringLiteral("{\\rtf1 texto}"));
        t.post();

        TableComponent r(*m_company, QStringLiteral("clientes"));
        r.open();
        QVERIFY(r.findKey({7}));
        // The field name is given in another case on purpose. The 48-character name comes back cut
        // to its first 40 characters, and "0800199" comes back as its first five.
        QCOMPARE(r.asString(QStringLiteral("nombre")), QStringLiteral("María Núñez Ibáñez de la Peña y Castañed"));
        QCOMPARE(r.asString(QStringLiteral("Cp")), QStringLiteral("08001"));
        QCOMPARE(r.value(QStringLiteral("Fecnac")).toDate(), QDate(1971, 2, 28));
        QCOMPARE(r.value(QStringLiteral("Activo")).toBool(), true);
        QCOMPARE(r.asString(QStringLiteral("Observaciones")), QStringLiteral("{\\rtf1 texto}"));
        // Never written: empty, and 0 as a number.
        QVERIFY(r.record().isNull(QStringLiteral("Saldo")));
        // A field never written is null in the record, and asFloat reads it as 0.0.
        QCOMPARE(r.asFloat(QStringLiteral("Saldo")), 0.0);
        QVERIFY(r.record().isNull(QStringLiteral("Tel1")));

        // An emptied text is stored empty, not as "".
        r.edit();
        r.setValue(QStringLiteral("Cp"), QString());
        r.post();
        // Dialect::quote keeps the mixed-case column name exact. The count is 1 because this
        // slot's client is the only row in clientes.
        const QString sql = QStringLiteral("SELECT count(*) FROM clientes WHERE %1 IS NULL").arg(Dialect::quote(QStringLiteral("Cp")));
        QCOMPARE(m_company->scalar(sql).toInt(), 1);
    }

    void dateTimesAndLongCharactersSurvive()
    {
        // The program's time zone differs from the server's: a date-time
        // comes back as it was written.
        qputenv("TZ", "America/Mexico_City");
        // tzset makes the C library pick up the changed TZ. It is called again after TZ is
        // removed, so later slots run in the usual zone.
        tzset();
        TableComponent t(*m_company, QStringLiteral("planing"));
        t.open();
        t.append();
        const QDateTime when(QDate(2026, 3, 5), QTime(10, 20, 30));
        t.setValue(QStringLiteral("Inicio"), when);
        t.post();
        TableComponent r(*m_company, QStringLiteral("planing"));
        r.open();
        // The date-time must equal the wall-clock value written, not one shifted by the difference
        // between zones.
        QCOMPARE(r.value(QStringLiteral("Inicio")).toDateTime(), when);
        qunsetenv("TZ");
        tzset();

        // A character outside the basic plane is never cut in half.
        TableComponent c(*m_company, QStringLiteral("colores"));
        c.open();
        c.append();
        c.setValue(QStringLiteral("Codigo"), 99);
        // Nineteen letters plus one character outside the basic plane, which QString holds as two
        // UTF-16 units. The text comes back as the nineteen letters alone, so the pair is dropped
        // whole and never split.
        c.setValue(QStringLiteral("Descripcion"), QString(QString(19, QLatin1Char('a')) + QStringLiteral("\U0001F9B7")));
        c.post();
        QCOMPARE(c.asString(QStringLiteral("Descripcion")), QString(19, QLatin1Char('a')));
    }

    // Every append-only table takes new rows and refuses, at the engine,
    // changing or deleting them, whoever asks; creating the schema again
    // keeps the guard.
    void appendOnlyTablesRefuseChangesAndDeletions()
    {
        // The schema is created again first, so the check covers the guard surviving a second
        // creation.
        SchemaBuilder::create(*m_company, DatabaseKind::Company);
        // The counter proves the loop actually checked tables; an empty catalog would otherwise
        // pass.
        int guarded = 0;
        for (const TableDef *def : SchemaCatalog::instance().tables(DatabaseKind::Company)) {
            if (!def->appendOnly)
                continue;
            ++guarded;
            const QString t = Dialect::quote(def->sqlName());
            // A number field holds the marker on both engines.
            const auto number = std::find_if(def->fields.cbegin(), def->fields.cend(),
                                             [](const FieldDef &f) { return f.type == FieldType::Float; });
            // An append-only table with no Float field fails here, since the marker needs one.
            QVERIFY(number != def->fields.cend());
            const QString first = Dialect::quote(number->name);
            // Raw SQL sent through exec goes around the component, so any refusal must come from
            // the engine itself.
            m_company->exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(t, first), {424242});
            const QString update = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(t, first);
            const QString remove = QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(t, first);
            // The update and the delete each run with their own parameters; both WHERE clauses
            // select only the marker row.
            for (const auto &[sql, params] : {std::pair{update, QVariantList{1, 424242}}, std::pair{remove, QVariantList{424242}}}) {
                bool refused = false;
                try {
                    m_company->exec(sql, params);
                } catch (const DatabaseError &e) {
                    // Depending on the engine, the refusal text arrives either in the message or
                    // in the detail, so both are searched.
                    refused = e.message().contains(Dialect::appendOnlyMessage()) || e.detail().contains(Dialect::appendOnlyMessage());
                }
                QVERIFY2(refused, qPrintable(def->sqlName() + QLatin1Char(' ') + sql));
            }
            const QString count = QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(t, first);
            // After both refused statements, the marker row is still there exactly once.
            QCOMPARE(m_company->scalar(count, {424242}).toInt(), 1);
        }
        QVERIFY(guarded >= 2);
    }

private:
    // Owns the test databases' environment; it is reset only after both databases are reset.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Database> m_company;
    std::unique_ptr<Database> m_global;
};

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
