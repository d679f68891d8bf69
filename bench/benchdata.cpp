/*
 * Builds the shared benchmark laboratory and tears it down again. prepare reads its settings from
 * the environment and picks SQLite or PostgreSQL, creating the server database when it is missing.
 * It then reuses company DEMO only when its note count equals the one asked for, and otherwise
 * regenerates it. Last, it opens the company through Tdm1 and reads the facts the benchmarks aim
 * at. release destroys the module, the workspace and the temporary folder. Only when prepare named
 * a database of its own does it drop that database and its read-only role. maintenance runs the
 * statements that need the server's postgres database rather than the benchmark's.
 */
#include "benchdata.h"

#include "barequery.h"

#include "companyservice.h"
#include "database.h"
#include "democatalog.h"
#include "demodatagenerator.h"
#include "tdm1.h"
#include "tdm2.h"
#include "workspace.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QElapsedTimer>
#include <QTextStream>

#include <stdexcept>

namespace molvar {

namespace {

// The single company code used by the reuse check, the creation and the module.
const QString kCompany = QStringLiteral("DEMO");

// One shared stream on stderr. Every message ends with Qt::endl, which flushes, so progress
// appears while generation runs.
QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}

// Returns the fallback unless the variable parses and is positive: unset, "abc", "0" and "-5" all
// give the fallback, while "250" gives 250.
qint64 envNumber(const char *name, qint64 fallback)
{
    bool ok = false;
    const qint64 v = qEnvironmentVariable(name).toLongLong(&ok);
    return ok && v > 0 ? v : fallback;
}

// Returns the default configuration unless MOLVAR_BENCH_ENGINE is "postgresql" in any case.
// prepare and release both call it, so they address the same server.
EngineConfig benchEngine()
{
    EngineConfig c;
    if (qEnvironmentVariable("MOLVAR_BENCH_ENGINE").compare(QLatin1String("postgresql"), Qt::CaseInsensitive) != 0)
        return c;
    c.engine = Engine::Postgresql;
    c.host = qEnvironmentVariable("PGHOST", QStringLiteral("127.0.0.1"));
    // qEnvironmentVariableIntValue gives 0 when PGPORT is unset or not a number, and 0 falls back
    // to 5432.
    c.port = qEnvironmentVariableIntValue("PGPORT") ? qEnvironmentVariableIntValue("PGPORT") : 5432;
    c.user = qEnvironmentVariable("PGUSER", QStringLiteral("postgres"));
    return c;
}

// A statement on the server's maintenance database (making or dropping the
// benchmark's database, which no connection to it can do).
void maintenance(const EngineConfig &engine, const QString &sql, const QVariantList &params = {},
                 bool *found = nullptr)
{
    // The inner scope destroys the connection and the query before removeDatabase; QtSql warns
    // when a connection is removed while still in use.
    const QString name = QStringLiteral("bench-maint");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(engine.host);
        db.setPort(engine.port);
        db.setUserName(engine.user);
        db.setDatabaseName(QStringLiteral("postgres"));
        if (!db.open())
            throw std::runtime_error(db.lastError().text().toStdString());
        QSqlQuery q(db);
        // CREATE and DROP DATABASE cannot be prepared; they take no values.
        bool ok = false;
        // With no values the statement runs unprepared, which CREATE and DROP DATABASE need. With
        // values it is prepared and bound by position.
        if (params.isEmpty()) {
            ok = q.exec(sql);
        } else if (q.prepare(sql)) {
            for (int i = 0; i < params.size(); ++i)
                q.bindValue(i, params.at(i));
            ok = q.exec();
        }
        if (!ok)
            throw std::runtime_error(q.lastError().text().toStdString());
        // found becomes true when the statement returned at least one row; the pg_database lookup
        // relies on this.
        if (found)
            *found = q.next();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

BenchData &BenchData::instance()
{
    static BenchData data;
    return data;
}

Database &BenchData::database()
{
    return m_module->database();
}

void BenchData::prepare()
{
    m_notes = envNumber("MOLVAR_BENCH_NOTES", 100000);
    const quint64 seed = quint64(envNumber("MOLVAR_BENCH_SEED", 1));
    QString home = qEnvironmentVariable("MOLVAR_BENCH_HOME");
    if (home.isEmpty()) {
        m_temp = std::make_unique<QTemporaryDir>();
        home = m_temp->path();
    }
    EngineConfig engine = benchEngine();
    if (engine.engine == Engine::Postgresql) {
        engine.database = qEnvironmentVariable("MOLVAR_BENCH_DATABASE");
        // An explicit MOLVAR_BENCH_DATABASE always wins. Without it, a run on a temporary folder
        // gets a unique name from the first 12 hex digits of a UUID, remembered for dropping. A
        // run with MOLVAR_BENCH_HOME gets the fixed molvar_bench, kept between runs.
        if (engine.database.isEmpty() && m_temp) {
            engine.database = QStringLiteral("molvar_bench_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
            m_dropDatabase = engine.database;
        } else if (engine.database.isEmpty()) {
            engine.database = QStringLiteral("molvar_bench");
        }
        bool exists = false;
        // The name is a bound value in the lookup, but it must be spliced into CREATE DATABASE,
        // which takes no values.
        maintenance(engine, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {engine.database}, &exists);
        if (!exists) // the name comes from the environment of whoever runs the benchmarks
            maintenance(engine, QStringLiteral("CREATE DATABASE \"%1\"").arg(engine.database));
        // User queries (the batch recall) run as a login that can only read,
        // made by the workspace's initialisation, as molvar-admin init does.
        engine.readOnlyUser = engine.database + QStringLiteral("_lectura");
        err() << QStringLiteral("PostgreSQL: database %1 on %2:%3").arg(engine.database, engine.host).arg(engine.port)
              << Qt::endl;
    }
    m_workspace = std::make_unique<Workspace>(DataFolder(home), engine);
    m_workspace->initialize();

    bool reuse = false;
    // Reuse needs an exact match of the cabalb row count. A company holding 100,000 notes with
    // 50,000 requested is rebuilt.
    if (m_workspace->companyExists(kCompany)) {
        auto db = m_workspace->openCompany(kCompany);
        reuse = db->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(BareQuery::table(QStringLiteral("cabalb"))))
                    .toLongLong() == m_notes;
    }
    if (!reuse) {
        Tdm2 globals(m_workspace->openGlobal());
        CompanyService companies(*m_workspace, globals);
        // The old company is removed first, because create refuses a code that already has a
        // record.
        if (m_workspace->companyExists(kCompany))
            companies.remove(kCompany);
        companies.create(kCompany, QStringLiteral("Laboratorio de demostración"), 2025);
        auto db = m_workspace->openCompany(kCompany);
        DemoDataGenerator generator(*db, &globals.database());
        QElapsedTimer shown;
        shown.start();
        // Prints at most once per 2 s, except that the final call, where done equals total, always
        // prints.
        generator.setProgress([&shown](const QString &stage, qint64 done, qint64 total) {
            if (shown.elapsed() < 2000 && done != total)
                return;
            shown.restart();
            err() << stage << QStringLiteral(": ") << done << QStringLiteral(" / ") << total << Qt::endl;
        });
        DemoDataGenerator::Options options;
        options.seed = seed;
        options.notes = m_notes;
        options.lastDate = QDate(2025, 6, 30);
        const DemoDataGenerator::Result r = generator.run(options);
        m_generationMs = r.elapsedMs;
        if (db->engine() == Engine::Postgresql) {
            // What autovacuum would do soon after a load this size: the
            // planner's statistics of the new rows, and their visibility map.
            QElapsedTimer analyze;
            analyze.start();
            QSqlQuery vacuum(db->connection());
            // A failed VACUUM ANALYZE is only reported; preparation carries on.
            if (!vacuum.exec(QStringLiteral("VACUUM ANALYZE")))
                err() << vacuum.lastError().text() << Qt::endl;
            err() << QStringLiteral("VACUUM ANALYZE: %1 s").arg(double(analyze.elapsed()) / 1000.0, 0, 'f', 1) << Qt::endl;
        }
        err() << QStringLiteral("Generated %1 notes, %2 lines, %3 features, %4 invoices, %5 patients in %6 s")
                     .arg(r.notes).arg(r.lines).arg(r.features).arg(r.invoices).arg(r.patients)
                     .arg(double(r.elapsedMs) / 1000.0, 0, 'f', 1)
              << Qt::endl;
    } else {
        err() << QStringLiteral("Reusing %1 notes in %2").arg(m_notes).arg(home) << Qt::endl;
    }

    // Every later query, here and in the benchmarks, goes through this module's connection.
    m_module = std::make_unique<Tdm1>(m_workspace->openCompany(kCompany), kCompany);
    Database &db = database();
    const QString notesTable = BareQuery::table(QStringLiteral("cabalb"));
    const QString clinic = BareQuery::field(QStringLiteral("cabalb"), QStringLiteral("Cliente"), QString());
    // The clinic with the most notes, ties broken by the lowest clinic value.
    busiestClinic = db.scalar(QStringLiteral("SELECT %1 FROM %2 GROUP BY %1 ORDER BY count(*) DESC, %1 LIMIT 1")
                                  .arg(clinic, notesTable)).toDouble();
    // The two surnames of a patient of the last notes, the rarest pair among
    // them: few hits, and found only near the end of the key order.
    {
        const auto surnames = DemoCatalog::surnames();
        // A surname's position in the demo catalog, or 0 when absent. A pair scores the lower
        // position of its two surnames.
        auto rank = [&surnames](const QString &name) {
            for (size_t i = 0; i < surnames.size(); ++i) {
                if (name == QString::fromUtf16(surnames[i]))
                    return int(i);
            }
            return 0;
        };
        // Reads the notes with Albaran above m_notes − max(1, m_notes/50). With 100,000 notes that
        // is above 98,000; with 10 notes, m_notes/50 is 0, so it is above 9.
        QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 > ?")
                                  .arg(BareQuery::field(QStringLiteral("cabalb"), QStringLiteral("Nompaciente"), QString()),
                                       notesTable, BareQuery::field(QStringLiteral("cabalb"), QStringLiteral("Albaran"), QString())),
                              {double(m_notes - qMax<qint64>(1, m_notes / 50))});
        int best = -1;
        while (q.next()) {
            // Keeps the text before ", " and splits it on spaces; only names of exactly two words
            // take part.
            const QStringList surname = q.value(0).toString().section(QStringLiteral(", "), 0, 0).split(QLatin1Char(' '));
            if (surname.size() != 2)
                continue;
            const int score = qMin(rank(surname.at(0)), rank(surname.at(1)));
            // Strict comparison keeps the first pair on ties. When no row qualifies, rareWords
            // keeps its earlier value.
            if (score > best) {
                best = score;
                rareWords = surname.join(QLatin1Char(' '));
            }
        }
    }
    commonWords = QStringLiteral("garcia dental");
    nearestName = QStringLiteral("Martínez");
}

bool BenchData::postgres() const
{
    // False before prepare and after release, when there is no module.
    return m_module && m_module->database().engine() == Engine::Postgresql;
}

// Frees objects in reverse order of creation. Drop failures are only printed, so the program still
// ends normally.
void BenchData::release()
{
    const EngineConfig engine = benchEngine();
    m_module.reset();
    m_workspace.reset();
    m_temp.reset();
    if (!m_dropDatabase.isEmpty()) {
        try {
            // WITH (FORCE) ends any sessions still connected to the database, which DROP DATABASE
            // would otherwise refuse.
            maintenance(engine, QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(m_dropDatabase));
            // Its privileges went with the database.
            maintenance(engine, QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(m_dropDatabase + QStringLiteral("_lectura")));
        } catch (const std::exception &e) {
            err() << QStringLiteral("Could not drop %1: %2").arg(m_dropDatabase, QString::fromUtf8(e.what())) << Qt::endl;
        }
    }
}

} // namespace molvar
