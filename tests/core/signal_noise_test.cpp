/*
 * Tests the Gaussian noise routines in two ways. With a fixed sequence of draws in place of the
 * random source, each sample is compared with the Box-Muller formula written out plainly. With the
 * default source only statistics, hard bounds and the difference between records can be checked. A
 * record of n samples uses 2n draws, the first n for the radii and the next n for the angles, and
 * the helpers are laid out to match.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <numeric>
#include <vector>

#include "signal/noise.h"

using namespace tavrin;

namespace {

constexpr std::uint32_t kLargestDraw = 0x7FFFFFFFu;

// Hands out a fixed sequence of draws, in order, across calls.
struct FixedDraws {
    std::vector<std::uint32_t> sequence;
    std::size_t next = 0;
    void operator()(std::span<std::uint32_t> out) {
        // Throws when more draws are asked for than the sequence holds, so a routine that takes
        // over 2n draws fails the test.
        for (auto& r : out) r = sequence.at(next++);
    }
};

// A sequence of 2n draws: the edges of the range first, then a scrambled spread.
std::vector<std::uint32_t> drawsWithEdges(std::size_t n) {
    std::vector<std::uint32_t> r(2 * n);
    // A fixed start value makes the sequence the same in every run.
    std::uint64_t state = 12345;
    for (auto& v : r) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Dropping 33 of the 64 bits leaves the upper 31, so no value exceeds the largest draw.
        v = static_cast<std::uint32_t>(state >> 33);
    }
    const std::uint32_t edges[] = {
        0, 1, 2, 22, 1u << 29, 1u << 30, 3u << 29, kLargestDraw - 1, kLargestDraw};
    // The edges go into the second half in reverse, so sample 0 pairs radius draw 0 with the
    // largest angle draw, and sample 8 pairs the largest radius draw with angle draw 0. This needs
    // n to be at least 9.
    for (std::size_t i = 0; i < std::size(edges); ++i) {
        r[i] = edges[i];
        r[n + i] = edges[std::size(edges) - 1 - i];
    }
    return r;
}

// The plain Box-Muller formula: sigma sqrt(2 ln(1 / (1 - u1))) cos(2 pi u2) + mu, with
// ln(1 / (1 - u1)) taken as -log1p(-u1), its exact form (1 / (1 - u1) itself would round).
double boxMuller(std::uint32_t r1, std::uint32_t r2, double sigma, double mu) {
    // Scaling by 2^-31 keeps u1 below 1, so the logarithm stays finite. The largest draw gives 1 -
    // u1 = 2^-31 and a radius of sigma * sqrt(2 * 31 * ln 2), about 6.56 sigma.
    const double u1 = r1 * 0x1p-31;
    const double u2 = r2 * 0x1p-31;
    const double radius = sigma * std::sqrt(-2.0 * std::log1p(-u1));
    return radius * std::cos(2.0 * std::numbers::pi * u2) + mu;
}

double mean(const std::vector<double>& x) {
    return std::accumulate(x.begin(), x.end(), 0.0) / static_cast<double>(x.size());
}

// Sample deviation with the divisor n - 1, so at least two values are needed.
double deviation(const std::vector<double>& x) {
    const double m = mean(x);
    double squares = 0.0;
    for (double v : x) squares += (v - m) * (v - m);
    return std::sqrt(squares / static_cast<double>(x.size() - 1));
}

}  // namespace

TEST(GaussianSig, MatchesTheBoxMullerFormulaSampleBySample) {
    // 1003 samples: whole groups of lanes and a tail; u1 for all samples first, then u2.
    const std::size_t n = 1003;
    const double sigma = 1.5, mu = 0.25;
    const std::vector<std::uint32_t> r = drawsWithEdges(n);
    std::vector<double> out(n);
    gaussianSig(sigma, mu, out, FixedDraws{r});
    for (std::size_t i = 0; i < n; ++i) {
        const double expected = boxMuller(r[i], r[n + i], sigma, mu);
        ASSERT_NEAR(out[i], expected, 2e-15 * sigma * (1.0 + std::fabs(expected)))
            << "sample " << i;
    }
    // A draw of 0 for the radius gives no noise at all; the largest draw the largest radius.
    EXPECT_EQ(out[0], mu);
    // The angle draw of sample 8 is 0, so its cosine is 1 and the whole radius is added: 0.25 +
    // 1.5 * 6.56, about 10.08.
    EXPECT_NEAR(out[8], mu + sigma * std::sqrt(2.0 * 31.0 * std::numbers::ln2), 1e-14);
}

TEST(GaussianSig, ZeroDeviationGivesExactlyTheMean) {
    const std::vector<double> signal = {0.0, -1.25, 3.0, 1e-300, -7e20, 0.1};
    for (double mu : {0.0, 2.0, -3.5, 1e300}) {
        std::vector<double> noise(16384);
        gaussianSig(0.0, mu, noise);
        for (double v : noise) ASSERT_EQ(v, mu);
        std::vector<double> out(signal.size());
        addGaussianNoiseSig(signal, 0.0, mu, out);
        // Exact equality: the only rounding allowed is that of the single addition signal + mu.
        for (std::size_t i = 0; i < signal.size(); ++i) EXPECT_EQ(out[i], signal[i] + mu) << mu;
    }
}

TEST(GaussianSig, RecordHasTheRequestedMeanAndDeviation) {
    // Bounds of about six standard errors of 16384 samples.
    struct Case {
        double sigma, mu;
    };
    for (const Case c : {Case{1.0, 0.0}, Case{0.1, 2.0}, Case{250.0, -40.0}}) {
        std::vector<double> x(16384);
        gaussianSig(c.sigma, c.mu, x);
        // The standard error of the mean is sigma / sqrt(16384) = sigma / 128, about 0.0078 sigma,
        // so 0.05 sigma is a little over six of them. For the deviation it is about 0.0055 sigma.
        EXPECT_NEAR(mean(x), c.mu, 0.05 * c.sigma) << c.sigma;
        EXPECT_NEAR(deviation(x), c.sigma, 0.04 * c.sigma) << c.sigma;
        // The cosine never exceeds 1, so the largest radius bounds every sample; the factor below
        // only allows for rounding.
        const double bound = c.sigma * std::sqrt(2.0 * 31.0 * std::numbers::ln2);
        for (double v : x) {
            ASSERT_TRUE(std::isfinite(v));
            ASSERT_LE(std::fabs(v - c.mu), bound * (1.0 + 1e-15));
        }
    }
}

TEST(GaussianSig, EveryRecordDrawsFreshNoise) {
    std::vector<double> first(16384), second(16384);
    gaussianSig(1.0, 0.0, first);
    gaussianSig(1.0, 0.0, second);
    std::size_t same = 0;
    for (std::size_t i = 0; i < first.size(); ++i) same += first[i] == second[i];
    EXPECT_LT(same, 10u);
}

TEST(GaussianSig, OverflowIsHeldAtTheLargestDouble) {
    constexpr double kLargest = std::numeric_limits<double>::max();
    std::vector<double> x(4096);
    // Any positive noise on top of this mean overflows, which happens for about half the samples,
    // so the bound is certain to be reached in practice.
    gaussianSig(kLargest, kLargest, x);
    bool reachedTheBound = false;
    for (double v : x) {
        ASSERT_TRUE(std::isfinite(v));
        reachedTheBound |= v == kLargest;
    }
    EXPECT_TRUE(reachedTheBound);
    const std::vector<double> signal(4096, kLargest);
    // Signal plus mean already overflows here, whatever the noise is.
    addGaussianNoiseSig(signal, 1e300, kLargest, x);
    for (double v : x) ASSERT_TRUE(std::isfinite(v));
}

TEST(AddGaussianNoiseSig, AddsTheSameNoiseInPlaceAsIntoAnotherArray) {
    const std::size_t n = 37;
    const std::vector<std::uint32_t> r = drawsWithEdges(n);
    std::vector<double> signal(n);
    for (std::size_t i = 0; i < n; ++i) signal[i] = std::sin(0.3 * static_cast<double>(i));
    std::vector<double> out(n), inPlace = signal;
    addGaussianNoiseSig(signal, 0.5, 1.0, out, FixedDraws{r});
    // Input and output are the same array, so each sample must be read before it is overwritten.
    // Each call gets its own copy of the draws and starts at the first one.
    addGaussianNoiseSig(inPlace, 0.5, 1.0, inPlace, FixedDraws{r});
    EXPECT_EQ(out, inPlace);
    for (std::size_t i = 0; i < n; ++i) {
        EXPECT_NEAR(out[i], signal[i] + boxMuller(r[i], r[n + i], 0.5, 1.0), 1e-14) << i;
    }
}

TEST(EntropyDraws, FillsEveryPlaceWithThirtyOneBitValues) {
    for (std::size_t n : {1u, 2u, 15u, 16u, 17u, 100001u}) {
        // The fill value is above the largest draw, so a place left unwritten fails the check. The
        // sizes lie around 16, with one large odd size.
        std::vector<std::uint32_t> r(n, 0xFFFFFFFFu);
        entropyDraws(r);
        for (std::uint32_t v : r) ASSERT_LE(v, kLargestDraw) << n;
    }
    std::vector<std::uint32_t> r(100001);
    entropyDraws(r);
    double sum = 0.0;
    std::size_t odd = 0;
    for (std::uint32_t v : r) {
        sum += v;
        odd += v & 1u;
    }
    // Uniform 31-bit values average about 2^30, so the ratio is near 1. With 100001 draws its
    // standard error is about 0.002, well inside the tolerance.
    EXPECT_NEAR(sum / static_cast<double>(r.size()) / 0x1p30, 1.0, 0.01);
    EXPECT_NEAR(static_cast<double>(odd) / static_cast<double>(r.size()), 0.5, 0.01);
    std::vector<std::uint32_t> again(r.size());
    entropyDraws(again);
    EXPECT_NE(r, again);
}
