#pragma once

#include <fftw3.h>

#include <cstddef>
#include <mutex>

// How the transforms of the numeric core make their FFTW plans (for Fft and InverseRealFft).
namespace tavrin {

// The kinds of transform whose wisdom is kept between runs.
enum class RealTransform { forward, inverse };

// Held by every call into FFTW's planner, which is not thread-safe: plans made and destroyed,
// wisdom read and written, here and by the planning in the background.
std::mutex& fftwPlannerLock();

// Records a plan of n points made without wisdom. Only powers of two go into the wisdom file:
// they take milliseconds to plan, while the many odd sizes of the designs plan in a fraction of
// one and would make the file slow to read.
void noteNewFftPlan(RealTransform kind, std::size_t n);

// The plan make() gives, made under the planner's lock.
template <class Make>
fftw_plan planUnderLock(Make make) {
    const std::lock_guard lock(fftwPlannerLock());
    return make();
}

// Destroys a plan (none when null) under the planner's lock.
inline void destroyPlan(fftw_plan plan) {
    if (!plan) return;
    const std::lock_guard lock(fftwPlannerLock());
    fftw_destroy_plan(plan);
}

// Counts the wisdom measured in the background so far: a plan made before the last count is made
// again, from that wisdom.
unsigned measuredWisdomGeneration();

// Replaces plan with the one make(flags) gives: from the wisdom when it knows the transform, else
// planned afresh (FFTW_ESTIMATE, the same plan every run) and noted. Answers false, leaving plan
// as it was, when the planner is busy measuring in the background: the caller then transforms
// with the plan it has, or with none, at once.
template <class Make>
bool replanTransform(fftw_plan& plan, RealTransform kind, std::size_t n, Make make) {
    const std::unique_lock lock(fftwPlannerLock(), std::try_to_lock);
    if (!lock.owns_lock()) return false;
    if (plan) fftw_destroy_plan(plan);
    plan = make(FFTW_ESTIMATE | FFTW_WISDOM_ONLY);
    if (plan) return true;
    noteNewFftPlan(kind, n);
    plan = make(FFTW_ESTIMATE);
    return true;
}

}  // namespace tavrin
