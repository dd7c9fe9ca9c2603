/*
 * Models a fixed-point FIR filter bit by bit: taps and input width give the accumulator's range
 * and width, accumulate forms the full sums, and outputOf shifts, rounds and applies the overflow
 * rule. accumulate picks among 64-bit integer, 16-bit and double arithmetic, and uses doubles only
 * where the range keeps them exact, so the choice affects speed and not results. fixedPointReport
 * runs random samples through the same path and compares them with the double filter. Formats
 * should pass checkFixedPointFormat first, because widths and shifts are used as shift counts.
 */
#include "hdl/fixed_point_filter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numeric>

#include "hdl/sixteen_bit_sums.h"

namespace tavrin {

namespace {

// Outputs computed together, so that their sums stay in registers across the taps.
constexpr std::size_t kBlock = 32;
// Sums below this magnitude are exact in a double.
constexpr std::int64_t kExactInDouble = std::int64_t{1} << 53;
// Samples filtered at a time.
constexpr std::size_t kChunk = 1024;
// Samples of the random input the report measures the noise on.
constexpr std::size_t kReportSamples = 16384;

std::int64_t lowestOf(int width) {
    return -(std::int64_t{1} << (width - 1));
}

std::int64_t highestOf(int width) {
    return width >= 64 ? std::numeric_limits<std::int64_t>::max()
                       : (std::int64_t{1} << (width - 1)) - 1;
}

// The smallest two's-complement width holding v.
int widthHolding(std::int64_t v) {
    // For a negative v, ~v is -v - 1, which gives the lowest value its exact width: -128 becomes
    // 127, 7 bits plus sign, so 8. 128 itself needs 9, and 0 gives 1.
    const std::uint64_t magnitude = v < 0 ? ~static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    return static_cast<int>(std::bit_width(magnitude)) + 1;
}

// Four doubles, one register of the wider instruction sets (two of the narrower).
using Lanes = double __attribute__((vector_size(32)));

// A chunk's samples four times over, each copy one sample further on, so that four samples
// from any offset start on a 32-byte boundary of one copy: no read straddles two cache lines.
class ShiftedSamples {
public:
    void fill(std::span<const double> xp) {
        size_ = xp.size();
        // Rounded up to a multiple of four doubles (10 becomes 12), so that each copy starts on
        // the same 32-byte alignment as the first.
        stride_ = (size_ + 3) & ~std::size_t{3};
        // The four spare doubles leave room to move base_ up to the next 32-byte boundary, at most
        // three doubles on.
        storage_.assign(4 * stride_ + 4, 0.0);
        const auto address = reinterpret_cast<std::uintptr_t>(storage_.data());
        // An address 16 bytes past a boundary moves on by 16 bytes, two doubles; the outer
        // remainder makes the move 0 when it is already aligned.
        base_ = storage_.data() + ((32 - address % 32) % 32) / sizeof(double);
        for (std::size_t r = 0; r < 4; ++r)
            for (std::size_t m = 0; m + r < size_; ++m) base_[r * stride_ + m] = xp[m + r];
    }
    std::size_t size() const { return size_; }
    // The samples from offset on, at an address that is a multiple of 32 bytes.
    const double* at(std::size_t offset) const {
        // Offset 6 picks copy 2 at index 4, which holds xp[6]; the index within a copy is always a
        // multiple of four.
        const std::size_t r = offset & 3;
        return base_ + r * stride_ + (offset - r);
    }

private:
    std::vector<double> storage_;
    double* base_ = nullptr;
    std::size_t stride_ = 0;
    std::size_t size_ = 0;
};

// One output per sample, computed in doubles: exact while every partial sum is below 2^53. xp
// holds N - 1 zeros, then the samples. Sign +1 adds the two samples that meet a symmetric pair
// of taps, -1 subtracts them (antisymmetric), 0 takes every tap on its own. Thirty-two outputs
// are summed at once, in registers, each tap's samples read as four lanes.
template <int Sign>
__attribute__((target_clones("arch=x86-64-v3", "default"))) void accumulateInDoubles(
    std::span<const double> h, const ShiftedSamples& xp, std::span<double> y) {
    const std::size_t n = h.size();
    const std::size_t count = y.size();
    // Five symmetric taps make two pairs, and the second loop takes the middle tap alone. With
    // Sign 0 there are no pairs and that loop takes all the taps.
    const std::size_t pairs = Sign == 0 ? 0 : n / 2;
    std::size_t i = 0;
    constexpr std::size_t kGroups = kBlock / 4;
    for (; i + kBlock <= count; i += kBlock) {
        Lanes sum[kGroups] = {};
        for (std::size_t k = 0; k < pairs; ++k) {
            // Adding a scalar to a zero vector puts the tap into all four lanes.
            const Lanes c = Lanes{} + h[k];
            // xp starts with N - 1 zeros, so index i + n - 1 - k is sample i - k, and i + k is the
            // sample that meets the mirrored tap n - 1 - k.
            const double* late = xp.at(i + n - 1 - k);
            const double* early = xp.at(i + k);
            for (std::size_t g = 0; g < kGroups; ++g) {
                Lanes a, b;
                __builtin_memcpy(&a, late + 4 * g, sizeof a);
                __builtin_memcpy(&b, early + 4 * g, sizeof b);
                sum[g] += c * (Sign > 0 ? a + b : a - b);
            }
        }
        for (std::size_t k = pairs; k < n - pairs; ++k) {
            const Lanes c = Lanes{} + h[k];
            const double* at = xp.at(i + n - 1 - k);
            for (std::size_t g = 0; g < kGroups; ++g) {
                Lanes a;
                __builtin_memcpy(&a, at + 4 * g, sizeof a);
                sum[g] += c * a;
            }
        }
        __builtin_memcpy(y.data() + i, sum, sizeof sum);
    }
    // The last outputs, fewer than 32, take each tap singly; the sums are exact, so they match
    // what the pairs would give.
    for (; i < count; ++i) {
        double sum = 0.0;
        for (std::size_t k = 0; k < n; ++k) sum += h[k] * *xp.at(i + n - 1 - k);
        y[i] = sum;
    }
}

// The same in 64-bit integers, for accumulators too wide for a double.
void accumulateInIntegers(std::span<const std::int32_t> h, std::span<const std::int64_t> xp,
                          std::span<std::int64_t> y) {
    const std::size_t n = h.size();
    for (std::size_t i = 0; i < y.size(); ++i) {
        std::int64_t sum = 0;
        for (std::size_t k = 0; k < n; ++k) sum += h[k] * xp[i + n - 1 - k];
        y[i] = sum;
    }
}

// Advances the caller's state, so one starting value fixes the whole sequence.
std::uint64_t nextRandom(std::uint64_t& state) {
    // splitmix64: the same numbers everywhere.
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

// An empty answer means the format is usable. An unset output shift passes, since
// makeFixedPointFilter derives one; filterHdl compares the shift with the accumulator width later.
std::string checkFixedPointFormat(const FixedPointFormat& f) {
    if (f.inputWidth < kLeastInputWidth || f.inputWidth > kMostInputWidth)
        return "the input width must be 2 to 32 bits";
    if (f.outputWidth < kLeastOutputWidth || f.outputWidth > kMostOutputWidth)
        return "the output width must be 2 to 64 bits";
    if (f.outputShift && (*f.outputShift < 0 || *f.outputShift > 63))
        return "the output shift must be 0 to 63 bits";
    return {};
}

TapSymmetry tapSymmetry(std::span<const std::int32_t> taps) {
    const std::size_t n = taps.size();
    bool symmetric = true;
    bool antisymmetric = true;
    for (std::size_t k = 0; k < n; ++k) {
        // Widened to 64 bits so that negating the lowest 32-bit tap does not overflow.
        const std::int64_t a = taps[k];
        const std::int64_t b = taps[n - 1 - k];
        symmetric = symmetric && a == b;
        antisymmetric = antisymmetric && a == -b;
    }
    // Taps that are all zero satisfy both tests and count as symmetric.
    if (symmetric) return TapSymmetry::Symmetric;
    if (antisymmetric) return TapSymmetry::Antisymmetric;
    return TapSymmetry::None;
}

// Each tap takes the input extreme that pushes its product furthest. Taps 3 and -2 with 8-bit
// input give -384 - 254 = -638 and 381 + 256 = 637. Each term's range includes 0, so partial sums
// stay inside these bounds too, in whatever order the taps are added.
AccumulatorRange accumulatorRange(std::span<const std::int32_t> taps, int inputWidth) {
    const std::int64_t low = lowestOf(inputWidth);
    const std::int64_t high = highestOf(inputWidth);
    AccumulatorRange r;
    for (const std::int32_t h : taps) {
        const std::int64_t a = h * low;
        const std::int64_t b = h * high;
        r.low += std::min(a, b);
        r.high += std::max(a, b);
    }
    return r;
}

int accumulatorWidth(std::span<const std::int32_t> taps, int inputWidth) {
    const AccumulatorRange r = accumulatorRange(taps, inputWidth);
    // The range -638 to 637 needs 11 bits. All-zero taps would need only 1, which is raised to 2.
    return std::max({2, widthHolding(r.low), widthHolding(r.high)});
}

FixedPointFilter makeFixedPointFilter(std::span<const std::int32_t> taps,
                                      const FixedPointFormat& format) {
    FixedPointFilter f;
    f.taps.assign(taps.begin(), taps.end());
    f.format = format;
    f.symmetry = tapSymmetry(taps);
    f.accumulatorWidth = accumulatorWidth(taps, format.inputWidth);
    // By default the shift drops just the bits that do not fit: 11 accumulator bits and 8 output
    // bits give 3, while 16 output bits give 0 and not a negative shift.
    f.outputShift = format.outputShift.value_or(std::max(0, f.accumulatorWidth - format.outputWidth));
    return f;
}

// Rounds first and applies the overflow rule after, since rounding can carry out of range: 1023
// shifted by 3 with HalfUp gives 128, one above the highest 8-bit value.
std::int64_t outputOf(const FixedPointFilter& filter, std::int64_t acc) {
    const int s = filter.outputShift;
    std::int64_t v = acc;
    if (s > 0) {
        // The right shift rounds towards minus infinity, so rest is never negative. For acc = -7
        // and s = 1, floor is -4 and rest equals half: Truncate gives -4, HalfUp -3, and
        // Convergent -4, the even neighbour.
        const std::int64_t floor = acc >> s;
        const std::uint64_t mask = (std::uint64_t{1} << s) - 1;
        const auto rest = static_cast<std::int64_t>(static_cast<std::uint64_t>(acc) & mask);
        const std::int64_t half = std::int64_t{1} << (s - 1);
        switch (filter.format.rounding) {
            case Rounding::Truncate:
                v = floor;
                break;
            case Rounding::HalfUp:
                v = floor + (rest >= half ? 1 : 0);
                break;
            case Rounding::Convergent:
                v = floor + ((rest > half || (rest == half && (floor & 1))) ? 1 : 0);
                break;
        }
    }
    const int w = filter.format.outputWidth;
    // Any 64-bit value fits, and the masks below need a width under 64.
    if (w >= 64) return v;
    const std::int64_t low = lowestOf(w);
    const std::int64_t high = highestOf(w);
    if (v >= low && v <= high) return v;
    if (filter.format.overflow == Overflow::Saturate) return v < low ? low : high;
    // The low w bits, sign-extended.
    const auto bits = static_cast<std::uint64_t>(v) & ((std::uint64_t{1} << w) - 1);
    // With w = 8, 200 keeps its bits; 200 ^ 128 is 72, and 72 - 128 gives -56.
    const std::uint64_t sign = std::uint64_t{1} << (w - 1);
    return static_cast<std::int64_t>((bits ^ sign) - sign);
}

// Samples must fit the input width, because the choice of arithmetic rests on that range. y needs
// one place per sample, and samples before the first count as zero.
void accumulate(const FixedPointFilter& filter, std::span<const std::int64_t> x,
                std::span<std::int64_t> y) {
    const std::size_t n = filter.taps.size();
    const AccumulatorRange range = accumulatorRange(filter.taps, filter.format.inputWidth);
    const bool exact = range.high < kExactInDouble && range.low > -kExactInDouble;
    if (!exact) {
        std::vector<std::int64_t> xp(n - 1 + x.size(), 0);
        std::copy(x.begin(), x.end(), xp.begin() + static_cast<std::ptrdiff_t>(n - 1));
        accumulateInIntegers(filter.taps, xp, y);
        return;
    }
    // When the 16-bit routine answers false, the double path below does the work.
    if (fitsSixteenBitSums(filter.taps, filter.format.inputWidth) &&
        sixteenBitSums(filter.taps, x, y))
        return;
    // Chunk by chunk, each with the N - 1 samples before it, so the buffers stay in the cache.
    const std::vector<double> h(filter.taps.begin(), filter.taps.end());
    std::vector<double> xp(n - 1 + kChunk);
    ShiftedSamples shifted;
    std::vector<double> sums(kChunk);
    for (std::size_t start = 0; start < x.size(); start += kChunk) {
        const std::size_t count = std::min(kChunk, x.size() - start);
        for (std::size_t j = 0; j + 1 < n; ++j) {
            // For five taps and a chunk starting at 1024, back runs from 4 to 1 and fetches
            // x[1020] to x[1023]. In the first chunk start is 0, so these places are zeros.
            const std::size_t back = n - 1 - j;
            xp[j] = start >= back ? static_cast<double>(x[start - back]) : 0.0;
        }
        for (std::size_t j = 0; j < count; ++j) xp[n - 1 + j] = static_cast<double>(x[start + j]);
        shifted.fill(std::span<const double>(xp.data(), n - 1 + count));
        const std::span<double> out(sums.data(), count);
        if (filter.symmetry == TapSymmetry::Symmetric)
            accumulateInDoubles<1>(h, shifted, out);
        else if (filter.symmetry == TapSymmetry::Antisymmetric)
            accumulateInDoubles<-1>(h, shifted, out);
        else
            accumulateInDoubles<0>(h, shifted, out);
        // The sums are whole numbers below 2^53 in magnitude, so the conversion loses nothing.
        for (std::size_t j = 0; j < count; ++j) y[start + j] = static_cast<std::int64_t>(sums[j]);
    }
}

std::vector<std::int64_t> filterSamples(const FixedPointFilter& filter,
                                        std::span<const std::int64_t> x) {
    std::vector<std::int64_t> y(x.size());
    accumulate(filter, x, y);
    for (std::int64_t& v : y) v = outputOf(filter, v);
    return y;
}

std::vector<std::int64_t> fullScaleRandom(int width, std::size_t count, std::uint64_t seed) {
    std::vector<std::int64_t> x(count);
    // Width 8 gives 256 values, moved to -128 to 127. A power of two divides the generator's range
    // evenly, so the remainder favours no value.
    const std::uint64_t span = std::uint64_t{1} << width;
    for (std::int64_t& v : x)
        v = static_cast<std::int64_t>(nextRandom(seed) % span) + lowestOf(width);
    return x;
}

// Expects at least as many double taps as integer taps; filterHdl checks that the counts are
// equal.
FixedPointReport fixedPointReport(const FixedPointFilter& filter,
                                  std::span<const double> doubleTaps) {
    FixedPointReport r;
    r.accumulatorWidth = filter.accumulatorWidth;
    r.outputShift = filter.outputShift;
    const std::size_t n = filter.taps.size();
    // A symmetric or antisymmetric pair shares one multiplier: five such taps need 3, five
    // unrelated ones 5.
    r.multipliers = static_cast<int>(filter.symmetry == TapSymmetry::None ? n : (n + 1) / 2);

    // The extremes, rounded as the output is but before its overflow rule.
    FixedPointFilter unbounded = filter;
    // At 64 bits outputOf returns before its overflow rule. Rounding keeps the order of values, so
    // the extreme sums give the extreme outputs.
    unbounded.format.outputWidth = 64;
    const AccumulatorRange range = accumulatorRange(filter.taps, filter.format.inputWidth);
    r.worstOutputLow = outputOf(unbounded, range.low);
    r.worstOutputHigh = outputOf(unbounded, range.high);
    // The width test comes first, so the limits are worked out only for widths below 64.
    r.overflowPossible = filter.format.outputWidth < 64 &&
                         (r.worstOutputLow < lowestOf(filter.format.outputWidth) ||
                          r.worstOutputHigh > highestOf(filter.format.outputWidth));

    // The double filter at the integers' scale: the taps' largest over the doubles' largest.
    const auto largest = [](auto begin, auto end) {
        double m = 0.0;
        for (auto it = begin; it != end; ++it) m = std::max(m, std::fabs(static_cast<double>(*it)));
        return m;
    };
    const double doubleLargest = largest(doubleTaps.begin(), doubleTaps.end());
    // A largest tap of 16384 against a largest double of 0.5 gives 32768. Doubles that are all
    // zero give 0 and avoid the division.
    const double scale =
        doubleLargest > 0.0 ? largest(filter.taps.begin(), filter.taps.end()) / doubleLargest : 0.0;
    const std::vector<std::int64_t> x = fullScaleRandom(filter.format.inputWidth, kReportSamples);
    const std::vector<std::int64_t> y = filterSamples(filter, x);
    // Undoes the output shift, so the error is measured at the accumulator's scale: a shift of 3
    // makes each output step worth 8.
    const double unit = std::ldexp(1.0, filter.outputShift);
    double signal = 0.0;
    double noise = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        double ideal = 0.0;
        // k <= i leaves out samples before the first, matching the zeros accumulate puts there.
        for (std::size_t k = 0; k < n && k <= i; ++k)
            ideal += doubleTaps[k] * scale * static_cast<double>(x[i - k]);
        // y has been through the overflow rule, so saturated or wrapped outputs count as noise
        // along with rounding.
        const double error = ideal - static_cast<double>(y[i]) * unit;
        signal += ideal * ideal;
        noise += error * error;
    }
    // A ratio of powers, so signal a million times the noise reads 60 dB; no noise at all reads as
    // infinity.
    r.sqnrDb = noise > 0.0 ? 10.0 * std::log10(signal / noise)
                           : std::numeric_limits<double>::infinity();
    return r;
}

}  // namespace tavrin
