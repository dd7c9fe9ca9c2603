// The primitive kernels that the design and project runs cannot avoid, timed in one program: a
// raw FFTW real transform, the vectorised logarithm and arctangent of a response, writing the plot
// arrays and reading a project's arrays. scripts/bench.sh sets every run beside the sum of its
// kernels.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

#include "filter/decibels_and_phase.h"
#include "signal/vector_math.h"

namespace {

// A raw FFTW real-to-half-complex transform of n points, planned as the application plans it.
void BM_FftwReal(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    double* in = fftw_alloc_real(static_cast<std::size_t>(n));
    fftw_complex* out = fftw_alloc_complex(static_cast<std::size_t>(n / 2 + 1));
    const fftw_plan plan = fftw_plan_dft_r2c_1d(n, in, out, FFTW_ESTIMATE);
    for (int i = 0; i < n; ++i) in[i] = std::sin(0.01 * i * i);
    for (auto _ : state) {
        fftw_execute(plan);
        benchmark::DoNotOptimize(out[0][0]);
    }
    fftw_destroy_plan(plan);
    fftw_free(out);
    fftw_free(in);
}
BENCHMARK(BM_FftwReal)->Arg(4096)->Arg(16384);

// Bins of a response with every size of modulus from 1e-8 to 10 and every phase.
struct Bins {
    std::vector<double> re, im, out;
    explicit Bins(std::size_t n) : re(n), im(n), out(n) {
        for (std::size_t k = 0; k < n; ++k) {
            const double modulus = std::pow(10.0, -8.0 + 9.0 * static_cast<double>(k) / n);
            re[k] = modulus * std::cos(0.37 * static_cast<double>(k));
            im[k] = modulus * std::sin(0.37 * static_cast<double>(k));
        }
    }
};

void BM_Logarithm(benchmark::State& state) {
    Bins bins(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        tavrin::powerDecibels(bins.re, bins.im, bins.out);
        benchmark::DoNotOptimize(bins.out.data());
    }
}
BENCHMARK(BM_Logarithm)->Arg(2048);

void BM_Arctangent(benchmark::State& state) {
    Bins bins(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        tavrin::quotientArctangent(bins.im, bins.re, bins.out);
        benchmark::DoNotOptimize(bins.out.data());
    }
}
BENCHMARK(BM_Arctangent)->Arg(2048);

// Four doubles in one AVX register (GCC vector extension).
using Quad = double __attribute__((vector_size(32)));

// Writing a plot array of n doubles (a multiple of 4): 4104 (filter), 24592 (signal's two),
// 49184 (project's two), four at a time.
[[gnu::target_clones("arch=x86-64-v3", "default")]] void BM_WritePlotArray(benchmark::State& state) {
    std::vector<double> array(static_cast<std::size_t>(state.range(0)));
    Quad value{};
    for (auto _ : state) {
        value += 1.0;
        for (std::size_t i = 0; i < array.size(); i += 4)
            std::memcpy(&array[i], &value, sizeof value);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WritePlotArray)->Arg(4104)->Arg(24592)->Arg(49184);

// Reading n doubles (a multiple of 16) once, four at a time into four sums (49184 doubles,
// 394 KB: a project's two arrays).
[[gnu::target_clones("arch=x86-64-v3", "default")]] void BM_ReadMemory(benchmark::State& state) {
    std::vector<double> array(static_cast<std::size_t>(state.range(0)), 1.0);
    for (auto _ : state) {
        Quad sums[4] = {};
        for (std::size_t i = 0; i < array.size(); i += 16) {
            for (std::size_t j = 0; j < 4; ++j) {
                Quad v;
                std::memcpy(&v, &array[i + 4 * j], sizeof v);
                sums[j] += v;
            }
        }
        benchmark::DoNotOptimize(sums);
    }
}
BENCHMARK(BM_ReadMemory)->Arg(49184);

}  // namespace

// glibc's vector math on AVX2 (libmvec), the floor of the signal design's per-sample functions:
// the logarithm of n noise draws and the cosine of n angles in [0, 2 pi), four at a time.
#if defined(TAVRIN_VECTOR_MATH)
namespace {

using tavrin::vector_math::Quad;

template <Quad (*Function)(Quad)>
[[gnu::target("avx2")]] void applyVector(const std::vector<double>& x, std::vector<double>& y) {
    for (std::size_t i = 0; i < x.size(); i += 4) {
        Quad v;
        std::memcpy(&v, &x[i], sizeof v);
        v = Function(v);
        std::memcpy(&y[i], &v, sizeof v);
    }
}

// n values spread over (0, 1] (u) or [0, 2 pi) (angles) by a fixed scramble.
std::vector<double> spread(std::size_t n, double scale) {
    std::vector<double> x(n);
    std::uint64_t state = 1;
    for (double& v : x) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        v = scale * (static_cast<double>((state >> 33) + 1) * 0x1p-31);
    }
    return x;
}

template <Quad (*Function)(Quad)>
void vectorKernel(benchmark::State& state, double scale) {
    if (!tavrin::vector_math::hasVectorMath()) return state.SkipWithError("no AVX2");
    const std::vector<double> x = spread(static_cast<std::size_t>(state.range(0)), scale);
    std::vector<double> y(x.size());
    for (auto _ : state) {
        applyVector<Function>(x, y);
        benchmark::DoNotOptimize(y.data());
    }
}

void BM_LogarithmVector(benchmark::State& state) {
    vectorKernel<_ZGVdN4v_log>(state, 1.0);
}
BENCHMARK(BM_LogarithmVector)->Arg(2048)->Arg(16384);

void BM_CosineVector(benchmark::State& state) {
    vectorKernel<_ZGVdN4v_cos>(state, 2.0 * std::numbers::pi);
}
BENCHMARK(BM_CosineVector)->Arg(16384);

}  // namespace
#endif
