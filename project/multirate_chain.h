#pragma once

#include <cstddef>
#include <span>

namespace tavrin {

// The Multirate Model's interpolate-filter-decimate chain computed polyphase: out[k] equals sample
// k of decimateSignal(convolutionSysOut(interpolateSignal(x)), M) over L * x.size() positions, taps
// h, within rounding. Only the kept samples are formed, each from the input samples and the taps
// that meet them; the start-up offset and the zero tail are those of the direct chain.
// No taps give zeros. L >= 1, M >= 1, out.size() <= L * x.size(); out may be the same array as x.
void interpolateFilterDecimate(std::span<const double> x, std::size_t L, std::size_t M,
                               std::span<const double> h, std::span<double> out);

}  // namespace tavrin
