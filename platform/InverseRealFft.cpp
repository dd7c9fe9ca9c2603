#include "platform/InverseRealFft.h"

#include <fftw3.h>

#include <map>
#include <memory>
#include <stdexcept>

#include "platform/Fft.h"
#include "platform/PlanFreeFft.h"
#include "platform/fft_plan.h"

namespace tavrin {

struct InverseRealFft::Plan {
    fftw_complex* half = nullptr;
    double* real = nullptr;
    fftw_plan plan = nullptr;
    // The measured wisdom's count when plan was made.
    unsigned generation = 0;
};

InverseRealFft& InverseRealFft::ofSize(std::size_t n) {
    // One transform per size and thread: its arrays and plan are its thread's own.
    thread_local std::map<std::size_t, std::unique_ptr<InverseRealFft>> cache;
    auto& slot = cache[n];
    if (!slot) slot.reset(new InverseRealFft(n));
    return *slot;
}

InverseRealFft::InverseRealFft(std::size_t n) : n_(n), plan_(new Plan) {
    if (n < 2 || n % 2 != 0) {
        delete plan_;
        throw std::invalid_argument("inverse real transform of an odd or too small size");
    }
    plan_->half = fftw_alloc_complex(n / 2 + 1);
    plan_->real = fftw_alloc_real(n);
}

// Whether there is a plan to execute, made as Fft makes its real plan.
bool InverseRealFft::plan() {
    const unsigned generation = measuredWisdomGeneration();
    if (plan_->plan && plan_->generation == generation) return true;
    const bool made = replanTransform(plan_->plan, RealTransform::inverse, n_, [&](unsigned flags) {
        return fftw_plan_dft_c2r_1d(static_cast<int>(n_), plan_->half, plan_->real, flags);
    });
    if (made) plan_->generation = generation;
    return plan_->plan != nullptr;
}

InverseRealFft::~InverseRealFft() {
    destroyPlan(plan_->plan);
    fftw_free(plan_->half);
    fftw_free(plan_->real);
    delete plan_;
}

std::span<double> InverseRealFft::spectrumInput() {
    // FFTW documents fftw_complex as a pair of doubles, laid out as double[2].
    return {reinterpret_cast<double*>(plan_->half), 2 * (n_ / 2 + 1)};
}

std::span<const double> InverseRealFft::transform() {
    const std::span<double> real{plan_->real, n_};
    if (fftEngine() == FftEngine::planned && plan()) {
        fftw_execute(plan_->plan);
        return real;
    }
    PlanFreeFft::ofSize(n_).inverseReal(spectrumInput(), real);
    return real;
}

}  // namespace tavrin
