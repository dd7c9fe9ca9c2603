#include "signal/spectrum.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/Fft.h"
#include "platform/vector_ops.h"
#include "signal/saturate.h"

namespace tavrin {

namespace {

constexpr int kSpectrumOrder = 14;
static_assert(std::size_t{1} << kSpectrumOrder == kSpectrumLength);

// Largest |x[n]|.
double peakMagnitude(std::span<const double> x) {
    double largest = 0.0;
    double smallest = 0.0;
    vec::extremes(x, largest, smallest);
    return std::max(largest, -smallest);
}

// 2^exponent as two factors that a double holds, for |exponent| <= 2200: x * first * second is
// then x * 2^exponent, exactly wherever the result is a normal number.
std::pair<double, double> powerOfTwo(int exponent) {
    return {std::ldexp(1.0, exponent / 2), std::ldexp(1.0, exponent - exponent / 2)};
}

// Bins 0 .. L/2 of |X[k]| / L. The samples are first brought to a peak in [1/2, 1) by a power of
// two, which is exact, so that neither the transform nor the squares of the magnitude overflow or
// underflow whatever the level of the record; the power is taken out again at the end.
std::vector<double> halfSpectrum(std::span<const double> samples) {
    constexpr std::size_t kHalf = kSpectrumLength / 2 + 1;
    const double peak = peakMagnitude(samples);
    if (peak == 0.0) return std::vector<double>(kHalf, 0.0);
    int exponent = 0;
    std::frexp(peak, &exponent);
    const auto [down1, down2] = powerOfTwo(-exponent);
    std::vector<double> padded(kSpectrumLength, 0.0);
    for (std::size_t n = 0; n < samples.size(); ++n) padded[n] = samples[n] * down1 * down2;
    std::vector<double> re(kHalf), im(kHalf);
    Fft::ofSize(kSpectrumLength).forwardReal(padded, re, im);
    vec::magnitude(re, im, re);
    const auto [up1, up2] = powerOfTwo(exponent - kSpectrumOrder);
    for (double& m : re) m = saturate(m * up1 * up2);
    return re;
}

}  // namespace

void measureSignal(std::span<const double> samples, double& largest, double& smallest) {
    vec::extremes(samples, largest, smallest);
}

void magSpectrum(std::span<const double> samples, double& largest, double& smallest,
                 std::span<double> spectrum) {
    const std::size_t n = std::min(spectrum.size(), kSpectrumLength);
    const std::vector<double> half =
        halfSpectrum(samples.first(std::min(samples.size(), kSpectrumLength)));
    // A real record's spectrum is even in magnitude: |X[L - k]| = |X[k]|.
    const std::size_t lower = std::min(n, half.size());
    std::copy_n(half.begin(), lower, spectrum.begin());
    for (std::size_t k = lower; k < n; ++k) spectrum[k] = half[kSpectrumLength - k];
    vec::extremes(spectrum.first(n), largest, smallest);
}

}  // namespace tavrin
