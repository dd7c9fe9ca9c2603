/*
 * Checks the path from a filter requirement (band edges, passband ripple Ap, stopband attenuation
 * As, window and coefficient width) to a design that meets it, or to a note that says why none
 * does. designToRequirements validates the input, estimates length and beta, and returns an
 * outcome with the parameters and the measured response. The tests redo the formulas by hand, feed
 * the parameters to a BKLFilterDesignerModel and measure its quantised coefficients again on a
 * separate grid. The last ones follow the requirements through the model into its results. Edges
 * are fractions of half the sampling frequency throughout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "filter/BKLFilterDesignerModel.h"
#include "filter/FilterRequirements.h"
#include "filter/design_run.h"
#include "filter/filter_keys.h"
#include "filter/stopband_measurement.h"
#include "platform/Fft.h"
#include "support/FilterWindowRecorder.h"

using namespace tavrin;

namespace {

FilterRequirements lowPass(double pass, double stop, double ap, double as,
                           int window = kKaiserWindow, int width = kWidthDouble) {
    FilterRequirements r;
    r.filterType = kLowPass;
    r.passEdge = {pass, 0.0};
    r.stopEdge = {stop, 0.0};
    r.passbandRipple = ap;
    r.stopbandAttenuation = as;
    r.window = window;
    r.widthIndex = width;
    return r;
}

// The stop edge comes first here, in order of rising frequency, and is swapped into place for
// lowPass, which takes the pass edge first.
FilterRequirements highPass(double stop, double pass, double ap, double as,
                            int window = kKaiserWindow, int width = kWidthDouble) {
    FilterRequirements r = lowPass(pass, stop, ap, as, window, width);
    r.filterType = kHighPass;
    return r;
}

// The four edges are given in rising frequency, stop0 < pass0 < pass1 < stop1, and are regrouped
// into the pass and stop pairs.
FilterRequirements bandPass(double stop0, double pass0, double pass1, double stop1, double ap,
                            double as, int window = kKaiserWindow, int width = kWidthDouble) {
    FilterRequirements r = lowPass(pass0, stop0, ap, as, window, width);
    r.filterType = kBandPass;
    r.passEdge = {pass0, pass1};
    r.stopEdge = {stop0, stop1};
    return r;
}

std::string describe(const FilterRequirements& r) {
    char text[200];
    std::snprintf(text, sizeof text, "type %d pass %g/%g stop %g/%g Ap %g As %g window %d width %d",
                  r.filterType, r.passEdge[0], r.passEdge[1], r.stopEdge[0], r.stopEdge[1],
                  r.passbandRipple, r.stopbandAttenuation, r.window, r.widthIndex);
    return text;
}

// Worst passband deviation and stopband level of h, evaluated plainly at 20001 frequencies.
struct Plain {
    double deviation = 0.0;
    // The start value lies far below a real level, so the first stopband point replaces it.
    double level = -1e9;
};
// Sums the transform term by term, without an FFT, so that it shares no code with the measurement
// it checks. f = 1 is half the sampling frequency, hence the angle pi * f * n. Both band edges
// belong to their bands, and points inside a transition count for neither. The passband deviation
// is taken from 0 dB in both directions.
Plain plainMeasure(const FilterRequirements& r, const std::vector<double>& h) {
    Plain p;
    const int points = 20000;
    for (int i = 0; i <= points; ++i) {
        const double f = static_cast<double>(i) / points;
        std::complex<double> sum = 0.0;
        for (std::size_t n = 0; n < h.size(); ++n)
            sum += h[n] * std::exp(std::complex<double>(0.0, -std::numbers::pi * f * n));
        const double db = 20.0 * std::log10(std::abs(sum));
        bool pass = false, stop = false;
        if (r.filterType == kLowPass) {
            pass = f <= r.passEdge[0];
            stop = f >= r.stopEdge[0];
        } else if (r.filterType == kHighPass) {
            pass = f >= r.passEdge[0];
            stop = f <= r.stopEdge[0];
        } else {
            pass = f >= r.passEdge[0] && f <= r.passEdge[1];
            stop = f <= r.stopEdge[0] || f >= r.stopEdge[1];
        }
        if (pass) p.deviation = std::max(p.deviation, std::fabs(db));
        if (stop) p.level = std::max(p.level, db);
    }
    return p;
}

// The model's design of the outcome's parameters, with the length replaced.
std::vector<double> designedByModel(const RequirementsOutcome& o, double taps) {
    // A model without a window is enough for a design. Cutoff, width and beta stay those of the
    // outcome, so a design with a different length differs in that alone.
    BKLFilterDesignerModel model;
    Dictionary p = o.parameters;
    p[keys::kFpFilterLength] = Object::real(taps);
    model.designFilterWithParameters(p);
    // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
    EXPECT_TRUE(model.validResultsFlag());
    return model.filterPrecisionCoefficients();
}

}  // namespace

TEST(FilterRequirements, LengthAndBetaFollowKaisersFormulas) {
    struct Case {
        double as, transition;
    };
    // The values sit on and beside the branch limits 21 and 50, where the formula for beta
    // changes. Some lengths fall outside what can be designed: 15 dB over 0.1 gives 11 taps and 45
    // dB over 0.013 gives 399. The estimate must still be reported as computed, neither raised to
    // 25 nor cut to 255.
    const Case cases[] = {{15, 0.1},   {21, 0.1},  {25, 0.08},   {30, 0.05}, {40, 0.04},
                          {49.9, 0.1}, {50, 0.05}, {50.1, 0.05}, {60, 0.05}, {60, 0.02},
                          {70, 0.1},   {80, 0.06}, {90, 0.07},   {45, 0.013}};
    for (const Case& c : cases) {
        double beta = 0.0;
        if (c.as > 50)
            beta = 0.1102 * (c.as - 8.7);
        else if (c.as >= 21)
            beta = 0.5842 * std::pow(c.as - 21, 0.4) + 0.07886 * (c.as - 21);
        // The transition is halved because the formula wants it as a fraction of the full sampling
        // frequency. For 60 dB over 0.05 this is 52.05 / 0.359 = 144.99, rounded up to 145, plus 1
        // is 146, and the next line makes it the odd 147.
        int n = static_cast<int>(std::ceil((c.as - 7.95) / (14.36 * (c.transition / 2)))) + 1;
        if (n % 2 == 0) ++n;
        SCOPED_TRACE(testing::Message() << "As " << c.as << " transition " << c.transition);
        EXPECT_DOUBLE_EQ(kaiserBeta(c.as), beta);
        EXPECT_EQ(kaiserLength(c.as, c.transition), n);
        const RequirementsOutcome o =
            designToRequirements(lowPass(0.3, 0.3 + c.transition, 1.0, c.as));
        EXPECT_DOUBLE_EQ(o.estimatedBeta, beta);
        EXPECT_EQ(o.estimatedTaps, n);
    }
}

// Every scheme that can be met within 255 taps is met at the chosen width, as an ordinary design
// of the model, and a Kaiser design two taps shorter at its beta misses.
TEST(FilterRequirements, MeetableSchemesAreMetByTheShortestKaiserLength) {
    // The list mixes the three filter types, double and fixed-point widths, and Kaiser with fixed
    // windows, so that each way of choosing a length is run to the end.
    const FilterRequirements cases[] = {
        lowPass(0.2, 0.25, 0.1, 60),
        lowPass(0.2, 0.25, 0.1, 60, kKaiserWindow, widthIndexOfBits(16)),
        lowPass(0.4, 0.5, 0.5, 40),
        lowPass(0.1, 0.2, 1.0, 20),  // Kaiser's beta 0
        lowPass(0.3, 0.36, 0.05, 75, kKaiserWindow, widthIndexOfBits(18)),
        lowPass(0.5, 0.58, 0.01, 50),  // the passband ripple binds
        highPass(0.45, 0.5, 0.1, 60),
        highPass(0.6, 0.7, 0.2, 45, kKaiserWindow, widthIndexOfBits(12)),
        bandPass(0.2, 0.25, 0.5, 0.6, 0.1, 70),
        bandPass(0.3, 0.35, 0.45, 0.5, 0.1, 50, kKaiserWindow, widthIndexOfBits(14)),
        lowPass(0.2, 0.3, 0.1, 45, kHammingWindow),
        lowPass(0.2, 0.3, 0.1, 65, kBlackmanWindow, widthIndexOfBits(16)),
        highPass(0.3, 0.4, 0.1, 35, kHannWindow),
        lowPass(0.25, 0.4, 0.01, 95, kBlackmanHarrisWindow),
        bandPass(0.1, 0.2, 0.4, 0.5, 0.1, 80, kFlatTopWindow),
        lowPass(0.3, 0.4, 2.0, 15, kRectangularWindow),
        lowPass(0.3, 0.35, 0.5, 25, kCosineWindow),
    };
    for (const FilterRequirements& r : cases) {
        SCOPED_TRACE(describe(r));
        const RequirementsOutcome o = designToRequirements(r);
        ASSERT_TRUE(o.met) << o.note;
        EXPECT_TRUE(o.note.empty());
        EXPECT_TRUE(o.measure.meets(r));
        EXPECT_GE(o.taps, 25);
        EXPECT_LE(o.taps, 255);
        EXPECT_EQ(o.taps % 2, 1);

        // The parameters are an ordinary design whose quantised coefficients meet, measured
        // plainly on a grid of its own.
        const std::vector<double> h = designedByModel(o, o.taps);
        // The model must rebuild the very coefficients that the outcome was measured on; a
        // parameter lost or rounded on the way would show as a difference above 1e-9 dB.
        const RequirementsMeasure again = measureRequirements(r, h);
        EXPECT_NEAR(again.passbandDeviation, o.measure.passbandDeviation, 1e-9);
        EXPECT_NEAR(again.stopbandLevel, o.measure.stopbandLevel, 1e-9);
        const Plain plain = plainMeasure(r, h);
        // The two grids catch a ripple at slightly different frequencies, so the plain peak may
        // lie a little above the limit.
        EXPECT_LE(plain.deviation, r.passbandRipple + 1e-3);
        EXPECT_LE(plain.level, -r.stopbandAttenuation + 0.02);
        EXPECT_NEAR(plain.level, o.measure.stopbandLevel, 0.05);

        if (r.window == kKaiserWindow) {
            EXPECT_DOUBLE_EQ(o.parameters.at(keys::kFpBetaUpsilon).doubleValue(), o.betaUpsilon);
            // Beta may be raised above Kaiser's estimate to reach the attenuation, but a lower one
            // would give up sidelobe level.
            EXPECT_GE(o.betaUpsilon, o.estimatedBeta);
            // 25 taps is the least a design may have, so there is no shorter one to try. Lengths
            // are odd, which makes N - 2 the next candidate down.
            if (o.taps > 25) {
                EXPECT_FALSE(measureRequirements(r, designedByModel(o, o.taps - 2)).meets(r))
                    << "N - 2 = " << o.taps - 2 << " meets too";
            }
        }
    }
}

TEST(FilterRequirements, UnmeetableSchemesAreRefusedWithTheirReason) {
    struct Case {
        FilterRequirements r;
        std::string note;
    };
    // The ripple a window of 16 dB sidelobes leaves in its passband, as large in amplitude.
    char rectangularRipple[160];
    // Worked out, 10^-0.8 is 0.158 and 20 log10(1.158) is about 1.278 dB, well over the 0.1 dB
    // asked for, although the 15 dB of attenuation is within the window's reach.
    std::snprintf(rectangularRipple, sizeof rectangularRipple,
                  "ERROR - The Rectangular window keeps about %.3f dB of passband ripple, not "
                  "0.100 dB: choose Kaiser or another window",
                  20.0 * std::log10(1.0 + std::pow(10.0, -16.0 / 20.0)));
    // The notes are compared word for word, numbers included. 60 dB over a transition of 0.01
    // needs 52.05 / 0.0718, so 725, then 726 and the odd 727 taps. The order of the checks shows
    // too: 95 dB with 16-bit coefficients is refused for its width, and the same scheme in double
    // for its beta, 0.1102 * 86.3 = 9.51. The width advised leaves room below As: 9 bits would put
    // the floor near -50 dB, yet for 45 dB the note asks for 10.
    const Case cases[] = {
        {lowPass(0.2, 0.21, 0.1, 60), "ERROR - The requirements need about 727 taps (255 at most)"},
        {lowPass(0.2, 0.25, 0.1, 80, kBlackmanHarrisWindow),
         "ERROR - The requirements need about 285 taps (255 at most)"},
        {lowPass(0.2, 0.3, 0.1, 95, kKaiserWindow, widthIndexOfBits(16)),
         "ERROR - 16-bit coefficients floor the stopband near -92 dB: choose 18 bits or more"},
        {lowPass(0.2, 0.3, 0.1, 45, kKaiserWindow, widthIndexOfBits(8)),
         "ERROR - 8-bit coefficients floor the stopband near -44 dB: choose 10 bits or more"},
        {lowPass(0.2, 0.3, 0.1, 40, kRectangularWindow),
         "ERROR - The Rectangular window reaches about 16 dB of stopband attenuation, not 40 dB: "
         "choose Kaiser or another window"},
        {lowPass(0.2, 0.3, 0.1, 50, kHammingWindow),
         "ERROR - The Hamming window reaches about 48 dB of stopband attenuation, not 50 dB: "
         "choose Kaiser or another window"},
        {lowPass(0.2, 0.3, 0.1, 15, kRectangularWindow), rectangularRipple},
        {lowPass(0.2, 0.3, 0.1, 95),
         "ERROR - 95.0 dB of stopband attenuation needs Kaiser β = "
         "9.51 (9 at most): lower the attenuation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.r));
        const RequirementsOutcome o = designToRequirements(c.r);
        EXPECT_FALSE(o.met);
        EXPECT_EQ(o.note, c.note);
        // A refused outcome carries no parameters, so a caller has to look at met before reading
        // them.
        EXPECT_TRUE(o.parameters.empty());
    }
}

// A quantised design that the estimate lets through but that rounding keeps from As: found by
// design, with the floor it measured and the width that meets.
TEST(FilterRequirements, AWidthTooNarrowForTheDesignIsFoundByDesign) {
    // 40 dB lies above the 8-bit floor of about -44 dB, so the early check on the width lets it
    // pass and the refusal must come from the designs themselves.
    const FilterRequirements r =
        bandPass(0.2, 0.25, 0.5, 0.6, 0.1, 40, kKaiserWindow, widthIndexOfBits(8));
    const RequirementsOutcome o = designToRequirements(r);
    ASSERT_FALSE(o.met);
    // The floor in the note is a measured value, so the text is compared up to its minus sign;
    // rfind with position 0 matches at the start alone.
    EXPECT_EQ(o.note.rfind("ERROR - 8-bit coefficients floor the stopband near -", 0), 0u)
        << o.note;
    const std::size_t at = o.note.find("choose ");
    ASSERT_NE(at, std::string::npos);
    // The 7 skips "choose ", and stoi stops at the space after the number. The advice is then put
    // to the test by designing again with that width and nothing else changed.
    const int bits = std::stoi(o.note.substr(at + 7));
    FilterRequirements wider = r;
    wider.widthIndex = widthIndexOfBits(bits);
    EXPECT_TRUE(designToRequirements(wider).met) << bits << " bits";
}

TEST(FilterRequirements, BadInputIsRefusedNamingTheFieldAndTheRule) {
    const double nan = std::nan("");
    const double inf = INFINITY;
    struct Case {
        FilterRequirements r;
        std::string note;
    };
    FilterRequirements badType = lowPass(0.2, 0.3, 0.1, 60);
    badType.filterType = 3;
    FilterRequirements noFs = lowPass(2, 3, 0.1, 60);
    noFs.units = kFilterUnitsKHz;
    FilterRequirements badWidth = lowPass(0.2, 0.3, 0.1, 60);
    badWidth.widthIndex = 14;
    // Where several rules are broken, the expected note fixes which is named first: the scheme
    // without a sampling frequency also has edges of 2 and 3, yet the sampling frequency is
    // reported. NaN has to be refused as well, although it compares false with everything, so a
    // test such as Ap <= 0 would let it through. Equal edges fail like reversed ones. In the last
    // case the edges are valid, but their midpoint 0.0055 is under 0.01.
    const Case cases[] = {
        {badType, "VALID RANGE: filter type 0 (low pass), 1 (band pass) or 2 (high pass)"},
        {noFs, "VALID RANGE: fsampling > 0"},
        {lowPass(nan, 0.3, 0.1, 60), "VALID RANGE: band edges are finite numbers"},
        {bandPass(0.1, 0.2, 0.3, inf, 0.1, 60), "VALID RANGE: band edges are finite numbers"},
        {lowPass(0.2, 1.0, 0.1, 60), "VALID RANGE: 0 < band edges < 1 (normalised, 1 = fs/2)"},
        {highPass(0.0, 0.3, 0.1, 60), "VALID RANGE: 0 < band edges < 1 (normalised, 1 = fs/2)"},
        {lowPass(0.3, 0.2, 0.1, 60), "VALID RANGE: stop edge > pass edge (low pass)"},
        {lowPass(0.3, 0.3, 0.1, 60), "VALID RANGE: stop edge > pass edge (low pass)"},
        {highPass(0.3, 0.3, 0.1, 60), "VALID RANGE: pass edge > stop edge (high pass)"},
        {bandPass(0.2, 0.2, 0.4, 0.5, 0.1, 60),
         "VALID RANGE: lower pass edge > lower stop edge (band pass)"},
        {bandPass(0.1, 0.4, 0.3, 0.5, 0.1, 60),
         "VALID RANGE: upper pass edge > lower pass edge (band pass)"},
        {bandPass(0.1, 0.2, 0.4, 0.4, 0.1, 60),
         "VALID RANGE: upper stop edge > upper pass edge (band pass)"},
        {lowPass(0.2, 0.3, 0.0, 60), "VALID RANGE: passband ripple Ap > 0 dB"},
        {lowPass(0.2, 0.3, nan, 60), "VALID RANGE: passband ripple Ap > 0 dB"},
        {lowPass(0.2, 0.3, 3.0, 3.0), "VALID RANGE: stopband attenuation As > passband ripple Ap"},
        {lowPass(0.2, 0.3, 0.1, inf), "VALID RANGE: stopband attenuation As > passband ripple Ap"},
        {lowPass(0.2, 0.3, 0.1, 60, kChebyshevWindow),
         "VALID RANGE: method Kaiser or a window without parameter (0 to 8)"},
        {badWidth, "VALID RANGE: width index 0 (Double) to 13 (8 bits)"},
        {lowPass(0.001, 0.01, 0.1, 20),
         "VALID RANGE: transition midpoints within 0.01 to 0.99 (the designer's cutoff range)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.r));
        // The check on its own and the full design must give the same text, so a caller can
        // validate input without designing.
        EXPECT_EQ(checkRequirements(c.r), c.note);
        const RequirementsOutcome o = designToRequirements(c.r);
        EXPECT_FALSE(o.met);
        EXPECT_EQ(o.note, c.note);
    }
}

// The table's attenuations are reached by this program's windows at lengths and cutoffs other
// than those it was measured at, and the measured constants are not far off.
TEST(FilterRequirements, TheWindowTableHoldsForThisProgramsWindows) {
    // The loop relies on the window constants being consecutive from the rectangular to the
    // flat-top one.
    for (int window = kRectangularWindow; window <= kFlatTopWindow; ++window) {
        const auto entry = windowTransition(window);
        ASSERT_TRUE(entry) << window;
        for (int taps : {61, 127, 223}) {
            DesignedCoefficients d;
            // Double width keeps rounding noise out of the stopband, so the figures belong to the
            // window alone.
            designCoefficients(kLowPass, kWidthDouble, window, 0.0, 0.42, 0.0, taps, d);
            Fft& fft = Fft::ofSize(32768);
            const std::span<double> x = fft.realInput();
            // The taps fill just the front of the transform's own input buffer. Without the zeros,
            // values from an earlier use would be added to the response.
            std::fill(x.begin(), x.end(), 0.0);
            std::copy(d.c.begin(), d.c.end(), x.begin());
            const std::span<const double> pairs = fft.transformRealInput();
            std::vector<double> db(16384);
            // The output holds real and imaginary parts in turn, and 10 log10 of the squared
            // modulus saves a square root. Bin k lies at k / 16384 of half the sampling frequency.
            for (std::size_t k = 0; k < db.size(); ++k)
                db[k] = 10.0 * std::log10(pairs[2 * k] * pairs[2 * k] +
                                          pairs[2 * k + 1] * pairs[2 * k + 1]);
            const StopbandMeasure m = measureStopband(kLowPass, db, 0.0);
            ASSERT_TRUE(m.valid);
            SCOPED_TRACE(testing::Message() << "window " << window << " N " << taps);
            EXPECT_GE(m.attenuation, entry->attenuation);
            EXPECT_LT(m.attenuation, entry->attenuation + 6.0);
            // The transition shrinks as 1 / N, so transition times length is a constant of the
            // window. Halving turns it into a fraction of the full sampling frequency: 0.05 at 127
            // taps gives 3.175.
            const double constant = m.transition / 2.0 * taps;
            EXPECT_LE(constant, entry->constant * 1.02);
            EXPECT_GE(constant, entry->constant * 0.7);
        }
    }
    // These two windows depend on a parameter, so no single attenuation or constant can stand for
    // them.
    EXPECT_FALSE(windowTransition(kKaiserWindow));
    EXPECT_FALSE(windowTransition(kChebyshevWindow));
}

TEST(FilterRequirements, QuantisationFloorFollowsTheWidth) {
    EXPECT_NEAR(quantisationFloorDb(widthIndexOfBits(16)), -92.06, 0.01);
    // One bit more halves the rounding step, which is 20 log10(2) = 6.02 dB. The width index runs
    // against the bits, so the two widths are named by their bits.
    EXPECT_NEAR(quantisationFloorDb(widthIndexOfBits(8)) - quantisationFloorDb(widthIndexOfBits(9)),
                6.02, 1e-9);
    EXPECT_TRUE(std::isinf(quantisationFloorDb(kWidthDouble)));
}

// KHz requirements give the design in KHz: the same design as the normalised one.
TEST(FilterRequirements, KilohertzParametersScaleTheNormalisedDesign) {
    FilterRequirements khz = lowPass(0.2, 0.25, 0.1, 60);
    khz.units = kFilterUnitsKHz;
    khz.samplingFreq = 48.0;
    const RequirementsOutcome a = designToRequirements(lowPass(0.2, 0.25, 0.1, 60));
    const RequirementsOutcome b = designToRequirements(khz);
    // Stops here if either design was refused, since its parameters would be empty and the lookups
    // below would fail.
    ASSERT_TRUE(a.met && b.met);
    EXPECT_EQ(a.taps, b.taps);
    // Half of 48 kHz is 24 kHz, so a normalised cutoff of 0.225 would be stored as 5.4.
    EXPECT_DOUBLE_EQ(b.parameters.at(keys::kFpCutoffFreq).doubleValue(),
                     a.parameters.at(keys::kFpCutoffFreq).doubleValue() * 24.0);
    EXPECT_EQ(b.parameters.at(keys::kFpSamplingFreq), Object::real(48.0));
    EXPECT_EQ(b.parameters.at(keys::kFpUnits), Object::integer(kFilterUnitsKHz));
}

// Through the model: the results add the measure and the margins, the panel still gets six.
TEST(FilterRequirements, TheModelReportsMarginsAndKeepsThePanelsSix) {
    test::FilterWindowRecorder window;
    BKLFilterDesignerModel model(&window);
    const FilterRequirements r = bandPass(0.2, 0.25, 0.5, 0.6, 0.1, 60, kKaiserWindow, 5);
    ASSERT_TRUE(model.designFilterToRequirements(r));
    ASSERT_TRUE(model.filterRequirements());
    EXPECT_EQ(*model.filterRequirements(), r);
    ASSERT_EQ(window.results.size(), 1u);
    EXPECT_EQ(window.results.back().size(), 6u);
    // Both references point into the model, so they are read before the next design changes what
    // they show.
    const Dictionary& results = model.filterResultsDictionary();
    const RequirementsMeasure& m = model.requirementsOutcome().measure;
    // A margin is what is left before the limit, so it is positive when the requirement is met. A
    // deviation of 0.04 dB leaves 0.06, and a stopband level of -61 dB leaves 1.
    EXPECT_EQ(results.at(keys::kFdrPassbandMargin).doubleValue(), 0.1 - m.passbandDeviation);
    EXPECT_EQ(results.at(keys::kFdrStopbandMargin).doubleValue(), -m.stopbandLevel - 60.0);
    EXPECT_GE(results.at(keys::kFdrStopbandMargin).doubleValue(), 0.0);
    EXPECT_GE(results.at(keys::kFdrStopbandAttenuation).doubleValue(), 60.0 - 0.5);
    EXPECT_GT(results.at(keys::kFdrTransitionWidthHigh).doubleValue(), 0.0);

    // A refused scheme shows its note and leaves the design; a plain one forgets the requirements.
    EXPECT_FALSE(model.designFilterToRequirements(lowPass(0.2, 0.21, 0.1, 60)));
    EXPECT_EQ(window.lastNote(), "ERROR - The requirements need about 727 taps (255 at most)");
    // The refused scheme does not replace the requirements of the design that is still in place.
    EXPECT_TRUE(model.filterRequirements());
    // These are the parameters of the very same filter, but given as a plain design they carry no
    // requirements, so the margins must leave the results too.
    model.designFilterWithParameters(designToRequirements(r).parameters);
    EXPECT_FALSE(model.filterRequirements());
    EXPECT_EQ(model.filterResultsDictionary().count(keys::kFdrPassbandMargin), 0u);
}
