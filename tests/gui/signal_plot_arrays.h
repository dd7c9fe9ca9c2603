#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

// Signal plot arrays in the layout of a design run, for the chart tests and benchmarks.
namespace tavrin::test {

// Header (fs, f_max, volt unit, frequency unit, largest, smallest, 0, 0) followed by `record`.
inline std::vector<double> signalPlotArray(double fs, double fMax, int voltUnits, int freqUnits,
                                           const std::vector<double>& record) {
    const auto [low, high] = std::minmax_element(record.begin(), record.end());
    std::vector<double> a{fs, fMax, double(voltUnits), double(freqUnits), *high, *low, 0.0, 0.0};
    a.insert(a.end(), record.begin(), record.end());
    return a;
}

// 16384 samples of a noisy two-tone signal at fs: amplitudes 1 and 0.5 at fs / 20 and fs / 7,
// with a deterministic wobble standing in for the noise.
inline std::vector<double> twoToneSamples() {
    std::vector<double> x(16384);
    for (std::size_t n = 0; n < x.size(); ++n) {
        const double t = static_cast<double>(n);
        x[n] = std::cos(2.0 * std::numbers::pi * t / 20.0) +
               0.5 * std::cos(2.0 * std::numbers::pi * t / 7.0) + 0.1 * std::sin(t * 1.618 * t);
    }
    return x;
}

// 8192 bins of a spectrum with a peak of `peak` at bin `at` over a low floor.
inline std::vector<double> peakSpectrum(std::size_t at, double peak) {
    std::vector<double> m(8192);
    for (std::size_t k = 0; k < m.size(); ++k) {
        const double d = static_cast<double>(k) - static_cast<double>(at);
        m[k] = peak / (1.0 + d * d) + 0.001 * (1.0 + std::sin(0.3 * static_cast<double>(k)));
    }
    return m;
}

}  // namespace tavrin::test
