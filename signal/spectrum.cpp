#include "signal/spectrum.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/Fft.h"
#include "platform/vector_ops.h"
#include "signal/lanes.h"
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
    return peakOfExtremes(largest, smallest);
}

// 2^exponent as two factors that a double holds, for |exponent| <= 2200: x * first * second is
// then x * 2^exponent, exactly wherever the result is a normal number.
std::pair<double, double> powerOfTwo(int exponent) {
    return {std::ldexp(1.0, exponent / 2), std::ldexp(1.0, exponent - exponent / 2)};
}

// y[n] = x[n] * down1 * down2 for n < count, four at a time.
TAVRIN_SIGNAL_CLONES
void scaledCopy(const double* x, std::size_t count, double down1, double down2, double* y) {
    const std::size_t whole = count / lanes::kLanes * lanes::kLanes;
    for (std::size_t n = 0; n < whole; n += lanes::kLanes) {
        lanes::Lanes v;
        lanes::load(v, x + n);
        v = v * down1 * down2;
        lanes::store(y + n, v);
    }
    for (std::size_t n = whole; n < count; ++n) y[n] = x[n] * down1 * down2;
}

// half[k] = sqrt(re^2 + im^2) * up1 * up2, held at DBL_MAX, for k < count (a multiple of kLanes),
// re and im interleaved in bins, and the largest and smallest of them; rounded as the scalar form
// is, without fused multiply-adds, so that every machine gives the same spectrum.
TAVRIN_SIGNAL_CLONES [[gnu::optimize("fp-contract=off")]] void scaledMagnitudes(
    const double* bins, std::size_t count, double up1, double up2, double* half, double& largest,
    double& smallest) {
    lanes::Lanes high = lanes::Lanes{} + largest;
    lanes::Lanes low = lanes::Lanes{} + smallest;
    for (std::size_t k = 0; k < count; k += lanes::kLanes) {
        lanes::Lanes first, second;
        lanes::load(first, bins + 2 * k);
        lanes::load(second, bins + 2 * k + lanes::kLanes);
        const lanes::Lanes re = __builtin_shufflevector(first, second, 0, 2, 4, 6);
        const lanes::Lanes im = __builtin_shufflevector(first, second, 1, 3, 5, 7);
        const lanes::Lanes power = re * re + im * im;
        lanes::Lanes magnitude;
        lanes::squareRoot(power, magnitude);
        magnitude = magnitude * up1 * up2;
        lanes::saturate(magnitude);
        lanes::store(half + k, magnitude);
        high = magnitude > high ? magnitude : high;
        low = magnitude < low ? magnitude : low;
    }
    for (std::size_t j = 0; j < lanes::kLanes; ++j) {
        largest = std::max(largest, high[j]);
        smallest = std::min(smallest, low[j]);
    }
}

// Bins 0 .. half.size() - 1 (at most L/2 + 1) of |X[k]| / L into half, with their largest and
// smallest value; peak is the largest |samples[n]|. The samples are first brought to a peak in
// [1/2, 1) by a power of two, which is exact, so that neither the transform nor the squares of
// the magnitude overflow or underflow whatever the level of the record; the power is taken out
// again at the end.
void halfSpectrum(std::span<const double> samples, double peak, std::span<double> half,
                  double& largest, double& smallest) {
    if (peak == 0.0) {
        std::fill(half.begin(), half.end(), 0.0);
        largest = smallest = 0.0;
        return;
    }
    int exponent = 0;
    std::frexp(peak, &exponent);
    const auto [down1, down2] = powerOfTwo(-exponent);
    Fft& fft = Fft::ofSize(kSpectrumLength);
    const std::span<double> padded = fft.realInput();
    scaledCopy(samples.data(), samples.size(), down1, down2, padded.data());
    std::fill(padded.begin() + static_cast<std::ptrdiff_t>(samples.size()), padded.end(), 0.0);
    const std::span<const double> bins = fft.transformRealInput();
    const auto [up1, up2] = powerOfTwo(exponent - kSpectrumOrder);
    const std::size_t whole = half.size() / lanes::kLanes * lanes::kLanes;
    largest = 0.0;
    smallest = std::numeric_limits<double>::max();
    scaledMagnitudes(bins.data(), whole, up1, up2, half.data(), largest, smallest);
    for (std::size_t k = whole; k < half.size(); ++k) {
        const double re = bins[2 * k], im = bins[2 * k + 1];
        half[k] = saturate(std::sqrt(re * re + im * im) * up1 * up2);
        largest = std::max(largest, half[k]);
        smallest = std::min(smallest, half[k]);
    }
}

}  // namespace

void measureSignal(std::span<const double> samples, double& largest, double& smallest) {
    vec::extremes(samples, largest, smallest);
}

void magSpectrum(std::span<const double> samples, double& largest, double& smallest,
                 std::span<double> spectrum) {
    magSpectrumOfPeak(samples, peakMagnitude(samples), largest, smallest, spectrum);
}

void magSpectrumOfPeak(std::span<const double> samples, double peak, double& largest,
                       double& smallest, std::span<double> spectrum) {
    constexpr std::size_t kHalf = kSpectrumLength / 2 + 1;
    const std::size_t n = std::min(spectrum.size(), kSpectrumLength);
    const std::span<const double> record = samples.first(std::min(samples.size(), kSpectrumLength));
    // A real record's spectrum is even in magnitude, |X[L - k]| = |X[k]|: bins above L/2 are
    // copies of lower ones, which already hold the extremes.
    const std::span<double> half = spectrum.first(std::min(n, kHalf));
    halfSpectrum(record, peak, half, largest, smallest);
    for (std::size_t k = kHalf; k < n; ++k) spectrum[k] = half[kSpectrumLength - k];
}

}  // namespace tavrin
