#pragma once

#include <span>

// The eleven window functions of the filter designer. Positions x run from 0 at the first tap
// through 0.5 at the centre to 1 at the last (x[n] = n / (N - 1)).
namespace tavrin {

// Parameters for which the windows keep their promise: up to beta 9 the eleven-term Bessel series
// leaves the Kaiser sidelobes within 0.2 dB of the true window's; up to upsilon 6 (120 dB) the
// single-precision spectrum samples leave the Chebyshev sidelobes within 0.1 dB of 20 upsilon, and
// from upsilon 0.001 on they leave the window within 1e-4 of the double-precision one (below
// about 3e-8 they all round to +-1 and the window collapses onto its two end taps).
inline constexpr double kKaiserBetaLimit = 9.0;
inline constexpr double kChebyshevUpsilonLowest = 0.001;
inline constexpr double kChebyshevUpsilonLimit = 6.0;

// Window windowIndex (0 Rectangular, 1 Blackman, 2 Hamming, 3 Hann, 4 Blackman-Harris, 5 Cosine,
// 6 Nutall, 7 Blackman-Nutall, 8 Flat Top, 9 Kaiser with beta = parameter, 10 Chebyshev with
// upsilon = parameter) over N = w.size() >= 2 taps; an index outside 0..10 leaves w untouched.
void winfun(int windowIndex, double parameter, std::span<double> w);

// y[i] = cos(pi x[i] - pi/2), the cosine (sine) window at positions x; y.size() >= x.size().
void cosineWinFunc(std::span<const double> x, std::span<double> y);

// y[i] = a[i] + b[i] + c[i] + s; all spans of y.size() elements or more.
void vectAdd3s(std::span<const double> a, std::span<const double> b, std::span<const double> c,
               double s, std::span<double> y);

// Flat top window at positions x (odd count), divided by its largest value so it peaks at 1.
void flatTop(std::span<const double> x, std::span<double> w);

// Kaiser window I0t(beta sqrt(1 - (2x - 1)^2)) / I0t(beta) at positions x in [0, 1]; beta > 0.
void kaiser(std::span<const double> x, double beta, std::span<double> w);

// y[i] = I0t(u[i]) = sum_{k=0}^{10} ((u[i]/2)^2)^k / (k!)^2, the zeroth-order modified Bessel
// function of the first kind cut after eleven terms.
void besselTaylor(std::span<const double> u, std::span<double> y);

// Chebyshev window of N = w.size() >= 2 taps with sidelobes 20 * upsilon dB below the main lobe
// (upsilon > 0), largest value 1.
void cheby(double upsilon, std::span<double> w);

}  // namespace tavrin
