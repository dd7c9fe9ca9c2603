// A whole designSignalWithParameters run (validation, sampling, noise, measurement, spectrum and
// both plot arrays) for each of the eleven signal functions, the harmonic sums at many harmonics,
// and the noise alone from given draws (its logarithms, cosines and square roots).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "signal/BKLSignalDesignerModel.h"
#include "signal/noise.h"
#include "signal/signal_keys.h"

namespace {

using namespace tavrin;

// A window that takes every message and keeps nothing.
class SilentWindow : public BKLSignalDesignerWindow {
public:
    void displayNoteField(const std::string&, std::optional<double>, bool) override {}
    void plotTimeWithArray(std::span<const double> array) override {
        benchmark::DoNotOptimize(array.data());
    }
    void plotFreqWithArray(std::span<const double> array) override {
        benchmark::DoNotOptimize(array.data());
    }
    void restoreSignalParameters(const Dictionary&) override {}
};

Dictionary request(int function, double fs, std::array<double, 6> parm) {
    Dictionary d = {{keys::kSpFreqUnits, Object::integer(0)},
                    {keys::kSpVoltUnits, Object::integer(0)},
                    {keys::kSpFreqSamp, Object::real(fs)},
                    {keys::kSpYStep, Object::real(function)}};
    for (std::size_t i = 0; i < parm.size(); ++i) d[keys::kSpParms[i]] = Object::real(parm[i]);
    return d;
}

// Typical requests of each function, index 0 to 10, all with noise.
const std::array<Dictionary, 11> kRequests = {
    request(0, 100, {1, 3.3, 0.5, 0.1, 0.2, 0}), request(1, 100, {1, 3.3, 0.5, 7.1, 0.1, 0}),
    request(2, 100, {1, 0.7, 0.5, 40, 0.1, 0}),  request(3, 100, {1, 3.3, 0.5, 0.1, 0.2, 0}),
    request(4, 100, {1, 3.3, 0.5, 7.1, 0.1, 0}), request(5, 100, {1, 0.7, 0.5, 40, 0.1, 0}),
    request(6, 100, {0.1, 2, 0, 0, 0, 0}),       request(7, 100, {1, 3.3, 0.5, 7.1, 0.1, 0}),
    request(8, 100, {1, 40, 0.1, 0, 0, 0}),      request(9, 100, {0.5, 0.1, 0, 0, 0, 0}),
    request(10, 100, {0.5, 0.1, 0, 0, 0, 0}),
};

void BM_DesignSignal(benchmark::State& state) {
    SilentWindow window;
    BKLSignalDesignerModel model(&window);
    const Dictionary& parameters = kRequests[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state) model.designSignalWithParameters(parameters);
    if (!model.validResultsFlag()) state.SkipWithError("the request was refused");
}
BENCHMARK(BM_DesignSignal)->DenseRange(0, 10)->Unit(benchmark::kMicrosecond);

// Cosine (index 2) and sine (index 5) sums with M harmonics: M * fa stays below fs / 2.
void BM_DesignHarmonicSum(benchmark::State& state) {
    SilentWindow window;
    BKLSignalDesignerModel model(&window);
    const double m = static_cast<double>(state.range(1));
    const Dictionary parameters =
        request(static_cast<int>(state.range(0)), 100, {1, 40.0 / m, 0.3, m, 0.1, 0});
    for (auto _ : state) model.designSignalWithParameters(parameters);
    if (!model.validResultsFlag()) state.SkipWithError("the request was refused");
}
BENCHMARK(BM_DesignHarmonicSum)
    ->ArgsProduct({{2, 5}, {1, 1000, 1000000}})
    ->Unit(benchmark::kMicrosecond);

// gaussianSig over n samples from a fixed spread of draws, so that the time is the transform's
// alone: set beside BM_LogarithmVector/16384 + BM_CosineVector/16384 of limits_bench.
void BM_GaussianSig(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<std::uint32_t> fixed(n);
    std::uint32_t r = 1;
    for (std::uint32_t& v : fixed) v = (r = r * 1103515245u + 12345u) & 0x7FFFFFFFu;
    const UniformDraws draws = [&](std::span<std::uint32_t> out) {
        std::copy_n(fixed.begin(), out.size(), out.begin());
    };
    std::vector<double> out(n);
    for (auto _ : state) {
        gaussianSig(0.1, 0.0, out, draws);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_GaussianSig)->Arg(16384)->Unit(benchmark::kMicrosecond);

}  // namespace
