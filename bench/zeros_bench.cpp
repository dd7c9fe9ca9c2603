// The zeros of a 255-tap design, what the zeros view computes before it paints.
#include <benchmark/benchmark.h>

#include "filter/design_run.h"
#include "filter/filter_keys.h"
#include "filter/zeros.h"

namespace {

using namespace tavrin;

void BM_CoefficientZeros(benchmark::State& state) {
    DesignedCoefficients d;
    designCoefficients(kLowPass, widthIndexOfBits(16), kKaiserWindow, 5.0, 0.3, 0.0,
                       static_cast<std::size_t>(state.range(0)), d);
    for (auto _ : state) benchmark::DoNotOptimize(coefficientZeros(d.precision));
}
BENCHMARK(BM_CoefficientZeros)->Arg(25)->Arg(101)->Arg(255)->Unit(benchmark::kMillisecond);

}  // namespace
