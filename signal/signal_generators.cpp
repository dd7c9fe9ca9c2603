#include "signal/signal_generators.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "signal/lanes.h"
#include "signal/saturate.h"
#include "signal/scratch.h"
#include "signal/signal_keys.h"
#include "signal/sinusoid.h"

namespace tavrin {

namespace {

using lanes::kLanes;
using lanes::Lanes;

using Wave = void (*)(double, double, std::span<double>);

// x[n] = a * x[n] for n < count (a multiple of kLanes), held at +-DBL_MAX.
TAVRIN_SIGNAL_CLONES
void scaleLanes(double a, double* x, std::size_t count) {
    for (std::size_t n = 0; n < count; n += kLanes) {
        Lanes v;
        lanes::load(v, x + n);
        v *= a;
        lanes::saturate(v);
        lanes::store(x + n, v);
    }
}

// x[n] = a * x[n], held at +-DBL_MAX.
void scaleInPlace(double a, std::span<double> x) {
    const std::size_t whole = x.size() / kLanes * kLanes;
    scaleLanes(a, x.data(), whole);
    for (std::size_t n = whole; n < x.size(); ++n) x[n] = saturate(a * x[n]);
}

// first[n] = (a1 first[n]) + (a2 second[n]), or their product, each factor and the result held
// at +-DBL_MAX, for n < count (a multiple of kLanes).
TAVRIN_SIGNAL_CLONES
void combineLanes(bool product, double a1, double* first, double a2, const double* second,
                  std::size_t count) {
    for (std::size_t n = 0; n < count; n += kLanes) {
        Lanes x, y;
        lanes::load(x, first + n);
        lanes::load(y, second + n);
        x *= a1;
        y *= a2;
        lanes::saturate(x);
        lanes::saturate(y);
        x = product ? x * y : x + y;
        lanes::saturate(x);
        lanes::store(first + n, x);
    }
}

// a1 * (wave of fa1) plus, or times, a2 * (wave of fa2), both at phase 0.
void twoTones(Wave wave, bool product, double a1, double fa1, double a2, double fa2, double fs,
              std::span<double> out) {
    const std::span<double> second = scratchArray<struct SecondToneScratch, double>(out.size());
    wave(fa1 / fs, 0.0, out);
    wave(fa2 / fs, 0.0, second);
    const std::size_t whole = out.size() / kLanes * kLanes;
    combineLanes(product, a1, out.data(), a2, second.data(), whole);
    for (std::size_t n = whole; n < out.size(); ++n) {
        const double x = saturate(a1 * out[n]);
        const double y = saturate(a2 * second[n]);
        out[n] = saturate(product ? x * y : x + y);
    }
}

// sin(pi x), with x first reduced by whole turns, so that a large x keeps its fraction.
double sinPi(double x) {
    return std::sin(std::numbers::pi * std::remainder(x, 2.0));
}

// The harmonic series sum over m = 1 .. k of cos(2 m x + phi) (or sin) at x = pi r, from its
// closed form sin(k x) / sin(x) * cos((k + 1) x + phi), with r = f n - j reduced by the nearest
// whole number j: the signs this takes out of the three factors cancel. k cos(phi) at r = 0.
template <bool Sine>
double seriesFromReducedAngle(double k, double r, double phi) {
    const double carrierAngle = std::numbers::pi * std::remainder((k + 1.0) * r, 2.0) + phi;
    const double carrier = Sine ? std::sin(carrierAngle) : std::cos(carrierAngle);
    const double kernel = r == 0.0 ? k : saturate(sinPi(k * r) / std::sin(std::numbers::pi * r));
    return kernel * carrier;
}

// Within this many turns of a whole f n other than 0 the tabled denominator sin(pi f n) loses
// digits to cancellation.
constexpr double kNearWhole = 1.0 / 128.0;

// Adding and taking away 1.5 * 2^52 rounds x to a whole number, halves to even, for |x| < 2^51.
constexpr double kRounder = 6755399441055744.0;

double roundToWhole(double x) {
    return (x + kRounder) - kRounder;
}

// Whether the closed form at one sample must give way to its reduced angle: its denominator
// vanishes, or f n lies near a whole number other than 0.
bool closedFormFails(double denominator, double turns) {
    const double whole = roundToWhole(turns);
    return denominator == 0.0 || (whole != 0.0 && std::fabs(turns - whole) < kNearWhole);
}

// out[n] = numerator[n] / denominator[n] * out[n], the quotient held at +-DBL_MAX, for
// n < count (a multiple of kLanes), with |f| <= 1/2. Writes to suspects, and counts, the samples
// where closedFormFails may hold (a few in a hundred), so that only those are looked at again.
TAVRIN_SIGNAL_CLONES
std::size_t dirichletLanes(const double* numerator, const double* denominator, double f,
                           double* out, std::size_t count, std::size_t* suspects) {
    const Lanes steps = lanes::kSteps;
    std::size_t found = 0;
    for (std::size_t n = 0; n < count; n += kLanes) {
        Lanes a, b, c;
        lanes::load(a, numerator + n);
        lanes::load(b, denominator + n);
        lanes::load(c, out + n);
        Lanes kernel = a / b;
        lanes::saturate(kernel);
        lanes::store(out + n, kernel * c);
        // A suspect where the lesser of |denominator| and how far f n lies inside kNearWhole of
        // a whole number at least 1/2 from 0 is not above 0.
        const Lanes turns = f * (static_cast<double>(n) + steps);
        const Lanes distance = turns - ((turns + kRounder) - kRounder);
        const Lanes nearWhole = (distance < 0.0 ? -distance : distance) - kNearWhole;
        const Lanes awayFromZero = 0.5 - (turns < 0.0 ? -turns : turns);
        const Lanes both = nearWhole > awayFromZero ? nearWhole : awayFromZero;
        const Lanes magnitude = b < 0.0 ? -b : b;
        const Lanes score = magnitude < both ? magnitude : both;
        const lanes::Words suspect = ~(score > 0.0);
        // Whether any lane is a suspect, by halving the lanes twice.
        lanes::Words any = suspect | __builtin_shufflevector(suspect, suspect, 2, 3, 0, 1);
        any |= __builtin_shufflevector(any, any, 1, 0, 3, 2);
        if (any[0] == 0) continue;
        for (std::size_t j = 0; j < kLanes; ++j) {
            if (suspect[j] != 0) suspects[found++] = n + j;
        }
    }
    return found;
}

// out[n] = sum over m = 1 .. k of cos(2 pi m f n + phi) (or sin), k a whole number >= 1, in the
// Dirichlet-kernel form sin(pi k f n) / sin(pi f n) * cos(pi (k + 1) f n + phi). Its three factors
// are tabled waves; where closedFormFails the sample is taken from its reduced angle instead
// (near f n = 0 the waves keep their full relative accuracy).
template <bool Sine>
void harmonicSeries(double k, double f, double phi, std::span<double> out) {
    const std::size_t size = out.size();
    // The series has period 1 in f: |f| <= 1/2 from here on.
    f = std::remainder(f, 1.0);
    const std::span<double> numerator = scratchArray<struct NumeratorScratch, double>(size);
    const std::span<double> denominator = scratchArray<struct DenominatorScratch, double>(size);
    const std::span<std::size_t> suspects = scratchArray<struct SuspectScratch, std::size_t>(size);
    sineWave(0.5 * k * f, 0.0, numerator);
    sineWave(0.5 * f, 0.0, denominator);
    (Sine ? sineWave : cosineWave)(0.5 * (k + 1.0) * f, phi, out);
    const std::size_t whole = size / kLanes * kLanes;
    std::size_t found =
        dirichletLanes(numerator.data(), denominator.data(), f, out.data(), whole, suspects.data());
    for (std::size_t n = whole; n < size; ++n) {
        out[n] = saturate(numerator[n] / denominator[n]) * out[n];
        suspects[found++] = n;
    }
    // On a whole f n itself (every fifth sample for f = 0.4, say) the series is k cos(phi).
    const double onWhole = seriesFromReducedAngle<Sine>(k, 0.0, phi);
    for (const std::size_t n : suspects.first(found)) {
        const double turns = f * static_cast<double>(n);
        if (closedFormFails(denominator[n], turns)) {
            const double r = turns - roundToWhole(turns);
            out[n] = r == 0.0 ? onWhole : seriesFromReducedAngle<Sine>(k, r, phi);
        }
    }
}

template <bool Sine>
void harmonicSumSig(double a, double fa, double phi, double m, double fs, std::span<double> out) {
    if (!(m >= 1.0)) {
        std::fill(out.begin(), out.end(), 0.0);
        return;
    }
    harmonicSeries<Sine>(std::floor(m), fa / fs, phi, out);
    scaleInPlace(a, out);
}

// y = sin(u) / u from its Taylor series, for |u| <= 0.1 (to below an ulp); u a double or lanes.
template <typename T>
inline void sincNearZero(const T& u, T& y) {
    const T u2 = u * u;
    y = 1.0 - u2 * (1.0 / 6 -
                    u2 * (1.0 / 120 - u2 * (1.0 / 5040 - u2 * (1.0 / 362880 - u2 / 39916800.0))));
}

// out[n] = sin(u) / u at u = pi z n from out[n] = sin(u), for n in [start, start + count), count
// a multiple of kLanes; the Taylor series where |u| <= 0.1, and the limit 0 where u overflows.
TAVRIN_SIGNAL_CLONES
void sincLanes(double z, std::size_t start, std::size_t count, double* out) {
    const Lanes steps = lanes::kSteps;
    for (std::size_t n = start; n < start + count; n += kLanes) {
        const Lanes u = std::numbers::pi * (z * (static_cast<double>(n) + steps));
        Lanes s, nearZero;
        lanes::load(s, out + n);
        sincNearZero(u, nearZero);
        const Lanes magnitude = u < 0.0 ? -u : u;
        lanes::store(out + n, magnitude <= 0.1 ? nearZero : s / u);
    }
}

}  // namespace

void cosineSig(double a, double fa, double phi, double fs, std::span<double> out) {
    cosineWave(fa / fs, phi, out);
    scaleInPlace(a, out);
}

void sineSig(double a, double fa, double phi, double fs, std::span<double> out) {
    sineWave(fa / fs, phi, out);
    scaleInPlace(a, out);
}

void cosineTwoSig(double a1, double fa1, double a2, double fa2, double fs, std::span<double> out) {
    twoTones(cosineWave, false, a1, fa1, a2, fa2, fs, out);
}

void sineTwoSig(double a1, double fa1, double a2, double fa2, double fs, std::span<double> out) {
    twoTones(sineWave, false, a1, fa1, a2, fa2, fs, out);
}

void mixerSig(double a1, double fa1, double a2, double fa2, double fs, std::span<double> out) {
    twoTones(sineWave, true, a1, fa1, a2, fa2, fs, out);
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
    // beta pi t = pi z n with z = beta / fs half turns per sample.
    const double z = beta / fs;
    if (std::isfinite(z)) {
        sineWave(0.5 * z, 0.0, out);
    } else {
        std::fill(out.begin(), out.end(), 0.0);
    }
    if (out.empty()) return;
    // Sample 0 is 1 by definition; the rest in lanes from sample 1, and a scalar tail.
    const std::size_t lanesEnd = 1 + (out.size() - 1) / kLanes * kLanes;
    sincLanes(z, 1, lanesEnd - 1, out.data());
    for (std::size_t n = lanesEnd; n < out.size(); ++n) {
        const double u = std::numbers::pi * (z * static_cast<double>(n));
        double nearZero = 1.0;
        sincNearZero(u, nearZero);
        out[n] = std::fabs(u) <= 0.1 ? nearZero : out[n] / u;
    }
    out[0] = 1.0;
}

void sincSquaredBetaSig(double beta, double fs, std::span<double> out) {
    sincBetaSig(beta, fs, out);
    for (double& x : out) x *= x;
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
