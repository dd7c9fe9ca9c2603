/*
 * Checks the time and spectrum arrays a project run sends to its window against a slow reference
 * worked out from the formulas. runOn writes two signals and a filter to a library, runs a request
 * and returns what the window received; the reference helpers redo the sum, filter, rate change
 * and voltage rescale in that order. Both arrays open with 16 header entries, 0 to 7 for the input
 * and 8 to 15 for the output, followed by the input half and then the output half.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "project/auto_lowpass.h"
#include "support/ProjectModelFixture.h"

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Record length behind the sizes asserted below: 16 + 2 * 16384 = 32784 time entries and 16 +
// 16384 / 2 * 2 = 16400 spectrum entries.
constexpr std::size_t kN = 16384;

// A fixed seed repeats the same samples, so a failing comparison can be run again.
std::vector<double> noise(unsigned seed, double amplitude) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> d(-amplitude, amplitude);
    std::vector<double> x(kN);
    for (double& v : x) v = d(gen);
    return x;
}

// The system as the formulas state it, one step after the other over whole buffers.
std::vector<double> referenceSum(const std::vector<double>& x1, const std::vector<double>& x2,
                                 int s1, int s2) {
    // Sign codes are not multipliers: 0 adds the signal, 1 subtracts it and 2 drops it.
    auto a = [](int s) { return s == 0 ? 1.0 : s == 1 ? -1.0 : 0.0; };
    std::vector<double> x(kN);
    for (std::size_t i = 0; i < kN; ++i) x[i] = a(s1) * x1[i] + a(s2) * x2[i];
    return x;
}

std::vector<double> referenceFilter(const std::vector<double>& x, const std::vector<double>& h) {
    // The tap count is rounded up to a multiple of 4, so 255 taps give 256 and 25 give 28. Only
    // the loop bound uses it; the sum runs over the real taps.
    const std::size_t n = x.size(), N = h.size(), padded = (N + 3) / 4 * 4;
    std::vector<double> out(n, 0.0);
    // The strict bound leaves the last padded outputs at zero: 16384 samples and 255 taps give
    // 16128 filtered ones. Adding on the left also avoids unsigned wraparound when the record is
    // shorter than the taps.
    for (std::size_t k = 0; k + padded < n; ++k)
        for (std::size_t j = 0; j < N; ++j) out[k] += h[j] * x[k + N - 1 - j];
    return out;
}

std::vector<double> referenceMultirate(const std::vector<double>& x, std::size_t L, std::size_t M,
                                       const std::vector<double>& h) {
    std::vector<double> w(L * kN, 0.0);
    // Zero insertion without a gain of L, so the level after a low-pass drops to about 1/L.
    for (std::size_t i = 0; i < w.size(); i += L) w[i] = x[i / L];
    const std::vector<double> p = referenceFilter(w, h);
    std::vector<double> y(p.size(), 0.0);
    for (std::size_t j = 0; j * M < p.size(); ++j) y[j] = p[j * M];
    // w holds L * 16384 samples, so this only ever shortens. With L = 12 and M = 7, 28087 samples
    // survive decimation and the first 16384 are kept.
    y.resize(kN);
    return y;
}

void referenceRescale(std::vector<double>& y, int& volts) {
    // The test is on the largest sample, not the largest magnitude, and only for code 0, volts. A
    // peak of 0.8 V becomes 800 with code 1, millivolts; a peak of exactly 1.0 stays.
    if (volts == 0 && *std::max_element(y.begin(), y.end()) < 1.0) {
        for (double& v : y) v *= 1000.0;
        volts = 1;
    }
}

// |X[k]| / 16384 of one bin, summed directly.
double referenceBin(std::span<const double> x, std::size_t k) {
    double re = 0.0, im = 0.0;
    for (std::size_t n = 0; n < kN; ++n) {
        // Reducing k * n modulo the length keeps the angle within one turn, where cos and sin lose
        // no accuracy to a large argument.
        const double phase = -2.0 * std::numbers::pi * static_cast<double>((k * n) % kN) / kN;
        re += x[n] * std::cos(phase);
        im += x[n] * std::sin(phase);
    }
    return std::hypot(re, im) / kN;
}

// b must be at least as long as a, since only the length of a is walked.
double largestError(std::span<const double> a, std::span<const double> b) {
    double e = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) e = std::max(e, std::fabs(a[i] - b[i]));
    return e;
}

// Both views skip the 16 header entries and point into the caller's vector, which has to outlive
// them.
std::span<const double> input(const std::vector<double>& time) {
    return std::span(time).subspan(16, kN);
}
std::span<const double> output(const std::vector<double>& time) {
    return std::span(time).subspan(16 + kN, kN);
}

// Runs one request on signals one and two and filter h; the arrays sent to the window.
struct Arrays {
    std::vector<double> time, freq;
};

// The helper returns a value, so it can't use the ASSERT macros. When the window didn't get
// exactly one array of each kind it returns empty ones, and the size assertions in the tests stop
// there.
Arrays runOn(const SignalSpec& one, const SignalSpec& two, const FilterSpec& h,
             const ProjectRequest& r) {
    ProjectLibrary lib;
    EXPECT_TRUE(lib.writeSignal("one", one));
    EXPECT_TRUE(lib.writeSignal("two", two));
    EXPECT_TRUE(lib.writeFilter("h", h));
    lib.model.designProjectWithParameters(r.parameters());
    EXPECT_TRUE(lib.model.validResultsFlag()) << lib.window.lastNote();
    if (lib.window.times.size() != 1 || lib.window.freqs.size() != 1) return {};
    EXPECT_EQ(lib.window.times[0], lib.model.timeDomainArray());
    return {lib.window.times[0], lib.window.freqs[0]};
}

SignalSpec noisySignal(unsigned seed, double amplitude, int volts = 0) {
    SignalSpec s;
    s.samples = noise(seed, amplitude);
    s.voltUnits = volts;
    return s;
}

}  // namespace

TEST(ProjectModelOutput, EveryRunMatchesTheDirectChain) {
    struct Case {
        const char* what;
        int kind;
        int s1, s2;
        std::size_t L, M;
        int choice;
        std::size_t taps;
    };
    const Case cases[] = {
        {"sum and filter, 255 taps", 1, 0, 1, 1, 1, 0, 255},
        {"sum and filter, 25 taps, x2 unused", 1, 1, 2, 1, 1, 0, 25},
        {"multirate user filter, L = 3, M = 2", 2, 0, 0, 3, 2, 0, 31},
        {"multirate automatic, L = 2, M = 3", 2, 0, 1, 2, 3, 1, 255},
        {"multirate automatic, L = 1, M = 5", 2, 1, 0, 1, 5, 1, 255},
        {"multirate automatic, L = 12, M = 7", 2, 0, 0, 12, 7, 1, 255},
    };
    const SignalSpec one = noisySignal(1, 3.0), two = noisySignal(2, 2.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FilterSpec h;
        h.taps = noise(3, 0.5);
        h.taps.resize(c.taps);
        // A user filter in a rate change has to run at L times the signal rate, so L = 3 needs
        // 900; otherwise the run would be refused before any sample is computed.
        h.samplingFreq = 300.0 * static_cast<double>(c.L);
        ProjectRequest r;
        r.kind = c.kind;
        r.sign1 = c.s1;
        r.sign2 = c.s2;
        r.L = static_cast<int>(c.L);
        r.M = static_cast<int>(c.M);
        r.filterChoice = c.choice;
        const Arrays run = runOn(one, two, h, r);
        ASSERT_EQ(run.time.size(), 32784u);
        ASSERT_EQ(run.freq.size(), 16400u);

        const std::vector<double> x = referenceSum(one.samples, two.samples, c.s1, c.s2);
        std::vector<double> taps = h.taps;
        // With the automatic filter the expected output takes its taps from autoGenLPF, and the h
        // stored in the library must have no influence.
        if (c.choice == 1) {
            taps.assign(kAutoLowpassTaps, 0.0);
            autoGenLPF(c.L, c.M, taps);
        }
        std::vector<double> y =
            c.kind == 1 ? referenceFilter(x, taps) : referenceMultirate(x, c.L, c.M, taps);
        int volts = 0;
        referenceRescale(y, volts);

        // The sum has to match bit for bit, while the output gets a tolerance because a faster
        // filter may add its terms in another order.
        EXPECT_EQ(largestError(input(run.time), x), 0.0);
        EXPECT_LT(largestError(output(run.time), y), 1e-9);
        EXPECT_EQ(run.time[10], volts);
        EXPECT_EQ(run.time[12],
                  *std::max_element(output(run.time).begin(), output(run.time).end()));
        EXPECT_EQ(run.time[13],
                  *std::min_element(output(run.time).begin(), output(run.time).end()));
        EXPECT_EQ(run.time[4], *std::max_element(x.begin(), x.end()));
        EXPECT_EQ(run.time[5], *std::min_element(x.begin(), x.end()));
        // Covers both ends of the half spectrum, bins 0 and 8191. Output bins start at 16 + 8192 =
        // 8208.
        for (std::size_t k : {0u, 1u, 777u, 8191u}) {
            EXPECT_NEAR(run.freq[16 + k], referenceBin(x, k), 1e-12) << "input bin " << k;
            EXPECT_NEAR(run.freq[8208 + k], referenceBin(y, k), 1e-9) << "output bin " << k;
        }
        for (std::size_t i : {6u, 7u, 14u, 15u}) {
            EXPECT_EQ(run.time[i], 0.0);
            EXPECT_EQ(run.freq[i], 0.0);
        }
        // Rates, highest frequencies and unit codes are shared by both arrays. Entries 4, 5, 12
        // and 13 are left out because each array holds the extremes of its own data there.
        for (std::size_t i : {0u, 1u, 2u, 3u, 8u, 9u, 10u, 11u})
            EXPECT_EQ(run.time[i], run.freq[i]);
    }
}

TEST(ProjectModelOutput, SpectrumExtremesCoverAllBinsOfEachHalf) {
    // A cosine at bin 1000 of amplitude 4 shows 2 at bins 1000 and 15384; the rest is 0.
    SignalSpec one;
    for (std::size_t n = 0; n < kN; ++n)
        one.samples[n] = 4.0 * std::cos(2.0 * std::numbers::pi * 1000.0 * n / kN);
    ProjectRequest r;
    // Code 2 drops the second signal, so the cosine alone reaches the filter.
    r.sign2 = 2;
    const Arrays run = runOn(one, SignalSpec(), FilterSpec(), r);
    ASSERT_EQ(run.freq.size(), 16400u);
    EXPECT_NEAR(run.freq[16 + 1000], 2.0, 1e-9);
    EXPECT_NEAR(run.freq[4], 2.0, 1e-9);
    EXPECT_NEAR(run.freq[5], 0.0, 1e-9);
    // The output of one tap loses its last four samples, which leaks a little.
    EXPECT_NEAR(run.freq[8208 + 1000], 2.0, 1e-3);
    // Four lost samples of size 4 at most move a bin by up to 16 / 16384, about 0.00098, just
    // inside the tolerance.
    EXPECT_NEAR(run.freq[12], 2.0, 1e-3);
}

TEST(ProjectModelOutput, UnitRateChangeGivesTheInputUnlessTheRescaleApplies) {
    ProjectRequest r;
    r.kind = 2;
    r.filterChoice = 0;  // a user filter is named, and still not applied
    FilterSpec h;
    // Averaging neighbours would alter the noise and zero the last four samples, so the exact
    // comparisons below fail if this filter is ever applied.
    h.taps = {0.5, 0.5};
    // Input in V with a largest sample of at least 1.0, or in mV: output equals input.
    for (int volts : {0, 1}) {
        SCOPED_TRACE(volts);
        const SignalSpec one = noisySignal(4, 5.0, volts), two = noisySignal(5, 5.0, volts);
        const Arrays run = runOn(one, two, h, r);
        ASSERT_EQ(run.time.size(), 32784u);
        EXPECT_EQ(largestError(output(run.time), input(run.time)), 0.0);
        EXPECT_EQ(run.time[8], run.time[0]);
        EXPECT_EQ(run.time[10], volts);
    }
    // Input in V below 1.0: the output rescale still runs, so the output is 1000 x in mV.
    const Arrays run = runOn(noisySignal(6, 0.4), noisySignal(7, 0.4), h, r);
    ASSERT_EQ(run.time.size(), 32784u);
    for (std::size_t i = 0; i < kN; ++i)
        ASSERT_EQ(output(run.time)[i], 1000.0 * input(run.time)[i]) << i;
    // The input keeps its code for volts; only the output half is rescaled and relabelled.
    EXPECT_EQ(run.time[2], 0.0);
    EXPECT_EQ(run.time[10], 1.0);
}

TEST(ProjectModelOutput, AutomaticFilterAtL1M2FillsTheFirst8064Samples) {
    ProjectRequest r;
    r.kind = 2;
    r.M = 2;
    r.filterChoice = 1;
    const Arrays run = runOn(noisySignal(8, 3.0), noisySignal(9, 3.0), FilterSpec(), r);
    ASSERT_EQ(run.time.size(), 32784u);
    const auto y = output(run.time);
    // 255 taps round up to 256, leaving 16128 filtered samples, and every second one makes 8064.
    // Noise practically never gives an exact zero, so a zero in that range means a sample was not
    // computed.
    EXPECT_EQ(std::count(y.begin(), y.begin() + 8064, 0.0), 0);
    EXPECT_TRUE(std::all_of(y.begin() + 8064, y.end(), [](double v) { return v == 0.0; }));
    EXPECT_EQ(run.time[8], 150.0);
}

TEST(ProjectModelOutput, InterpolationByTwoSpansTheFirstHalfOfTheInput) {
    // A ramp, low-passed by the automatic filter: output sample 2k sits near input sample k.
    SignalSpec one;
    // The ramp runs from 3 to 5, so even at half gain the output stays above 1.0 and the voltage
    // rescale can't disturb the ratio.
    for (std::size_t n = 0; n < kN; ++n) one.samples[n] = 3.0 + 2.0 * static_cast<double>(n) / kN;
    ProjectRequest r;
    r.kind = 2;
    r.sign2 = 2;
    r.L = 2;
    r.filterChoice = 1;
    const Arrays run = runOn(one, SignalSpec(), FilterSpec(), r);
    ASSERT_EQ(run.time.size(), 32784u);
    EXPECT_EQ(run.time[8], 600.0);
    // The filter delays by 127 interpolated samples; its gain is near 1/2 after zero insertion.
    const auto y = output(run.time);
    for (std::size_t k : {1000u, 8000u, 16000u}) {
        // Output k is centred on interpolated sample k + 127, and halving gives the input
        // position: k = 1000 lands at 563.5, where the ramp is about 3.069 and the output should
        // be about 1.534.
        const double at = (static_cast<double>(k) + 127.0) / 2.0;
        EXPECT_NEAR(y[k] / (3.0 + 2.0 * at / kN), 0.5, 0.01) << k;
    }
}

TEST(ProjectModelOutput, MixedVoltageUnitsBringTheMillivoltSignalToVolts) {
    struct Case {
        const char* what;
        int v1, v2, sign1, sign2;
        int code;
    };
    const Case cases[] = {
        {"x1 in mV", 1, 0, 0, 0, 0},
        {"x2 in mV", 0, 1, 0, 0, 0},
        {"x2 in mV and unused", 0, 1, 0, 2, 0},
        {"both in mV", 1, 1, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SignalSpec one = noisySignal(10, 2000.0, c.v1), two = noisySignal(11, 3000.0, c.v2);
        ProjectRequest r;
        r.sign1 = c.sign1;
        r.sign2 = c.sign2;
        const Arrays run = runOn(one, two, FilterSpec(), r);
        ASSERT_EQ(run.time.size(), 32784u);
        // Mirrors the unit rule on the local copies, after the run has used the unscaled ones.
        // Dividing by 1000.0 matters: multiplying by 0.001 can round differently and break the
        // exact comparison.
        if (c.code == 0 && c.v1 == 1)
            for (double& v : one.samples) v /= 1000.0;
        if (c.code == 0 && c.v2 == 1)
            for (double& v : two.samples) v /= 1000.0;
        const std::vector<double> x = referenceSum(one.samples, two.samples, c.sign1, c.sign2);
        EXPECT_EQ(largestError(input(run.time), x), 0.0);
        // Code 1 remains only when both signals are in mV; one signal in volts is enough to make
        // the sum volts.
        EXPECT_EQ(run.time[2], c.code);
    }
}

TEST(ProjectModelOutput, LoadedDesignsGiveTheRecordRunAgainAndAgain) {
    // Mixed voltage units: a run must bring the mV signal to V without changing the loaded design.
    ProjectLibrary lib;
    ASSERT_TRUE(lib.writeSignal("one", noisySignal(12, 2000.0, 1)));
    ASSERT_TRUE(lib.writeSignal("two", noisySignal(13, 0.5, 0)));
    ASSERT_TRUE(lib.writeFilter("h", FilterSpec()));
    lib.model.designProjectWithParameters(ProjectRequest().parameters());
    ASSERT_TRUE(lib.model.validResultsFlag()) << lib.window.lastNote();
    const std::vector<double> fromRecords = lib.model.timeDomainArray();

    const auto one = signalInput(lib.model.getSignalRecordWithFileName("one"));
    const auto two = signalInput(lib.model.getSignalRecordWithFileName("two"));
    const auto h = filterInput(lib.model.getFilterRecordWithFileName("h"));
    // The second pass reuses the same inputs. Had the first scaled the mV samples in place, they
    // would be divided by 1000 twice and the arrays would differ.
    for (int run = 0; run < 2; ++run) {
        lib.model.designProjectWithInputs(one, two, h);
        ASSERT_TRUE(lib.model.validResultsFlag()) << run;
        EXPECT_EQ(lib.model.timeDomainArray(), fromRecords) << "run " << run;
    }
}
