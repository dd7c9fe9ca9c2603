/*
 * Checks the magnitude spectrum, |X[k]| / 16384, and the search for a signal's extremes. Signals
 * with a known spectrum come first: zeros, a constant, an impulse and a cosine that falls exactly
 * on a bin. A general signal is then compared with two references, a complex transform for every
 * bin and the defining sum for a few. The last tests cover levels near the limits of double and
 * extremes at the end of an array.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "platform/Fft.h"
#include "signal/spectrum.h"

using namespace tavrin;

namespace {

constexpr std::size_t kL = 16384;

struct Spectrum {
    std::vector<double> bins;
    double largest = 0.0, smallest = 0.0;
};

Spectrum spectrumOf(const std::vector<double>& x) {
    Spectrum s;
    // As many bins as samples: a record of 1000 gives bins 0 to 999, still spaced for a transform
    // of 16384 points.
    s.bins.resize(x.size());
    magSpectrum(x, s.largest, s.smallest, s.bins);
    return s;
}

// |X[k]| / L by the definition, x zero padded to L.
double directBin(const std::vector<double>& x, std::size_t k) {
    double re = 0.0, im = 0.0;
    for (std::size_t n = 0; n < x.size(); ++n) {
        // The product is reduced modulo the length before the angle is formed. Whole turns do not
        // change the cosine, and a small angle keeps digits that a product of up to about 2.7e8
        // would cost.
        const double angle = -2.0 * std::numbers::pi * static_cast<double>((n * k) % kL) / kL;
        re += x[n] * std::cos(angle);
        im += x[n] * std::sin(angle);
    }
    return std::hypot(re, im) / kL;
}

// Every bin through the complex transform of the padded record.
std::vector<double> complexTransformBins(const std::vector<double>& x) {
    std::vector<double> re(kL, 0.0), im(kL, 0.0);
    std::copy(x.begin(), x.end(), re.begin());
    // Works in place and unscaled, so the division by the length follows below.
    Fft::ofSize(kL).forward(re, im);
    std::vector<double> bins(x.size());
    for (std::size_t k = 0; k < x.size(); ++k) bins[k] = std::hypot(re[k], im[k]) / kL;
    return bins;
}

std::vector<double> scrambled(std::size_t n) {
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i);
        // The quadratic phase sweeps the frequency and spreads energy over many bins, and the
        // offset gives bin 0 something to show.
        x[i] = std::sin(0.37 * t) + 0.5 * std::cos(0.011 * t * t) + 0.25;
    }
    return x;
}

// The record holds a whole number of periods, so for k0 strictly between 0 and half the length
// only bins k0 and 16384 - k0 are occupied, apart from rounding.
std::vector<double> cosineOnBin(double a, std::size_t k0) {
    std::vector<double> x(kL);
    for (std::size_t n = 0; n < kL; ++n) {
        x[n] = a * std::cos(2.0 * std::numbers::pi * static_cast<double>((k0 * n) % kL) / kL);
    }
    return x;
}

}  // namespace

TEST(MagSpectrum, ZerosConstantAndImpulse) {
    const Spectrum zeros = spectrumOf(std::vector<double>(kL, 0.0));
    for (double b : zeros.bins) ASSERT_EQ(b, 0.0);
    EXPECT_EQ(zeros.largest, 0.0);
    EXPECT_EQ(zeros.smallest, 0.0);

    // A negative level, since the bin has to show its magnitude.
    const Spectrum constant = spectrumOf(std::vector<double>(kL, -0.75));
    EXPECT_NEAR(constant.bins[0], 0.75, 1e-15);
    for (std::size_t k = 1; k < kL; ++k) ASSERT_NEAR(constant.bins[k], 0.0, 1e-15) << k;
    EXPECT_NEAR(constant.largest, 0.75, 1e-15);

    std::vector<double> impulse(kL, 0.0);
    impulse[0] = 1.0;
    const Spectrum flat = spectrumOf(impulse);
    // 1 / 16384 is a power of two and therefore exact, so no tolerance is needed.
    for (double b : flat.bins) ASSERT_EQ(b, 1.0 / kL);
    EXPECT_EQ(flat.largest, 1.0 / kL);
    EXPECT_EQ(flat.smallest, 1.0 / kL);
}

TEST(MagSpectrum, CosineOnBin1024ShowsHalfItsAmplitudeTwice) {
    // A real cosine splits evenly between two mirrored bins: 3.0 / 2 = 1.5 at 1024 and at 16384 -
    // 1024 = 15360.
    const Spectrum s = spectrumOf(cosineOnBin(3.0, 1024));
    EXPECT_NEAR(s.bins[1024], 1.5, 1e-12);
    EXPECT_NEAR(s.bins[kL - 1024], 1.5, 1e-12);
    EXPECT_NEAR(s.largest, 1.5, 1e-12);
    EXPECT_LT(s.smallest, 1e-12);
    for (std::size_t k = 0; k < kL; ++k) {
        if (k != 1024 && k != kL - 1024) {
            ASSERT_LT(s.bins[k], 1e-12) << k;
        }
    }
}

TEST(MagSpectrum, MatchesTheTransformBinByBin) {
    // A whole record and a short one, which is zero padded to 16384 points.
    for (std::size_t n : {kL, std::size_t{1000}}) {
        const std::vector<double> x = scrambled(n);
        const Spectrum s = spectrumOf(x);
        const std::vector<double> reference = complexTransformBins(x);
        const double peak = *std::max_element(reference.begin(), reference.end());
        // The tolerance is relative to the peak, because rounding in a transform grows with the
        // largest values and can exceed a tiny bin's own size.
        for (std::size_t k = 0; k < n; ++k) ASSERT_NEAR(s.bins[k], reference[k], 1e-14 * peak) << k;
        // The defining sum costs a pass over the record for each bin, so only five are taken: both
        // ends, two low ones and the middle.
        for (std::size_t k : {std::size_t{0}, std::size_t{1}, std::size_t{7}, n / 2, n - 1}) {
            EXPECT_NEAR(s.bins[k], directBin(x, k), 1e-12 * peak) << "n=" << n << " k=" << k;
        }
        EXPECT_EQ(s.largest, *std::max_element(s.bins.begin(), s.bins.end()));
        EXPECT_EQ(s.smallest, *std::min_element(s.bins.begin(), s.bins.end()));
        EXPECT_NEAR(s.largest, peak, 1e-14 * peak);
    }
}

TEST(MagSpectrum, ExtremeLevelsKeepTheirScale) {
    constexpr double kLargest = std::numeric_limits<double>::max();
    // Squaring 1e300 overflows and squaring 1e-300 gives 0, so a magnitude taken without rescaling
    // would lose these levels. 4e-320 is subnormal: half of it is only about 4000 of the smallest
    // steps, hence the looser 1e-3.
    for (double a : {1e300, 1e-300, 4e-320, kLargest}) {
        const Spectrum s = spectrumOf(cosineOnBin(a, 1024));
        for (double b : s.bins) ASSERT_TRUE(std::isfinite(b)) << a;
        EXPECT_NEAR(s.bins[1024] / (a / 2), 1.0, a < 1e-310 ? 1e-3 : 1e-12) << a;
        EXPECT_NEAR(s.largest / (a / 2), 1.0, a < 1e-310 ? 1e-3 : 1e-12) << a;
    }
    const Spectrum full = spectrumOf(std::vector<double>(kL, kLargest));
    // The plain sum of 16384 such samples overflows before it could be divided, yet the mean must
    // come out exactly.
    EXPECT_EQ(full.bins[0], kLargest);
}

TEST(MeasureSignal, FindsTheExtremesWhereverTheyLie) {
    std::vector<double> x(16383);
    // All values lie between -2 and -1, so a search that started its maximum at 0 would return a
    // number that is not in the array.
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = -1.0 - std::fabs(std::sin(0.1 * i));
    double largest = 0.0, smallest = 0.0;
    measureSignal(x, largest, smallest);
    EXPECT_EQ(largest, *std::max_element(x.begin(), x.end()));
    EXPECT_EQ(smallest, *std::min_element(x.begin(), x.end()));
    EXPECT_LT(largest, 0.0);
    // At the last sample, which does not fill a whole group.
    x.back() = -0.5;
    // Both extremes now sit in the last two of 16383 samples, so skipping the remainder after the
    // whole groups would miss them.
    x[x.size() - 2] = -9.0;
    measureSignal(x, largest, smallest);
    EXPECT_EQ(largest, -0.5);
    EXPECT_EQ(smallest, -9.0);
}
