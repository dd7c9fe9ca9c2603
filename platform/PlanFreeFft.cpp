#include "platform/PlanFreeFft.h"

#include <map>
#include <numbers>

namespace tavrin {

PlanFreeFft::PlanFreeFft(std::size_t n) : n_(n) {}

PlanFreeFft& PlanFreeFft::ofSize(std::size_t n) {
    thread_local std::map<std::size_t, std::unique_ptr<PlanFreeFft>> cache;
    auto& slot = cache[n];
    if (!slot) slot = std::make_unique<PlanFreeFft>(n);
    return *slot;
}

PlanFreeFft::Transform& PlanFreeFft::made(std::unique_ptr<Transform>& t, std::size_t n) {
    if (!t) t = std::make_unique<Transform>(n, false);
    return *t;
}

void PlanFreeFft::forward(std::span<double> re, std::span<double> im) {
    Transform& whole = made(whole_, n_);
    in_.resize(n_);
    out_.resize(n_);
    for (std::size_t k = 0; k < n_; ++k) in_[k] = {re[k], im[k]};
    whole.transform(in_.data(), out_.data());
    for (std::size_t k = 0; k < n_; ++k) {
        re[k] = out_[k].real();
        im[k] = out_[k].imag();
    }
}

void PlanFreeFft::forwardRealOdd(std::span<const double> x, std::span<double> half) {
    Transform& whole = made(whole_, n_);
    in_.resize(n_);
    out_.resize(n_);
    for (std::size_t k = 0; k < n_; ++k) in_[k] = {x[k], 0.0};
    whole.transform(in_.data(), out_.data());
    for (std::size_t k = 0; k <= n_ / 2; ++k) {
        half[2 * k] = out_[k].real();
        half[2 * k + 1] = out_[k].imag();
    }
}

// An even size is one complex transform of n/2 points whose samples are the pairs (x[2m],
// x[2m+1]); KissFFT unpacks it, straight into half, into bins 0..n/2 - 1 with bin n/2 in the
// imaginary part of bin 0. The standard lays a complex<double> out as double[2].
void PlanFreeFft::forwardReal(std::span<const double> x, std::span<double> half) {
    if (n_ % 2 != 0) return forwardRealOdd(x, half);
    const std::size_t m = n_ / 2;
    made(halfForward_, m).transform_real(x.data(), reinterpret_cast<Complex*>(half.data()));
    half[2 * m] = half[1];
    half[2 * m + 1] = 0.0;
    half[1] = 0.0;
}

// With E and O the spectra of the even and the odd samples, X[k] + conj(X[n/2 - k]) = 2 E[k] and
// X[k] - conj(X[n/2 - k]) = 2 e^(-2 pi i k / n) O[k]: the inverse of 2 (E + i O) over n/2 points
// gives n x[2m] in its real parts and n x[2m + 1] in its imaginary ones. The imaginary parts of
// bins 0 and n/2 are taken as zero, as a real signal's are. The inverse is the forward transform
// of the conjugates, conjugated: bit for bit what an inverse transform gives, without a second
// table of twiddle factors.
void PlanFreeFft::inverseReal(std::span<const double> half, std::span<double> x) {
    const std::size_t m = n_ / 2;
    Transform& pairs = made(halfForward_, m);
    if (rotations_.empty()) {
        rotations_.resize(m);
        for (std::size_t k = 0; k < m; ++k)
            rotations_[k] = std::polar(
                1.0, 2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(n_));
    }
    const auto bin = [&](std::size_t k) {
        return k == 0 || k == m ? Complex(half[2 * k], 0.0) : Complex(half[2 * k], half[2 * k + 1]);
    };
    in_.resize(m);
    for (std::size_t k = 0; k < m; ++k) {
        const Complex a = bin(k);
        const Complex b = std::conj(bin(m - k));
        in_[k] = std::conj(a + b + Complex(0.0, 1.0) * rotations_[k] * (a - b));
    }
    // n samples hold n/2 complex numbers.
    pairs.transform(in_.data(), reinterpret_cast<Complex*>(x.data()));
    for (std::size_t k = 1; k < n_; k += 2) x[k] = -x[k];
}

}  // namespace tavrin
