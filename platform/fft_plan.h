#pragma once

#include <fftw3.h>

#include <cstddef>

// How the transforms of the numeric core make their FFTW plans (for Fft and InverseRealFft).
namespace tavrin {

// The kinds of transform whose wisdom is kept between runs.
enum class RealTransform { forward, inverse };

// Records a plan of n points made without wisdom. Only powers of two go into the wisdom file:
// they take milliseconds to plan, while the many odd sizes of the designs plan in a fraction of
// one and would make the file slow to read.
void noteNewFftPlan(RealTransform kind, std::size_t n);

// The plan make(flags) gives: from the wisdom when it knows the transform, else planned afresh
// (FFTW_ESTIMATE, the same plan every run) and noted.
template <class Make>
fftw_plan planTransform(RealTransform kind, std::size_t n, Make make) {
    if (fftw_plan plan = make(FFTW_ESTIMATE | FFTW_WISDOM_ONLY)) return plan;
    noteNewFftPlan(kind, n);
    return make(FFTW_ESTIMATE);
}

}  // namespace tavrin
