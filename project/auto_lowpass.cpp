#include "project/auto_lowpass.h"

#include <algorithm>
#include <array>

#include "filter/ideal_response.h"
#include "filter/windows.h"
#include "platform/vector_ops.h"

namespace tavrin {

namespace {

// The Chebyshev window of every automatic filter, the same for all L and M: computed once, as its
// cosines and transform cost several times the rest of the design.
const std::array<double, kAutoLowpassTaps>& autoLowpassWindow() {
    static const std::array<double, kAutoLowpassTaps> window = [] {
        std::array<double, kAutoLowpassTaps> w;
        cheby(kAutoLowpassUpsilon, w);
        return w;
    }();
    return window;
}

}  // namespace

void autoGenLPF(std::size_t L, std::size_t M, std::span<double> taps) {
    const double R = static_cast<double>(std::max(L, M));
    const auto K =
        static_cast<std::size_t>((static_cast<double>(kAutoLowpassTaps) / R + 1.0) * 0.5);
    std::array<double, kAutoLowpassTaps> mask;
    for (std::size_t k = 0; k < kAutoLowpassTaps; ++k)
        mask[k] = k <= K || k + K >= kAutoLowpassTaps ? 1.0 : 0.0;

    std::array<double, kAutoLowpassTaps> ideal;
    iDFTforSinc(mask, ideal);
    vec::multiply(autoLowpassWindow(), ideal, taps);
}

}  // namespace tavrin
