/*
 * Checks array routines that turn the real and imaginary parts of bins into decibels and into the
 * arctangent of im / re, against plain calls of std::log10 and std::atan. A seeded generator feeds
 * three of the tests, and a short hand-written table covers the limits of the quotient. The
 * references are compared with the split-array routines; the interleaved routines are then tied to
 * the split ones bit by bit, so they need no reference of their own.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "filter/decibels_and_phase.h"

namespace tavrin {
namespace {

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Bins of every scale, from below the smallest normal power to overflow, in a length that leaves
// a tail after the last group of lanes.
void randomBins(std::vector<double>& re, std::vector<double>& im) {
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> exponent(-170.0, 170.0), mantissa(-1.0, 1.0);
    re.resize(100003);
    im.resize(re.size());
    for (std::size_t k = 0; k < re.size(); ++k) {
        // The squares run past both ends of a double: 1e-170 squared underflows to 0 and 1e170
        // squared overflows to infinity, which yields the infinite decibels tested below.
        const double scale = std::pow(10.0, exponent(random));
        re[k] = mantissa(random) * scale;
        // Where k is a multiple of 3 both parts share one scale, so the sum of squares needs both;
        // elsewhere one part usually swamps the other.
        im[k] = mantissa(random) * (k % 3 == 0 ? scale : std::pow(10.0, exponent(random)));
    }
    const double special[][2] = {{0.0, 0.0},
                                 {-0.0, 1.0},
                                 {0.0, -1.0},
                                 {1.0, 0.0},
                                 {-1.0, -0.0},
                                 {1.0, 1.0},
                                 {1e-160, 0.0},
                                 {1e200, 1e200},
                                 {3.0, 4.0},
                                 {-1.0, 0.5},
                                 {1.0, 0.198912367379658}};
    for (std::size_t s = 0; s < std::size(special); ++s) {
        re[s] = special[s][0];
        im[s] = special[s][1];
    }
}

// Both logarithms, the vector library's (where the processor runs it) and the own series.
TEST(DecibelsAndPhase, PowerDecibelsEqualTheLibraryLogarithm) {
    std::vector<double> re, im;
    randomBins(re, im);
    std::vector<double> db(re.size());
    for (const auto decibels : {powerDecibels, seriesPowerDecibels}) {
        decibels(re, im, db);
        for (std::size_t k = 0; k < re.size(); ++k) {
            const double reference = 20.0 * std::log10(std::sqrt(re[k] * re[k] + im[k] * im[k]));
            // An infinite reference would make the tolerance below infinite and let a finite
            // result pass, so zero and overflowed powers are compared exactly.
            if (std::isinf(reference)) {
                ASSERT_EQ(db[k], reference) << k;
                continue;
            }
            // Absolute below 1 dB and relative above it: for 3 + 4i the reference is about 13.98,
            // which allows about 5e-14.
            ASSERT_NEAR(db[k], reference, 16 * kEpsilon * std::max(1.0, std::fabs(reference)))
                << "re " << re[k] << " im " << im[k];
        }
    }
}

TEST(DecibelsAndPhase, QuotientArctangentEqualsTheLibraryArctangent) {
    std::vector<double> re, im;
    randomBins(re, im);
    std::vector<double> phase(re.size());
    quotientArctangent(im, re, phase);
    for (std::size_t k = 0; k < re.size(); ++k) {
        const double reference = std::atan(im[k] / re[k]);
        if (std::isnan(reference)) {
            ASSERT_TRUE(std::isnan(phase[k])) << k;
            continue;
        }
        // A zero reference leaves no tolerance, and as -0 equals +0 here, the sign needs its own
        // test.
        ASSERT_NEAR(phase[k], reference, 2 * kEpsilon * std::fabs(reference))
            << "re " << re[k] << " im " << im[k];
        ASSERT_EQ(std::signbit(phase[k]), std::signbit(reference)) << k;
    }
}

TEST(DecibelsAndPhase, EdgesOfTheQuotient) {
    // The quadrant is lost in the division: 1 / -1 expects -pi / 4, where atan2 would give 3 pi /
    // 4. The sign of a zero divisor picks pi / 2 or -pi / 2, and 1e300 / 1e-300 overflows to
    // infinity, hence pi / 2.
    const std::vector<double> re = {0.0, -0.0, 1.0, 1.0, 2.0, -1.0, 1.0, 1e-300};
    const std::vector<double> im = {1.0, 1.0, kInf, 1.0, -2.0, 1.0, 0.0, 1e300};
    std::vector<double> phase(re.size());
    quotientArctangent(im, re, phase);
    const double pi = std::numbers::pi;
    const std::vector<double> expected = {pi / 2,  -pi / 2, pi / 2, pi / 4,
                                          -pi / 4, -pi / 4, 0.0,    pi / 2};
    for (std::size_t k = 0; k < re.size(); ++k) EXPECT_DOUBLE_EQ(phase[k], expected[k]) << k;
}

TEST(DecibelsAndPhase, InterleavedPairsGiveTheSameBitsAsSplitArrays) {
    std::vector<double> re, im;
    randomBins(re, im);
    std::vector<double> pairs;
    for (std::size_t k = 0; k < re.size(); ++k) pairs.insert(pairs.end(), {re[k], im[k]});
    std::vector<double> db(re.size()), pairedDb(re.size()), phase(re.size()),
        pairedPhase(re.size());
    powerDecibels(re, im, db);
    pairedPowerDecibels(pairs, pairedDb);
    quotientArctangent(im, re, phase);
    pairedQuotientArctangent(pairs, pairedPhase);
    for (std::size_t k = 0; k < re.size(); ++k) {
        // Compared as bits, so that a NaN equals a NaN and -0 differs from +0.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(pairedDb[k]), std::bit_cast<std::uint64_t>(db[k]))
            << "re " << re[k] << " im " << im[k];
        ASSERT_EQ(std::bit_cast<std::uint64_t>(pairedPhase[k]),
                  std::bit_cast<std::uint64_t>(phase[k]))
            << "re " << re[k] << " im " << im[k];
    }
}

}  // namespace
}  // namespace tavrin
