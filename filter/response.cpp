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

// 10 log10(2e-20) rounded up: the largest power in dB of a bin ~0, whose parts are both within
// 1e-10 of 0; a response whose magnitudes all lie above it has no such bin.
constexpr double kZeroBinDecibels = -196.98;

// Bins 0..count-1 of the 4096-point spectrum as interleaved pairs from its bins 0..2048, the
// transform's output: those above 2048 are the complex conjugates of the ones below.
void fullSpectrum(std::span<const double> half, std::size_t count, std::vector<double>& pairs) {
    pairs.assign(half.begin(), half.end());
    pairs.resize(std::max(2 * count, half.size()));
    for (std::size_t k = half.size() / 2; k < count; ++k) {
        pairs[2 * k] = pairs[2 * (kResponsePoints - k)];
        pairs[2 * k + 1] = -pairs[2 * (kResponsePoints - k) + 1];
    }
}

// Replaces the bins 0..count-1 of modulus ~0 so that no zero reaches the logarithm. Bin 0 takes
// bin 1 as it stands, unless that would give the logarithm a zero modulus: then the first bin
// whose modulus is not zero serves; any other takes the bin before it.
void replaceZeroBins(std::size_t count, std::vector<double>& pairs) {
    const auto re = [&](std::size_t k) -> double& { return pairs[2 * k]; };
    const auto im = [&](std::size_t k) -> double& { return pairs[2 * k + 1]; };
    if (isZeroBin(re(0), im(0))) {
        std::size_t source = 1;
        while (source < kResponseBins && re(source) * re(source) + im(source) * im(source) == 0.0)
            ++source;
        re(0) = re(source);
        im(0) = im(source);
    }
    for (std::size_t k = 1; k < count; ++k) {
        if (!isZeroBin(re(k), im(k))) continue;
        re(k) = re(k - 1);
        im(k) = im(k - 1);
    }
}

// The rise of the magnitude m into bin i, max(m[i] - m[i - 1], 0); none into bin 0.
double riseInto(const double* m, std::size_t i) {
    return i == 0 ? 0.0 : std::max(m[i] - m[i - 1], 0.0);
}

// Whether bin j (2 <= j <= L - 4) is a zero of the response: no rise into j, a rise into j + 1,
// at least 0.5 dB into j + 2 and less into j + 3.
bool isNotch(const double* m, std::size_t j, std::size_t count) {
    if (j < 2 || j + 4 > count) return false;
    const double r0 = riseInto(m, j), r1 = riseInto(m, j + 1), r2 = riseInto(m, j + 2),
                 r3 = riseInto(m, j + 3);
    return r0 == 0.0 && r1 > 0.0 && r2 >= 0.5 && r2 > r3;
}

// Four lanes of doubles and their masks, for the unwrapping's pass over the bins.
using Quad = double __attribute__((vector_size(32)));
using QuadMask = std::int64_t __attribute__((vector_size(32)));

// The half turns of the phase added after bin j of the wrapped phase p with the magnitudes m (dB):
// +1 at a notch where p falls, -1 where p rises away from a notch, that is notch(j) - rises(j).
double halfTurnsAfter(const double* p, const double* m, std::size_t j, std::size_t count) {
    return static_cast<double>(static_cast<int>(isNotch(m, j, count)) -
                               static_cast<int>(p[j + 1] > p[j]));
}

// u[j + 1] = p[j + 1] + pi * (the half turns after bins 0..j) for j < count - 1, u[0] = p[0], and
// the largest and smallest u. The count of half turns, a whole number, is carried as a double.
// Four bins at a time, their counts summed in the register; compiled for AVX2 processors and for
// the x86-64 baseline.
[[gnu::target_clones("arch=x86-64-v3", "default")]] void unwrapBins(const double* p,
                                                                    const double* m,
                                                                    std::size_t count, double* u,
                                                                    PhaseExtremes& extremes) {
    double total = 0.0;
    u[0] = p[0];
    double largest = u[0], smallest = u[0];
    const auto scalar = [&](std::size_t j) {
        total += halfTurnsAfter(p, m, j, count);
        u[j + 1] = p[j + 1] + total * std::numbers::pi;
        largest = u[j + 1] > largest ? u[j + 1] : largest;
        smallest = u[j + 1] < smallest ? u[j + 1] : smallest;
    };
    std::size_t j = 0;
    for (; j < std::min<std::size_t>(2, count - 1); ++j) scalar(j);
    const Quad zero{};
    const Quad one = zero + 1.0;
    Quad high = zero + largest, low = zero + smallest, carried = zero + total;
    // The four bins from j on read m[j - 1 .. j + 6] and p[j .. j + 4].
    for (; j + 4 + 3 <= count; j += 4) {
        Quad m0, m1, m2, m3, m4, p0, p1;
        std::memcpy(&m0, m + j - 1, sizeof m0);
        std::memcpy(&m1, m + j, sizeof m1);
        std::memcpy(&m2, m + j + 1, sizeof m2);
        std::memcpy(&m3, m + j + 2, sizeof m3);
        std::memcpy(&m4, m + j + 3, sizeof m4);
        std::memcpy(&p0, p + j, sizeof p0);
        std::memcpy(&p1, p + j + 1, sizeof p1);
        const Quad d1 = m1 - m0, d2 = m2 - m1, d3 = m3 - m2, d4 = m4 - m3;
        const Quad r0 = d1 > zero ? d1 : zero, r1 = d2 > zero ? d2 : zero,
                   r2 = d3 > zero ? d3 : zero, r3 = d4 > zero ? d4 : zero;
        const QuadMask notch = (r0 == 0.0) & (r1 > 0.0) & (r2 >= 0.5) & (r2 > r3);
        const QuadMask rises = p1 > p0;
        Quad step = (notch ? one : zero) - (rises ? one : zero);
        // The running count through each of the four bins: sums over one, then two lanes back.
        step += __builtin_shufflevector(step, zero, 4, 0, 1, 2);
        step += __builtin_shufflevector(step, zero, 4, 5, 0, 1);
        // Only the sum of vectors carries the count on, so that the loop's chain is one addition.
        const Quad totals = step + carried;
        carried += __builtin_shufflevector(step, step, 3, 3, 3, 3);
        const Quad unwrapped = p1 + totals * std::numbers::pi;
        std::memcpy(u + j + 1, &unwrapped, sizeof unwrapped);
        high = unwrapped > high ? unwrapped : high;
        low = unwrapped < low ? unwrapped : low;
    }
    total = carried[0];
    for (std::size_t lane = 0; lane < 4; ++lane) {
        largest = high[lane] > largest ? high[lane] : largest;
        smallest = low[lane] < smallest ? low[lane] : smallest;
    }
    for (; j + 1 < count; ++j) scalar(j);
    extremes = {largest, smallest};
}

}  // namespace

void fftFilter(std::span<const double> h, std::span<double> magnitudeDb, std::span<double> phase) {
    const std::size_t count = magnitudeDb.size();
    const std::span<const double> half = Fft::ofSize(kResponsePoints).transformZeroPadded(h);
    // The bins the logarithm and the arctangent read, as pairs: the transform's own, or a copy
    // where bins above 2048 are asked for or bins ~0 are replaced. Kept between calls so that a
    // design run allocates no spectrum; one per thread.
    thread_local std::vector<double> copy;
    std::span<const double> bins = half;
    if (2 * count > half.size()) {
        fullSpectrum(half, count, copy);
        bins = copy;
    }
    pairedPowerDecibels(bins, magnitudeDb);
    // The magnitudes show whether a bin is ~0, so that a spectrum without one is read by the
    // logarithm and the arctangent alone.
    double largest = 0.0, smallest = 0.0;
    vec::extremes(magnitudeDb, largest, smallest);
    if (smallest <= kZeroBinDecibels) {
        if (bins.data() == half.data()) fullSpectrum(half, count, copy);
        replaceZeroBins(count, copy);
        bins = copy;
        pairedPowerDecibels(bins, magnitudeDb);
    }
    pairedQuotientArctangent(bins, phase);
}

PhaseExtremes unwrapPhase(std::span<const double> wrapped, std::span<const double> magnitudeDb,
                          std::span<double> unwrapped) {
    PhaseExtremes extremes{};
    unwrapBins(wrapped.data(), magnitudeDb.data(), wrapped.size(), unwrapped.data(), extremes);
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

    // The last bin from start on above -3 dB, 0 when there is none; found in the magnitudes as
    // they lie, from the front for a high pass.
    const std::size_t span = count - start;
    std::size_t i3 = 0;
    if (reversed) {
        const std::size_t first = vec::firstAbove(magnitudeDb.first(span), -3.0);
        if (first < span) i3 = count - 1 - first;
    } else {
        const std::size_t last = vec::lastAbove(magnitudeDb.subspan(start), -3.0);
        if (last < span) i3 = start + last;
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
    // The largest |m(j)| for start < j <= j0, from the extremes of those bins as they lie.
    const std::size_t bins = j0 > start ? j0 - start : 0;
    double high = 0.0, low = 0.0;
    vec::extremes(magnitudeDb.subspan(reversed ? count - 1 - j0 : start + 1, bins), high, low);
    result.ripple = std::max(std::max(0.0, high), -low);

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
