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
#include <QSqlQuery>
#include <QElapsedTimer>
#include <QTextStream>

namespace molvar {

namespace {

const QString kCompany = QStringLiteral("DEMO");

QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}

qint64 envNumber(const char *name, qint64 fallback)
{
    bool ok = false;
    const qint64 v = qEnvironmentVariable(name).toLongLong(&ok);
    return ok && v > 0 ? v : fallback;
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
    m_workspace = std::make_unique<Workspace>(DataFolder(home), EngineConfig());
    m_workspace->initialize();

    bool reuse = false;
    if (m_workspace->companyExists(kCompany)) {
        auto db = m_workspace->openCompany(kCompany);
        reuse = db->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(BareQuery::table(QStringLiteral("cabalb"))))
                    .toLongLong() == m_notes;
    }
    if (!reuse) {
        Tdm2 globals(m_workspace->openGlobal());
        CompanyService companies(*m_workspace, globals);
        if (m_workspace->companyExists(kCompany))
            companies.remove(kCompany);
        companies.create(kCompany, QStringLiteral("Laboratorio de demostración"), 2025);
        auto db = m_workspace->openCompany(kCompany);
        DemoDataGenerator generator(*db, &globals.database());
        QElapsedTimer shown;
        shown.start();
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
        err() << QStringLiteral("Generated %1 notes, %2 lines, %3 features, %4 invoices, %5 patients in %6 s")
                     .arg(r.notes).arg(r.lines).arg(r.features).arg(r.invoices).arg(r.patients)
                     .arg(double(r.elapsedMs) / 1000.0, 0, 'f', 1)
              << Qt::endl;
    } else {
        err() << QStringLiteral("Reusing %1 notes in %2").arg(m_notes).arg(home) << Qt::endl;
    }

    m_module = std::make_unique<Tdm1>(m_workspace->openCompany(kCompany), kCompany);
    Database &db = database();
    const QString notesTable = BareQuery::table(QStringLiteral("cabalb"));
    const QString clinic = BareQuery::field(QStringLiteral("cabalb"), QStringLiteral("Cliente"), QString());
    busiestClinic = db.scalar(QStringLiteral("SELECT %1 FROM %2 GROUP BY %1 ORDER BY count(*) DESC, %1 LIMIT 1")
                                  .arg(clinic, notesTable)).toDouble();
    // The two surnames of a patient of the last notes, the rarest pair among
    // them: few hits, and found only near the end of the key order.
    {
        const auto surnames = DemoCatalog::surnames();
        auto rank = [&surnames](const QString &name) {
            for (size_t i = 0; i < surnames.size(); ++i) {
                if (name == QString::fromUtf16(surnames[i]))
                    return int(i);
            }
            return 0;
        };
        QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 > ?")
                                  .arg(BareQuery::field(QStringLiteral("cabalb"), QStringLiteral("Nompaciente"), QString()),
                                       notesTable, BareQuery::field(QStringLiteral("cabalb"), QStringLiteral("Albaran"), QString())),
                              {double(m_notes - qMax<qint64>(1, m_notes / 50))});
        int best = -1;
        while (q.next()) {
            const QStringList surname = q.value(0).toString().section(QStringLiteral(", "), 0, 0).split(QLatin1Char(' '));
            if (surname.size() != 2)
                continue;
            const int score = qMin(rank(surname.at(0)), rank(surname.at(1)));
            if (score > best) {
                best = score;
                rareWords = surname.join(QLatin1Char(' '));
            }
        }
    }
    commonWords = QStringLiteral("garcia dental");
    nearestName = QStringLiteral("Martínez");
}

void BenchData::release()
{
    m_module.reset();
    m_workspace.reset();
    m_temp.reset();
}

} // namespace molvar
