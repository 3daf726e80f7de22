#include <QCoreApplication>

#include <benchmark/benchmark.h>

#ifdef DADEROZO_BENCH_WIDGETS
#include <QApplication>
using BenchApplication = QApplication;
#else
using BenchApplication = QCoreApplication;
#endif

// One main for every benchmark: Qt's SQL drivers and event-driven classes want an application
// object; benchmarks of widgets get one that shows them, offscreen unless a platform is chosen.
int main(int argc, char **argv)
{
#ifdef DADEROZO_BENCH_WIDGETS
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    BenchApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
