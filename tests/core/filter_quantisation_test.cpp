/*
 * Designs 25-tap Hamming filters, or takes short hand-written tap sets, passes them through
 * bitPrecison and checks the integers, the scaled-back doubles, the range and its percentage
 * error. The range is the largest tap over the size of the most negative one, and the error
 * compares it with the same ratio taken from the integers. A width index w from 1 to 13 puts the
 * largest tap at 2^(20 - w) - 1, so 13 gives 127 and 5 gives 32767. Index 0 keeps the doubles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "filter/ideal_response.h"
#include "filter/quantisation.h"
#include "filter/windows.h"

namespace tavrin {
namespace {

// A high pass starts from the low pass at 1 - cutoff, 0.7 for a cutoff of 0.3, and filt makes the
// final type from the windowed taps.
std::vector<double> design(int type, double cutoff) {
    std::vector<double> H(25), h(25), w(25), q(25), c(25);
    idealLowPassSamples(type == 2 ? 1.0 - cutoff : cutoff, H);
    iDFTforSinc(H, h);
    winfun(2, 0, w);
    winSync(w, h, q);
    filt(type, q, 0.0, c);
    return c;
}

struct Quantised {
    std::vector<std::int32_t> q;
    std::vector<double> p;
    double range = 0.0;
    double error = 0.0;
};

Quantised quantise(int width, const std::vector<double>& c) {
    // The 99s are markers: an entry that bitPrecison leaves unwritten shows up in the comparisons.
    Quantised r{std::vector<std::int32_t>(c.size(), 99), std::vector<double>(c.size(), 99.0)};
    bitPrecison(width, c, r.range, r.error, r.q, r.p);
    return r;
}

TEST(Quantisation, HammingLowPassTables) {
    struct Row {
        int width;
        std::vector<std::int32_t> half;
        double quantisedRange;
        double error;
    };
    const Row rows[] = {
        {13, {1, 0, -2, -2, 2, 8, 5, -9, -22, -8, 41, 100, 127}, 127.0 / 22.0, 0.70307},
        {5,
         {246, -44, -516, -591, 492, 1985, 1384, -2399, -5716, -2128, 10585, 25872, 32767},
         5.73251,
         0.00142},
    };
    const auto c = design(0, 0.3);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.width);
        const auto r = quantise(row.width, c);
        // The taps are symmetric about index 12, so 13 values cover all 25.
        for (std::size_t i = 0; i < 13; ++i) {
            EXPECT_EQ(r.q[i], row.half[i]) << i;
            EXPECT_EQ(r.q[24 - i], row.half[i]) << i;
        }
        EXPECT_NEAR(r.range, 5.73242, 5e-6);
        EXPECT_NEAR(r.error, row.error, 5e-6);
        EXPECT_NEAR(r.error, std::fabs((r.range - row.quantisedRange) / r.range) * 100, 1e-3);
        // Scaled back: the largest coefficient is kept exactly, the others follow the integers.
        const double cmax = *std::max_element(c.begin(), c.end());
        for (std::size_t i = 0; i < 25; ++i)
            EXPECT_DOUBLE_EQ(r.p[i], static_cast<double>(r.q[i]) / r.q[12] * cmax);
        EXPECT_EQ(r.p[12], cmax);
    }
}

TEST(Quantisation, RoundsHalvesAwayFromZeroWithoutClamping) {
    // The scale comes from the largest tap, 1.0, so -2.0 becomes -254, well past -127.
    const std::vector<double> c = {-2.0, 63.5 / 127.0, -63.5 / 127.0, 1.0, 0.2 / 127.0};
    const auto r = quantise(13, c);
    EXPECT_EQ(r.q, (std::vector<std::int32_t>{-254, 64, -64, 127, 0}));
    EXPECT_EQ(r.p[4], 0.0);
    EXPECT_DOUBLE_EQ(r.range, 0.5);
}

TEST(Quantisation, DoubleKeepsTheCoefficients) {
    const auto c = design(0, 0.3);
    const auto r = quantise(0, c);
    EXPECT_EQ(r.p, c);
    EXPECT_EQ(r.q, std::vector<std::int32_t>(25, 0));
    EXPECT_EQ(r.error, 0.0);
    EXPECT_NEAR(r.range, 5.73242, 5e-6);
}

TEST(Quantisation, HighPassCentreTapExceedsTheFullScale) {
    const auto r = quantise(13, design(2, 0.3));
    // The negative centre tap is larger in size than the positive tap that sets the scale, so it
    // runs past -127.
    EXPECT_EQ(r.q[12], -449);
    EXPECT_EQ(*std::max_element(r.q.begin(), r.q.end()), 127);
}

TEST(Quantisation, EveryWidthScalesTheLargestToFullScale) {
    const auto c = design(0, 0.3);
    for (int width = 1; width <= 13; ++width) {
        const auto r = quantise(width, c);
        EXPECT_EQ(r.q[12], (1 << (20 - width)) - 1) << width;
        for (std::size_t i = 0; i < 25; ++i)
            EXPECT_EQ(r.q[i], static_cast<std::int32_t>(std::round(c[i] / c[12] * r.q[12])));
    }
}

TEST(Quantisation, ZeroSmallestCoefficientKeepsTheRangesFinite) {
    // No negative tap and one of 0: the smallest positive tap sets the range.
    const std::vector<double> c = {0.0, 0.25, 1.0, 0.25, 0.0};
    auto r = quantise(13, c);
    EXPECT_DOUBLE_EQ(r.range, 4.0);
    EXPECT_EQ(r.q, (std::vector<std::int32_t>{0, 32, 127, 32, 0}));
    EXPECT_NEAR(r.error, std::fabs((4.0 - 127.0 / 32.0) / 4.0) * 100.0, 1e-12);
    // A small negative tap that quantises to 0.
    r = quantise(13, {-1e-4, 0.5, 1.0, 0.5, -1e-4});
    EXPECT_DOUBLE_EQ(r.range, 1e4);
    // The small tap scales to -0.0127 and rounds to 0, so the quantised range falls back on the
    // smallest positive integer: 127 / 64, about 1.98, against 1e4.
    EXPECT_NEAR(r.error, std::fabs((1e4 - 127.0 / 64.0) / 1e4) * 100.0, 1e-9);
    EXPECT_TRUE(std::isfinite(r.error));
}

TEST(Quantisation, UnknownWidthSetsOnlyTheRange) {
    const auto c = design(0, 0.3);
    // Each output starts from its own marker, which shows that p and the error stay untouched
    // while q is cleared.
    Quantised r{std::vector<std::int32_t>(25, 5), std::vector<double>(25, 7.0), 0.0, -3.0};
    bitPrecison(14, c, r.range, r.error, r.q, r.p);
    EXPECT_NEAR(r.range, 5.73242, 5e-6);
    EXPECT_EQ(r.error, -3.0);
    EXPECT_EQ(r.p, std::vector<double>(25, 7.0));
    EXPECT_EQ(r.q, std::vector<std::int32_t>(25, 0));
}

}  // namespace
}  // namespace tavrin
