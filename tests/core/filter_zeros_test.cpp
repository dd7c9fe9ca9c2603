#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "filter/design_run.h"
#include "filter/filter_keys.h"
#include "filter/zeros.h"

using namespace tavrin;

namespace {

using Complex = std::complex<double>;

// The coefficients of leading * prod (z - zeros[k]), highest power first: the product taken at
// the D + 1 roots of unity (D = zeros.size()) and turned into coefficients by the inverse DFT.
// Expanding the product term by term instead would cancel partial coefficients of the order of
// binomial(D, D / 2) = 1e75 for D = 254, and measure only that cancellation.
std::vector<Complex> polynomialFromZeros(const std::vector<Complex>& zeros, double leading) {
    const std::size_t m = zeros.size() + 1;
    std::vector<Complex> values(m);
    for (std::size_t j = 0; j < m; ++j) {
        const Complex w = std::polar(1.0, 2.0 * std::numbers::pi * j / m);
        values[j] = leading;
        for (const Complex& z : zeros) values[j] *= w - z;
    }
    std::vector<Complex> p(m);
    for (std::size_t power = 0; power < m; ++power) {
        Complex sum = 0.0;
        for (std::size_t j = 0; j < m; ++j)
            sum += values[j] * std::polar(1.0, -2.0 * std::numbers::pi * ((j * power) % m) / m);
        p[m - 1 - power] = sum / static_cast<double>(m);
    }
    return p;
}

struct Design {
    const char* name;
    int type;
    int window;
    double parameter;  // Kaiser beta
    int width;         // width index: 0 Double, 21 - bits
    double cutoff;     // the low-pass prototype's cutoff (1.0 = fs/2); for band pass its half width
    double centre;     // band pass only
    std::size_t taps;
    bool stopbandOnCircle = true;  // false where quantisation lifts the stopband off zero
};

std::ostream& operator<<(std::ostream& os, const Design& d) {
    return os << d.name;
}

std::vector<double> coefficients(const Design& d) {
    DesignedCoefficients out;
    designCoefficients(d.type, d.width, d.window, d.parameter, d.cutoff, d.centre, d.taps, out);
    return out.precision;
}

// Whether the normalised frequency f (1.0 = fs/2) lies in the design's stopband, a margin of
// 8 / N beyond the prototype's cutoff (wider than the transition of either window).
bool inStopband(const Design& d, double f) {
    const double margin = 8.0 / static_cast<double>(d.taps);
    switch (d.type) {
        case kLowPass:
            return f > d.cutoff + margin;
        case kHighPass:
            return f < 1.0 - d.cutoff - margin;
        default:
            return std::abs(f - d.centre) > d.cutoff + margin;
    }
}

double stopbandShare(const Design& d) {
    const int bins = 10000;
    int in = 0;
    for (int k = 0; k < bins; ++k) in += inStopband(d, (k + 0.5) / bins);
    return static_cast<double>(in) / bins;
}

const Design kDesigns[] = {
    {"LowPassHamming25Double", kLowPass, kHammingWindow, 0.0, kWidthDouble, 0.3, 0.0, 25},
    {"HighPassKaiser25Bits16", kHighPass, kKaiserWindow, 5.0, widthIndexOfBits(16), 0.6, 0.0, 25},
    {"BandPassHamming101Bits16", kBandPass, kHammingWindow, 0.0, widthIndexOfBits(16), 0.1, 0.5,
     101},
    {"LowPassKaiser101Double", kLowPass, kKaiserWindow, 6.0, kWidthDouble, 0.25, 0.0, 101},
    {"LowPassKaiser255Double", kLowPass, kKaiserWindow, 8.0, kWidthDouble, 0.2, 0.0, 255},
    {"HighPassHamming255Bits16", kHighPass, kHammingWindow, 0.0, widthIndexOfBits(16), 0.3, 0.0,
     255},
    // (N - 1) * centre odd: the band shaping makes these taps antisymmetric.
    {"BandPassKaiser255Bits16", kBandPass, kKaiserWindow, 4.0, widthIndexOfBits(16), 0.15, 0.5,
     255},
    // Eight bits round the outer taps of a long Hamming low pass to zero, and their rounding,
    // about -48 dB, fills the stopband's nulls: there its zeros leave the circle.
    {"LowPassHamming255Bits8", kLowPass, kHammingWindow, 0.0, widthIndexOfBits(8), 0.2, 0.0, 255,
     false},
};

class DesignZeros : public ::testing::TestWithParam<Design> {};

// The zeros times the leading coefficient rebuild the taps, trailing zero taps and all.
TEST_P(DesignZeros, RebuildTheCoefficients) {
    const Design& d = GetParam();
    const std::vector<double> h = coefficients(d);
    std::size_t first = 0;
    while (h[first] == 0.0) ++first;
    const std::vector<Complex> zeros = coefficientZeros(h);
    ASSERT_EQ(zeros.size(), d.taps - 1 - first);

    const std::vector<Complex> rebuilt = polynomialFromZeros(zeros, h[first]);
    double peak = 0.0, error = 0.0;
    for (std::size_t k = first; k < h.size(); ++k) {
        peak = std::max(peak, std::abs(h[k]));
        error = std::max(error, std::abs(rebuilt[k - first] - h[k]));
    }
    // Each root leaves p(z) within the rounding of its terms: the backward error of the root.
    double residual = 0.0;
    for (const Complex& z : zeros) {
        Complex value = 0.0;
        double scale = 0.0;
        for (std::size_t k = first; k < h.size(); ++k) {
            value = value * z + h[k];
            scale = scale * std::abs(z) + std::abs(h[k]);
        }
        residual = std::max(residual, std::abs(value) / scale);
    }
    // Measured up to 8e-14 (255 taps) and 9e-15 (101 and 25 taps); residuals up to 1.4e-15, and
    // 2e-13 without the Newton steps.
    EXPECT_LT(error / peak, d.taps == 255 ? 1e-12 : 1e-13);
    EXPECT_LT(residual, 1e-14);
}

// Linear phase: the zeros come in reciprocal pairs z, 1 / conj(z), and those in the stopband sit
// on the unit circle, about one per 2 / N of normalised frequency.
TEST_P(DesignZeros, PairAcrossTheUnitCircleAndLieOnItInTheStopband) {
    const Design& d = GetParam();
    const std::vector<Complex> zeros = coefficientZeros(coefficients(d));
    int inStop = 0, offCircle = 0;
    double worstCircle = 0.0, worstPair = 0.0;
    for (const Complex& z : zeros) {
        if (z == 0.0) continue;  // a zero outer tap: its partner is at infinity
        if (inStopband(d, std::abs(std::arg(z)) / std::numbers::pi)) {
            ++inStop;
            worstCircle = std::max(worstCircle, std::abs(std::abs(z) - 1.0));
        }
        const Complex mirror = 1.0 / std::conj(z);
        double nearest = std::numeric_limits<double>::infinity();
        for (const Complex& w : zeros) nearest = std::min(nearest, std::abs(w - mirror));
        const double pair = nearest / std::max(1.0, std::abs(mirror));
        worstPair = std::max(worstPair, pair);
        if (std::abs(std::abs(z) - 1.0) > 1e-3) ++offCircle;
    }
    // Measured: | |z| - 1 | up to 2.2e-14 and pairs within 4.5e-14 (255 taps).
    if (d.stopbandOnCircle) {
        EXPECT_GE(inStop, 0.9 * stopbandShare(d) * static_cast<double>(d.taps - 1));
        EXPECT_LT(worstCircle, 1e-12);
    }
    EXPECT_GT(offCircle, 0);  // the passband's zeros, which the pairing is about
    EXPECT_LT(worstPair, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Designs, DesignZeros, ::testing::ValuesIn(kDesigns),
                         [](const auto& info) { return std::string(info.param.name); });

// Each expected zero matched to its own nearest computed zero, within tolerance.
void expectSameZeros(const std::vector<Complex>& zeros, const std::vector<Complex>& expected,
                     double tolerance, const std::string& context) {
    ASSERT_EQ(zeros.size(), expected.size()) << context;
    std::vector<bool> used(zeros.size(), false);
    for (const Complex& e : expected) {
        std::size_t best = 0;
        double distance = std::numeric_limits<double>::infinity();
        for (std::size_t k = 0; k < zeros.size(); ++k)
            if (!used[k] && std::abs(zeros[k] - e) < distance) {
                distance = std::abs(zeros[k] - e);
                best = k;
            }
        used[best] = true;
        EXPECT_LT(distance, tolerance) << context << ": zero " << e;
    }
}

// Zero outer taps: a leading one lowers the degree, a trailing one is a root at z = 0; nothing
// left of degree 1 or more has no roots at all.
TEST(CoefficientZeros, OuterZeroTapsAndDegenerateTaps) {
    struct Case {
        const char* name;
        std::vector<double> h;
        std::vector<Complex> zeros;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"no taps", {}, {}},
        {"all zero", {0.0, 0.0, 0.0}, {}},
        {"one tap", {3.0}, {}},
        {"the last tap alone", {0.0, 0.0, 2.0}, {}},
        {"a middle tap alone", {0.0, 0.0, -2.0, 0.0, 0.0}, {0.0, 0.0}},
        {"degree one", {2.0, 1.0}, {-0.5}},
        {"z (z - 1) (z - 2) inside zero taps", {0.0, 0.0, 1.0, -3.0, 2.0, 0.0}, {0.0, 1.0, 2.0}},
        {"z^2 + 1 times -1/2", {-0.5, 0.0, -0.5}, {{0.0, -1.0}, {0.0, 1.0}}},
        {"not finite", {1.0, nan, 1.0}, {}},
    };
    for (const Case& c : cases) expectSameZeros(coefficientZeros(c.h), c.zeros, 1e-14, c.name);
}

// Padding a design with zero taps moves none of its zeros and adds one at z = 0 per trailing tap.
TEST(CoefficientZeros, PaddingADesignKeepsItsZeros) {
    const Design lowPass{"", kLowPass, kKaiserWindow, 6.0, kWidthDouble, 0.25, 0.0, 101};
    const std::vector<double> h = coefficients(lowPass);
    std::vector<double> padded(3, 0.0);
    padded.insert(padded.end(), h.begin(), h.end());
    padded.insert(padded.end(), 2, 0.0);

    std::vector<Complex> expected = coefficientZeros(h);
    expected.insert(expected.end(), 2, 0.0);
    expectSameZeros(coefficientZeros(padded), expected, 1e-12, "padded");
}

}  // namespace
