#include "signal/signal_generators.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "signal/saturate.h"
#include "signal/sinusoid.h"

namespace tavrin {

namespace {

using Wave = void (*)(double, double, std::span<double>);

// x[n] = a * x[n], held at +-DBL_MAX.
void scaleInPlace(double a, std::span<double> x) {
    for (double& v : x) v = saturate(a * v);
}

// a1 * (wave of fa1) combined with a2 * (wave of fa2), both at phase 0.
template <typename Combine>
void twoTones(Wave wave, double a1, double fa1, double a2, double fa2, double fs,
              std::span<double> out, Combine combine) {
    std::vector<double> second(out.size());
    wave(fa1 / fs, 0.0, out);
    wave(fa2 / fs, 0.0, second);
    for (std::size_t n = 0; n < out.size(); ++n) {
        out[n] = saturate(combine(saturate(a1 * out[n]), saturate(a2 * second[n])));
    }
}

// The nearest whole number to x, for |x| < 2^62.
double nearestWhole(double x) {
    return static_cast<double>(static_cast<std::int64_t>(x + (x < 0.0 ? -0.5 : 0.5)));
}

// sin(pi x) with x first reduced by whole turns, so that a large x keeps its fraction.
double sinPi(double x) {
    return std::sin(std::numbers::pi * (x - 2.0 * nearestWhole(0.5 * x)));
}

// The harmonic series sum over m = 1 .. k of cos(2 m x + phi) (or sin) at x = pi r, from its
// closed form sin(k x) / sin(x) * cos((k + 1) x + phi), with r = f n - j reduced by the nearest
// whole number j: the signs this takes out of the three factors cancel. k cos(phi) at r = 0.
template <bool Sine>
double seriesFromReducedAngle(double k, double r, double phi) {
    const double carrierAngle =
        std::numbers::pi * ((k + 1.0) * r - 2.0 * nearestWhole(0.5 * (k + 1.0) * r)) + phi;
    const double carrier = Sine ? std::sin(carrierAngle) : std::cos(carrierAngle);
    if (r == 0.0) return k * carrier;
    return sinPi(k * r) / std::sin(std::numbers::pi * r) * carrier;
}

// out[n] = sum over m = 1 .. k of cos(2 pi m f n + phi) (or sin), k a whole number >= 1, in the
// Dirichlet-kernel form sin(pi k f n) / sin(pi f n) * cos(pi (k + 1) f n + phi). Its three factors
// are tabled waves. Where the denominator vanishes or is small near a whole f n other than 0,
// where those waves would lose digits to cancellation, the sample is taken from its reduced
// angle instead; near f n = 0 the waves keep full relative accuracy.
template <bool Sine>
void harmonicSeries(double k, double f, double phi, std::span<double> out) {
    constexpr double kNearWhole = 1.0 / 128.0;
    const std::size_t size = out.size();
    std::vector<double> numerator(size), denominator(size);
    sineWave(0.5 * k * f, 0.0, numerator);
    sineWave(0.5 * f, 0.0, denominator);
    (Sine ? sineWave : cosineWave)(0.5 * (k + 1.0) * f, phi, out);
    for (std::size_t n = 0; n < size; ++n) {
        const double turns = f * static_cast<double>(n);
        const double whole = nearestWhole(turns);
        const double r = turns - whole;
        if (denominator[n] == 0.0 || (whole != 0.0 && std::fabs(r) < kNearWhole)) {
            out[n] = seriesFromReducedAngle<Sine>(k, r, phi);
        } else {
            out[n] = numerator[n] / denominator[n] * out[n];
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

// sin(u) / u from its Taylor series, for |u| <= 0.1 (to below an ulp).
double sincNearZero(double u) {
    const double u2 = u * u;
    return 1.0 - u2 * (1.0 / 6 - u2 * (1.0 / 120 -
                                       u2 * (1.0 / 5040 - u2 * (1.0 / 362880 - u2 / 39916800.0))));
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
    twoTones(cosineWave, a1, fa1, a2, fa2, fs, out, [](double x, double y) { return x + y; });
}

void sineTwoSig(double a1, double fa1, double a2, double fa2, double fs, std::span<double> out) {
    twoTones(sineWave, a1, fa1, a2, fa2, fs, out, [](double x, double y) { return x + y; });
}

void mixerSig(double a1, double fa1, double a2, double fa2, double fs, std::span<double> out) {
    twoTones(sineWave, a1, fa1, a2, fa2, fs, out, [](double x, double y) { return x * y; });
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
    for (std::size_t n = 0; n < out.size(); ++n) {
        const double u = std::numbers::pi * (z * static_cast<double>(n));
        out[n] = n == 0 ? 1.0 : std::fabs(u) <= 0.1 ? sincNearZero(u) : out[n] / u;
    }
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
        case 0:
            cosineSig(parm1, parm2, parm3, fs, samples);
            sigma = parm4;
            mu = parm5;
            fMax = parm2;
            break;
        case 1:
            cosineTwoSig(parm1, parm2, parm3, parm4, fs, samples);
            sigma = parm5;
            mu = parm6;
            fMax = parm2 > parm4 ? parm2 : parm4;
            break;
        case 2:
            cosineSumSig(parm1, parm2, parm3, parm4, fs, samples);
            sigma = parm5;
            mu = parm6;
            fMax = parm4 * parm2;
            break;
        case 3:
            sineSig(parm1, parm2, parm3, fs, samples);
            sigma = parm4;
            mu = parm5;
            fMax = parm2;
            break;
        case 4:
            sineTwoSig(parm1, parm2, parm3, parm4, fs, samples);
            sigma = parm5;
            mu = parm6;
            fMax = parm2 > parm4 ? parm2 : parm4;
            break;
        case 5:
            sineSumSig(parm1, parm2, parm3, parm4, fs, samples);
            sigma = parm5;
            mu = parm6;
            fMax = parm4 * parm2;
            break;
        case 6:
            gaussianSig(parm1, parm2, samples, draws);
            fMax = fs / 100.0;
            return;
        case 7:
            mixerSig(parm1, parm2, parm3, parm4, fs, samples);
            sigma = parm5;
            mu = parm6;
            fMax = parm2 + parm4;
            break;
        case 8:
            rectSig(parm1, parm2, fs, samples);
            sigma = parm3;
            mu = parm4;
            fMax = 1.0 / parm2;
            break;
        case 9:
            sincBetaSig(parm1, fs, samples);
            sigma = parm2;
            mu = parm3;
            fMax = fs / 100.0;
            break;
        case 10:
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
