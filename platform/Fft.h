#pragma once

#include <cstddef>
#include <span>

namespace tavrin {

// How the transforms of this process are computed.
enum class FftEngine {
    // FFTW, plans made once per size and kept: what a process that transforms again and again
    // wants, the planner's start-up cost (milliseconds) paid back by faster transforms.
    planned,
    // KissFFT, nothing planned: what a process that makes a few transforms and quits wants.
    planFree,
};

// Chooses the engine of the transforms from now on (planned until chosen); each size sets up
// the engine it is asked for on its first use under it. Choose before other threads transform.
void useFftEngine(FftEngine engine);
FftEngine fftEngine();

// Unscaled forward discrete Fourier transform X[k] = sum_n x[n] e^(-2 pi i k n / N) of one size,
// on the engine chosen. FFTW plans are made once per size and kind of input, on first use
// (FFTW_ESTIMATE, or the wisdom's plan), made again once wisdom measured in the background is
// there, and reused for the life of the thread: each thread has transforms, arrays and plans of
// its own, planned under the planner's lock. A transform that finds the planner busy goes
// without a plan.
class Fft {
public:
    // The transform of n points (n >= 1) this thread shares.
    static Fft& ofSize(std::size_t n);

    std::size_t size() const { return n_; }

    // In-place complex transform of separate real and imaginary arrays of size() elements.
    void forward(std::span<double> re, std::span<double> im);

    // Transform of a real input of size() samples: writes bins 0..size()/2 (size()/2 + 1 values)
    // into re and im; the other bins are the complex conjugates of these.
    void forwardReal(std::span<const double> x, std::span<double> re, std::span<double> im);

    // The transform's own input array of size() samples for transformRealInput(), which leaves
    // it unchanged; other callers of this size may overwrite it, so fill all of it before use.
    std::span<double> realInput();

    // forwardReal of realInput() without the copies: bins 0..size()/2 as interleaved (re, im)
    // pairs, 2 (size()/2 + 1) values held by the transform until its next use.
    std::span<const double> transformRealInput();

    // transformRealInput of head (head.size() <= size()) followed by zeros: the input array
    // remembers where its zeros begin, so that a run of equally short inputs zeroes it once.
    std::span<const double> transformZeroPadded(std::span<const double> head);

    Fft(const Fft&) = delete;
    Fft& operator=(const Fft&) = delete;
    ~Fft();

private:
    explicit Fft(std::size_t n);
    void planComplex();
    void makeRealArrays();
    bool planReal();
    struct Plans;
    std::size_t n_;
    Plans* plans_;
};

}  // namespace tavrin
