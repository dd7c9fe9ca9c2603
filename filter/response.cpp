#include "filter/response.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "filter/decibels_and_phase.h"
#include "platform/Fft.h"
#include "platform/vector_ops.h"

namespace tavrin {

namespace {

constexpr double kZeroBin = 1e-10;

bool isZeroBin(double re, double im) {
    return std::fabs(re) <= kZeroBin && std::fabs(im) <= kZeroBin;
}

// Two lanes of doubles and their comparison masks (GCC and Clang vector extensions).
using Lanes = double __attribute__((vector_size(16)));
using Mask = std::int64_t __attribute__((vector_size(16)));

// re[k], im[k] = pairs[2k], pairs[2k + 1] for k < pairs.size() / 2: the interleaved bins of the
// transform split into the arrays the logarithm and the arctangent read, two bins at a time.
// Answers whether any of these bins is ~0, so that a spectrum without one skips their search.
bool splitPairs(std::span<const double> pairs, std::vector<double>& re, std::vector<double>& im) {
    const std::size_t bins = pairs.size() / 2;
    Mask zero{};
    std::size_t k = 0;
    for (; k + 2 <= bins; k += 2) {
        Lanes low, high;
        std::memcpy(&low, &pairs[2 * k], sizeof low);
        std::memcpy(&high, &pairs[2 * k + 2], sizeof high);
        const Lanes r = __builtin_shufflevector(low, high, 0, 2);
        const Lanes i = __builtin_shufflevector(low, high, 1, 3);
        std::memcpy(&re[k], &r, sizeof r);
        std::memcpy(&im[k], &i, sizeof i);
        zero |= (r <= kZeroBin) & (r >= -kZeroBin) & (i <= kZeroBin) & (i >= -kZeroBin);
    }
    bool any = (zero[0] | zero[1]) != 0;
    for (; k < bins; ++k) {
        re[k] = pairs[2 * k];
        im[k] = pairs[2 * k + 1];
        any = any || isZeroBin(re[k], im[k]);
    }
    return any;
}

// Bins 0..count-1 of the 4096-point spectrum of h, with the bins of modulus ~0 replaced so that
// no zero reaches the logarithm: the transform of a real input gives bins 0..2048, those above
// are the complex conjugates of the ones below, so the first bin outside that band lies within
// 0..2048 if anywhere.
void zeroFreeSpectrum(std::span<const double> h, std::size_t count, std::vector<double>& re,
                      std::vector<double>& im) {
    Fft& fft = Fft::ofSize(kResponsePoints);
    const std::span<double> x = fft.realInput();
    std::copy(h.begin(), h.end(), x.begin());
    std::fill(x.begin() + static_cast<std::ptrdiff_t>(h.size()), x.end(), 0.0);
    const std::span<const double> half = fft.transformRealInput();
    constexpr std::size_t kMiddle = kResponsePoints / 2;

    re.resize(std::max(count, kMiddle + 1));
    im.resize(re.size());
    const bool zeroBins = splitPairs(half, re, im);
    for (std::size_t k = kMiddle + 1; k < count; ++k) {
        re[k] = re[kResponsePoints - k];
        im[k] = -im[kResponsePoints - k];
    }
    // The bins above 2048 mirror bins below it: none of them is ~0 unless one of those is.
    if (!zeroBins) return;
    if (isZeroBin(re[0], im[0])) {
        // Bin 0 takes bin 1 as it stands, unless that would give the logarithm a zero modulus:
        // then the first bin whose modulus is not zero serves.
        std::size_t source = 1;
        while (source < kMiddle && re[source] * re[source] + im[source] * im[source] == 0.0)
            ++source;
        re[0] = re[source];
        im[0] = im[source];
    }
    for (std::size_t k = 1; k < count; ++k) {
        if (!isZeroBin(re[k], im[k])) continue;
        re[k] = re[k - 1];
        im[k] = im[k - 1];
    }
}

}  // namespace

void fftFilter(std::span<const double> h, std::span<double> magnitudeDb, std::span<double> phase) {
    // Kept between calls so that a design run allocates no spectrum (single-threaded core).
    static std::vector<double> re, im;
    zeroFreeSpectrum(h, magnitudeDb.size(), re, im);
    powerDecibels(re, im, magnitudeDb);
    quotientArctangent(im, re, phase);
}

PhaseExtremes unwrapPhase(std::span<const double> wrapped, std::span<const double> magnitudeDb,
                          std::span<double> unwrapped) {
    const std::size_t count = wrapped.size();
    // The rise of the magnitude into each bin, max(m[i] - m[i - 1], 0); none into bin 0. Kept
    // between calls so that a design run allocates none (single-threaded core).
    static std::vector<double> rise;
    rise.resize(count);
    rise[0] = 0.0;
    for (std::size_t i = 1; i < count; ++i)
        rise[i] = std::max(magnitudeDb[i] - magnitudeDb[i - 1], 0.0);
    double offset = 0.0;
    unwrapped[0] = wrapped[0];
    PhaseExtremes extremes{wrapped[0], wrapped[0]};
    for (std::size_t j = 0; j + 1 < count; ++j) {
        // A zero of the response at j (2 <= j <= L - 4): no rise into j, a rise into j + 1, at
        // least 0.5 dB into j + 2 and less into j + 3.
        const bool notch = j >= 2 && j + 4 <= count && rise[j] == 0.0 && rise[j + 1] > 0.0 &&
                           rise[j + 2] >= 0.5 && rise[j + 2] > rise[j + 3];
        const bool rises = wrapped[j + 1] > wrapped[j];
        if (rises && !notch) offset -= std::numbers::pi;
        if (!rises && notch) offset += std::numbers::pi;
        unwrapped[j + 1] = wrapped[j + 1] + offset;
        extremes.largest = std::max(extremes.largest, unwrapped[j + 1]);
        extremes.smallest = std::min(extremes.smallest, unwrapped[j + 1]);
    }
    return extremes;
}

ThreeDbPoints calcFilt3dB(int filterType, std::span<const double> magnitudeDb, double centre) {
    const std::size_t count = magnitudeDb.size();
    ThreeDbPoints result;
    vec::extremes(magnitudeDb, result.largest, result.smallest);
    if (result.largest < -3.0 || result.smallest > -3.0) return result;

    std::size_t start = 0;
    if (filterType == 1) start = static_cast<std::size_t>(std::floor(centre * count));
    // A high pass is measured on the magnitudes read from fs/2 down.
    const bool reversed = filterType == 2;
    const auto m = [&](std::size_t i) { return magnitudeDb[reversed ? count - 1 - i : i]; };

    std::size_t i3 = 0;
    for (std::size_t i = count; i-- > start;) {
        if (m(i) > -3.0) {
            i3 = i;
            break;
        }
    }
    // Linear interpolation of the -3 dB crossing between bins i3 and i3 + 1, beyond the last bin
    // counted as 0 dB; a flat pair puts the crossing on bin i3.
    const double next = i3 + 1 < count ? m(i3 + 1) : 0.0;
    const double drop = m(i3) - next;
    const double fraction = drop != 0.0 ? (m(i3) + 3.0) / drop : 0.0;
    const double f3 = (static_cast<double>(i3) + fraction) / static_cast<double>(count - 1);

    std::size_t j0 = 0;
    for (std::size_t j = i3; j > start; --j) {
        if (m(j) >= 0.0) {
            j0 = j;
            break;
        }
    }
    double ripple = 0.0;
    for (std::size_t j = start + 1; j <= j0; ++j) ripple = std::max(ripple, std::fabs(m(j)));
    result.ripple = ripple;

    switch (filterType) {
        case 1:
            result.lower = centre - (f3 - centre);
            result.upper = f3;
            result.bandwidth = result.upper - result.lower;
            break;
        case 2:
            result.lower = 1.0 - f3;
            result.bandwidth = f3;
            break;
        default:
            result.lower = f3;
            result.bandwidth = f3;
            break;
    }
    result.valid = true;
    return result;
}

int verifySymmetry(int widthIndex, std::span<const double> c,
                   std::span<const std::int32_t> integers) {
    const std::size_t n = c.size();
    bool equal = true;
    bool opposite = true;
    for (std::size_t i = 0; i < (n - 1) / 2; ++i) {
        const std::size_t j = n - 1 - i;
        if (widthIndex == 0) {
            equal = equal && std::fabs(c[i] - c[j]) < 1e-10;
            opposite = opposite && std::fabs(c[i] + c[j]) < 1e-10;
        } else {
            equal = equal && integers[i] == integers[j];
            opposite = opposite && std::int64_t{integers[i]} + integers[j] == 0;
        }
    }
    if (equal) return 2;
    return opposite ? 1 : 0;
}

}  // namespace tavrin
