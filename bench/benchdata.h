#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace molvar {

class Database;
class Tdm1;
class Workspace;

// The laboratory every benchmark reads: a company of demo data in an SQLite
// data folder, made once per run (or kept between runs, see below) and
// opened through the company data module, whose connection the bare
// queries share.
//
// Environment:
//   MOLVAR_BENCH_NOTES  delivery notes to generate (default 100000)
//   MOLVAR_BENCH_SEED   seed of the generator (default 1)
//   MOLVAR_BENCH_HOME   data folder kept between runs: reused when it holds
//                       a company with that many notes, rebuilt otherwise;
//                       without it a temporary folder is used and removed.
class BenchData
{
public:
    static BenchData &instance();

    // Generates or reuses the data; prints what it does on stderr.
    void prepare();
    void release();

    Tdm1 &module() { return *m_module; }
    Database &database();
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
};

} // namespace molvar
