#include "filter/ideal_response.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/Fft.h"
#include "platform/vector_ops.h"

namespace tavrin {

namespace {

// s[k] = sum_n X[n] cos(2 pi k n / N) for k < N: the real part of the unscaled forward transform,
// which a real input gives in its lower half and mirrors into the upper one.
void cosineSums(std::span<const double> X, std::vector<double>& s) {
    const std::size_t n = X.size();
    std::vector<double> re(n / 2 + 1);
    std::vector<double> im(n / 2 + 1);
    Fft::ofSize(n).forwardReal(X, re, im);
    s.resize(n);
    for (std::size_t k = 0; k <= n / 2; ++k) s[k] = re[k];
    for (std::size_t k = n / 2 + 1; k < n; ++k) s[k] = re[n - k];
}

std::size_t lowPassEdge(double cutoff, std::size_t n) {
    return static_cast<std::size_t>(std::floor((static_cast<double>(n) * cutoff + 1.0) * 0.5));
}

// sines[m] = sin(pi m / N) for m < 2N, each from the sine of an angle in [0, pi/2] by symmetry;
// kept per thread for the last N asked for, since a design asks for the same N again and again.
std::span<const double> sinesOfPiOver(std::size_t n) {
    thread_local std::vector<double> sines;
    if (sines.size() == 2 * n) return sines;
    sines.resize(2 * n);
    const double pi = std::numbers::pi;
    for (std::size_t m = 0; 2 * m <= n; ++m) {
        const double s = std::sin(pi * static_cast<double>(m) / static_cast<double>(n));
        sines[m] = s;
        sines[n - m] = s;
        sines[n + m] = -s;
        if (m > 0) sines[2 * n - m] = -s;
    }
    return sines;
}

}  // namespace

void cosineTerm(double amplitude, double omega, std::span<const double> x, std::span<double> y) {
    for (std::size_t i = 0; i < x.size(); ++i) y[i] = amplitude * std::cos(omega * x[i]);
}

std::size_t idealLowPassSamples(double cutoff, std::span<double> H) {
    const std::size_t n = H.size();
    const std::size_t k = lowPassEdge(cutoff, n);
    for (std::size_t i = 0; i < n; ++i) H[i] = i <= k || i + k >= n ? 1.0 : 0.0;
    return k;
}

void idealLowPassResponse(double cutoff, std::span<double> h) {
    const std::size_t n = h.size();
    const std::size_t k = lowPassEdge(cutoff, n);
    const std::size_t centre = (n - 1) / 2;
    const double inverse = 1.0 / static_cast<double>(n);
    // Every bin passes: the unit impulse at the centre.
    if (2 * k + 1 >= n) {
        vec::fill(h, 0.0);
        h[centre] = static_cast<double>(n) * inverse;
        return;
    }
    const std::span<const double> sines = sinesOfPiOver(n);
    const std::size_t turn = 2 * n;
    const std::size_t step = (2 * k + 1) % turn;
    h[centre] = static_cast<double>(2 * k + 1) * inverse;
    // m = (2K + 1) j mod 2N, carried from tap to tap; sample j lands on tap (j + M) mod N.
    std::size_t m = 0;
    for (std::size_t j = 1; j < n; ++j) {
        m += step;
        if (m >= turn) m -= turn;
        h[j < n - centre ? j + centre : j + centre - n] = sines[m] / sines[j] * inverse;
    }
}

void iDFTforSinc(std::span<const double> H, std::span<double> h) {
    const std::size_t n = H.size();
    const std::size_t centre = (n - 1) / 2;
    std::vector<double> s;
    cosineSums(H, s);
    const double inverse = 1.0 / static_cast<double>(n);
    for (std::size_t k = 0; k < n; ++k) h[(k + centre) % n] = s[k] * inverse;
}

void inverseDFT(std::span<const double> X, std::span<double> y) {
    std::vector<double> s;
    cosineSums(X, s);
    vec::scale(s, 1.0 / static_cast<double>(X.size()), y);
}

void winSync(std::span<const double> w, std::span<const double> h, std::span<double> q) {
    vec::multiply(w, h, q);
    const double scale = vec::maximum(h) / vec::maximum(q);
    vec::scale(q, scale, q);
}

void filt(int filterType, std::span<const double> q, double fc, std::span<double> c) {
    const std::size_t n = q.size();
    switch (filterType) {
        case 0:
            for (std::size_t i = 0; i < n; ++i) c[i] = q[i];
            break;
        case 1: {
            const double r = std::remainder(static_cast<double>(n - 1) * fc, 1.0);
            const double pi = std::numbers::pi;
            for (std::size_t i = 0; i < n; ++i)
                c[i] = 2.0 * std::cos(pi * fc * static_cast<double>(i) - pi / 2.0 * r) * q[i];
            break;
        }
        case 2:
            // -cos(pi n) is exactly -1 at even n and +1 at odd n.
            for (std::size_t i = 0; i < n; ++i) c[i] = i % 2 == 0 ? -q[i] : q[i];
            break;
        default:
            break;
    }
}

}  // namespace tavrin
