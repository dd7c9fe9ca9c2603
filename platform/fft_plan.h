#pragma once

#include <fftw3.h>

// How the transforms of the numeric core make their FFTW plans (for Fft and InverseRealFft).
namespace tavrin {

// Records that a plan was made without wisdom, so that saveFftWisdom has something to write.
void noteNewFftWisdom();

// The plan make(flags) gives: from the wisdom when it knows the transform, else planned afresh
// (FFTW_ESTIMATE, the same plan every run) and noted as new wisdom.
template <class Make>
fftw_plan planTransform(Make make) {
    if (fftw_plan plan = make(FFTW_ESTIMATE | FFTW_WISDOM_ONLY)) return plan;
    noteNewFftWisdom();
    return make(FFTW_ESTIMATE);
}

}  // namespace tavrin
