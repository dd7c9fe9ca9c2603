#include "signal/signal_generators.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "platform/vector_math.h"
#include "signal/lanes.h"
#include "signal/saturate.h"
#include "signal/scratch.h"
#include "signal/signal_keys.h"
#include "signal/sinusoid.h"

namespace tavrin {

namespace {

using lanes::kLanes;
using lanes::Lanes;

// Within this many turns of a whole f n other than 0 the tabled denominator sin(pi f n) loses
// digits to cancellation.
constexpr double kNearWhole = 1.0 / 128.0;

// Adding and taking away 1.5 * 2^52 rounds x to a whole number, halves to even, for |x| < 2^51.
constexpr double kRounder = 6755399441055744.0;

double roundToWhole(double x) {
    return (x + kRounder) - kRounder;
}

// x reduced by whole multiples of 2 into [-1, 1], exactly (std::remainder(x, 2) without the call).
double halfTurns(double x) {
    return x - 2.0 * std::nearbyint(0.5 * x);
}

// How many suspects seriesAtSuspects takes at a time.
constexpr std::size_t kSuspectBatch = 64;

// out[n] = a * the harmonic series sum over m = 1 .. k of cos(2 m x + phi) (or sin) at x = pi r
// for each sample n of suspects (at most kSuspectBatch), from its closed form sin(k x) / sin(x) *
// cos((k + 1) x + phi) with r = f n - j reduced by the nearest whole number j: the signs this takes
// out of the three factors cancel. The kernel is k at r = 0; it and the result are held at
// +-DBL_MAX. The sines and cosines are taken four at a time.
template <bool Sine>
void seriesAtSuspects(double a, double k, double f, double phi,
                      std::span<const std::uint32_t> suspects, std::span<double> out) {
    const std::size_t count = suspects.size();
    std::array<double, kSuspectBatch> r, numerator, denominator, carrier;
    std::array<double, kSuspectBatch> numeratorSines, denominatorSines, cosines, sines;
    for (std::size_t i = 0; i < count; ++i) {
        const double turns = f * static_cast<double>(suspects[i]);
        r[i] = turns - roundToWhole(turns);
        numerator[i] = std::numbers::pi * halfTurns(k * r[i]);
        denominator[i] = std::numbers::pi * r[i];
        carrier[i] = std::numbers::pi * halfTurns((k + 1.0) * r[i]) + phi;
    }
    const auto batch = [count](std::array<double, kSuspectBatch>& x) {
        return std::span(x).first(count);
    };
    cosinesAndSines(batch(numerator), batch(cosines), batch(numeratorSines));
    cosinesAndSines(batch(denominator), batch(cosines), batch(denominatorSines));
    cosinesAndSines(batch(carrier), batch(cosines), batch(sines));
    for (std::size_t i = 0; i < count; ++i) {
        const double kernel = r[i] == 0.0 ? k : saturate(numeratorSines[i] / denominatorSines[i]);
        out[suspects[i]] = saturate(a * (kernel * (Sine ? sines[i] : cosines[i])));
    }
}

// Writes to suspects, and counts, the samples n < size at which f n lies within kNearWhole of a
// whole number j other than 0, where the tabled denominator sin(pi f n) loses digits to
// cancellation: found from each j, near which they lie, at n = j / |f|.
std::size_t nearWholeSamples(double f, std::size_t size, std::uint32_t* suspects) {
    const double g = std::fabs(f);
    if (g == 0.0 || size == 0) return 0;
    const double last = static_cast<double>(size - 1);
    const double lastWhole = std::floor(g * last + kNearWhole);
    std::size_t found = 0;
    for (double j = 1.0; j <= lastWhole; j += 1.0) {
        // One sample either side of the window, so that no rounding of its ends loses one.
        const double from = std::max(0.0, std::floor((j - kNearWhole) / g) - 1.0);
        const double to = std::min(last, std::ceil((j + kNearWhole) / g) + 1.0);
        for (double n = from; n <= to; n += 1.0) {
            const double turns = g * n;
            if (roundToWhole(turns) == j && std::fabs(turns - j) < kNearWhole) {
                suspects[found++] = static_cast<std::uint32_t>(n);
            }
        }
    }
    return found;
}

// v = the sine (or cosine) of the wave of tables t at samples n .. n + kLanes - 1, n a multiple
// of kLanes.
inline void rotatedLanes(bool sine, const WaveTables& t, std::size_t n, Lanes& v) {
    const std::size_t q = n / WaveTables::kBlock;
    const std::size_t k = n % WaveTables::kBlock;
    Lanes c, s;
    lanes::load(c, t.cosB.data() + k);
    lanes::load(s, t.sinB.data() + k);
    v = sine ? t.sinA[q] * c + t.cosA[q] * s : t.cosA[q] * c - t.sinA[q] * s;
}

// The same for the one sample n.
double rotated(bool sine, const WaveTables& t, std::size_t n) {
    const std::size_t q = n / WaveTables::kBlock;
    const std::size_t k = n % WaveTables::kBlock;
    const double c = t.cosB[k], s = t.sinB[k];
    return sine ? t.sinA[q] * c + t.cosA[q] * s : t.cosA[q] * c - t.sinA[q] * s;
}

// out[n] = a * (the sine, or cosine, of a wave's tables at n), held at +-DBL_MAX, for n < count
// (a multiple of kLanes).
TAVRIN_SIGNAL_CLONES
void toneLanes(bool sine, double a, const WaveTables& wave, double* out, std::size_t count) {
    for (std::size_t n = 0; n < count; n += kLanes) {
        Lanes x;
        rotatedLanes(sine, wave, n, x);
        x *= a;
        lanes::saturate(x);
        lanes::store(out + n, x);
    }
}

// a * (wave of fa, phase phi), in one pass.
void tone(bool sine, double a, double fa, double phi, double fs, std::span<double> out) {
    const WaveTables wave = waveTables(fa / fs, phi, out.size());
    const std::size_t whole = out.size() / kLanes * kLanes;
    toneLanes(sine, a, wave, out.data(), whole);
    for (std::size_t n = whole; n < out.size(); ++n) out[n] = saturate(a * rotated(sine, wave, n));
}

// out[n] = (a1 first[n]) + (a2 second[n]), or their product, each factor and the result held at
// +-DBL_MAX, for n < count (a multiple of kLanes): first and second the sines (or cosines) of two
// waves' tables.
TAVRIN_SIGNAL_CLONES
void twoTonesLanes(bool sine, bool product, double a1, const WaveTables& first, double a2,
                   const WaveTables& second, double* out, std::size_t count) {
    for (std::size_t n = 0; n < count; n += kLanes) {
        Lanes x, y;
        rotatedLanes(sine, first, n, x);
        rotatedLanes(sine, second, n, y);
        x *= a1;
        y *= a2;
        lanes::saturate(x);
        lanes::saturate(y);
        x = product ? x * y : x + y;
        lanes::saturate(x);
        lanes::store(out + n, x);
    }
}

// a1 * (wave of fa1) plus, or times, a2 * (wave of fa2), both at phase 0, in one pass.
void twoTones(bool sine, bool product, double a1, double fa1, double a2, double fa2, double fs,
              std::span<double> out) {
    const WaveTables first = waveTables(fa1 / fs, 0.0, out.size());
    const WaveTables second = waveTables(fa2 / fs, 0.0, out.size());
    const std::size_t whole = out.size() / kLanes * kLanes;
    twoTonesLanes(sine, product, a1, first, a2, second, out.data(), whole);
    for (std::size_t n = whole; n < out.size(); ++n) {
        const double x = saturate(a1 * rotated(sine, first, n));
        const double y = saturate(a2 * rotated(sine, second, n));
        out[n] = saturate(product ? x * y : x + y);
    }
}

// The three waves of the closed form sin(pi k f n) / sin(pi f n) * carrier, as tables.
struct DirichletWaves {
    WaveTables numerator, denominator, carrier;
};

// out[n] = a * numerator / denominator * carrier at sample n, the quotient and the result held at
// +-DBL_MAX when saturating, for n < count (a multiple of kLanes), the carrier a sine or a cosine;
// onWhole where the denominator vanishes. Away from the samples of nearWholeSamples the kernel
// stays within about k, so that a series with |a| k below 1e300 needs nothing held there.
TAVRIN_SIGNAL_CLONES
void dirichletLanes(bool sine, bool saturating, double a, double onWhole,
                    const DirichletWaves& waves, double* out, std::size_t count) {
    for (std::size_t n = 0; n < count; n += kLanes) {
        Lanes numerator, denominator, carrier;
        rotatedLanes(true, waves.numerator, n, numerator);
        rotatedLanes(true, waves.denominator, n, denominator);
        rotatedLanes(sine, waves.carrier, n, carrier);
        Lanes kernel = numerator / denominator;
        if (saturating) lanes::saturate(kernel);
        Lanes value = a * (kernel * carrier);
        if (saturating) lanes::saturate(value);
        lanes::store(out + n, denominator == 0.0 ? onWhole : value);
    }
}

// out[n] = a * sum over m = 1 .. k of cos(2 pi m f n + phi) (or sin), k a whole number >= 1, in the
// Dirichlet-kernel form sin(pi k f n) / sin(pi f n) * cos(pi (k + 1) f n + phi). Its three factors
// are tabled waves, taken sample by sample in one pass; where the closed form fails the sample is
// taken from its reduced angle instead (near f n = 0 the waves keep their full relative accuracy).
template <bool Sine>
void harmonicSeries(double a, double k, double f, double phi, std::span<double> out) {
    const std::size_t size = out.size();
    // The series has period 1 in f: |f| <= 1/2 from here on.
    f = std::remainder(f, 1.0);
    const DirichletWaves waves = {waveTables(0.5 * k * f, 0.0, size),
                                  waveTables(0.5 * f, 0.0, size),
                                  waveTables(0.5 * (k + 1.0) * f, phi, size)};
    // On a whole f n (n = 0, or every fifth sample for f = 0.4, say) the series is k cos(phi).
    const double onWhole = saturate(a * (k * (Sine ? std::sin(phi) : std::cos(phi))));
    const bool saturating = !(std::fabs(a) * k < 1e300);
    const std::size_t whole = size / kLanes * kLanes;
    dirichletLanes(Sine, saturating, a, onWhole, waves, out.data(), whole);
    for (std::size_t n = whole; n < size; ++n) {
        const double denominator = rotated(true, waves.denominator, n);
        const double kernel = saturate(rotated(true, waves.numerator, n) / denominator);
        const double value = saturate(a * (kernel * rotated(Sine, waves.carrier, n)));
        out[n] = denominator == 0.0 ? onWhole : value;
    }
    // Near whole f n other than 0, the samples again from their reduced angles.
    const std::span<std::uint32_t> suspects =
        scratchArray<struct SuspectScratch, std::uint32_t>(size);
    const std::size_t found = nearWholeSamples(f, size, suspects.data());
    for (std::size_t i = 0; i < found; i += kSuspectBatch) {
        const std::size_t count = std::min(kSuspectBatch, found - i);
        seriesAtSuspects<Sine>(a, k, f, phi, suspects.subspan(i, count), out);
    }
}

template <bool Sine>
void harmonicSumSig(double a, double fa, double phi, double m, double fs, std::span<double> out) {
    if (!(m >= 1.0)) {
        std::fill(out.begin(), out.end(), 0.0);
        return;
    }
    harmonicSeries<Sine>(a, std::floor(m), fa / fs, phi, out);
}

// y = sin(u) / u from its Taylor series, for |u| <= 0.1 (to below an ulp); u a double or lanes.
template <typename T>
inline void sincNearZero(const T& u, T& y) {
    const T u2 = u * u;
    y = 1.0 - u2 * (1.0 / 6 -
                    u2 * (1.0 / 120 - u2 * (1.0 / 5040 - u2 * (1.0 / 362880 - u2 / 39916800.0))));
}

// out[n] = sin(u) / u, or its square, at u = pi z n from out[n] = sin(u), for n in [start, start +
// count), count a multiple of kLanes; the limit 0 where u overflows. Where |u| <= 0.1 may hold
// (nearZero), the Taylor series there.
TAVRIN_SIGNAL_CLONES
void sincLanes(bool nearZero, bool squared, double z, std::size_t start, std::size_t count,
               double* out) {
    const Lanes steps = lanes::kSteps;
    for (std::size_t n = start; n < start + count; n += kLanes) {
        const Lanes u = std::numbers::pi * (z * (static_cast<double>(n) + steps));
        Lanes s;
        lanes::load(s, out + n);
        Lanes y = s / u;
        if (nearZero) {
            Lanes series;
            sincNearZero(u, series);
            const Lanes magnitude = u < 0.0 ? -u : u;
            y = magnitude <= 0.1 ? series : y;
        }
        if (squared) y *= y;
        lanes::store(out + n, y);
    }
}

// sin(beta pi t) / (beta pi t), or its square, exactly 1 at t = 0.
void sinc(bool squared, double beta, double fs, std::span<double> out) {
    // beta pi t = pi z n with z = beta / fs half turns per sample.
    const double z = beta / fs;
    if (std::isfinite(z)) {
        sineWave(0.5 * z, 0.0, out);
    } else {
        std::fill(out.begin(), out.end(), 0.0);
    }
    if (out.empty()) return;
    // Sample 0 is 1 by definition; the rest in lanes from sample 1, and a scalar tail. |u| grows
    // with n: past the first samples (two beyond 0.1 / (pi |z|), for the rounding of u) it is
    // above 0.1, and the Taylor series is not needed.
    const std::size_t lanesEnd = 1 + (out.size() - 1) / kLanes * kLanes;
    const double seriesSamples = std::floor(0.1 / (std::numbers::pi * std::fabs(z))) + 2.0;
    const std::size_t seriesEnd =
        seriesSamples < static_cast<double>(lanesEnd)
            ? 1 + (static_cast<std::size_t>(seriesSamples) + kLanes - 1) / kLanes * kLanes
            : lanesEnd;
    const std::size_t split = std::min(seriesEnd, lanesEnd);
    sincLanes(true, squared, z, 1, split - 1, out.data());
    sincLanes(false, squared, z, split, lanesEnd - split, out.data());
    for (std::size_t n = lanesEnd; n < out.size(); ++n) {
        const double u = std::numbers::pi * (z * static_cast<double>(n));
        double nearZero = 1.0;
        sincNearZero(u, nearZero);
        const double y = std::fabs(u) <= 0.1 ? nearZero : out[n] / u;
        out[n] = squared ? y * y : y;
    }
    out[0] = 1.0;
}

}  // namespace

void cosineSig(double a, double fa, double phi, double fs, std::span<double> out) {
    tone(false, a, fa, phi, fs, out);
}

void sineSig(double a, double fa, double phi, double fs, std::span<double> out) {
    tone(true, a, fa, phi, fs, out);
}

void cosineTwoSig(double a1, double fa1, double a2, double fa2, double fs, std::span<double> out) {
    twoTones(false, false, a1, fa1, a2, fa2, fs, out);
}

void sineTwoSig(double a1, double fa1, double a2, double fa2, double fs, std::span<double> out) {
    twoTones(true, false, a1, fa1, a2, fa2, fs, out);
}

void mixerSig(double a1, double fa1, double a2, double fa2, double fs, std::span<double> out) {
    twoTones(true, true, a1, fa1, a2, fa2, fs, out);
}

void cosineSumSig(double a, double fa, double phi, double m, double fs, std::span<double> out) {
    harmonicSumSig<false>(a, fa, phi, m, fs, out);
}

void sineSumSig(double a, double fa, double phi, double m, double fs, std::span<double> out) {
    harmonicSumSig<true>(a, fa, phi, m, fs, out);
}

void rectSig(double a, double tau, double fs, std::span<double> out) {
    // n / fs grows with n, so the samples before tau are a prefix: find where it ends from
    // tau * fs, then settle it on the comparison itself.
    const std::size_t size = out.size();
    const auto before = [&](std::size_t n) { return static_cast<double>(n) / fs < tau; };
    const double estimate = std::ceil(tau * fs);
    std::size_t end = estimate > 0.0
                          ? static_cast<std::size_t>(std::min(estimate, static_cast<double>(size)))
                          : 0;
    while (end > 0 && !before(end - 1)) --end;
    while (end < size && before(end)) ++end;
    std::fill(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(end), a);
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(end), out.end(), 0.0);
}

void sincBetaSig(double beta, double fs, std::span<double> out) {
    sinc(false, beta, fs, out);
}

void sincSquaredBetaSig(double beta, double fs, std::span<double> out) {
    sinc(true, beta, fs, out);
}

void signalTimeDomain(unsigned index, double fs, double parm1, double parm2, double parm3,
                      double parm4, double parm5, double parm6, double& fMax,
                      std::span<double> samples, const UniformDraws& draws) {
    // The clean signal is written into samples, and its noise added there in place.
    double sigma = 0.0;
    double mu = 0.0;
    switch (index) {
        case kCosineFunction:
            cosineSig(parm1, parm2, parm3, fs, samples);
            sigma = parm4;
            mu = parm5;
            fMax = parm2;
            break;
        case kTwoCosinesFunction:
            cosineTwoSig(parm1, parm2, parm3, parm4, fs, samples);
            sigma = parm5;
            mu = parm6;
            fMax = parm2 > parm4 ? parm2 : parm4;
            break;
        case kCosineSumFunction:
            cosineSumSig(parm1, parm2, parm3, parm4, fs, samples);
            sigma = parm5;
            mu = parm6;
            fMax = parm4 * parm2;
            break;
        case kSineFunction:
            sineSig(parm1, parm2, parm3, fs, samples);
            sigma = parm4;
            mu = parm5;
            fMax = parm2;
            break;
        case kTwoSinesFunction:
            sineTwoSig(parm1, parm2, parm3, parm4, fs, samples);
            sigma = parm5;
            mu = parm6;
            fMax = parm2 > parm4 ? parm2 : parm4;
            break;
        case kSineSumFunction:
            sineSumSig(parm1, parm2, parm3, parm4, fs, samples);
            sigma = parm5;
            mu = parm6;
            fMax = parm4 * parm2;
            break;
        case kNoiseOnlyFunction:
            gaussianSig(parm1, parm2, samples, draws);
            fMax = fs / 100.0;
            return;
        case kMixerFunction:
            mixerSig(parm1, parm2, parm3, parm4, fs, samples);
            sigma = parm5;
            mu = parm6;
            fMax = parm2 + parm4;
            break;
        case kRectangleFunction:
            rectSig(parm1, parm2, fs, samples);
            sigma = parm3;
            mu = parm4;
            fMax = 1.0 / parm2;
            break;
        case kSincFunction:
            sincBetaSig(parm1, fs, samples);
            sigma = parm2;
            mu = parm3;
            fMax = fs / 100.0;
            break;
        case kSincSquaredFunction:
            sincSquaredBetaSig(parm1, fs, samples);
            sigma = parm2;
            mu = parm3;
            fMax = fs / 100.0;
            break;
        default:
            std::fill(samples.begin(), samples.end(), 0.0);
            fMax = 0.0;
            return;
    }
    fMax = saturate(fMax);
    addGaussianNoiseSig(samples, sigma, mu, samples, draws);
}

}  // namespace tavrin
