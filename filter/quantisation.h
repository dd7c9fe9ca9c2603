#pragma once

#include <cstdint>
#include <span>

namespace tavrin {

// Fixed-point quantisation of N = c.size() = q.size() = p.size() coefficients, the largest of
// them positive. widthIndex 0 is double precision (p = c, q = 0, error 0); 1..13 means 21 - index
// bits: q[n] = round(c[n] / max c * (2^(bits-1) - 1)), halves away from zero, and p = q scaled back
// to the range of c. dynamicRange = |max c / min c| (a ratio) and dynamicRangeError =
// |(dynamicRange - |max q / min q|) / dynamicRange| * 100 (percent); a smallest value of 0 stands
// aside for the smallest positive one, which keeps both finite. An index outside 0..13 zeroes q and
// sets only dynamicRange.
void bitPrecison(int widthIndex, std::span<const double> c, double& dynamicRange,
                 double& dynamicRangeError, std::span<std::int32_t> q, std::span<double> p);

}  // namespace tavrin
