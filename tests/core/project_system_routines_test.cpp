/*
 * Checks sample-buffer routines for summing, convolving, interpolating, decimating, rescaling,
 * transforming and scanning a signal against results that can be worked out by hand. Many output
 * buffers start at 99.0, a value no expected result contains, so a sample the routine leaves
 * unwritten shows up as a mismatch. Several tests also pass one buffer as both input and output,
 * which fixes that the routine must not overwrite a sample it still has to read. Comparisons are
 * exact where the arithmetic is exact and use a tolerance for the spectrum and the long
 * convolution.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <numeric>
#include <vector>

#include "project/system_routines.h"

using namespace tavrin;

namespace {

// Counts up in steps of 1 from start, so ramp(3, -3.25) is -3.25, -2.25, -1.25. With start 0 each
// value equals its index, which the decimation test relies on.
std::vector<double> ramp(std::size_t n, double start) {
    std::vector<double> v(n);
    std::iota(v.begin(), v.end(), start);
    return v;
}

}  // namespace

TEST(SumTwoSignals, SignCodesChooseTheMultipliers) {
    const std::vector<double> x1{1.0, -2.0, 3.5};
    const std::vector<double> x2{10.0, 20.0, -30.0};
    struct Case {
        int code1, code2;
        double a1, a2;
    };
    // Code 0 adds the signal, 1 subtracts it, and the other codes tried (2, 3 and -1) drop it. For
    // codes 1 and 2 the expected output is -x1, that is -1, 2, -3.5.
    for (const Case c :
         {Case{0, 0, 1, 1}, Case{0, 1, 1, -1}, Case{1, 0, -1, 1}, Case{1, 1, -1, -1},
          Case{2, 0, 0, 1}, Case{1, 2, -1, 0}, Case{2, 2, 0, 0}, Case{3, -1, 0, 0}}) {
        std::vector<double> out(3, 99.0);
        sumTwoSignals(x1, x2, c.code1, c.code2, out);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(out[i], c.a1 * x1[i] + c.a2 * x2[i])
                << "codes " << c.code1 << "," << c.code2 << " i=" << i;
    }
}

TEST(SumTwoSignals, UnusedSignalContributesZeroEvenWhenNotFinite) {
    const std::vector<double> x1{1.0, 2.0};
    // Infinity or NaN times 0 is NaN, so a dropped signal has to be skipped or replaced by 0;
    // multiplying it by 0 would spoil the sum.
    const std::vector<double> x2{std::numeric_limits<double>::infinity(),
                                 std::numeric_limits<double>::quiet_NaN()};
    std::vector<double> out(2);
    sumTwoSignals(x1, x2, 0, 2, out);
    EXPECT_EQ(out, x1);
}

TEST(SumTwoSignals, EqualSignalsOfOppositeSignCancelInPlace) {
    std::vector<double> x = ramp(16, -3.25);
    // The second input needs its own storage because x is overwritten during the call.
    const std::vector<double> copy = x;
    sumTwoSignals(x, copy, 0, 1, x);
    EXPECT_EQ(x, std::vector<double>(16, 0.0));
}

TEST(ConvolutionSysOut, OneUnitTapCopiesAndZeroesTheLastFour) {
    const std::vector<double> x = ramp(20, 1.0);
    std::vector<double> out(20, 99.0);
    convolutionSysOut(x, std::vector<double>{1.0}, out);
    // A single tap still counts as four after rounding up, so 20 samples give 16 copies and a tail
    // of four zeros.
    for (std::size_t k = 0; k < 16; ++k) EXPECT_EQ(out[k], x[k]) << k;
    for (std::size_t k = 16; k < 20; ++k) EXPECT_EQ(out[k], 0.0) << k;
}

TEST(ConvolutionSysOut, KeepsSampleKPlusNMinusOneOfTheFullConvolution) {
    // 255 taps over 16384 samples: out[0] uses x[0..254] against the reversed taps, the last
    // 256 samples are 0.
    const std::size_t n = 16384, N = 255;
    std::vector<double> x(n), h(N);
    // The samples are whole numbers from -50 to 50 in a pattern that repeats after 101 samples, so
    // a shifted index changes the sum.
    for (std::size_t i = 0; i < n; ++i) x[i] = static_cast<double>((i * 37) % 101) - 50.0;
    for (std::size_t j = 0; j < N; ++j) h[j] = 1.0 / static_cast<double>(j + 1);
    std::vector<double> out(n, 99.0);
    convolutionSysOut(x, h, out);
    double first = 0.0;
    for (std::size_t j = 0; j < N; ++j) first += h[j] * x[254 - j];
    EXPECT_NEAR(out[0], first, 1e-12);
    // 255 taps round up to 256, so n - 257 is the last index before the zero tail. Checking both
    // sides of the border catches a tail that is one sample too long or too short.
    EXPECT_NE(out[n - 257], 0.0);
    for (std::size_t k = n - 256; k < n; ++k) ASSERT_EQ(out[k], 0.0) << k;
}

TEST(ConvolutionSysOut, TapCountRoundedUpToFourSetsTheZeroTail) {
    struct Case {
        std::size_t taps, zeros;
    };
    for (const Case c : {Case{4, 4}, Case{5, 8}, Case{25, 28}, Case{28, 28}}) {
        const std::size_t n = 64;
        std::vector<double> out(n, 99.0);
        convolutionSysOut(std::vector<double>(n, 1.0), std::vector<double>(c.taps, 0.5), out);
        // With constant inputs every full sum is 0.5 times the tap count: 5 taps give 2.5 at the
        // first 56 samples, then 8 zeros. The halves add exactly, so equality is fair.
        for (std::size_t k = 0; k < n; ++k)
            ASSERT_EQ(out[k], k < n - c.zeros ? 0.5 * static_cast<double>(c.taps) : 0.0)
                << "taps " << c.taps << " k=" << k;
    }
}

TEST(ConvolutionSysOut, NoTapsOrTooShortARecordGiveZeros) {
    std::vector<double> out(4, 99.0);
    // Three taps round up to four, as long as the whole record, so no sample is left to compute.
    convolutionSysOut(std::vector<double>(4, 1.0), std::vector<double>(3, 1.0), out);
    EXPECT_EQ(out, std::vector<double>(4, 0.0));
    std::vector<double> none(64, 99.0);
    convolutionSysOut(std::vector<double>(64, 1.0), std::vector<double>{}, none);
    EXPECT_EQ(none, std::vector<double>(64, 0.0));
}

TEST(ConvolutionSysOut, InPlaceEqualsSeparateOutput) {
    std::vector<double> x(300);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = static_cast<double>((i * 7) % 13) - 6.0;
    const std::vector<double> h{0.5, -1.0, 2.0, 0.25, 3.0};
    std::vector<double> separate(x.size());
    // This must run before the in-place call, which destroys x. The samples are whole numbers and
    // the taps multiples of 0.25, so the sums are exact in whatever order they are added.
    convolutionSysOut(x, h, separate);
    convolutionSysOut(x, h, x);
    EXPECT_EQ(x, separate);
}

TEST(InterpolateSignal, InsertsLMinusOneZerosAfterEachSample) {
    const std::vector<double> x{1.0, 2.0, 3.0, 4.0};
    std::vector<double> out(12, 99.0);
    interpolateSignal(x, 3, out);
    EXPECT_EQ(out, (std::vector<double>{1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0}));
    std::vector<double> copy(4);
    interpolateSignal(x, 1, copy);
    EXPECT_EQ(copy, x);
}

TEST(InterpolateSignal, InPlaceInABufferOfTheInterpolatedLength) {
    // Only the first five entries hold samples, although the input is passed with all 15. Sample i
    // moves to 3i, so sample 1 lands on index 3 where sample 3 still waits; working from the front
    // would lose it.
    std::vector<double> buffer(15, 0.0);
    for (std::size_t i = 0; i < 5; ++i) buffer[i] = static_cast<double>(i + 1);
    interpolateSignal(buffer, 3, buffer);
    EXPECT_EQ(buffer, (std::vector<double>{1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0, 5, 0, 0}));
}

TEST(DecimateSignal, KeepsEveryMthSampleThenZeros) {
    struct Case {
        std::size_t n, M;
        std::vector<double> expected;
    };
    // The kept count is n / M rounded up: 10 samples with M = 3 keep indices 0, 3, 6 and 9, then
    // six zeros follow. With M = 7 above n = 5 only sample 0 survives, and its value is 0.
    for (const Case& c : {Case{12, 3, {0, 3, 6, 9, 0, 0, 0, 0, 0, 0, 0, 0}},
                          Case{10, 3, {0, 3, 6, 9, 0, 0, 0, 0, 0, 0}}, Case{5, 1, {0, 1, 2, 3, 4}},
                          Case{5, 7, {0, 0, 0, 0, 0}}}) {
        const std::vector<double> x = ramp(c.n, 0.0);
        std::vector<double> out(c.n, 99.0);
        decimateSignal(x, c.M, out);
        EXPECT_EQ(out, c.expected) << "n=" << c.n << " M=" << c.M;
        std::vector<double> inPlace = x;
        decimateSignal(inPlace, c.M, inPlace);
        EXPECT_EQ(inPlace, c.expected) << "in place, n=" << c.n << " M=" << c.M;
    }
}

TEST(Rescale, VoltsBelowOneBecomeMillivolts) {
    struct Case {
        std::vector<double> x;
        int unitsIn;
        double factor;
        int unitsOut;
    };
    // The largest signed sample decides, not the largest magnitude: 0.2 with -5.0 is scaled, and
    // so is an all-negative signal. A peak of exactly 1.0 stays as it is, and input already in
    // unit code 1 is never scaled again.
    for (const Case& c : {Case{{0.5, -0.25, 0.1}, 0, 1000.0, 1}, Case{{1.0, -0.5, 0.0}, 0, 1.0, 0},
                          Case{{0.2, -5.0, 0.0}, 0, 1000.0, 1}, Case{{0.5, -0.25, 0.1}, 1, 1.0, 1},
                          Case{{-2.0, -3.0}, 0, 1000.0, 1}}) {
        std::vector<double> out(c.x.size(), 99.0);
        // No case expects -1, so a unit code that is left unset fails the check.
        int unitsOut = -1;
        rescale(c.x, c.unitsIn, unitsOut, out);
        EXPECT_EQ(unitsOut, c.unitsOut) << "first sample " << c.x[0];
        for (std::size_t i = 0; i < c.x.size(); ++i) EXPECT_EQ(out[i], c.factor * c.x[i]) << i;

        std::vector<double> inPlace = c.x;
        rescale(inPlace, c.unitsIn, unitsOut, inPlace);
        EXPECT_EQ(inPlace, out) << "in place, first sample " << c.x[0];
    }
}

TEST(MagnitudeSpectrum, ConstantAndCosineLandOnTheirBins) {
    const std::size_t n = 16384;
    double largest = 0.0, smallest = 0.0;
    std::vector<double> spectrum(n);
    magnitudeSpectrum(std::vector<double>(n, 1.0), largest, smallest, spectrum);
    EXPECT_NEAR(spectrum[0], 1.0, 1e-12);
    EXPECT_NEAR(largest, 1.0, 1e-12);
    EXPECT_NEAR(smallest, 0.0, 1e-12);

    std::vector<double> cosine(n);
    for (std::size_t i = 0; i < n; ++i)
        cosine[i] = 0.8 * std::cos(2.0 * std::numbers::pi * 1024.0 * double(i) / double(n));
    magnitudeSpectrum(cosine, largest, smallest, spectrum);
    EXPECT_NEAR(spectrum[1024], 0.4, 1e-12);
    EXPECT_NEAR(spectrum[n - 1024], 0.4, 1e-12);
    EXPECT_NEAR(largest, 0.4, 1e-12);
    EXPECT_NEAR(spectrum[1000], 0.0, 1e-12);
}

TEST(MeasureSigAmplitude, ReportsSignedExtremes) {
    double largest = 0.0, smallest = 0.0;
    // With all samples negative, a search that starts from 0 would wrongly report 0 as the
    // largest.
    measureSigAmplitude(std::vector<double>{-3.0, -0.5, -7.25}, largest, smallest);
    EXPECT_EQ(largest, -0.5);
    EXPECT_EQ(smallest, -7.25);
}

TEST(MeasureSigAmplitude, FindsTheExtremesInEveryLaneAndTheRemainder) {
    // Lengths around the pass's blocks of eight, the peak and the trough at every position.
    for (std::size_t n : {2u, 7u, 8u, 9u, 17u, 16384u}) {
        for (std::size_t at = 0; at < std::min<std::size_t>(n, 17); ++at) {
            std::vector<double> x = ramp(n, -0.5 * static_cast<double>(n));
            // Keeps the background within -0.5 and 0.5, so the planted 3.0 and -2.0 are the true
            // extremes.
            for (double& v : x) v = std::sin(v) * 0.5;
            x[at] = 3.0;
            // The trough goes to the mirrored position, or one further when that is the peak
            // itself: for n = 7 and at = 3 the mirror is 3 again, so the trough goes to 4.
            x[n - 1 - at == at ? (at + 1) % n : n - 1 - at] = -2.0;
            double largest = 0.0, smallest = 0.0;
            measureSigAmplitude(x, largest, smallest);
            EXPECT_EQ(largest, *std::max_element(x.begin(), x.end())) << "n=" << n << " at " << at;
            EXPECT_EQ(smallest, *std::min_element(x.begin(), x.end())) << "n=" << n << " at " << at;
        }
    }
}
