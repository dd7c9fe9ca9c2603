#include "platform/Fft.h"

#include <fftw3.h>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>

#include "platform/PlanFreeFft.h"
#include "platform/fft_plan.h"

namespace tavrin {

namespace {

FftEngine chosen = FftEngine::planned;

bool planFree() {
    return chosen == FftEngine::planFree;
}

}  // namespace

void useFftEngine(FftEngine engine) {
    chosen = engine;
}

FftEngine fftEngine() {
    return chosen;
}

struct Fft::Plans {
    double* re = nullptr;
    double* im = nullptr;
    double* real = nullptr;
    fftw_complex* half = nullptr;
    fftw_plan complexPlan = nullptr;
    fftw_plan realPlan = nullptr;
    // The measured wisdom's count when realPlan was made.
    unsigned realGeneration = 0;
    // From here on the real input array holds zeros (size() when nothing is known of it).
    std::size_t zerosFrom = 0;
};

Fft& Fft::ofSize(std::size_t n) {
    // One transform per size and thread: its arrays and plans are its thread's own.
    thread_local std::map<std::size_t, std::unique_ptr<Fft>> cache;
    auto& slot = cache[n];
    if (!slot) slot.reset(new Fft(n));
    return *slot;
}

Fft::Fft(std::size_t n) : n_(n), plans_(new Plans) {
    if (n == 0) {
        delete plans_;
        throw std::invalid_argument("Fft of zero points");
    }
}

// Each plan is made on the first use of its kind of transform: planning costs more than a
// transform, and most sizes only ever see real input.
void Fft::planComplex() {
    if (plans_->complexPlan) return;
    plans_->re = fftw_alloc_real(n_);
    plans_->im = fftw_alloc_real(n_);
    fftw_iodim dim{static_cast<int>(n_), 1, 1};
    // FFTW's split-array transform always has the forward sign e^(-2 pi i k n / N).
    plans_->complexPlan = planUnderLock([&] {
        return fftw_plan_guru_split_dft(1, &dim, 0, nullptr, plans_->re, plans_->im, plans_->re,
                                        plans_->im, FFTW_ESTIMATE);
    });
}

void Fft::makeRealArrays() {
    if (plans_->real) return;
    plans_->real = fftw_alloc_real(n_);
    plans_->half = fftw_alloc_complex(n_ / 2 + 1);
    plans_->zerosFrom = n_;
}

// Whether there is a real plan to execute: made on first use and again once wisdom measured in
// the background is there, unless the planner is busy measuring.
bool Fft::planReal() {
    const unsigned generation = measuredWisdomGeneration();
    if (plans_->realPlan && plans_->realGeneration == generation) return true;
    makeRealArrays();
    const bool made =
        replanTransform(plans_->realPlan, RealTransform::forward, n_, [&](unsigned flags) {
            return fftw_plan_dft_r2c_1d(static_cast<int>(n_), plans_->real, plans_->half, flags);
        });
    if (made) plans_->realGeneration = generation;
    return plans_->realPlan != nullptr;
}

Fft::~Fft() {
    destroyPlan(plans_->complexPlan);
    destroyPlan(plans_->realPlan);
    fftw_free(plans_->re);
    fftw_free(plans_->im);
    fftw_free(plans_->real);
    fftw_free(plans_->half);
    delete plans_;
}

void Fft::forward(std::span<double> re, std::span<double> im) {
    if (planFree()) return PlanFreeFft::ofSize(n_).forward(re.first(n_), im.first(n_));
    planComplex();
    std::copy_n(re.begin(), n_, plans_->re);
    std::copy_n(im.begin(), n_, plans_->im);
    fftw_execute(plans_->complexPlan);
    std::copy_n(plans_->re, n_, re.begin());
    std::copy_n(plans_->im, n_, im.begin());
}

void Fft::forwardReal(std::span<const double> x, std::span<double> re, std::span<double> im) {
    std::copy_n(x.begin(), n_, realInput().begin());
    const std::span<const double> half = transformRealInput();
    for (std::size_t k = 0; k <= n_ / 2; ++k) {
        re[k] = half[2 * k];
        im[k] = half[2 * k + 1];
    }
}

std::span<double> Fft::realInput() {
    if (!planFree()) planReal();
    makeRealArrays();
    plans_->zerosFrom = n_;
    return {plans_->real, n_};
}

std::span<const double> Fft::transformZeroPadded(std::span<const double> head) {
    if (!planFree()) planReal();
    makeRealArrays();
    std::copy(head.begin(), head.end(), plans_->real);
    if (plans_->zerosFrom > head.size())
        std::fill(plans_->real + head.size(), plans_->real + plans_->zerosFrom, 0.0);
    plans_->zerosFrom = head.size();
    return transformRealInput();
}

std::span<const double> Fft::transformRealInput() {
    makeRealArrays();
    // FFTW documents fftw_complex as a pair of doubles, laid out as double[2].
    const std::span<double> half{reinterpret_cast<double*>(plans_->half), 2 * (n_ / 2 + 1)};
    if (!planFree() && planReal())
        fftw_execute(plans_->realPlan);
    else
        PlanFreeFft::ofSize(n_).forwardReal({plans_->real, n_}, half);
    return half;
}

}  // namespace tavrin
