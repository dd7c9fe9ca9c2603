#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "filter/BKLFilterDesignerModel.h"
#include "filter/filter_keys.h"
#include "filter/stopband_measurement.h"

using namespace tavrin;

namespace {

// A low-pass curve of 2048 bins: 0 dB up to bin 400, a straight fall to -90 dB at bin 500 (the
// first null), then sidelobes of -70 dB with one of -55 dB at bin 900.
std::vector<double> lowPassCurve() {
    std::vector<double> m(2048, -70.0);
    for (int k = 0; k <= 400; ++k) m[k] = 0.0;
    for (int k = 401; k <= 500; ++k) m[k] = -0.9 * (k - 400);
    for (int k = 501; k < 2048; ++k) m[k] = k % 20 == 0 ? -70.0 : -80.0;
    m[900] = -55.0;
    return m;
}

}  // namespace

TEST(StopbandMeasurement, TheRuleOnACurveOfKnownShape) {
    const std::vector<double> m = lowPassCurve();
    const StopbandMeasure low = measureStopband(kLowPass, m, 0.0);
    ASSERT_TRUE(low.valid);
    EXPECT_DOUBLE_EQ(low.attenuation, 55.0);
    // From the last bin within delta of unit gain (bin 400: the fall starts at once) to the -55 dB
    // crossing at bin 400 + 55 / 0.9.
    EXPECT_NEAR(low.transition, (55.0 / 0.9) / 2048.0, 1e-4);
    EXPECT_EQ(low.transitionHigh, -1.0);

    // High pass: the same curve from fs/2 downwards.
    std::vector<double> reversed(m.rbegin(), m.rend());
    const StopbandMeasure high = measureStopband(kHighPass, reversed, 0.0);
    EXPECT_TRUE(high.valid);
    EXPECT_DOUBLE_EQ(high.attenuation, low.attenuation);
    EXPECT_DOUBLE_EQ(high.transition, low.transition);

    // Band pass about bin 1024: each side its own transition, the worst level of both.
    std::vector<double> band(2048);
    for (int k = 0; k < 2048; ++k) band[k] = m[std::min(std::abs(k - 1024) * 2, 2047)];
    band[10] = -40.0;
    const StopbandMeasure both = measureStopband(kBandPass, band, 0.5);
    ASSERT_TRUE(both.valid);
    EXPECT_DOUBLE_EQ(both.attenuation, 40.0);
    EXPECT_GT(both.transition, 0.0);
    EXPECT_LT(both.transition, both.transitionHigh);  // the lower side crosses -40 dB sooner
}

// The passband edge is the last bin at 1 - delta of unit gain or above: a bin exactly there counts,
// and a passband that stays below it everywhere leaves the measure invalid.
TEST(StopbandMeasurement, PassbandEdgeAtOrAboveOneMinusDelta) {
    std::vector<double> m = lowPassCurve();
    const double floorDb = 20.0 * std::log10(1.0 - std::pow(10.0, -55.0 / 20.0));
    for (int k = 0; k <= 400; ++k) m[k] = 2.0 * floorDb;
    m[300] = floorDb;
    const StopbandMeasure edge = measureStopband(kLowPass, m, 0.0);
    ASSERT_TRUE(edge.valid);
    // From bin 300, where the gain is 1 - delta exactly, to the -55 dB crossing.
    EXPECT_NEAR(edge.transition, (100.0 + 55.0 / 0.9) / 2048.0, 1e-4);
    m[300] = std::nextafter(floorDb, -1.0);
    EXPECT_FALSE(measureStopband(kLowPass, m, 0.0).valid);
}

TEST(StopbandMeasurement, ACurveWithoutAStopbandIsNotMeasured) {
    EXPECT_FALSE(measureStopband(kLowPass, std::vector<double>(2048, 0.0), 0.0).valid);
    EXPECT_FALSE(measureStopband(kLowPass, std::vector<double>(2048, -10.0), 0.0).valid);
    EXPECT_FALSE(measureStopband(kBandPass, lowPassCurve(), 1.5).valid);
}

// Every design reports its attenuation and transition; in KHz the widths scale like the 3 dB
// frequencies. A Hamming low pass of 101 taps reaches the window's 48 dB or so.
TEST(StopbandMeasurement, EveryDesignCarriesItsMeasure) {
    auto request = [](int units, double fs, double cutoff) {
        return Dictionary{{keys::kFpUnits, Object::integer(units)},
                          {keys::kFpFilterType, Object::integer(kLowPass)},
                          {keys::kFpFilterWidth, Object::integer(0)},
                          {keys::kFpWindowType, Object::integer(kHammingWindow)},
                          {keys::kFpSamplingFreq, Object::real(fs)},
                          {keys::kFpCutoffFreq, Object::real(cutoff)},
                          {keys::kFpCenterFreq, Object::real(0.0)},
                          {keys::kFpFilterLength, Object::real(101.0)},
                          {keys::kFpBetaUpsilon, Object::real(0.0)}};
    };
    BKLFilterDesignerModel norm, khz;
    norm.designFilterWithParameters(request(kFilterUnitsNorm, 0.0, 0.4));
    khz.designFilterWithParameters(request(kFilterUnitsKHz, 48.0, 9.6));
    const Dictionary& a = norm.filterResultsDictionary();
    const Dictionary& b = khz.filterResultsDictionary();
    EXPECT_GT(a.at(keys::kFdrStopbandAttenuation).doubleValue(), 45.0);
    EXPECT_LT(a.at(keys::kFdrStopbandAttenuation).doubleValue(), 53.0);
    const double width = a.at(keys::kFdrTransitionWidth).doubleValue();
    EXPECT_NEAR(width * 101 / 2, 2.9, 0.3);  // the Hamming window's constant
    EXPECT_NEAR(b.at(keys::kFdrTransitionWidth).doubleValue(), width * 24.0, 1e-9);
    EXPECT_EQ(b.at(keys::kFdrTransitionWidthHigh).doubleValue(), -24.0);
    EXPECT_EQ(a.at(keys::kFdrStopbandAttenuation), b.at(keys::kFdrStopbandAttenuation));
}
