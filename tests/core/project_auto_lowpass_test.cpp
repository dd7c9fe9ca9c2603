/*
 * Checks autoGenLPF against a slow reference built here from direct cosine sums: an ideal lowpass
 * response times a Chebyshev window, both 255 taps long and centred on index 127. The other tests
 * need no reference and hold the taps to properties: the centre value, symmetry, a sum near one, a
 * unit impulse for equal factors of 1, and no influence from the smaller factor. The expected pass
 * widths come from a table indexed by the larger factor minus one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "project/auto_lowpass.h"

using namespace tavrin;

namespace {

constexpr std::size_t kTaps = 255;

// The window method as stated, with direct cosine sums: the reference for autoGenLPF.
std::vector<double> plainIdealResponse(std::size_t K) {
    std::vector<double> h(kTaps);
    for (std::size_t m = 0; m < kTaps; ++m) {
        double s = 0.0;
        for (std::size_t k = 0; k < kTaps; ++k) {
            // Bins up to K pass together with their mirror images. K = 64 passes 0..64 and
            // 191..254, 129 bins in all; K = 128 makes the two ranges overlap, so all 255 pass.
            const double H = (k <= K || k + K >= kTaps) ? 1.0 : 0.0;
            s += H * std::cos(2.0 * std::numbers::pi * double(m * k) / double(kTaps));
        }
        // Rotates the response so that m = 0, its peak, lands on index 127 and m = 128 wraps round
        // to index 0.
        h[(m + 127) % kTaps] = s / double(kTaps);
    }
    return h;
}

std::vector<double> plainChebyshevWindow(double upsilon) {
    const std::size_t P = kTaps - 1;
    const double x0 = std::cosh(std::acosh(std::pow(10.0, upsilon)) / double(P));
    std::vector<double> c(P);
    for (std::size_t k = 0; k < P; ++k) {
        const double v = std::abs(x0 * std::cos(std::numbers::pi * double(k) / double(P)));
        // acos is defined only up to 1 and acosh only from 1, so each covers its own range. P is
        // even, which makes the polynomial even, so taking the absolute value above loses no sign.
        const double T =
            v <= 1.0 ? std::cos(double(P) * std::acos(v)) : std::cosh(double(P) * std::acosh(v));
        // The alternating sign shifts the window by half its period, 127 samples, which puts the
        // peak at the centre. Rounding to float can move a term by about 6e-8 of its size, far
        // more than the 1e-13 tolerance of the comparison.
        c[k] = static_cast<float>(k % 2 == 0 ? T : -T);
    }
    std::vector<double> w(kTaps);
    for (std::size_t m = 0; m < P; ++m) {
        double s = 0.0;
        for (std::size_t k = 0; k < P; ++k)
            s += c[k] * std::cos(2.0 * std::numbers::pi * double(m * k) / double(P));
        w[m] = s / double(P);
    }
    // The sums repeat with period 254, so taps 0 and 254 are the same sample; it is split in half
    // between the two ends.
    w[0] *= 0.5;
    w[P] = w[0];
    const double largest = *std::max_element(w.begin(), w.end());
    for (double& v : w) v /= largest;
    return w;
}

std::vector<double> generated(std::size_t L, std::size_t M) {
    // The filler 99 makes a tap that autoGenLPF leaves unwritten fail the comparisons.
    std::vector<double> taps(kTaps, 99.0);
    autoGenLPF(L, M, taps);
    return taps;
}

// K for R = max(L, M) = 1 .. 12; the pass bins are 2K + 1, capped at 255.
constexpr std::size_t kExpectedK[] = {128, 64, 43, 32, 26, 21, 18, 16, 14, 13, 12, 11};

}  // namespace

TEST(AutoGenLPF, EqualsTheWindowMethodWrittenPlainly) {
    const std::vector<double> window = plainChebyshevWindow(3.5);
    for (std::size_t R = 1; R <= 12; ++R) {
        const std::vector<double> ideal = plainIdealResponse(kExpectedK[R - 1]);
        // The larger factor on either side: (1, 1), (1, 2), (3, 2), (2, 4), (5, 3), ...
        const std::size_t L = R % 2 == 1 ? R : R / 2;
        const std::size_t M = R % 2 == 1 ? (R + 1) / 2 : R;
        const std::vector<double> taps = generated(L, M);
        for (std::size_t n = 0; n < kTaps; ++n)
            ASSERT_NEAR(taps[n], window[n] * ideal[n], 1e-13) << "R=" << R << " n=" << n;
    }
}

TEST(AutoGenLPF, CentreTapCarriesThePassBinsOfTheLargerFactor) {
    // The window is 1 at the centre, where the ideal response is (pass bins) / 255.
    for (std::size_t R = 1; R <= 12; ++R) {
        const double passBins = double(std::min<std::size_t>(2 * kExpectedK[R - 1] + 1, kTaps));
        for (const auto& [L, M] :
             {std::pair{R, std::size_t{1}}, std::pair{std::size_t{1}, R}, std::pair{R, R}}) {
            EXPECT_NEAR(generated(L, M)[127] * double(kTaps), passBins, 1e-9)
                << "L=" << L << " M=" << M;
        }
    }
}

TEST(AutoGenLPF, SymmetricWithGainNearOneForEveryFactorPair) {
    for (std::size_t L = 1; L <= 12; ++L) {
        for (std::size_t M = 1; M <= 12; ++M) {
            const std::vector<double> taps = generated(L, M);
            for (std::size_t n = 0; n < 127; ++n)
                ASSERT_NEAR(taps[n], taps[254 - n], 1e-15) << "L=" << L << " M=" << M << " n=" << n;
            double gain = 0.0;
            for (double t : taps) gain += t;
            EXPECT_NEAR(gain, 1.0, 1e-3) << "L=" << L << " M=" << M;
        }
    }
}

TEST(AutoGenLPF, NoRateChangeGivesAUnitImpulseAtTheCentre) {
    const std::vector<double> taps = generated(1, 1);
    // With every bin passing, the ideal response is zero away from the centre, so the window's
    // shape drops out.
    for (std::size_t n = 0; n < kTaps; ++n) ASSERT_NEAR(taps[n], n == 127 ? 1.0 : 0.0, 1e-14) << n;
}

TEST(AutoGenLPF, OnlyTheLargerFactorMatters) {
    EXPECT_EQ(generated(2, 1), generated(1, 2));
    EXPECT_EQ(generated(7, 3), generated(2, 7));
}
