#pragma once

#include <cstddef>
#include <span>

// The ideal low-pass impulse response by frequency sampling, the window with peak rescale and the
// band shaping that turns the low-pass prototype into a band-pass or high-pass filter.
namespace tavrin {

// y[i] = amplitude * cos(omega * x[i]), i < x.size(); omega in radians per unit of x;
// y.size() >= x.size().
void cosineTerm(double amplitude, double omega, std::span<const double> x, std::span<double> y);

// Ideal low-pass frequency samples for the normalised cutoff (1.0 = fs/2): H[k] = 1 for k <= K and
// k >= N - K, else 0, with K = floor((N * cutoff + 1) * 0.5); returns K. N = H.size(), cutoff >= 0.
std::size_t idealLowPassSamples(double cutoff, std::span<double> H);

// iDFTforSinc of the ideal low-pass samples of the cutoff, by the closed form of their cosine
// sum: sum over n = -K..K of cos(2 pi k n / N) = sin((2K + 1) pi k / N) / sin(pi k / N).
// N = h.size() >= 1, cutoff >= 0.
void idealLowPassResponse(double cutoff, std::span<double> h);

// Centred cosine inverse transform: h[(k + M) mod N] = (1/N) * sum_n H[n] cos(2 pi k n / N) with
// M = (N - 1) / 2, so the k = 0 term lands on the centre tap; N = H.size() = h.size() >= 1.
void iDFTforSinc(std::span<const double> H, std::span<double> h);

// Plain cosine inverse transform: y[k] = (1/N) * sum_n X[n] cos(2 pi k n / N);
// N = X.size() = y.size() >= 1.
void inverseDFT(std::span<const double> X, std::span<double> y);

// Windowed response rescaled to the ideal peak: q = w * h * (max h / max(w * h)), maxima of the
// signed values; N = w.size() = h.size() = q.size(), max(w * h) > 0.
void winSync(std::span<const double> w, std::span<const double> h, std::span<double> q);

// Band shaping of the windowed low-pass prototype q: type 0 low pass (c = q), 1 band pass about the
// normalised centre fc (1.0 = fs/2), 2 high pass (c[n] = -cos(pi n) q[n]); any other type leaves c
// untouched. N = q.size() = c.size().
void filt(int filterType, std::span<const double> q, double fc, std::span<double> c);

}  // namespace tavrin
