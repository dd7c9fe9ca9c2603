#include "filter/decibels_and_phase.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>

#include "platform/vector_math.h"

namespace tavrin {

namespace {

// Four lanes of doubles and their bit patterns (GCC and Clang vector extensions; a scalar operand
// stands for four copies of itself). The two public loops are compiled twice, for AVX2 processors
// and for the x86-64 baseline (pairs of SSE2 operations), and the loader picks one. No vector is
// passed or returned by value, so neither compilation meets the ABI change of 32-byte vectors.
using Doubles = double __attribute__((vector_size(32)));
using Bits = std::int64_t __attribute__((vector_size(32)));
constexpr std::size_t kLanes = 4;

// 1 / (2k + 1), the coefficients of both series.
constexpr double kOddReciprocals[] = {1.0,      1.0 / 3,  1.0 / 5,  1.0 / 7,  1.0 / 9,  1.0 / 11,
                                      1.0 / 13, 1.0 / 15, 1.0 / 17, 1.0 / 19, 1.0 / 21, 1.0 / 23};

// 10 / ln 10: decibels of a power from its natural logarithm.
constexpr double kDecibelsPerNeper = 4.342944819032518276511289;
// ln 2 split so that e * kLn2High is exact for every binary exponent e.
constexpr double kLn2High = 6.93147180369123816490e-01;
constexpr double kLn2Low = 1.90821492927058770002e-10;
constexpr std::int64_t kSignBit = std::numeric_limits<std::int64_t>::min();

// Natural logarithm of positive, normal, finite x: x = 2^e m with m in [sqrt(1/2), sqrt(2)), and
// ln m = 2 atanh(s) = 2 (s + s^3/3 + ... + s^23/23) with s = (m - 1) / (m + 1), |s| < 0.172, whose
// remainder lies below 1e-20 of the sum.
[[gnu::always_inline]] inline void naturalLog(const Doubles& x, Doubles& result) {
    Bits bits;
    std::memcpy(&bits, &x, sizeof bits);
    const Bits mantissaBits = (bits & 0x000FFFFFFFFFFFFF) | 0x3FF0000000000000;
    Doubles m;
    std::memcpy(&m, &mantissaBits, sizeof m);
    const Bits large = m > std::numbers::sqrt2;
    m = large ? m * 0.5 : m;
    // The biased exponent (0..2047, plus 1 for a halved mantissa) as a double, exactly: placed in
    // the mantissa of 2^52, from which 2^52 is then taken away.
    const Bits biased = ((bits >> 52) - large) | 0x4330000000000000;
    Doubles e;
    std::memcpy(&e, &biased, sizeof e);
    e = e - 4503599627370496.0 - 1023.0;

    const Doubles f = m - 1.0;
    const Doubles s = f / (2.0 + f);
    const Doubles z = s * s;
    Doubles series = z * kOddReciprocals[11] + kOddReciprocals[10];
    // Unrolled: a loop here would keep the processor from overlapping the lanes' series.
#pragma GCC unroll 10
    for (int k = 9; k >= 0; --k) series = series * z + kOddReciprocals[k];
    result = e * kLn2High + (e * kLn2Low + 2.0 * s * series);
}

// tan(j pi / 16), j = 0..4, and the bounds tan((2j - 1) pi / 32) between their intervals.
constexpr double kCentreTangent[] = {0.0, 0.198912367379658, 0.41421356237309503,
                                     0.6681786379192989, 1.0};
constexpr double kIntervalBound[] = {0.0, 0.09849140335716425, 0.3033466836073424,
                                     0.5345111359507916, 0.8206787908286602};

// atan(q) for any q: |q| > 1 goes through pi/2 - atan(1/|q|); then atan(t) = j pi/16 +
// atan((t - tan(j pi/16)) / (1 + t tan(j pi/16))) with the nearest j, leaving |u| <= tan(pi/32)
// for the series u - u^3/3 + ... + u^17/17, whose remainder lies below 1e-19 of the sum.
[[gnu::always_inline]] inline void arctangent(const Doubles& q, Doubles& result) {
    Bits qBits;
    std::memcpy(&qBits, &q, sizeof qBits);
    const Bits absBits = qBits & ~kSignBit;
    Doubles t;
    std::memcpy(&t, &absBits, sizeof t);
    const Bits inverted = t > 1.0;
    const Doubles r = inverted ? 1.0 / t : t;

    const Doubles zero{};
    Doubles centre{};
    Doubles tangent{};
#pragma GCC unroll 4
    for (int j = 1; j <= 4; ++j) {
        const Bits above = r > kIntervalBound[j];
        centre = above ? zero + j * (std::numbers::pi / 16.0) : centre;
        tangent = above ? zero + kCentreTangent[j] : tangent;
    }
    const Doubles u = (r - tangent) / (1.0 + r * tangent);
    const Doubles z = u * u;
    Doubles series = kOddReciprocals[7] - z * kOddReciprocals[8];
#pragma GCC unroll 7
    for (int k = 6; k >= 0; --k) series = kOddReciprocals[k] - z * series;
    Doubles angle = centre + u * series;
    angle = inverted ? std::numbers::pi / 2.0 - angle : angle;
    Bits angleBits;
    std::memcpy(&angleBits, &angle, sizeof angleBits);
    angleBits |= qBits & kSignBit;
    std::memcpy(&result, &angleBits, sizeof result);
}

double scalarPowerDecibels(double re, double im) {
    return 10.0 * std::log10(re * re + im * im);
}

// Bins read from two arrays, real parts and imaginary parts.
struct SplitBins {
    const double* re;
    const double* im;
    double real(std::size_t k) const { return re[k]; }
    double imag(std::size_t k) const { return im[k]; }
    [[gnu::always_inline]] void load(std::size_t k, Doubles& r, Doubles& i) const {
        std::memcpy(&r, re + k, sizeof r);
        std::memcpy(&i, im + k, sizeof i);
    }
};

// Bins read as interleaved (re, im) pairs, as the real transform writes them: split four at a
// time in registers.
struct PairedBins {
    const double* pairs;
    double real(std::size_t k) const { return pairs[2 * k]; }
    double imag(std::size_t k) const { return pairs[2 * k + 1]; }
    [[gnu::always_inline]] void load(std::size_t k, Doubles& r, Doubles& i) const {
        Doubles low, high;
        std::memcpy(&low, pairs + 2 * k, sizeof low);
        std::memcpy(&high, pairs + 2 * k + kLanes, sizeof high);
        r = __builtin_shufflevector(low, high, 0, 2, 4, 6);
        i = __builtin_shufflevector(low, high, 1, 3, 5, 7);
    }
};

// The natural logarithm by the own series, for processors without glibc's vector math.
struct SeriesLog {
    [[gnu::always_inline]] void operator()(const Doubles& x, Doubles& result) const {
        naturalLog(x, result);
    }
};

// Whether a power is normal: zero, subnormal, infinite and NaN powers go to the C library.
[[gnu::always_inline]] inline bool isNormalPower(double power) {
    return power >= std::numeric_limits<double>::min() &&
           power <= std::numeric_limits<double>::max();
}

template <class Bins, class Logarithm>
[[gnu::always_inline]] inline void decibelsOf(const Bins& bins, Logarithm logarithmOf,
                                              std::span<double> db) {
    const std::size_t n = db.size();
    std::size_t k = 0;
    // Every group of lanes takes the logarithm of its powers; abnormal powers are only
    // noted, and those bins are done again one by one after the loop, which so has no branch.
    Bits abnormal{};
    for (; k + kLanes <= n; k += kLanes) {
        Doubles r, i;
        bins.load(k, r, i);
        const Doubles power = r * r + i * i;
        abnormal |= ~((power >= std::numeric_limits<double>::min()) &
                      (power <= std::numeric_limits<double>::max()));
        Doubles logarithm;
        logarithmOf(power, logarithm);
        const Doubles decibels = logarithm * kDecibelsPerNeper;
        std::memcpy(&db[k], &decibels, sizeof decibels);
    }
    if (abnormal[0] | abnormal[1] | abnormal[2] | abnormal[3]) {
        for (std::size_t j = 0; j < k; ++j) {
            const double re = bins.real(j), im = bins.imag(j);
            if (!isNormalPower(re * re + im * im)) db[j] = scalarPowerDecibels(re, im);
        }
    }
    for (; k < n; ++k) db[k] = scalarPowerDecibels(bins.real(k), bins.imag(k));
}

template <class Bins>
[[gnu::always_inline]] inline void arctangentsOf(const Bins& bins, std::span<double> phase) {
    const std::size_t n = phase.size();
    std::size_t k = 0;
    for (; k + kLanes <= n; k += kLanes) {
        Doubles r, i, angle;
        bins.load(k, r, i);
        arctangent(i / r, angle);
        std::memcpy(&phase[k], &angle, sizeof angle);
    }
    for (; k < n; ++k) phase[k] = std::atan(bins.imag(k) / bins.real(k));
}

[[gnu::target_clones("arch=x86-64-v3", "default")]] void pairedSeriesPowerDecibels(
    std::span<const double> pairs, std::span<double> db) {
    decibelsOf(PairedBins{pairs.data()}, SeriesLog{}, db);
}

#if defined(TAVRIN_VECTOR_MATH)
// The natural logarithm by glibc's vector math: faster than the series where AVX2 runs it.
struct VectorLog {
    [[gnu::target("avx2,fma")]] void operator()(const Doubles& x, Doubles& result) const {
        result = _ZGVdN4v_log(x);
    }
};

[[gnu::target("avx2,fma")]] void splitVectorPowerDecibels(std::span<const double> re,
                                                          std::span<const double> im,
                                                          std::span<double> db) {
    decibelsOf(SplitBins{re.data(), im.data()}, VectorLog{}, db);
}

[[gnu::target("avx2,fma")]] void pairedVectorPowerDecibels(std::span<const double> pairs,
                                                           std::span<double> db) {
    decibelsOf(PairedBins{pairs.data()}, VectorLog{}, db);
}
#endif

}  // namespace

[[gnu::target_clones("arch=x86-64-v3", "default")]] void seriesPowerDecibels(
    std::span<const double> re, std::span<const double> im, std::span<double> db) {
    decibelsOf(SplitBins{re.data(), im.data()}, SeriesLog{}, db);
}

void powerDecibels(std::span<const double> re, std::span<const double> im, std::span<double> db) {
#if defined(TAVRIN_VECTOR_MATH)
    if (vector_math::hasVectorMath()) return splitVectorPowerDecibels(re, im, db);
#endif
    seriesPowerDecibels(re, im, db);
}

void pairedPowerDecibels(std::span<const double> pairs, std::span<double> db) {
#if defined(TAVRIN_VECTOR_MATH)
    if (vector_math::hasVectorMath()) return pairedVectorPowerDecibels(pairs, db);
#endif
    pairedSeriesPowerDecibels(pairs, db);
}

[[gnu::target_clones("arch=x86-64-v3", "default")]] void quotientArctangent(
    std::span<const double> im, std::span<const double> re, std::span<double> phase) {
    arctangentsOf(SplitBins{re.data(), im.data()}, phase);
}

[[gnu::target_clones("arch=x86-64-v3", "default")]] void pairedQuotientArctangent(
    std::span<const double> pairs, std::span<double> phase) {
    arctangentsOf(PairedBins{pairs.data()}, phase);
}

}  // namespace tavrin
