#include "filter/zeros.h"

#include <Eigen/Eigenvalues>
#include <algorithm>
#include <cmath>
#include <cstddef>

namespace tavrin {

namespace {

using Complex = std::complex<double>;

// Diagonal similarity by powers of two (exact in floating point) that brings each row's and
// column's off-diagonal 1-norms within a factor of two of each other, so that the eigenvalues of a
// companion matrix with coefficients spread over many decades are computed from comparable entries.
void balance(Eigen::MatrixXd& a) {
    const Eigen::Index n = a.rows();
    constexpr double kRadix = 2.0;
    bool converged = false;
    while (!converged) {
        converged = true;
        for (Eigen::Index i = 0; i < n; ++i) {
            double c = a.col(i).cwiseAbs().sum() - std::abs(a(i, i));
            double r = a.row(i).cwiseAbs().sum() - std::abs(a(i, i));
            if (c == 0.0 || r == 0.0) continue;
            const double s = c + r;
            double f = 1.0;
            while (c < r / kRadix) {
                f *= kRadix;
                c *= kRadix * kRadix;
            }
            while (c > r * kRadix) {
                f /= kRadix;
                c /= kRadix * kRadix;
            }
            if ((c + r) / f < 0.95 * s) {
                converged = false;
                a.row(i) /= f;
                a.col(i) *= f;
            }
        }
    }
}

// p(z) and p'(z) by Horner's rule; p[0] is the highest power's coefficient.
void evaluate(std::span<const double> p, Complex z, Complex& value, Complex& slope) {
    value = p[0];
    slope = 0.0;
    for (std::size_t k = 1; k < p.size(); ++k) {
        slope = slope * z + value;
        value = value * z + p[k];
    }
}

// Up to two Newton steps on p from z, each kept only when it lowers |p|: the eigenvalues carry the
// rounding of the companion matrix, the polynomial itself does not.
Complex polish(std::span<const double> p, Complex z) {
    Complex value, slope;
    evaluate(p, z, value, slope);
    for (int step = 0; step < 2 && value != 0.0 && slope != 0.0; ++step) {
        const Complex next = z - value / slope;
        Complex nextValue, nextSlope;
        evaluate(p, next, nextValue, nextSlope);
        if (!(std::abs(nextValue) < std::abs(value))) break;
        z = next;
        value = nextValue;
        slope = nextSlope;
    }
    return z;
}

// p(z) / p'(z), the Newton step at z. Beyond the unit circle it is taken from the reversed
// polynomial at 1/z, so that z^N never overflows for the large zeros of tiny end taps.
Complex newtonStep(std::span<const double> p, Complex z) {
    if (std::abs(z) <= 1.0) {
        Complex value, slope;
        evaluate(p, z, value, slope);
        return slope == 0.0 ? Complex(0.0) : value / slope;
    }
    const Complex w = 1.0 / z;
    const std::size_t n = p.size() - 1;
    Complex value = p[n], slope = 0.0;
    for (std::size_t k = n; k-- > 0;) {
        slope = slope * w + value;
        value = value * w + p[k];
    }
    // p(z) = z^n q(w) with q reversed: p / p' = z q / (n q - w q').
    const Complex below = static_cast<double>(n) * value - w * slope;
    return below == 0.0 ? Complex(0.0) : z * value / below;
}

// All zeros of p at once by the Aberth–Ehrlich iteration, started on a circle of the zeros'
// geometric mean modulus: about n^2 work per sweep and a few sweeps, where the eigenvalues of the
// companion matrix cost n^3. False when it has not converged; the zeros are then not to be used.
bool aberthZeros(std::span<const double> p, std::vector<Complex>& zeros) {
    constexpr int kSweeps = 120;
    constexpr double kConverged = 1e-14;
    constexpr double kTwoPi = 6.283185307179586;
    const std::size_t n = p.size() - 1;
    double radius = std::pow(std::abs(p[n] / p[0]), 1.0 / static_cast<double>(n));
    if (!std::isfinite(radius) || radius == 0.0) radius = 1.0;
    std::vector<Complex> z(n);
    for (std::size_t k = 0; k < n; ++k)
        z[k] = std::polar(radius, kTwoPi * static_cast<double>(k) / static_cast<double>(n) + 0.4);
    std::vector<bool> done(n, false);
    for (int sweep = 0; sweep < kSweeps; ++sweep) {
        bool settled = true;
        for (std::size_t k = 0; k < n; ++k) {
            if (done[k]) continue;
            const Complex ratio = newtonStep(p, z[k]);
            Complex repulsion = 0.0;
            for (std::size_t j = 0; j < n; ++j) {
                if (j == k) continue;
                // 1 / d as conj(d) / |d|^2: the zeros never meet, and this spares the scaled
                // complex division.
                const Complex d = z[k] - z[j];
                repulsion += std::conj(d) / std::norm(d);
            }
            const Complex step = ratio / (1.0 - ratio * repulsion);
            if (!std::isfinite(step.real()) || !std::isfinite(step.imag())) return false;
            z[k] -= step;
            if (std::abs(step) <= kConverged * std::max(1.0, std::abs(z[k])))
                done[k] = true;
            else
                settled = false;
        }
        if (settled) {
            zeros.insert(zeros.end(), z.begin(), z.end());
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<std::complex<double>> coefficientZeros(std::span<const double> h) {
    for (double v : h)
        if (!std::isfinite(v)) return {};
    std::size_t first = 0, last = h.size();
    while (first < last && h[first] == 0.0) ++first;
    while (last > first && h[last - 1] == 0.0) --last;
    if (first == last) return {};

    // Each trailing zero tap is a factor z; what is left has a nonzero constant term.
    std::vector<Complex> zeros(h.size() - last, Complex(0.0));
    const std::span<const double> p = h.subspan(first, last - first);
    const auto degree = static_cast<Eigen::Index>(p.size() - 1);
    if (degree == 0) return zeros;
    if (aberthZeros(p, zeros)) {
        for (std::size_t k = h.size() - last; k < zeros.size(); ++k) zeros[k] = polish(p, zeros[k]);
        return zeros;
    }

    // Companion matrix of the monic p / p[0]: its first row holds -p[k] / p[0], ones below the
    // diagonal, so it is already upper Hessenberg and its characteristic polynomial is p / p[0].
    Eigen::MatrixXd companion = Eigen::MatrixXd::Zero(degree, degree);
    for (Eigen::Index k = 0; k < degree; ++k) companion(0, k) = -p[k + 1] / p[0];
    for (Eigen::Index k = 1; k < degree; ++k) companion(k, k - 1) = 1.0;
    balance(companion);

    const Eigen::EigenSolver<Eigen::MatrixXd> solver(companion, /*computeEigenvectors=*/false);
    if (solver.info() != Eigen::Success) return {};
    const auto& eigenvalues = solver.eigenvalues();
    zeros.reserve(zeros.size() + static_cast<std::size_t>(degree));
    for (Eigen::Index k = 0; k < degree; ++k) zeros.push_back(polish(p, eigenvalues[k]));
    return zeros;
}

}  // namespace tavrin
