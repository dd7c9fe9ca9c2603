/*
 * Times a complete filter design, then its stages on their own: the ideal response, the window,
 * the frequency response and the phase unwrapping. Inputs and buffers are prepared before each
 * timed loop, so the stage loops overwrite the same storage and allocate none of it themselves.
 * The response and unwrapping runs need real coefficients first, made in the same order as a
 * chain: samples in H, then taps in h, then magnitude and phase.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "filter/BKLFilterDesignerModel.h"
#include "filter/filter_keys.h"
#include "filter/ideal_response.h"
#include "filter/response.h"
#include "filter/windows.h"

namespace {

using namespace tavrin;

// Cutoff 0.3 and beta 5.0 match the values the stage benchmarks below use, so change them together
// to keep the timings comparable.
Dictionary kaiserRequest(double taps) {
    return {{keys::kFpUnits, Object::integer(0)},       {keys::kFpFilterType, Object::integer(0)},
            {keys::kFpSamplingFreq, Object::real(0.0)}, {keys::kFpCutoffFreq, Object::real(0.3)},
            {keys::kFpCenterFreq, Object::real(0.0)},   {keys::kFpFilterLength, Object::real(taps)},
            {keys::kFpFilterWidth, Object::integer(5)},  // 16-bit
            {keys::kFpWindowType, Object::integer(9)},  {keys::kFpBetaUpsilon, Object::real(5.0)}};
}

// A whole design run: validation, coefficients, quantisation, both responses, the measurement.
void BM_DesignKaiser16Bit(benchmark::State& state) {
    const Dictionary request = kaiserRequest(static_cast<double>(state.range(0)));
    // One model serves every iteration, so its construction is not timed.
    BKLFilterDesignerModel model;
    for (auto _ : state) {
        model.designFilterWithParameters(request);
        benchmark::DoNotOptimize(model.dBmagAndPhaseArray().data());
    }
}
BENCHMARK(BM_DesignKaiser16Bit)->Arg(25)->Arg(255);

void BM_IdealResponse(benchmark::State& state) {
    std::vector<double> h(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        // No tap count is passed; the size of h, 25 or 255, carries it.
        idealLowPassResponse(0.3, h);
        benchmark::DoNotOptimize(h.data());
    }
}
BENCHMARK(BM_IdealResponse)->Arg(25)->Arg(255);

void BM_Window(benchmark::State& state) {
    std::vector<double> w(255);
    for (auto _ : state) {
        // The argument picks the window type; the length stays at 255 and 5.0 is passed for each
        // type.
        winfun(static_cast<int>(state.range(0)), 5.0, w);
        benchmark::DoNotOptimize(w.data());
    }
}
BENCHMARK(BM_Window)->Arg(4)->Arg(9)->Arg(10);

void BM_Response(benchmark::State& state) {
    std::vector<double> h(255), H(255), magnitude(kResponseBins), phase(kResponseBins);
    idealLowPassSamples(0.3, H);
    iDFTforSinc(H, h);
    for (auto _ : state) {
        // With argument 0 the phase span is empty, leaving nowhere to write a phase; the gap
        // between the two runs shows what the phase costs.
        fftFilter(h, magnitude, state.range(0) ? std::span<double>(phase) : std::span<double>());
        benchmark::DoNotOptimize(magnitude.data());
    }
}
BENCHMARK(BM_Response)->Arg(0)->Arg(1);

void BM_UnwrapPhase(benchmark::State& state) {
    std::vector<double> h(255), H(255), magnitude(kResponseBins), phase(kResponseBins);
    // A separate output leaves the wrapped phase as it was, so each iteration unwraps the same
    // input.
    std::vector<double> unwrapped(kResponseBins);
    idealLowPassSamples(0.3, H);
    iDFTforSinc(H, h);
    fftFilter(h, magnitude, phase);
    for (auto _ : state) {
        benchmark::DoNotOptimize(unwrapPhase(phase, magnitude, unwrapped));
        benchmark::DoNotOptimize(unwrapped.data());
    }
}
BENCHMARK(BM_UnwrapPhase);

}  // namespace
