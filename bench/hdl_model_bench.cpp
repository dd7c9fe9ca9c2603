// The bit-true model filtering a full-scale random input at N = 255 (16-bit taps and input),
// beside the plain direct-form loop it must equal: samples a second on one core.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "filter/design_run.h"
#include "hdl/fixed_point_filter.h"

namespace {

using namespace tavrin;

constexpr std::size_t kSamples = 1 << 16;

std::vector<std::int32_t> taps() {
    DesignedCoefficients d;
    designCoefficients(0, 5, 9, 6.0, 0.3, 0.0, 255, d);
    return d.integers;
}

void BM_BitTrueModel(benchmark::State& state) {
    const FixedPointFilter f = makeFixedPointFilter(taps(), {16, 16, Rounding::Convergent,
                                                             Overflow::Saturate, std::nullopt});
    const std::vector<std::int64_t> x = fullScaleRandom(16, kSamples);
    for (auto _ : state) benchmark::DoNotOptimize(filterSamples(f, x));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kSamples));
}
BENCHMARK(BM_BitTrueModel)->Unit(benchmark::kMillisecond);

// Every tap multiplied on its own, in 64-bit integers.
void BM_PlainLoop(benchmark::State& state) {
    const std::vector<std::int32_t> h = taps();
    const std::vector<std::int64_t> x = fullScaleRandom(16, kSamples);
    std::vector<std::int64_t> y(x.size());
    for (auto _ : state) {
        for (std::size_t n = 0; n < x.size(); ++n) {
            std::int64_t sum = 0;
            for (std::size_t k = 0; k < h.size() && k <= n; ++k) sum += h[k] * x[n - k];
            y[n] = sum;
        }
        benchmark::DoNotOptimize(y.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kSamples));
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond);

}  // namespace
