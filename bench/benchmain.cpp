// The benchmark program: prepares the demo laboratory, then runs every
// registered benchmark. Google Benchmark flags apply
// (--benchmark_filter=..., --benchmark_format=json, ...).

#include "benchdata.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    molvar::BenchData::instance().prepare();
    benchmark::AddCustomContext("notes", std::to_string(molvar::BenchData::instance().notes()));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    molvar::BenchData::instance().release();
    return 0;
}
