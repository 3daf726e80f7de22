#include <QCoreApplication>

#include <benchmark/benchmark.h>

// One main for every benchmark: Qt's SQL drivers and event-driven classes want an application
// object.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
