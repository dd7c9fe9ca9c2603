/*
 * Fills a span of taps with one of eleven tapers chosen by index. The tap positions are laid out
 * from 0 to 1 first; the cosine sums, the sine taper and the Kaiser window are evaluated point by
 * point on them, while the Chebyshev window comes from frequency samples through an inverse DFT
 * and needs only the tap count. Flat top, Kaiser and Chebyshev are rescaled at the end to peak at
 * 1; the other cosine sums get there through their coefficients. Nothing is kept between calls.
 */
#include "filter/windows.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "filter/ideal_response.h"
#include "platform/vector_ops.h"

namespace tavrin {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// w = a0 + a1 cos(2 pi x) + a2 cos(4 pi x).
void twoTermWindow(double a0, double a1, double a2, std::span<const double> x,
                   std::span<double> w) {
    std::vector<double> t1(x.size());
    std::vector<double> t2(x.size());
    cosineTerm(a1, kTwoPi, x, t1);
    cosineTerm(a2, 2.0 * kTwoPi, x, t2);
    vec::add(t1, t2, w);
    vec::addScalar(w, a0, w);
}

// w = a0 + a1 cos(2 pi x) + a2 cos(4 pi x) + a3 cos(6 pi x).
void threeTermWindow(double a0, double a1, double a2, double a3, std::span<const double> x,
                     std::span<double> w) {
    std::vector<double> t1(x.size());
    std::vector<double> t2(x.size());
    std::vector<double> t3(x.size());
    cosineTerm(a1, kTwoPi, x, t1);
    cosineTerm(a2, 2.0 * kTwoPi, x, t2);
    cosineTerm(a3, 3.0 * kTwoPi, x, t3);
    vectAdd3s(t1, t2, t3, a0, w);
}

// w = a0 + a1 cos(2 pi x).
void oneTermWindow(double a0, double a1, std::span<const double> x, std::span<double> w) {
    // The cosine goes straight into w, so a0 has to be added after it. With 0.54 and -0.46 the end
    // taps are 0.54 - 0.46 = 0.08 and the centre, where the cosine is -1, is 1.
    cosineTerm(a1, kTwoPi, x, w);
    vec::addScalar(w, a0, w);
}

}  // namespace

void winfun(int windowIndex, double parameter, std::span<double> w) {
    std::vector<double> x(w.size());
    // The step 1 / (N - 1) needs at least two taps; N = 5 gives 0, 0.25, 0.5, 0.75, 1.
    vec::ramp(x, 0.0, 1.0 / static_cast<double>(w.size() - 1));
    switch (windowIndex) {
        case 0:
            vec::fill(w, 1.0);
            break;
        case 1:
            twoTermWindow(0.42, -0.5, 0.08, x, w);
            break;
        case 2:
            oneTermWindow(0.54, -0.46, x, w);
            break;
        case 3:
            oneTermWindow(0.5, -0.5, x, w);
            break;
        case 4:
            // The signs alternate so that the terms add up to 1 at the centre and nearly cancel at
            // the ends, here to 0.00006. A changed coefficient must keep that sum, as no rescaling
            // follows.
            threeTermWindow(0.35875, -0.48829, 0.14128, -0.01168, x, w);
            break;
        case 5:
            cosineWinFunc(x, w);
            break;
        case 6:
            threeTermWindow(0.355768, -0.487396, 0.144232, -0.012604, x, w);
            break;
        case 7:
            threeTermWindow(0.3635819, -0.4891775, 0.1365995, -0.0106411, x, w);
            break;
        case 8:
            flatTop(x, w);
            break;
        case 9:
            kaiser(x, parameter, w);
            break;
        case 10:
            cheby(parameter, w);
            break;
        default:
            break;
    }
}

void cosineWinFunc(std::span<const double> x, std::span<double> y) {
    const double pi = std::numbers::pi;
    // The end taps come out near 1e-16 rather than exactly 0, because pi / 2 is rounded.
    for (std::size_t i = 0; i < x.size(); ++i) y[i] = std::cos(pi * x[i] - pi / 2.0);
}

void vectAdd3s(std::span<const double> a, std::span<const double> b, std::span<const double> c,
               double s, std::span<double> y) {
    for (std::size_t i = 0; i < y.size(); ++i) y[i] = a[i] + b[i] + c[i] + s;
}

void flatTop(std::span<const double> x, std::span<double> w) {
    const std::size_t n = x.size();
    std::vector<double> t4(n);
    threeTermWindow(1.0, -1.93, 1.29, -0.388, x, w);
    cosineTerm(0.032, 4.0 * kTwoPi, x, t4);
    vec::add(w.first(n), t4, w);
    // At x = 0.5 the five terms add up to 4.64, which an odd count samples exactly; the end taps,
    // 0.004 before scaling, become about 0.00086.
    vec::scale(w.first(n), 1.0 / vec::maximum(w.first(n)), w);
}

// Compiled for AVX2 processors and for the x86-64 baseline, four taps at a time on the former.
[[gnu::target_clones("arch=x86-64-v3", "default")]] void kaiser(std::span<const double> x,
                                                                double beta, std::span<double> w) {
    const std::size_t n = x.size();
    // The Bessel function's arguments are made in w, which its values then replace.
    for (std::size_t i = 0; i < n; ++i) {
        // t runs from -1 to 1, so the root is 0 at both ends and beta at the centre. A position
        // outside [0, 1] would make the root's argument negative and the tap NaN.
        const double t = 2.0 * x[i] - 1.0;
        w[i] = beta * std::sqrt(1.0 - t * t);
    }
    besselTaylor(w.first(n), w);
    double peak = 0.0;
    // The divisor uses the same cut series as the taps, so the centre tap is 1 to rounding
    // whatever the cut leaves out; the end taps are 1 / peak, as the series is 1 at 0.
    besselTaylor(std::span<const double>(&beta, 1), std::span<double>(&peak, 1));
    vec::scale(w.first(n), 1.0 / peak, w);
}

// Compiled for AVX2 processors and for the x86-64 baseline, four values at a time on the former.
[[gnu::target_clones("arch=x86-64-v3", "default")]] void besselTaylor(std::span<const double> u,
                                                                      std::span<double> y) {
    // Entry 0 is a placeholder that lets k index the table directly.
    constexpr double kInverseSquares[] = {0.0,      1.0,      1.0 / 4,  1.0 / 9,
                                          1.0 / 16, 1.0 / 25, 1.0 / 36, 1.0 / 49,
                                          1.0 / 64, 1.0 / 81, 1.0 / 100};
    for (std::size_t i = 0; i < u.size(); ++i) {
        const double q = (u[i] / 2.0) * (u[i] / 2.0);
        // term k = q^k / (k!)^2, built from term k - 1; unrolled so that the taps vectorise.
        double term = 1.0;
        double sum = 1.0;
#pragma GCC unroll 10
        for (int k = 1; k <= 10; ++k) {
            term *= q * kInverseSquares[k];
            sum += term;
        }
        // Written only after u[i] has been read, which lets kaiser pass the same memory as input
        // and output.
        y[i] = sum;
    }
}

void cheby(double upsilon, std::span<double> w) {
    const std::size_t m = w.size() - 1;
    const double order = static_cast<double>(m);
    const double pi = std::numbers::pi;
    // Chosen so that the Chebyshev polynomial of order m equals 10^upsilon at x0, the sample at k
    // = 0; upsilon = 3 gives 1000, or 60 dB.
    const double x0 = std::cosh(std::acosh(std::pow(10.0, upsilon)) / order);
    std::vector<double> p(m);
    for (std::size_t k = 0; k < m; ++k) {
        const double v = std::fabs(x0 * std::cos(pi * static_cast<double>(k) / order));
        // Both forms are the same polynomial: acos is defined only up to 1 and acosh only from 1.
        const double t =
            v <= 1.0 ? std::cos(order * std::acos(v)) : std::cosh(order * std::acosh(v));
        // Alternating signs shift the inverse transform by m / 2 samples, bringing the main lobe
        // from the first tap to the centre.
        const double signed_t = k % 2 == 0 ? t : -t;
        p[k] = static_cast<double>(static_cast<float>(signed_t));
    }
    inverseDFT(p, w.first(m));
    // The transform has period m, so taps 0 and m are the same sample; each end gets half of it.
    // This must precede the search for the maximum.
    w[0] *= 0.5;
    w[m] = w[0];
    vec::scale(w, 1.0 / vec::maximum(w), w);
}

}  // namespace tavrin
