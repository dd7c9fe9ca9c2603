/*
 * Runs the filter designer model from a request dictionary to its coefficients, measurements and
 * plot array, with a recorder in place of the window to capture what the model sends and in which
 * order. Three outcomes are kept apart: a finished design ends with a plot message, a value out of
 * range gives a note and leaves the last design and its flag alone, and a measurement that fails
 * clears the window and the flag but keeps the last data. A malformed dictionary sends nothing at
 * all.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "filter/BKLFilterDesignerModel.h"
#include "filter/filter_keys.h"
#include "support/FilterWindowRecorder.h"

namespace tavrin {
namespace {

// The defaults form a valid Hamming low pass at 0.3 with 25 taps, so a test states just its
// differences. Designated initialisers must follow the order of the fields, so they cannot be
// rearranged freely.
struct Request {
    int units = 0;
    int type = 0;
    double fs = 0.0;
    double cutoff = 0.3;
    double centre = 0.0;
    double taps = 25.0;
    int width = 0;
    int window = 2;
    double parameter = 0.0;

    Dictionary dictionary() const {
        return {{keys::kFpUnits, Object::integer(units)},
                {keys::kFpFilterType, Object::integer(type)},
                {keys::kFpSamplingFreq, Object::real(fs)},
                {keys::kFpCutoffFreq, Object::real(cutoff)},
                {keys::kFpCenterFreq, Object::real(centre)},
                {keys::kFpFilterLength, Object::real(taps)},
                {keys::kFpFilterWidth, Object::integer(width)},
                {keys::kFpWindowType, Object::integer(window)},
                {keys::kFpBetaUpsilon, Object::real(parameter)}};
    }
};

class FilterModel : public testing::Test {
protected:
    // Clears the message names alone. The recorded notes, results and plots pile up over a test,
    // which is why later checks look at back().
    void design(const Request& request) {
        window.messages.clear();
        model.designFilterWithParameters(request.dictionary());
    }
    double result(const char* key) const {
        return model.filterResultsDictionary().at(key).doubleValue();
    }

    // Declared before the model, whose initialiser takes its address.
    test::FilterWindowRecorder window;
    BKLFilterDesignerModel model{&window};
};

TEST_F(FilterModel, HammingLowPassDesign) {
    design({});
    ASSERT_TRUE(model.validResultsFlag());
    // The first note is empty and the second carries the text, so a finished design sends two
    // notes before its results and its plot.
    EXPECT_EQ(window.messages, (std::vector<std::string>{"note", "note", "results", "plot"}));
    EXPECT_EQ(window.notes,
              (std::vector<std::string>{"", "Filter Coefficients: Positive Symmetry"}));

    const auto& c = model.filterCoefficients();
    ASSERT_EQ(c.size(), 25u);
    EXPECT_NEAR(c[12], 0.36, 1e-15);  // K = 4: (2K + 1) / N, the Hamming window being 1 there
    // Width 0 means no quantisation: the precision coefficients equal the computed ones, the
    // integers stay 0 and the dynamic range error below is exactly 0.
    EXPECT_EQ(model.filterPrecisionCoefficients(), c);
    EXPECT_EQ(model.integerCoefficients(), std::vector<std::int32_t>(25, 0));

    ASSERT_EQ(window.results.size(), 1u);
    // The panel's message holds the six; the model's dictionary adds the stopband measurements.
    EXPECT_EQ(window.results.back().size(), 6u);
    for (const auto& [key, value] : window.results.back())
        EXPECT_EQ(value, model.filterResultsDictionary().at(key)) << key;
    EXPECT_EQ(model.filterResultsDictionary().size(), 9u);
    EXPECT_NEAR(result(keys::kFdr3dBLow), 0.329, 5e-4);
    EXPECT_EQ(result(keys::kFdr3dBHigh), -1.0);
    // The pass band of a low pass starts at 0, so its bandwidth equals its single 3 dB edge; -1
    // stands for the upper edge it does not have.
    EXPECT_EQ(result(keys::kFdr3dBBandwidth), result(keys::kFdr3dBLow));
    EXPECT_NEAR(result(keys::kFdrPassbandRipple), 0.04, 5e-3);
    EXPECT_NEAR(result(keys::kFdrDynamicRange), 5.73242, 5e-6);
    EXPECT_EQ(result(keys::kFdrDynamicRangeError), 0.0);

    const auto& plot = model.dBmagAndPhaseArray();
    // The array is a header of 8 values, then 2048 magnitudes, then 2048 phases: 8 + 2 * 2048 =
    // 4104. The header holds the point count, the largest and smallest magnitude, the top of the
    // frequency axis, the largest and smallest phase, and two zeros. Magnitudes therefore start at
    // 8 and phases at 2056.
    ASSERT_EQ(plot.size(), 4104u);
    ASSERT_EQ(window.plots.size(), 1u);
    EXPECT_EQ(window.plots.back(), plot);
    EXPECT_EQ(plot[0], 2048.0);
    const auto magnitude = std::vector<double>(plot.begin() + 8, plot.begin() + 2056);
    const auto phase = std::vector<double>(plot.begin() + 2056, plot.end());
    EXPECT_EQ(plot[1], *std::max_element(magnitude.begin(), magnitude.end()));
    EXPECT_EQ(plot[2], *std::min_element(magnitude.begin(), magnitude.end()));
    EXPECT_EQ(plot[1], result(keys::kFdrPassbandRipple));  // the ripple is the largest magnitude
    EXPECT_EQ(plot[3], 1.0);
    EXPECT_EQ(plot[4], *std::max_element(phase.begin(), phase.end()));
    EXPECT_EQ(plot[5], *std::min_element(phase.begin(), phase.end()));
    EXPECT_EQ(plot[6], 0.0);
    EXPECT_EQ(plot[7], 0.0);
    // At frequency 0 each cosine is 1, so the response is the plain sum of the taps.
    EXPECT_NEAR(magnitude[0], 20.0 * std::log10(std::accumulate(c.begin(), c.end(), 0.0)), 1e-12);
}

TEST_F(FilterModel, HighPassDesignsTheMirroredPrototype) {
    design({.type = 2, .width = 13});
    ASSERT_TRUE(model.validResultsFlag());
    EXPECT_DOUBLE_EQ(model.thetaCutoffFreqNormalized(), 0.7);
    EXPECT_NEAR(model.filterCoefficients()[12], -19.0 / 25.0, 1e-15);  // K = 9, negated
    // The integers are scaled so that the largest positive tap becomes 127. That tap, next to the
    // centre, is about 0.215, so the centre gives -0.76 / 0.215 * 127, about -449; being negative,
    // it does not set the scale.
    EXPECT_EQ(model.integerCoefficients()[12], -449);
    EXPECT_NEAR(result(keys::kFdr3dBLow), 0.271, 5e-4);
    EXPECT_EQ(result(keys::kFdr3dBHigh), -1.0);
    // The pass band of a high pass runs from its edge up to 1, half the sampling frequency: about
    // 1 - 0.271 = 0.729.
    EXPECT_NEAR(result(keys::kFdr3dBBandwidth), 1.0 - result(keys::kFdr3dBLow), 1e-15);
}

TEST_F(FilterModel, BandPassSymmetryNotes) {
    // The symmetry follows the whole number nearest to (N - 1) * centre. Here 24 * 0.5 = 12 is
    // even, so the taps mirror each other; below, 24 * 0.3 = 7.2 rounds to 7, which is odd, so
    // they mirror with opposite sign and the middle tap must vanish.
    design({.type = 1, .cutoff = 0.1, .centre = 0.5});
    EXPECT_EQ(window.notes.back(), "Filter Coefficients: Positive Symmetry");
    EXPECT_GT(result(keys::kFdr3dBHigh), 0.5);
    design({.type = 1, .cutoff = 0.1, .centre = 0.3});
    EXPECT_EQ(window.notes.back(), "Filter Coefficients: Negative Symmetry");
    EXPECT_NEAR(model.filterCoefficients()[12], 0.0, 1e-15);
    // The two edges lie at equal distances from the centre of 0.3, so they add up to 0.6.
    EXPECT_NEAR(result(keys::kFdr3dBLow) + result(keys::kFdr3dBHigh), 0.6, 1e-12);
}

TEST_F(FilterModel, LeadingZeroBinsKeepBinOneAndThePhaseOfTheRun) {
    // Bins 0 and 1 of this band pass are ~0 but not 0, bin 2 is not: bin 0 takes bin 1 as it
    // is, so the flat run is no notch and the phase is not moved by pi.
    design({.type = 1, .cutoff = 0.1235, .centre = 0.30918, .taps = 159, .window = 6});
    // Here 158 * 0.30918 is about 48.85, nearest to the odd 49, so the taps have negative symmetry
    // and cancel in the sum at frequency 0. A logarithm of that rounding residue would be
    // meaningless, hence the copy from bin 1.
    ASSERT_TRUE(model.validResultsFlag());
    const auto& plot = model.dBmagAndPhaseArray();
    const double* magnitude = plot.data() + 8;
    const double* phase = plot.data() + 2056;
    EXPECT_EQ(magnitude[0], magnitude[1]);
    EXPECT_TRUE(std::isfinite(magnitude[0]));
    EXPECT_LT(magnitude[1], magnitude[2]);
    EXPECT_EQ(phase[0], phase[1]);
    // A shift by pi would move this value to about 4.35 or -1.93, far outside the tolerance.
    EXPECT_NEAR(phase[3], 1.2072, 1e-4);
}

TEST_F(FilterModel, KilohertzResultsAreScaledToHalfTheSamplingFrequency) {
    design({.units = 1, .fs = 48.0, .cutoff = 6.0});
    ASSERT_TRUE(model.validResultsFlag());
    EXPECT_DOUBLE_EQ(model.thetaCutoffFreqNormalized(), 0.25);
    // The marker -1 is scaled like a real edge, so at 48 kHz a missing upper edge reads -1 * 24 =
    // -24.
    EXPECT_EQ(result(keys::kFdr3dBHigh), -24.0);
    EXPECT_EQ(model.dBmagAndPhaseArray()[3], 24.0);
    // Taken before the next design replaces the results, which are then in normalised units.
    const double normalised = result(keys::kFdr3dBLow) / 24.0;
    design({.cutoff = 0.25});
    EXPECT_DOUBLE_EQ(result(keys::kFdr3dBLow), normalised);
}

TEST_F(FilterModel, FailedMeasurementWarnsAndKeepsTheLastDesign) {
    design({});
    // Copies, not references, since the next call has to be compared with the state before it. The
    // request that follows is within the permitted ranges, so it fails only once its response is
    // measured: 2 * 12 + 1 = 25 bins fill the whole length.
    const auto plot = model.dBmagAndPhaseArray();
    const auto c = model.filterCoefficients();
    // K = 12 fills every bin: a unit impulse, flat at 0 dB, never at -3 dB.
    design({.cutoff = 0.99, .window = 0});
    EXPECT_FALSE(model.validResultsFlag());
    EXPECT_EQ(window.messages, (std::vector<std::string>{"note", "note", "clear", "note"}));
    EXPECT_EQ(window.notes.back(), "WARNING: Increase Filter Length (3dB Point Not Found)");
    EXPECT_EQ(model.dBmagAndPhaseArray(), plot);
    EXPECT_EQ(model.filterCoefficients(), c);
}

struct Refusal {
    const char* what;
    Request request;
    const char* note;
};

TEST_F(FilterModel, RefusalsNameTheirRange) {
    const double nan = std::nan("");
    const double inf = INFINITY;
    // Limits are shown in the units of the request: at 100 kHz the lower one is 0.01 * 50 = 0.5,
    // at 10 kHz the upper one is 0.99 * 5 = 4.95. NaN has to be refused explicitly or by a test
    // written so that it fails, as it compares false with any bound. The rows marked unused show
    // that a value which is not finite is refused even in a field the chosen design does not need.
    const Refusal refusals[] = {
        {"kHz below 0.01", {.units = 1, .fs = 100, .cutoff = 0.4}, "VALID RANGE: fcutoff ≥  0.500"},
        {"no fs", {.units = 2, .fs = 0, .cutoff = 9, .taps = 2}, "VALID RANGE: fsampling > 0"},
        {"high pass above", {.type = 2, .cutoff = 0.995}, "VALID RANGE: fcutoff ≤  0.990"},
        {"high pass below", {.type = 2, .cutoff = 0.005}, "VALID RANGE: fcutoff ≥  0.010"},
        {"kHz above", {.units = 1, .fs = 10, .cutoff = 4.96}, "VALID RANGE: fcutoff ≤  4.950"},
        {"band low",
         {.type = 1, .cutoff = 0.05, .centre = 0.05},
         "VALID RANGE: (fcenter - fcutoff) ≥  0.010"},
        {"band high",
         {.type = 1, .cutoff = 0.1, .centre = 0.9},
         "VALID RANGE: (fcenter + fcutoff) ≤  0.990"},
        {"kaiser 0", {.window = 9, .parameter = 0}, "VALID RANGE: β > 0"},
        {"kaiser large", {.window = 9, .parameter = 9.01}, "VALID RANGE: β ≤  9.000"},
        {"chebyshev -1", {.window = 10, .parameter = -1}, "VALID RANGE: ϒ > 0"},
        {"chebyshev large", {.window = 10, .parameter = 6.5}, "VALID RANGE: ϒ ≤  6.000"},
        {"chebyshev tiny", {.window = 10, .parameter = 1e-9}, "VALID RANGE: ϒ ≥  0.001"},
        {"even N", {.taps = 26}, "VALID RANGE: 25 ≤ N ≤ 255 (odd)"},
        {"short N", {.taps = 23}, "VALID RANGE: 25 ≤ N ≤ 255 (odd)"},
        {"long N", {.taps = 257}, "VALID RANGE: 25 ≤ N ≤ 255 (odd)"},
        {"fractional N", {.taps = 25.5}, "VALID RANGE: 25 ≤ N ≤ 255 (odd)"},
        {"huge N", {.taps = 1e300}, "VALID RANGE: 25 ≤ N ≤ 255 (odd)"},
        {"NaN N", {.taps = nan}, "VALID RANGE: 25 ≤ N ≤ 255 (odd)"},
        {"NaN cutoff", {.cutoff = nan}, "VALID RANGE: fcutoff ≥  0.010"},
        {"infinite cutoff", {.cutoff = inf}, "VALID RANGE: fcutoff ≤  0.990"},
        {"NaN fs", {.units = 1, .fs = nan}, "VALID RANGE: fsampling > 0"},
        {"infinite fs", {.units = 1, .fs = inf}, "VALID RANGE: fsampling > 0"},
        {"NaN fs unused in Norm", {.fs = nan}, "VALID RANGE: fsampling > 0"},
        {"NaN centre",
         {.type = 1, .cutoff = 0.1, .centre = nan},
         "VALID RANGE: (fcenter - fcutoff) ≥  0.010"},
        {"infinite centre",
         {.type = 1, .cutoff = 0.1, .centre = inf},
         "VALID RANGE: (fcenter + fcutoff) ≤  0.990"},
        {"NaN centre unused", {.centre = nan}, "VALID RANGE: (fcenter - fcutoff) ≥  0.010"},
        {"NaN beta", {.window = 9, .parameter = nan}, "VALID RANGE: β > 0"},
        {"infinite beta", {.window = 9, .parameter = inf}, "VALID RANGE: β ≤  9.000"},
        {"NaN upsilon", {.window = 10, .parameter = nan}, "VALID RANGE: ϒ > 0"},
        {"infinite parameter unused", {.parameter = -inf}, "VALID RANGE: β > 0"},
    };
    // A valid design comes first, so that each refusal has a flag, a plot and results it could
    // disturb.
    design({});
    const auto plot = model.dBmagAndPhaseArray();
    const auto results = model.filterResultsDictionary();
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        design(refusal.request);
        EXPECT_EQ(window.messages, (std::vector<std::string>{"note", "note"}));
        EXPECT_EQ(window.notes.back(), refusal.note);
        EXPECT_TRUE(model.validResultsFlag());  // unchanged by a refusal
        EXPECT_EQ(model.dBmagAndPhaseArray(), plot);
        EXPECT_EQ(model.filterResultsDictionary(), results);
    }
}

TEST_F(FilterModel, FirstFailingTestWins) {
    // Every field out of range: the sampling frequency is tested first, then the cutoff.
    design({.units = 1, .fs = -1, .cutoff = -1, .centre = 5, .taps = 2, .window = 9});
    EXPECT_EQ(window.notes.back(), "VALID RANGE: fsampling > 0");
    // Dropping one fault at a time brings out the order of the tests: sampling frequency, cutoff,
    // window parameter, band edges. The length of 2 is wrong in these requests too, yet is not
    // named, so its test comes after those.
    design({.type = 1, .cutoff = 2, .centre = 5, .taps = 2, .window = 9});
    EXPECT_EQ(window.notes.back(), "VALID RANGE: fcutoff ≤  0.990");
    design({.type = 1, .cutoff = 0.1, .centre = 5, .taps = 2, .window = 9});
    EXPECT_EQ(window.notes.back(), "VALID RANGE: β > 0");
    design({.type = 1, .cutoff = 0.1, .centre = 5, .taps = 2});
    EXPECT_EQ(window.notes.back(), "VALID RANGE: (fcenter + fcutoff) ≤  0.990");
    EXPECT_DOUBLE_EQ(model.thetaCenterFreqNormalized(), 5.0);  // kept although refused
}

TEST_F(FilterModel, ParameterIsIgnoredByTheOtherWindows) {
    // Finite values outside the ranges of windows 9 and 10 pass with window 2, although an
    // infinite one was refused above.
    for (double parameter : {0.0, -5.0, 1e6}) {
        design({.parameter = parameter});
        EXPECT_TRUE(model.validResultsFlag());
        EXPECT_EQ(window.messages.back(), "plot");
    }
}

TEST_F(FilterModel, MalformedDictionaryIsRefusedSilently) {
    const Dictionary good = Request{}.dictionary();
    // One fault per copy: a missing key, a string where a number is due, a window index past 10, a
    // width index past 13, a fractional unit and a negative type. The loop calls the model
    // directly, without clearing the messages, so the empty list covers all the calls so far.
    std::vector<Dictionary> malformed(6, good);
    malformed[0].erase(keys::kFpCutoffFreq);
    malformed[1][keys::kFpFilterLength] = Object::string("25");
    malformed[2][keys::kFpWindowType] = Object::integer(11);
    malformed[3][keys::kFpFilterWidth] = Object::integer(14);
    malformed[4][keys::kFpUnits] = Object::real(0.5);
    malformed[5][keys::kFpFilterType] = Object::integer(-1);
    for (const auto& dictionary : malformed) {
        model.designFilterWithParameters(dictionary);
        EXPECT_TRUE(window.messages.empty());
        EXPECT_FALSE(model.validResultsFlag());
    }
    // A real number is accepted as an index when it is whole, as 2.0 is, in contrast to the 0.5
    // above.
    Dictionary realIndices = good;
    realIndices[keys::kFpWindowType] = Object::real(2.0);
    model.designFilterWithParameters(realIndices);
    EXPECT_TRUE(model.validResultsFlag());
}

TEST_F(FilterModel, OnlyFiniteResultsAcrossTheDesignSpace) {
    for (int windowIndex = 0; windowIndex <= 10; ++windowIndex) {
        for (int type = 0; type <= 2; ++type) {
            for (int width : {0, 1, 6, 13}) {
                for (double taps : {25.0, 27.0, 255.0}) {
                    for (double cutoff : {0.01, 0.2, 0.49, 0.99}) {
                        Request r{.type = type,
                                  .cutoff = cutoff,
                                  .taps = taps,
                                  .width = width,
                                  .window = windowIndex};
                        // Halving the cutoff and capping the centre keeps the upper band edge at
                        // or below 0.98. The lower edge may still fail: 0.99 gives a cutoff of
                        // 0.495 and a centre of 0.485, so it lies at -0.01 and the design is
                        // refused.
                        if (type == 1) {
                            r.cutoff = cutoff / 2.0;
                            r.centre = std::min(0.5, 0.98 - r.cutoff);
                        }
                        // The parameter at both ends of its range.
                        const double lowest = windowIndex == 10 ? 0.001 : 1e-9;
                        for (double parameter : {lowest, windowIndex == 9 ? 9.0 : 6.0}) {
                            r.parameter = parameter;
                            SCOPED_TRACE(testing::Message()
                                         << windowIndex << " " << type << " " << width << " "
                                         << taps << " " << cutoff << " " << parameter);
                            design(r);
                            // Refused designs and failed measurements leave the previous data in
                            // place, so only a design that reached the plot has new numbers to
                            // test. Calling back() needs at least one message, which holds as long
                            // as the sweep keeps its indices in range and so avoids the silent
                            // refusal.
                            if (window.messages.back() != "plot") continue;
                            for (const auto& [key, value] : model.filterResultsDictionary())
                                ASSERT_TRUE(std::isfinite(value.doubleValue())) << key;
                            for (double v : model.dBmagAndPhaseArray())
                                ASSERT_TRUE(std::isfinite(v));
                        }
                    }
                }
            }
        }
    }
}

TEST_F(FilterModel, NegativeTapsRoundingToZeroKeepTheErrorFinite) {
    // At 8 bits every negative tap of this Blackman-Harris low pass becomes 0.
    design({.cutoff = 0.04, .width = 13, .window = 4});
    ASSERT_TRUE(model.validResultsFlag());
    const auto& c = model.filterCoefficients();
    const auto& q = model.integerCoefficients();
    // These two checks confirm the case under test: a negative tap exists before rounding, and
    // none is left after it.
    ASSERT_LT(*std::min_element(c.begin(), c.end()), 0.0);
    ASSERT_EQ(*std::min_element(q.begin(), q.end()), 0);
    std::int32_t smallestPositive = 127;
    for (std::int32_t v : q) {
        if (v > 0) smallestPositive = std::min(smallestPositive, v);
    }
    const double range = model.dynamicRange();
    // With taps of both signs, the range is the largest tap over the size of the most negative
    // one.
    EXPECT_NEAR(range,
                *std::max_element(c.begin(), c.end()) / -*std::min_element(c.begin(), c.end()),
                1e-9);
    // No negative integer is left to divide by, so the smallest positive one takes its place and
    // the quotient stays finite. With a range of 100 and a smallest integer of 1, for example, the
    // error would be |100 - 127 / 1| / 100 * 100 = 27 percent.
    EXPECT_NEAR(result(keys::kFdrDynamicRangeError),
                std::fabs((range - 127.0 / smallestPositive) / range) * 100.0, 1e-9);
}

}  // namespace
}  // namespace tavrin
