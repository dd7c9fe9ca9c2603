#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "filter/BKLFilterDesignerModel.h"
#include "filter/filter_keys.h"
#include "filter/ideal_response.h"
#include "filter/response.h"
#include "filter/windows.h"
#include "platform/Fft.h"

namespace tavrin {
namespace {

const double kPi = std::numbers::pi;

// X[k] = sum_n h[n] e^(-2 pi i k n / 4096), summed directly.
std::complex<double> directBin(const std::vector<double>& h, std::size_t k) {
    std::complex<double> s = 0.0;
    for (std::size_t n = 0; n < h.size(); ++n)
        s += h[n] * std::polar(1.0, -2.0 * kPi * static_cast<double>((k * n) % 4096) / 4096.0);
    return s;
}

std::vector<double> hammingLowPass(double cutoff, std::size_t n) {
    std::vector<double> H(n), h(n), w(n), q(n);
    idealLowPassSamples(cutoff, H);
    iDFTforSinc(H, h);
    winfun(2, 0, w);
    winSync(w, h, q);
    return q;
}

TEST(FrequencyResponse, EqualsTheDirectTransformBinByBin) {
    std::mt19937 random(3);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::vector<double> noise(255);
    for (double& x : noise) x = value(random);
    for (const auto& h : {hammingLowPass(0.3, 25), hammingLowPass(0.42, 255), noise}) {
        std::vector<double> magnitude(kResponsePoints), phase(kResponsePoints);
        fftFilter(h, magnitude, phase);
        for (std::size_t k = 0; k < kResponsePoints; ++k) {
            const auto x = directBin(h, k);
            ASSERT_GT(std::abs(x), 1e-10);
            ASSERT_NEAR(magnitude[k], 20.0 * std::log10(std::abs(x)), 1e-9 / std::abs(x))
                << "bin " << k;
            // Where re is ~0 the quotient's sign is rounding: the phase is compared modulo pi.
            const double d = phase[k] - std::atan(x.imag() / x.real());
            ASSERT_NEAR(d - kPi * std::round(d / kPi), 0.0, 1e-9 / std::abs(x)) << "bin " << k;
        }
    }
}

TEST(FrequencyResponse, ComputesOnlyTheBinsAskedFor) {
    const auto h = hammingLowPass(0.3, 25);
    std::vector<double> all(kResponsePoints), allPhase(kResponsePoints), half(kResponseBins);
    fftFilter(h, all, allPhase);
    fftFilter(h, half, {});
    for (std::size_t k = 0; k < kResponseBins; ++k) ASSERT_EQ(half[k], all[k]);
}

TEST(FrequencyResponse, ZeroBinsTakeTheValuesOfTheirNeighbour) {
    std::vector<double> magnitude(kResponseBins), phase(kResponseBins);
    // 1 + z^-2 vanishes at a quarter of the sampling frequency, bin 1024.
    fftFilter(std::vector<double>{1.0, 0.0, 1.0}, magnitude, phase);
    EXPECT_EQ(magnitude[1024], magnitude[1023]);
    EXPECT_EQ(phase[1024], phase[1023]);
    // 1 - z^-1 vanishes at 0: bin 0 takes bin 1.
    fftFilter(std::vector<double>{1.0, -1.0}, magnitude, phase);
    EXPECT_EQ(magnitude[0], magnitude[1]);
    EXPECT_EQ(phase[0], phase[1]);
    // Zeros at bins 0 and 1 both, the transform giving exactly 0 at both: bin 1 would send a zero
    // modulus to the logarithm, so the pair takes bin 2 and no -inf or NaN appears.
    const double c = 2.0 * std::cos(2.0 * kPi / 4096.0);
    std::vector<double> h = {1.0, -1.0 - c, 1.0 + c, -1.0}, re(2049), im(2049);
    fftFilter(h, magnitude, phase);
    h.resize(kResponsePoints);
    Fft::ofSize(kResponsePoints).forwardReal(h, re, im);
    ASSERT_EQ(std::hypot(re[0], im[0]) + std::hypot(re[1], im[1]), 0.0);
    EXPECT_EQ(magnitude[0], magnitude[2]);
    EXPECT_EQ(magnitude[1], magnitude[2]);
    EXPECT_EQ(phase[0], phase[2]);
    for (std::size_t k = 0; k < kResponseBins; ++k) {
        ASSERT_TRUE(std::isfinite(magnitude[k])) << k;
        ASSERT_TRUE(std::isfinite(phase[k])) << k;
    }
}

// Amplitude A(w) of a symmetric filter about its centre M: H(w) = A(w) e^(-i w M).
double amplitude(const std::vector<double>& h, double omega) {
    const double m = (h.size() - 1) / 2.0;
    double a = 0.0;
    for (std::size_t n = 0; n < h.size(); ++n) a += h[n] * std::cos(omega * (n - m));
    return a;
}

TEST(PhaseUnwrapping, LinearPhaseWithAJumpOfPiAtEveryStopbandZero) {
    for (std::size_t n : {25u, 51u}) {
        SCOPED_TRACE(n);
        const auto h = hammingLowPass(0.3, n);
        std::vector<double> magnitude(kResponseBins), wrapped(kResponseBins),
            unwrapped(kResponseBins);
        fftFilter(h, magnitude, wrapped);
        const auto extremes = unwrapPhase(wrapped, magnitude, unwrapped);
        EXPECT_EQ(extremes.largest, *std::max_element(unwrapped.begin(), unwrapped.end()));
        EXPECT_EQ(extremes.smallest, *std::min_element(unwrapped.begin(), unwrapped.end()));
        const double m = (n - 1) / 2.0;
        int zeros = 0;
        for (std::size_t k = 0; k < kResponseBins; ++k) {
            const double omega = kPi * k / 2048.0;
            const bool signChange =
                k > 0 && (amplitude(h, omega) < 0) != (amplitude(h, kPi * (k - 1) / 2048.0) < 0);
            zeros += signChange;
            // Linear phase -M w, plus pi for every zero passed; the jump may land one bin late,
            // on the bin after the magnitude's minimum.
            const double linear = -m * omega + zeros * kPi;
            if (signChange && std::fabs(unwrapped[k] - linear) > 1e-6) {
                ASSERT_NEAR(unwrapped[k], linear - kPi, 1e-6) << "bin " << k;
            } else {
                ASSERT_NEAR(unwrapped[k], linear, 1e-6) << "bin " << k;
            }
        }
        EXPECT_GE(zeros, 3);
    }
}

// The unwrapping rule as written: rises, notches, and the offset moved by pi bin by bin.
std::vector<double> unwrapDirectly(const std::vector<double>& p, const std::vector<double>& m) {
    const std::size_t n = p.size();
    std::vector<double> d(n, 0.0), u(n);
    for (std::size_t i = 1; i < n; ++i) d[i] = std::max(m[i] - m[i - 1], 0.0);
    double offset = 0.0;
    u[0] = p[0];
    for (std::size_t j = 0; j + 1 < n; ++j) {
        const bool notch = j >= 2 && j + 4 <= n && d[j] == 0.0 && d[j + 1] > 0.0 &&
                           d[j + 2] >= 0.5 && d[j + 2] > d[j + 3];
        if (p[j + 1] > p[j] && !notch) offset -= kPi;
        if (p[j + 1] <= p[j] && notch) offset += kPi;
        u[j + 1] = p[j + 1] + offset;
    }
    return u;
}

TEST(PhaseUnwrapping, EqualsTheRuleAsWrittenWithinRounding) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::vector<double> noise(101);
    for (double& x : noise) x = value(random);
    for (const auto& h : {hammingLowPass(0.3, 25), hammingLowPass(0.11, 255), noise}) {
        std::vector<double> m(kResponseBins), p(kResponseBins), u(kResponseBins);
        fftFilter(h, m, p);
        unwrapPhase(p, m, u);
        const auto expected = unwrapDirectly(p, m);
        for (std::size_t k = 0; k < kResponseBins; ++k)
            ASSERT_NEAR(u[k], expected[k], 1e-9) << "bin " << k << " of " << h.size() << " taps";
    }
}

// Whole 16-bit Kaiser designs: the chart's magnitudes are the direct response of the quantised
// coefficients, the phase is the rule as written on the direct response of the double ones, and
// the header holds the extremes of the two curves.
TEST(FrequencyResponse, DesignPlotArrayEqualsTheDirectResponses) {
    for (double taps : {25.0, 255.0}) {
        SCOPED_TRACE(taps);
        BKLFilterDesignerModel model;
        model.designFilterWithParameters({{keys::kFpUnits, Object::integer(0)},
                                          {keys::kFpFilterType, Object::integer(0)},
                                          {keys::kFpSamplingFreq, Object::real(0.0)},
                                          {keys::kFpCutoffFreq, Object::real(0.3)},
                                          {keys::kFpCenterFreq, Object::real(0.0)},
                                          {keys::kFpFilterLength, Object::real(taps)},
                                          {keys::kFpFilterWidth, Object::integer(5)},
                                          {keys::kFpWindowType, Object::integer(9)},
                                          {keys::kFpBetaUpsilon, Object::real(5.0)}});
        const std::vector<double>& plot = model.dBmagAndPhaseArray();
        ASSERT_EQ(plot.size(), 8 + 2 * kResponseBins);
        std::vector<double> magnitude(kResponseBins), doubleMagnitude(kResponseBins),
            wrapped(kResponseBins);
        double minimum = 1.0;
        for (std::size_t k = 0; k < kResponseBins; ++k) {
            const auto x = directBin(model.filterPrecisionCoefficients(), k);
            const auto y = directBin(model.filterCoefficients(), k);
            minimum = std::min({minimum, std::abs(x), std::abs(y)});
            magnitude[k] = 20.0 * std::log10(std::abs(x));
            doubleMagnitude[k] = 20.0 * std::log10(std::abs(y));
            wrapped[k] = std::atan(y.imag() / y.real());
            // 1e-9 dB, and where the modulus is small the transforms' rounding of 1e-15 (a
            // relative error of 1e-15 / |x|, in dB 8.7e-15 / |x|).
            ASSERT_NEAR(plot[8 + k], magnitude[k], 1e-9 + 1e-14 / std::abs(x)) << "bin " << k;
        }
        // No bin so near a zero that the rounding could turn a step of the unwrapping.
        ASSERT_GT(minimum, 1e-8);
        const auto unwrapped = unwrapDirectly(wrapped, doubleMagnitude);
        for (std::size_t k = 0; k < kResponseBins; ++k)
            ASSERT_NEAR(plot[8 + kResponseBins + k], unwrapped[k], 1e-9 + 1e-15 / minimum)
                << "bin " << k;
        const auto chart = plot.begin() + 8, phase = chart + kResponseBins;
        EXPECT_EQ(plot[1], *std::max_element(chart, phase));
        EXPECT_EQ(plot[2], *std::min_element(chart, phase));
        EXPECT_EQ(plot[4], *std::max_element(phase, plot.end()));
        EXPECT_EQ(plot[5], *std::min_element(phase, plot.end()));
    }
}

TEST(PhaseUnwrapping, NotchRule) {
    // Rises 0, 0.1, 0.9, 0.2 into bins 2..5: bin 2 is a zero of the response.
    const std::vector<double> m = {0, -1, -2, -1.9, -1.0, -0.8, -0.7, -0.6};
    const double pi = kPi;
    struct Case {
        std::vector<double> wrapped, expected;
    };
    const Case cases[] = {
        // Falling into the zero: the hidden jump of pi is added; the later rise is a wrap.
        {{0.5, 0.4, 0.3, 0.2, 1.4, 1.3, 1.2, 1.1}, {0.5, 0.4, 0.3, 0.2 + pi, 1.4, 1.3, 1.2, 1.1}},
        // Rising at the zero: left in place.
        {{0.5, 0.4, 0.3, 1.5, 1.4, 1.3, 1.2, 1.1}, {0.5, 0.4, 0.3, 1.5, 1.4, 1.3, 1.2, 1.1}},
        // Rising elsewhere: a wrap, undone; falling into the zero then adds pi back.
        {{0.5, 1.4, 1.3, 1.2, 1.1, 1.0, 0.9, 0.8},
         {0.5, 1.4 - pi, 1.3 - pi, 1.2, 1.1, 1.0, 0.9, 0.8}},
    };
    for (const auto& c : cases) {
        std::vector<double> u(m.size());
        const auto extremes = unwrapPhase(c.wrapped, m, u);
        for (std::size_t k = 0; k < m.size(); ++k) EXPECT_NEAR(u[k], c.expected[k], 1e-15) << k;
        EXPECT_EQ(extremes.largest, *std::max_element(u.begin(), u.end()));
        EXPECT_EQ(extremes.smallest, *std::min_element(u.begin(), u.end()));
    }
}

std::vector<double> curve(double passDb, double stopDb, std::size_t firstStop) {
    std::vector<double> m(kResponseBins, passDb);
    for (std::size_t k = firstStop; k < m.size(); ++k) m[k] = stopDb;
    return m;
}

TEST(ThreeDbMeasurement, NoCrossingIsNotValid) {
    for (const auto& m : {curve(0.5, -2.0, 700), curve(-4.0, -60.0, 700)}) {
        const auto r = calcFilt3dB(0, m, 0.0);
        EXPECT_FALSE(r.valid);
        EXPECT_EQ(r.lower, -1.0);
        EXPECT_EQ(r.upper, -1.0);
        EXPECT_EQ(r.bandwidth, -1.0);
        EXPECT_EQ(r.ripple, -1.0);
        EXPECT_EQ(r.largest, m.front());
        EXPECT_EQ(r.smallest, m.back());
    }
}

TEST(ThreeDbMeasurement, InterpolatesTheCrossingOverTwoThousandFortySeven) {
    auto m = curve(0.25, -40.0, 701);
    m[700] = -1.0;
    m[5] = -0.5;  // a passband dip counts in the ripple by its size
    const auto r = calcFilt3dB(0, m, 0.0);
    ASSERT_TRUE(r.valid);
    const double f3 = (700.0 + 2.0 / 39.0) / 2047.0;
    EXPECT_DOUBLE_EQ(r.lower, f3);
    EXPECT_EQ(r.upper, -1.0);
    EXPECT_DOUBLE_EQ(r.bandwidth, f3);
    EXPECT_DOUBLE_EQ(r.ripple, 0.5);
}

TEST(ThreeDbMeasurement, CrossingPastTheLastBinUsesZeroDecibels) {
    auto m = curve(-60.0, -1.0, 1000);
    m[1500] = 0.5;
    auto r = calcFilt3dB(0, m, 0.0);
    ASSERT_TRUE(r.valid);
    EXPECT_DOUBLE_EQ(r.lower, (2047.0 + 2.0 / -1.0) / 2047.0);
    EXPECT_DOUBLE_EQ(r.ripple, 60.0);
    // Exactly 0 dB at the last bin gives no slope to interpolate: the crossing stays on the bin.
    m.back() = 0.0;
    r = calcFilt3dB(0, m, 0.0);
    EXPECT_DOUBLE_EQ(r.lower, 1.0);
}

TEST(ThreeDbMeasurement, HighPassMeasuresFromHalfTheSamplingFrequencyDown) {
    auto m = curve(-50.0, 0.1, 1500);  // passes the bins from 1500 up
    m[1500] = -1.0;
    const auto r = calcFilt3dB(2, m, 0.0);
    ASSERT_TRUE(r.valid);
    // Reversed, bin 1500 is bin 547, the last above -3 dB.
    const double f3 = (547.0 + 2.0 / 49.0) / 2047.0;
    EXPECT_DOUBLE_EQ(r.bandwidth, f3);
    EXPECT_DOUBLE_EQ(r.lower, 1.0 - f3);
    EXPECT_EQ(r.upper, -1.0);
    EXPECT_DOUBLE_EQ(r.ripple, 0.1);
}

TEST(ThreeDbMeasurement, BandPassMirrorsTheUpperEdgeAboutTheCentre) {
    auto m = curve(-50.0, -50.0, 0);
    for (std::size_t k = 800; k <= 1200; ++k) m[k] = -1.0;  // never reaches 0 dB
    const double centre = 1000.0 / 2048.0;
    const auto r = calcFilt3dB(1, m, centre);
    ASSERT_TRUE(r.valid);
    const double f3 = (1200.0 + 2.0 / 49.0) / 2047.0;
    EXPECT_DOUBLE_EQ(r.upper, f3);
    EXPECT_DOUBLE_EQ(r.lower, centre - (f3 - centre));
    EXPECT_DOUBLE_EQ(r.bandwidth, r.upper - r.lower);
    EXPECT_EQ(r.ripple, 0.0);
}

TEST(Symmetry, CodesForDoubleAndFixedPointCoefficients) {
    struct Case {
        int width;
        std::vector<double> c;
        std::vector<std::int32_t> q;
        int code;
    };
    const Case cases[] = {
        {0, {0.1, 0.5, 9.0, 0.5, 0.1}, {0, 0, 0, 0, 0}, 2},
        {0, {0.1, -0.5, 0.0, 0.5, -0.1 + 1e-16}, {0, 0, 0, 0, 0}, 1},
        {0, {0.1, 0.5, 9.0, 0.5, 0.1 + 2e-10}, {0, 0, 0, 0, 0}, 0},
        {0, {0.0, 0.0, 1.0, 0.0, 0.0}, {0, 0, 0, 0, 0}, 2},
        {5, {9.0, 9.0, 9.0, 1.0, 2.0}, {3, -7, 100, -7, 3}, 2},
        {5, {0, 0, 0, 0, 0}, {3, -7, 100, 7, -3}, 1},
        {13, {0, 0, 0, 0, 0}, {3, -7, 100, 7, 3}, 0},
        {1, {0, 0, 0}, {INT32_MIN, 5, INT32_MIN}, 2},
        {1, {0, 0, 0}, {INT32_MIN, 5, INT32_MIN + 1}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(verifySymmetry(c.width, c.c, c.q), c.code);
}

}  // namespace
}  // namespace tavrin
