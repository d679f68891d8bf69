#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace molvar {

class Database;
class Tdm1;
class Workspace;

// The laboratory every benchmark reads: a company of demo data on either
// engine, made once per run (or kept between runs, see below) and opened
// through the company data module, whose connection the bare queries share.
//
// Environment:
//   MOLVAR_BENCH_NOTES  delivery notes to generate (default 100000)
//   MOLVAR_BENCH_SEED   seed of the generator (default 1)
//   MOLVAR_BENCH_HOME   data folder kept between runs: reused when it holds
//                       a company with that many notes, rebuilt otherwise;
//                       without it a temporary folder is used and removed.
//   MOLVAR_BENCH_ENGINE sqlite (default) or postgresql: then the server of
//                       PGHOST, PGPORT (5432), PGUSER (postgres), and the
//                       database MOLVAR_BENCH_DATABASE, made when missing and
//                       kept (default molvar_bench when MOLVAR_BENCH_HOME is
//                       set; otherwise a database of its own, dropped at the
//                       end).
class BenchData
{
public:
    static BenchData &instance();

    // Generates or reuses the data; prints what it does on stderr.
    void prepare();
    void release();

    Tdm1 &module() { return *m_module; }
    Database &database();
    bool postgres() const;
    qint64 notes() const { return m_notes; }
    qint64 generationMs() const { return m_generationMs; }

    // Facts of the data the benchmarks aim at, read once after preparing.
    double busiestClinic = 0;      // the clinic with most notes
    QString commonWords;           // two words found early in the order
    QString rareWords;             // two rare surnames of one late patient: few hits
    QString nearestName;           // a name prefix for the incremental search

private:
    BenchData() = default;

    std::unique_ptr<QTemporaryDir> m_temp;
    std::unique_ptr<Workspace> m_workspace;
    std::unique_ptr<Tdm1> m_module;
    qint64 m_notes = 0;
    qint64 m_generationMs = -1; // -1: reused
    QString m_dropDatabase;     // PostgreSQL: the temporary database
};

} // namespace molvar
