// The numeric work of the two project runs on 16384-sample signals, from the signed sum to the
// output spectrum, and the filtering and automatic filter on their own.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "project/auto_lowpass.h"
#include "project/multirate_chain.h"
#include "project/system_routines.h"

using namespace tavrin;

namespace {

// The length of every signal, output and spectrum buffer here, so that the timings compare like
// with like.
constexpr std::size_t kSamples = 16384;

// A cosine at frequency radians per sample plus a small disturbance. The disturbance comes from i
// * i % 1009, for example 1600 % 1009 = 591 at i = 40, so it looks irregular yet is the same in
// every run.
std::vector<double> testSignal(double frequency, double amplitude) {
    std::vector<double> x(kSamples);
    for (std::size_t i = 0; i < kSamples; ++i)
        x[i] = amplitude * std::cos(frequency * static_cast<double>(i)) +
               0.01 * std::sin(0.37 * static_cast<double>(i * i % 1009));
    return x;
}

// The taps are laid out around j = 127, the middle of 255. A shorter count takes only the leading
// ones, so 25 taps are j = 0 to 24. The 1e-9 in the divisor keeps it from being zero at j = 127.
std::vector<double> testTaps(std::size_t count) {
    std::vector<double> h(count);
    for (std::size_t j = 0; j < count; ++j)
        h[j] = std::sin(0.2 * (static_cast<double>(j) - 127.0) + 1e-9) /
               (static_cast<double>(j) - 127.0 + 1e-9) / 5.0;
    return h;
}

// Input and output halves of a run: samples, extremes and spectrum.
struct Half {
    // Both buffers get their full size once, before the timed loop, and each iteration overwrites
    // them.
    std::vector<double> samples = std::vector<double>(kSamples);
    std::vector<double> spectrum = std::vector<double>(kSamples);
    double largest = 0.0, smallest = 0.0, spectrumLargest = 0.0, spectrumSmallest = 0.0;

    // Reads samples as they stand, so it must follow the step that fills or rescales them.
    void measure() {
        measureSigAmplitude(samples, largest, smallest);
        magnitudeSpectrum(samples, spectrumLargest, spectrumSmallest, spectrum);
    }
};

void BM_SumAndFilterRun(benchmark::State& state) {
    const std::vector<double> x1 = testSignal(0.05, 0.4), x2 = testSignal(0.9, 0.3);
    const std::vector<double> h = testTaps(255);
    Half input, output;
    for (auto _ : state) {
        sumTwoSignals(x1, x2, 0, 1, input.samples);
        input.measure();
        convolutionSysOut(input.samples, h, output.samples);
        // units starts from 0 in each iteration because rescale may change it; otherwise one
        // iteration could affect the next. The rescaling works in place, with output.samples as
        // both source and destination.
        int units = 0;
        rescale(output.samples, 0, units, output.samples);
        output.measure();
        benchmark::DoNotOptimize(output.spectrumLargest);
    }
}
BENCHMARK(BM_SumAndFilterRun)->Unit(benchmark::kMicrosecond);

// The automatic filter is generated inside the loop, so its cost is part of each timing, even at L
// = M = 1 where the taps then go unused.
void BM_MultirateRun(benchmark::State& state) {
    const auto L = static_cast<std::size_t>(state.range(0));
    const auto M = static_cast<std::size_t>(state.range(1));
    const std::vector<double> x1 = testSignal(0.05, 0.4), x2 = testSignal(0.9, 0.3);
    std::vector<double> taps(kAutoLowpassTaps);
    Half input, output;
    for (auto _ : state) {
        sumTwoSignals(x1, x2, 0, 0, input.samples);
        input.measure();
        autoGenLPF(L, M, taps);
        // Without a rate change the run passes its input through unfiltered.
        if (L == 1 && M == 1)
            output.samples = input.samples;
        else
            interpolateFilterDecimate(input.samples, L, M, taps, output.samples);
        int units = 0;
        rescale(output.samples, 0, units, output.samples);
        output.measure();
        benchmark::DoNotOptimize(output.spectrumLargest);
    }
}
// The product gives 144 pairs; the first argument is L and the second M.
BENCHMARK(BM_MultirateRun)
    ->ArgsProduct({benchmark::CreateDenseRange(1, 12, 1), benchmark::CreateDenseRange(1, 12, 1)})
    ->Unit(benchmark::kMicrosecond);

void BM_ConvolutionSysOut(benchmark::State& state) {
    const std::vector<double> x = testSignal(0.05, 0.4);
    const std::vector<double> h = testTaps(static_cast<std::size_t>(state.range(0)));
    std::vector<double> out(kSamples);
    for (auto _ : state) {
        convolutionSysOut(x, h, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ConvolutionSysOut)->Arg(25)->Arg(255)->Unit(benchmark::kMicrosecond);

// The same 255 taps serve each pair, so differences between the timings come from L and M and not
// from the filter.
void BM_InterpolateFilterDecimate(benchmark::State& state) {
    const std::vector<double> x = testSignal(0.05, 0.4);
    const std::vector<double> h = testTaps(255);
    std::vector<double> out(kSamples);
    for (auto _ : state) {
        interpolateFilterDecimate(x, static_cast<std::size_t>(state.range(0)),
                                  static_cast<std::size_t>(state.range(1)), h, out);
        benchmark::DoNotOptimize(out.data());
    }
}
// The pairs cover M alone, L alone and both together; {12, 11} has large factors though the rate
// barely changes.
BENCHMARK(BM_InterpolateFilterDecimate)
    ->Args({1, 2})
    ->Args({2, 1})
    ->Args({2, 3})
    ->Args({3, 2})
    ->Args({12, 1})
    ->Args({1, 12})
    ->Args({12, 11})
    ->Unit(benchmark::kMicrosecond);

// Fixed at L = 3 and M = 2, with one taps buffer reused, so only the generation of the filter is
// timed.
void BM_AutoGenLPF(benchmark::State& state) {
    std::vector<double> taps(kAutoLowpassTaps);
    for (auto _ : state) {
        autoGenLPF(3, 2, taps);
        benchmark::DoNotOptimize(taps.data());
    }
}
BENCHMARK(BM_AutoGenLPF)->Unit(benchmark::kMicrosecond);

}  // namespace
