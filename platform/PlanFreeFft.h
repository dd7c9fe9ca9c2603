#pragma once

#include <complex>
#include <cstddef>
#include <kissfft/kissfft.hh>
#include <memory>
#include <span>
#include <vector>

namespace tavrin {

// The transforms of Fft and InverseRealFft of one size on KissFFT, which has no planner: setting
// one up costs a table of twiddle factors, a tenth of what FFTW's planner costs a process before
// its first transform, so a process that transforms a few times and quits is done sooner. Same
// sign and no scaling, as Fft and InverseRealFft.
class PlanFreeFft {
public:
    // Transforms of n points (n >= 1).
    explicit PlanFreeFft(std::size_t n);

    // The transforms of n points this thread shares, forward and inverse alike, so that each
    // table of twiddle factors is made once.
    static PlanFreeFft& ofSize(std::size_t n);

    // In-place forward complex transform of separate real and imaginary arrays of n elements.
    void forward(std::span<double> re, std::span<double> im);

    // Forward transform of n real samples x: bins 0..n/2 as interleaved (re, im) pairs into half,
    // of 2 (n/2 + 1) values apart from x.
    void forwardReal(std::span<const double> x, std::span<double> half);

    // Unscaled inverse of a real signal's half spectrum (n even): bins 0..n/2 as interleaved
    // pairs in half give x[m] = sum_k X[k] e^(+2 pi i k m / n) over all n bins, into n samples.
    void inverseReal(std::span<const double> half, std::span<double> x);

private:
    using Complex = std::complex<double>;
    using Transform = kissfft<double>;
    static Transform& made(std::unique_ptr<Transform>& t, std::size_t n);
    void forwardRealOdd(std::span<const double> x, std::span<double> half);

    std::size_t n_;
    std::unique_ptr<Transform> whole_;
    // The inverse transforms too, conjugated: one table of twiddle factors per size.
    std::unique_ptr<Transform> halfForward_;
    // e^(+2 pi i k / n) for k < n/2, which turns the odd samples' spectrum into the whole one.
    std::vector<Complex> rotations_;
    std::vector<Complex> in_;
    std::vector<Complex> out_;
};

}  // namespace tavrin
