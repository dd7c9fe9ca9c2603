#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

// Realistic filter plot arrays for the chart tests and the paint benchmark.
namespace tavrin::test {

// A plot array in the layout of a design run: 2048, magnitude extremes, fs/2, phase extremes,
// two reserved zeros, the magnitudes, the phases.
inline std::vector<double> plotArray(double fsOver2, const std::vector<double>& magnitude,
                                     const std::vector<double>& phase) {
    std::vector<double> a{2048.0,
                          *std::max_element(magnitude.begin(), magnitude.end()),
                          *std::min_element(magnitude.begin(), magnitude.end()),
                          fsOver2,
                          *std::max_element(phase.begin(), phase.end()),
                          *std::min_element(phase.begin(), phase.end()),
                          0.0,
                          0.0};
    a.insert(a.end(), magnitude.begin(), magnitude.end());
    a.insert(a.end(), phase.begin(), phase.end());
    return a;
}

// A low pass of n taps (Hamming window, cutoff 0.3): dB magnitude by a direct DFT at the 2048
// bins, and the linear phase of its symmetric taps.
inline std::vector<double> lowPassArray(int n, double fsOver2) {
    const double pi = std::numbers::pi;
    const int m = (n - 1) / 2;
    std::vector<double> taps(n);
    for (int i = 0; i < n; ++i) {
        const int k = i - m;
        const double ideal = k == 0 ? 0.3 : std::sin(pi * 0.3 * k) / (pi * k);
        taps[i] = ideal * (0.54 - 0.46 * std::cos(2 * pi * i / (n - 1)));
    }
    std::vector<double> magnitude(2048), phase(2048);
    for (int bin = 0; bin < 2048; ++bin) {
        std::complex<double> sum = 0.0;
        for (int i = 0; i < n; ++i) sum += taps[i] * std::polar(1.0, -2 * pi * bin * i / 4096.0);
        magnitude[bin] = 20 * std::log10(std::max(std::abs(sum), 1e-10));
        phase[bin] = -m * pi * bin / 2048.0;
    }
    return plotArray(fsOver2, magnitude, phase);
}

}  // namespace tavrin::test
