#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tavrin {

// How the accumulator's dropped bits round into the output.
enum class Rounding {
    Truncate,    // towards minus infinity (the bits are dropped)
    HalfUp,      // to nearest, halves up (towards plus infinity)
    Convergent,  // to nearest, halves to the even neighbour
};
// What an output outside the output width becomes.
enum class Overflow {
    Saturate,  // the nearest representable value
    Wrap,      // its low bits, as two's complement
};

// The widths and rules of a bit-true direct-form FIR over integer coefficients.
struct FixedPointFormat {
    int inputWidth = 16;   // Bx, two's complement, 2 to 32 bits
    int outputWidth = 16;  // By, two's complement, 2 to 64 bits
    Rounding rounding = Rounding::Convergent;
    Overflow overflow = Overflow::Saturate;
    // The output's binary point: how many low bits of the accumulator are dropped. None keeps
    // the accumulator's most significant bits (an output at least as wide as the accumulator
    // is its exact value, unshifted).
    std::optional<int> outputShift;
};

inline constexpr int kLeastInputWidth = 2;
inline constexpr int kMostInputWidth = 32;
inline constexpr int kLeastOutputWidth = 2;
inline constexpr int kMostOutputWidth = 64;

// Why the format cannot be used, or the empty text.
std::string checkFixedPointFormat(const FixedPointFormat& format);

// How the coefficients pair about the centre: what lets a linear-phase filter add (or subtract)
// the two samples that meet one coefficient before the multiplier.
enum class TapSymmetry {
    Symmetric,      // h[k] == h[N-1-k]
    Antisymmetric,  // h[k] == -h[N-1-k], the centre (odd N) 0
    None,
};
TapSymmetry tapSymmetry(std::span<const std::int32_t> taps);

// The largest and smallest accumulator values any input of `inputWidth` bits can reach:
// every sample at the extreme that agrees (or disagrees) with the sign of its coefficient.
struct AccumulatorRange {
    std::int64_t low = 0;
    std::int64_t high = 0;
};
AccumulatorRange accumulatorRange(std::span<const std::int32_t> taps, int inputWidth);

// The smallest two's-complement width that holds every value the accumulator can reach (at
// least 2 bits): it can never overflow, and one bit less overflows on the worst-case input.
int accumulatorWidth(std::span<const std::int32_t> taps, int inputWidth);

// A filter ready to run: the taps, the format, and what follows from them.
struct FixedPointFilter {
    std::vector<std::int32_t> taps;
    FixedPointFormat format;
    TapSymmetry symmetry = TapSymmetry::None;
    int accumulatorWidth = 0;
    int outputShift = 0;  // the format's, or the default
};
// taps non-empty and format valid (checkFixedPointFormat empty); a shift given is at most the
// accumulator width.
FixedPointFilter makeFixedPointFilter(std::span<const std::int32_t> taps,
                                      const FixedPointFormat& format);

// One accumulator value brought to the output: shifted right by the filter's shift with its
// rounding, then brought within the output width by its overflow rule.
std::int64_t outputOf(const FixedPointFilter& filter, std::int64_t accumulator);

// The accumulator values of the filter over x from a zero state, one per sample; x within the
// input width.
void accumulate(const FixedPointFilter& filter, std::span<const std::int64_t> x,
                std::span<std::int64_t> accumulators);
// The outputs, one per sample of x.
std::vector<std::int64_t> filterSamples(const FixedPointFilter& filter,
                                        std::span<const std::int64_t> x);

// What the filter does with its widths, for a design whose coefficients before rounding were
// `doubleTaps` (the same length as the taps).
struct FixedPointReport {
    int accumulatorWidth = 0;
    int outputShift = 0;
    // The outputs of the reachable accumulator extremes, before the overflow rule.
    std::int64_t worstOutputLow = 0;
    std::int64_t worstOutputHigh = 0;
    bool overflowPossible = false;
    // Signal to quantisation noise of the outputs (scaled back by the shift) against the
    // double-precision filter on a full-scale random input, in dB; infinite when they agree.
    double sqnrDb = 0.0;
    int multipliers = 0;  // (N + 1) / 2 for a linear-phase design, N otherwise
};
FixedPointReport fixedPointReport(const FixedPointFilter& filter,
                                  std::span<const double> doubleTaps);

// Full-scale random samples of `width` bits, the same on every machine for a seed.
std::vector<std::int64_t> fullScaleRandom(int width, std::size_t count, std::uint64_t seed = 1);

}  // namespace tavrin
