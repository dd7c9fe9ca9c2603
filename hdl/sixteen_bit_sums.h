#pragma once

#include <cstdint>
#include <span>

namespace tavrin {

// Whether a filter's sums can run in 16-bit lanes: inputs of 16 bits or fewer, taps within
// ±32767 (widths of 16 bits or fewer).
bool fitsSixteenBitSums(std::span<const std::int32_t> taps, int inputWidth);

// y[n] = sum of taps[k] x[n-k] from a zero state, for taps and x that fit: each two adjacent
// taps multiplied by two samples in one instruction, summed in 32 bits over groups of taps
// whose magnitudes add up to less than 2^16 (so no sum can overflow) and then in 64 bits.
// Answers false, writing nothing, on a processor without AVX2.
bool sixteenBitSums(std::span<const std::int32_t> taps, std::span<const std::int64_t> x,
                    std::span<std::int64_t> y);

}  // namespace tavrin
