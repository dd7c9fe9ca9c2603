#pragma once

#include <cstddef>
#include <span>

namespace tavrin {

// Unscaled inverse transform of a real signal's half spectrum, on the engine useFftEngine() chose:
// from bins 0 .. n/2 of X, x[m] = sum_k X[k] e^(+2 pi i k m / n) over all n bins (the others the
// conjugates), that is n times the signal. Under FFTW one plan per size (FFTW_ESTIMATE, or the
// wisdom's plan), made on first use, made again once wisdom measured in the background is there,
// and kept for the life of its thread (each thread has transforms of its own); a transform that
// finds the planner busy goes without a plan.
class InverseRealFft {
public:
    // The inverse transform of n points (n >= 2, even) this thread shares.
    static InverseRealFft& ofSize(std::size_t n);

    std::size_t size() const { return n_; }

    // The transform's input: bins 0 .. size()/2 as interleaved (re, im) pairs. transform() uses it
    // up, so fill all of it before every call.
    std::span<double> spectrumInput();

    // The size() real samples of the inverse transform of spectrumInput(), held until the next
    // use of this size.
    std::span<const double> transform();

    InverseRealFft(const InverseRealFft&) = delete;
    InverseRealFft& operator=(const InverseRealFft&) = delete;
    ~InverseRealFft();

private:
    explicit InverseRealFft(std::size_t n);
    struct Plan;
    bool plan();
    std::size_t n_;
    Plan* plan_;
};

}  // namespace tavrin
