#pragma once

#include <algorithm>
#include <cstddef>
#include <span>

namespace tavrin {

// Length of the transform behind magSpectrum: every record is zero padded to this many points.
inline constexpr std::size_t kSpectrumLength = 16384;

// Largest and smallest of the samples (at least one sample), in the samples' own unit.
void measureSignal(std::span<const double> samples, double& largest, double& smallest);

// Scaled magnitude spectrum |X[k]| / 16384 of the samples zero padded to 16384 points, X the
// unscaled forward DFT, for bins k = 0 .. spectrum.size() - 1 (bin k at k * fs / 16384), linear,
// no window; largest and smallest are taken over those bins. The spectrum of a real record is
// even, |X[16384 - k]| = |X[k]|, so bins 0 .. 8192 alone already hold every value.
// Preconditions: 1 <= samples.size() <= 16384, 1 <= spectrum.size() <= 16384.
void magSpectrum(std::span<const double> samples, double& largest, double& smallest,
                 std::span<double> spectrum);

// The largest magnitude max |x[n]| of samples whose largest and smallest values are known.
inline double peakOfExtremes(double largest, double smallest) {
    return std::max(largest, -smallest);
}

// magSpectrum of samples whose largest magnitude max |samples[n]| the caller already knows: peak.
void magSpectrumOfPeak(std::span<const double> samples, double peak, double& largest,
                       double& smallest, std::span<double> spectrum);

}  // namespace tavrin
