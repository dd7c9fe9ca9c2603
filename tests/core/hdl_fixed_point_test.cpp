// The bit-true fixed-point FIR: its accumulator width, its rounding and overflow rules, its fast
// path against a direct loop, and its report.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "filter/design_run.h"
#include "hdl/fixed_point_filter.h"

namespace tavrin {
namespace {

// A 16-bit (width index 5) or other design's integer taps: low pass (prototype cutoff 0.3),
// band pass about 0.5 (antisymmetric about 0.3 with 25 taps: (N-1) fc = 7.2) or high pass.
DesignedCoefficients design(int type, int widthIndex, std::size_t taps, double centre = 0.5) {
    DesignedCoefficients d;
    designCoefficients(type, widthIndex, 2, 0.0, type == 1 ? 0.1 : 0.3, centre, taps, d);
    return d;
}

// y[n] = sum h[k] x[n-k], plainly.
std::vector<std::int64_t> directSums(const std::vector<std::int32_t>& h,
                                     const std::vector<std::int64_t>& x) {
    std::vector<std::int64_t> y(x.size(), 0);
    for (std::size_t n = 0; n < x.size(); ++n)
        for (std::size_t k = 0; k < h.size() && k <= n; ++k) y[n] += h[k] * x[n - k];
    return y;
}

FixedPointFormat format(int bx, int by, Rounding rounding = Rounding::Convergent,
                        Overflow overflow = Overflow::Saturate, std::optional<int> shift = {}) {
    return {bx, by, rounding, overflow, shift};
}

bool fits(std::int64_t v, int width) {
    return v >= -(std::int64_t{1} << (width - 1)) && v <= (std::int64_t{1} << (width - 1)) - 1;
}

TEST(FixedPointFilter, TheAccumulatorHoldsTheWorstCaseInputAndOneBitLessDoesNot) {
    for (const int type : {0, 1, 2}) {
        for (const int widthIndex : {1, 5, 9, 13}) {  // 20, 16, 12 and 8 bits
            for (const int bx : {2, 8, 16, 32}) {
                const std::vector<std::int32_t> h = design(type, widthIndex, 255).integers;
                SCOPED_TRACE(testing::Message()
                             << "type " << type << ", index " << widthIndex << ", Bx " << bx);
                const FixedPointFilter f = makeFixedPointFilter(h, format(bx, 64));
                // Every sample at the extreme of its coefficient's sign, and at the other.
                const std::int64_t high = (std::int64_t{1} << (bx - 1)) - 1;
                const std::int64_t low = -(std::int64_t{1} << (bx - 1));
                std::vector<std::int64_t> up(h.size()), down(h.size());
                for (std::size_t k = 0; k < h.size(); ++k) {
                    up[h.size() - 1 - k] = h[k] >= 0 ? high : low;
                    down[h.size() - 1 - k] = h[k] >= 0 ? low : high;
                }
                std::vector<std::int64_t> a(h.size()), b(h.size());
                accumulate(f, up, a);
                accumulate(f, down, b);
                const std::int64_t top = a.back(), bottom = b.back();
                EXPECT_EQ(top, accumulatorRange(h, bx).high);
                EXPECT_EQ(bottom, accumulatorRange(h, bx).low);
                EXPECT_TRUE(fits(top, f.accumulatorWidth) && fits(bottom, f.accumulatorWidth));
                EXPECT_FALSE(fits(top, f.accumulatorWidth - 1) &&
                             fits(bottom, f.accumulatorWidth - 1));
                // Never wider than the bound 2^(Bx-1) sum |h| gives.
                double sum = 0.0;
                for (const std::int32_t v : h) sum += std::fabs(static_cast<double>(v));
                EXPECT_LE(f.accumulatorWidth,
                          static_cast<int>(std::floor(std::log2(sum) + bx - 1)) + 2);
                // An output as wide as the accumulator is its exact value.
                EXPECT_EQ(f.outputShift, 0);
                EXPECT_EQ(outputOf(f, top), top);
            }
        }
    }
}

TEST(FixedPointFilter, RoundingAndOverflowRulesOnEveryCase) {
    // Accumulator values over 4 (a shift of 2) and what each rule makes of them.
    const struct {
        std::int64_t acc;
        std::int64_t truncate, halfUp, convergent;
    } rows[] = {
        {6, 1, 2, 2},      // 1.5
        {2, 0, 1, 0},      // 0.5: halves to even go down
        {10, 2, 3, 2},     // 2.5
        {-2, -1, 0, 0},    // -0.5
        {-6, -2, -1, -2},  // -1.5
        {-5, -2, -1, -1},  // -1.25
        {7, 1, 2, 2},      // 1.75
        {8, 2, 2, 2},      // exact
    };
    const std::vector<std::int32_t> taps{1, 2, 1};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.acc);
        for (const auto& [rounding, expected] :
             {std::pair{Rounding::Truncate, r.truncate}, std::pair{Rounding::HalfUp, r.halfUp},
              std::pair{Rounding::Convergent, r.convergent}}) {
            const FixedPointFilter f =
                makeFixedPointFilter(taps, format(8, 16, rounding, Overflow::Saturate, 2));
            EXPECT_EQ(outputOf(f, r.acc), expected);
        }
    }
    // Into 4 bits (-8..7): 9 saturates to 7 or wraps to -7; -9 to -8 or 7.
    const FixedPointFilter saturate =
        makeFixedPointFilter(taps, format(8, 4, Rounding::Truncate, Overflow::Saturate, 0));
    const FixedPointFilter wrap =
        makeFixedPointFilter(taps, format(8, 4, Rounding::Truncate, Overflow::Wrap, 0));
    EXPECT_EQ(outputOf(saturate, 9), 7);
    EXPECT_EQ(outputOf(saturate, -9), -8);
    EXPECT_EQ(outputOf(wrap, 9), -7);
    EXPECT_EQ(outputOf(wrap, -9), 7);
    EXPECT_EQ(outputOf(wrap, 7), 7);
    // The default shift keeps the accumulator's top bits.
    // 4 * 127 and 4 * -128 need 10 bits (the bound 2^7 * 4 would say 11).
    const FixedPointFilter narrow = makeFixedPointFilter(taps, format(8, 6));
    EXPECT_EQ(narrow.accumulatorWidth, 10);
    EXPECT_EQ(narrow.outputShift, 4);
    EXPECT_NE(checkFixedPointFormat(format(1, 16)), "");
    EXPECT_NE(checkFixedPointFormat(format(33, 16)), "");
    EXPECT_NE(checkFixedPointFormat(format(16, 1)), "");
    EXPECT_EQ(checkFixedPointFormat(format(16, 16)), "");
}

TEST(FixedPointFilter, TheFastPathEqualsTheDirectSumsForEveryKindOfTaps) {
    DesignedCoefficients anti = design(1, 5, 25, 0.3);
    std::vector<std::int32_t> uneven = design(0, 5, 25).integers;
    uneven[3] += 1;
    // The largest taps 16-bit lanes take, alternating in sign, against samples at the extremes.
    std::vector<std::int32_t> largest(25);
    for (std::size_t k = 0; k < largest.size(); ++k) largest[k] = k % 2 ? -32767 : 32767;
    const struct {
        const char* name;
        std::vector<std::int32_t> taps;
        TapSymmetry symmetry;
    } cases[] = {{"symmetric 20-bit", design(0, 1, 255).integers, TapSymmetry::Symmetric},
                 {"symmetric 16-bit", design(0, 5, 255).integers, TapSymmetry::Symmetric},
                 {"antisymmetric", anti.integers, TapSymmetry::Antisymmetric},
                 {"none", uneven, TapSymmetry::None},
                 {"largest", largest, TapSymmetry::Symmetric}};
    for (const auto& c : cases) {
        // 8 and 16 bits in 16-bit lanes (16-bit taps); 32 bits with 20-bit taps past a double's
        // 53 bits. 5000 samples cross the chunks and end between two blocks.
        for (const int bx : {8, 16, 32}) {
            SCOPED_TRACE(testing::Message() << c.name << ", Bx " << bx);
            const FixedPointFilter f = makeFixedPointFilter(c.taps, format(bx, 64));
            EXPECT_EQ(f.symmetry, c.symmetry);
            std::vector<std::int64_t> x = fullScaleRandom(bx, 5000, 7);
            for (std::size_t i = 0; i < 600; ++i)
                x[i] = (i / 3) % 2 ? -(std::int64_t{1} << (bx - 1))
                                   : (std::int64_t{1} << (bx - 1)) - 1;
            std::vector<std::int64_t> y(x.size());
            accumulate(f, x, y);
            EXPECT_EQ(y, directSums(c.taps, x));
        }
    }
}

TEST(FixedPointFilter, TheReportGivesTheWidthsTheWorstCaseAndTheNoise) {
    const DesignedCoefficients d = design(0, 5, 255);
    const FixedPointReport wide =
        fixedPointReport(makeFixedPointFilter(d.integers, format(16, 16)), d.c);
    EXPECT_EQ(wide.multipliers, 128);
    EXPECT_FALSE(wide.overflowPossible);
    EXPECT_GT(wide.sqnrDb, 60.0);
    const FixedPointReport wider =
        fixedPointReport(makeFixedPointFilter(d.integers, format(16, 24)), d.c);
    EXPECT_GT(wider.sqnrDb, wide.sqnrDb);
    // Keeping too many low bits overflows the output, and the report says so.
    FixedPointFormat kept = format(16, 16);
    kept.outputShift = wide.outputShift - 4;
    const FixedPointReport tight = fixedPointReport(makeFixedPointFilter(d.integers, kept), d.c);
    EXPECT_TRUE(tight.overflowPossible);
    EXPECT_GT(tight.worstOutputHigh, 32767);
}

}  // namespace
}  // namespace tavrin
