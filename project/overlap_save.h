#pragma once

#include <cstddef>
#include <span>

namespace tavrin {

// Whether correlateOverlapSave costs less than the direct sum for that many taps and outputs.
bool overlapSavePays(std::size_t tapCount, std::size_t outputCount);

// Correlation by overlap-save FFT blocks: out[a] = sum_u taps[u] * x[a + u] for a < out.size(),
// x read as 0 beyond its end, within the rounding of the transforms. taps not empty; out may
// start at or before x in the same array.
void correlateOverlapSave(std::span<const double> x, std::span<const double> taps,
                          std::span<double> out);

}  // namespace tavrin
