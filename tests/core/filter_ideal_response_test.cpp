#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <random>
#include <vector>

#include "filter/ideal_response.h"
#include "filter/windows.h"

namespace tavrin {
namespace {

const double kPi = std::numbers::pi;

// The two transforms as the direct O(N^2) cosine sums they are defined by, each row one cosine of
// angular factor 2 pi k / N over the ramp 0..N - 1. Their argument rounding grows with k n, so they
// agree with the transform to about 1e-13, not 1e-16.
std::vector<double> referenceCentred(const std::vector<double>& H) {
    const std::size_t n = H.size();
    std::vector<double> h(n);
    for (std::size_t k = 0; k < n; ++k) {
        double s = 0.0;
        const double omega = 2.0 * kPi * k / n;
        for (std::size_t j = 0; j < n; ++j) s += H[j] * std::cos(omega * j);
        h[(k + (n - 1) / 2) % n] = s / n;
    }
    return h;
}

std::vector<double> referencePlain(const std::vector<double>& X) {
    const std::size_t n = X.size();
    std::vector<double> y(n);
    for (std::size_t k = 0; k < n; ++k) {
        const double omega = 2.0 * kPi * k / n;
        for (std::size_t j = 0; j < n; ++j) y[k] += X[j] * std::cos(omega * j);
        y[k] /= n;
    }
    return y;
}

// The ideal response by its closed form, as a design makes it.
std::vector<double> idealResponse(double cutoff, std::size_t n, std::size_t* k = nullptr) {
    std::vector<double> H(n), h(n);
    std::size_t K = idealLowPassSamples(cutoff, H);
    if (k) *k = K;
    idealLowPassResponse(cutoff, h);
    return h;
}

void expectSame(const std::vector<double>& a, const std::vector<double>& b, double tolerance) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) ASSERT_NEAR(a[i], b[i], tolerance) << "index " << i;
}

TEST(IdealResponse, TransformsEqualTheDirectSums) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    for (std::size_t n : {1u, 2u, 24u, 25u, 127u, 254u, 255u}) {
        SCOPED_TRACE(n);
        std::vector<double> X(n);
        for (double& x : X) x = value(random);
        std::vector<double> y(n);
        iDFTforSinc(X, y);
        expectSame(y, referenceCentred(X), 1e-13);
        inverseDFT(X, y);
        expectSame(y, referencePlain(X), 1e-13);
    }
}

// The closed form against the direct sum of the ideal masks, the overlapping ones where every bin
// is 1 included, at lengths odd and even, and again at one length after another (its sine table
// follows the length).
TEST(IdealResponse, ClosedFormEqualsTheDirectSum) {
    for (std::size_t n : {1u, 2u, 25u, 254u, 255u, 25u, 127u}) {
        for (double cutoff : {0.0, 0.01, 0.2, 0.3, 0.4, 0.77, 0.99, 1.0, 1.5}) {
            SCOPED_TRACE(testing::Message() << "N " << n << " cutoff " << cutoff);
            std::vector<double> H(n);
            idealLowPassSamples(cutoff, H);
            expectSame(idealResponse(cutoff, n), referenceCentred(H), 1e-13);
        }
    }
}

TEST(IdealResponse, SincOfTwentyFiveTapsAtCutoffPointThree) {
    std::size_t k = 0;
    auto h = idealResponse(0.3, 25, &k);
    EXPECT_EQ(k, 4u);
    EXPECT_NEAR(h[12], 0.36, 1e-15);
    EXPECT_NEAR(std::accumulate(h.begin(), h.end(), 0.0), 1.0, 1e-14);
    for (std::size_t n = 0; n < 12; ++n) EXPECT_EQ(h[n], h[24 - n]);
}

TEST(IdealResponse, SingleBinGivesTheConstantOneOverN) {
    std::size_t k = 9;
    auto h = idealResponse(0.01, 25, &k);
    EXPECT_EQ(k, 0u);
    for (double v : h) EXPECT_NEAR(v, 1.0 / 25.0, 1e-16);
}

TEST(IdealResponse, WindowKeepsTheIdealPeak) {
    auto h = idealResponse(0.3, 25);
    std::vector<double> w(25), q(25);
    winfun(0, 0, w);
    winSync(w, h, q);
    EXPECT_EQ(q, h);
    winfun(2, 0, w);
    winSync(w, h, q);
    EXPECT_DOUBLE_EQ(*std::max_element(q.begin(), q.end()), 0.36);
    EXPECT_NEAR(q[0], h[0] * 0.08, 1e-17);
}

std::vector<double> shaped(int type, double fc, std::size_t n) {
    auto h = idealResponse(0.2, n);
    std::vector<double> w(n), q(n), c(n);
    winfun(2, 0, w);
    winSync(w, h, q);
    filt(type, q, fc, c);
    return c;
}

TEST(BandShaping, EqualsTheModulationFormulas) {
    for (std::size_t n : {25u, 27u, 255u}) {
        auto h = idealResponse(0.2, n);
        std::vector<double> c(n);
        for (double fc : {0.3, 0.5, 0.61}) {
            filt(1, h, fc, c);
            const double r = std::remainder((n - 1) * fc, 1.0);
            for (std::size_t i = 0; i < n; ++i)
                ASSERT_NEAR(c[i], 2.0 * std::cos(kPi * fc * i - kPi / 2.0 * r) * h[i], 1e-15);
        }
        filt(2, h, 0.0, c);
        for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(c[i], -std::cos(kPi * i) * h[i]);
        filt(0, h, 0.0, c);
        EXPECT_EQ(c, h);
    }
}

TEST(BandShaping, BandPassSymmetryFollowsTheNearestWholeNumber) {
    auto even = shaped(1, 0.5, 25);  // (N - 1) fc = 12
    auto prototype = shaped(0, 0.0, 25);
    EXPECT_NEAR(even[12], 2.0 * prototype[12], 1e-15);
    auto odd = shaped(1, 0.3, 25);  // (N - 1) fc = 7.2, nearest 7
    EXPECT_NEAR(odd[12], 0.0, 1e-15);
    for (std::size_t n = 0; n < 12; ++n) {
        EXPECT_NEAR(even[n], even[24 - n], 1e-15);
        EXPECT_NEAR(odd[n], -odd[24 - n], 1e-15);
    }
}

TEST(BandShaping, HighPassCentreSignFollowsTheCentreIndex) {
    EXPECT_LT(shaped(2, 0.0, 25)[12], 0.0);
    EXPECT_GT(shaped(2, 0.0, 27)[13], 0.0);
}

TEST(BandShaping, UnknownTypeLeavesTheOutputUntouched) {
    std::vector<double> q(25, 1.0), c(25, -3.0);
    filt(3, q, 0.5, c);
    for (double v : c) EXPECT_EQ(v, -3.0);
}

}  // namespace
}  // namespace tavrin
