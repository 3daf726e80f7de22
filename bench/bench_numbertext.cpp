// Per-call cost of the number texts that grids and reports format for every cell.
#include "framework/system/numbertext.h"

#include <benchmark/benchmark.h>

namespace {

void amountInCapitals(benchmark::State &state)
{
    const QString amounts[] = {QStringLiteral("1234.5"), QStringLiteral("100000500"), QStringLiteral("0.05"),
                               QStringLiteral("999999999999.99")};
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(AmountInCapitals(amounts[i++ % 4]));
}
BENCHMARK(amountInCapitals);

void roundText(benchmark::State &state)
{
    const QString mode = state.range(0) ? QStringLiteral("五舍六入") : QString();
    double value = 1.235;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RoundText(2, mode, value));
        value += 0.001;
    }
}
BENCHMARK(roundText)->ArgName("with_mode")->Arg(0)->Arg(1);

} // namespace
