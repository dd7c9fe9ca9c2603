/*
 * Compares the signal generators with plain formulas evaluated sample by sample, then checks the
 * function that picks a generator by index and adds noise. The helpers at the top are the
 * reference: they work out time, tones, harmonic sums and the sinc in the most direct way, and
 * generate() collects a generator's output. Tolerances grow with the largest angle, because
 * rounding a large angle shifts its sine by about the same amount. The last tests cover the clean
 * signal plus mean, the reported highest frequency, and inputs close to the limits of double.
 */
#include "signal/signal_generators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

using namespace tavrin;

namespace {

constexpr std::size_t kN = 16384;
constexpr double kPi = std::numbers::pi;

// The plain formulas, at t = n * T with T = 1 / fs.
double instant(std::size_t n, double fs) {
    // Multiplying by 1 / fs can differ in the last bit from dividing by fs. The rectangle cases
    // compare this time with tau at zero tolerance, so the form of the expression matters.
    return static_cast<double>(n) * (1.0 / fs);
}

double tone(bool sine, double a, double fa, double phi, double t) {
    const double x = t * (2.0 * kPi) * fa + phi;
    return a * (sine ? std::sin(x) : std::cos(x));
}

// A * sum over m = 1 .. floor(M) of cos(pi (2m) fa t + phi), harmonic by harmonic.
double harmonicSum(bool sine, double a, double fa, double phi, double m, double t) {
    double sum = 0.0;
    // Runs up to floor(M), so 3.9 gives harmonics 1, 2 and 3, and a value below 1 gives an empty
    // sum of 0.
    for (double k = 1.0; k <= std::floor(m); k += 1.0) {
        const double x = kPi * (2.0 * k) * fa * t + phi;
        sum += sine ? std::sin(x) : std::cos(x);
    }
    return a * sum;
}

double sinc(double beta, std::size_t n, double fs) {
    // At n = 0 the quotient would be 0 / 0, which is NaN, so the limit 1 is returned directly.
    if (n == 0) return 1.0;
    const double u = instant(n, fs) * (beta * kPi);
    return std::sin(u) / u;
}

std::vector<double> generate(const std::function<void(std::span<double>)>& generator,
                             std::size_t n = kN) {
    // The generator receives the whole buffer as a span and takes the sample count from its size.
    std::vector<double> out(n);
    generator(out);
    return out;
}

// One generator against its formula. The formula evaluates its own angle to the rounding of
// its size, so each sample may differ by a few ulps of the largest angle times the amplitude.
struct FormulaCase {
    std::string name;
    std::function<void(std::span<double>)> generator;
    std::function<double(std::size_t)> formula;
    // The largest absolute difference allowed per sample. The rectangles use 0, which demands
    // exact equality.
    double tolerance;
};

std::vector<FormulaCase> formulaCases() {
    const double fs = 100.0;
    const double tMax = instant(kN - 1, fs);
    // The last instant is 163.83, so this angle is about 7309 and the tolerance below about
    // 1.5e-11.
    const double angle = 2.0 * kPi * 7.1 * tMax;  // the largest single-tone angle below
    const double toneTolerance = 2e-15 * angle;
    // The lambdas capture by value because they are called after this function has returned and
    // its locals are gone. For the harmonic sums the tolerance is the number of terms times the
    // rounding at the top frequency: 40 * 0.7 = 28 for the cosines and 44 * 1.1 = 48.4 for the
    // sines, both under half of fs. In the case of a rectangle on a sample, sample 3 falls exactly
    // on tau = 1 and must already be 0.
    return {
        {"cosine", [=](auto out) { cosineSig(1.7, 3.3, 0.7, fs, out); },
         [=](std::size_t n) { return tone(false, 1.7, 3.3, 0.7, instant(n, fs)); }, toneTolerance},
        {"sine", [=](auto out) { sineSig(-0.4, 7.1, -2.0, fs, out); },
         [=](std::size_t n) { return tone(true, -0.4, 7.1, -2.0, instant(n, fs)); }, toneTolerance},
        {"cosine at half fs", [=](auto out) { cosineSig(1.0, 49.999, 0.0, fs, out); },
         [=](std::size_t n) { return tone(false, 1.0, 49.999, 0.0, instant(n, fs)); },
         2e-15 * 2.0 * kPi * 50 * tMax},
        {"two cosines", [=](auto out) { cosineTwoSig(1.0, 3.3, 0.5, 7.1, fs, out); },
         [=](std::size_t n) {
             return tone(false, 1.0, 3.3, 0, instant(n, fs)) +
                    tone(false, 0.5, 7.1, 0, instant(n, fs));
         },
         3 * toneTolerance},
        {"two sines", [=](auto out) { sineTwoSig(2.0, 0.01, -1.0, 7.1, fs, out); },
         [=](std::size_t n) {
             return tone(true, 2.0, 0.01, 0, instant(n, fs)) +
                    tone(true, -1.0, 7.1, 0, instant(n, fs));
         },
         3 * toneTolerance},
        {"mixer", [=](auto out) { mixerSig(1.5, 3.3, 2.0, 7.1, fs, out); },
         [=](std::size_t n) {
             return tone(true, 1.5, 3.3, 0, instant(n, fs)) *
                    tone(true, 2.0, 7.1, 0, instant(n, fs));
         },
         6 * toneTolerance},
        {"rectangle", [=](auto out) { rectSig(0.8, 37.3, fs, out); },
         [=](std::size_t n) { return instant(n, fs) < 37.3 ? 0.8 : 0.0; }, 0.0},
        {"rectangle on a sample", [](auto out) { rectSig(-2.0, 1.0, 3.0, out); },
         [](std::size_t n) { return instant(n, 3.0) < 1.0 ? -2.0 : 0.0; }, 0.0},
        {"sinc", [=](auto out) { sincBetaSig(0.37, fs, out); },
         [=](std::size_t n) { return sinc(0.37, n, fs); }, 1e-15},
        {"sinc of a wide beta", [=](auto out) { sincBetaSig(-61.0, fs, out); },
         [=](std::size_t n) { return sinc(-61.0, n, fs); }, 1e-15},
        {"sinc squared", [=](auto out) { sincSquaredBetaSig(2.5, fs, out); },
         [=](std::size_t n) { return sinc(2.5, n, fs) * sinc(2.5, n, fs); }, 1e-15},
        {"cosine sum", [=](auto out) { cosineSumSig(0.9, 0.7, 0.3, 40.5, fs, out); },
         [=](std::size_t n) { return harmonicSum(false, 0.9, 0.7, 0.3, 40.5, instant(n, fs)); },
         40 * 2e-15 * 2.0 * kPi * 28 * tMax},
        {"sine sum", [=](auto out) { sineSumSig(1.0, 1.1, -1.0, 44.0, fs, out); },
         [=](std::size_t n) { return harmonicSum(true, 1.0, 1.1, -1.0, 44.0, instant(n, fs)); },
         44 * 2e-15 * 2.0 * kPi * 48.4 * tMax},
    };
}

}  // namespace

TEST(SignalGenerators, FollowTheirFormulasSampleBySample) {
    for (const FormulaCase& c : formulaCases()) {
        // The odd length 1003 leaves a remainder for a generator that works in blocks of even
        // size.
        for (std::size_t n : {kN, std::size_t{1003}}) {
            const std::vector<double> out = generate(c.generator, n);
            for (std::size_t i = 0; i < n; ++i) {
                ASSERT_NEAR(out[i], c.formula(i), c.tolerance) << c.name << ", sample " << i;
            }
        }
    }
}

TEST(SignalGenerators, DirichletFormEqualsTheHarmonicLoop) {
    // Frequencies in cycles per sample (fs = 1): some put f n on whole numbers, where the
    // denominator of the closed form vanishes, or near them; 0.7 is the series of -0.3, and near
    // 1/2 the windows about whole numbers of f n touch.
    struct Case {
        double f;
        double harmonics;
        double phi;
    };
    // Where f n is whole, every term equals cos(phi) or sin(phi), so the sum is K times that: f =
    // 0.25, K = 2, phi = 0.4 at n = 4 gives 2 cos(0.4), about 1.842. A closed form that divides by
    // sin(pi f n) needs separate treatment there. Some cases go past half the sampling rate, such
    // as 5 * 0.7 = 3.5.
    const Case cases[] = {{0.25, 1, 0.0},       {0.25, 2, 0.4},     {1.0 / 3, 3, -1.0},
                          {0.125, 7, 2.0},      {0.0123, 40, 0.3},  {0.5 / 101, 100, 1.3},
                          {1.0 / 1024, 511, 0}, {0.001, 499, -0.2}, {0.3, 1, 5.0},
                          {0.7, 5, 0.3},        {0.499, 9, 0.1}};
    for (const Case& c : cases) {
        for (bool sine : {false, true}) {
            // The rate passed is 1, so the sample index serves directly as the time in harmonicSum
            // below.
            const std::vector<double> out = generate(
                [&](auto out) {
                    (sine ? sineSumSig : cosineSumSig)(1.0, c.f, c.phi, c.harmonics, 1.0, out);
                },
                4096);
            // Number of terms times the rounding of the largest angle. For f = 0.125 and 7
            // harmonics the angle is about 22519 and the tolerance about 6.3e-10; the extra 1e-12
            // keeps a floor for small angles.
            const double tolerance = c.harmonics * 4e-15 * (2.0 * kPi * c.harmonics * c.f * 4096);
            for (std::size_t n = 0; n < out.size(); ++n) {
                ASSERT_NEAR(out[n],
                            harmonicSum(sine, 1.0, c.f, c.phi, c.harmonics, static_cast<double>(n)),
                            tolerance + 1e-12)
                    << (sine ? "sine" : "cosine") << " f=" << c.f << " K=" << c.harmonics
                    << " n=" << n;
            }
        }
    }
}

TEST(SignalGenerators, AMillionHarmonicsCostNoMoreThanOne) {
    // The direct sum is taken at a few samples only: it costs a million terms each.
    const double fa = 0.4999e-6, harmonics = 1e6;
    const std::vector<double> out =
        generate([&](auto out) { cosineSumSig(2.0, fa, 0.25, harmonics, 1.0, out); });
    for (std::size_t n : {0u, 1u, 2u, 1000u, 16383u}) {
        const double expected =
            harmonicSum(false, 2.0, fa, 0.25, harmonics, static_cast<double>(n));
        // This allows an error of 1 against a peak near 1.94e6, since the reference itself gathers
        // rounding over a million additions.
        EXPECT_NEAR(out[n], expected, 1e-6 * harmonics) << n;
    }
    // At n = 0 every harmonic equals cos(0.25), so the exact value is known without summing and
    // the tolerance can be a thousand times tighter.
    EXPECT_NEAR(out[0], 2.0 * harmonics * std::cos(0.25), 1e-9 * harmonics);
}

TEST(SignalGenerators, EdgeCasesOfTheFunctions) {
    // A cosine at a quarter of fs: 1, 0, -1, 0, ...
    const auto quarter = generate([](auto out) { cosineSig(1.0, 1.0, 0.0, 4.0, out); }, 8);
    const double expected[] = {1, 0, -1, 0, 1, 0, -1, 0};
    // Pi has no exact double, so the zeros may come out as tiny values and need a tolerance.
    for (std::size_t n = 0; n < 8; ++n) EXPECT_NEAR(quarter[n], expected[n], 1e-15) << n;

    // A sine a quarter turn ahead is the cosine.
    const auto sine = generate([](auto out) { sineSig(1.3, 3.3, kPi / 2, 100.0, out); });
    const auto cosine = generate([](auto out) { cosineSig(1.3, 3.3, 0.0, 100.0, out); });
    for (std::size_t n = 0; n < kN; ++n) ASSERT_NEAR(sine[n], cosine[n], 1e-14) << n;

    // Sums use floor(M) harmonics; below one harmonic there is none.
    const auto sum39 = generate([](auto out) { sineSumSig(1.0, 2.0, 0.1, 3.9, 100.0, out); });
    const auto sum3 = generate([](auto out) { sineSumSig(1.0, 2.0, 0.1, 3.0, 100.0, out); });
    EXPECT_EQ(sum39, sum3);
    for (double m : {0.5, 0.0, -3.0}) {
        for (double v : generate([&](auto out) { cosineSumSig(1.0, 2.0, 0.1, m, 100.0, out); }))
            ASSERT_EQ(v, 0.0) << m;
    }

    // The rectangle holds A for the samples before tau: three of them for tau = 3 and 2.5.
    for (double tau : {3.0, 2.5}) {
        const auto rect = generate([&](auto out) { rectSig(0.6, tau, 1.0, out); });
        for (std::size_t n = 0; n < kN; ++n) ASSERT_EQ(rect[n], n < 3 ? 0.6 : 0.0) << tau;
    }
    // The last sample lies at t = 16383, before tau, so the rectangle never drops.
    for (double v : generate([](auto out) { rectSig(0.6, 16384.0, 1.0, out); })) ASSERT_EQ(v, 0.6);

    // The sinc is exactly 1 at n = 0, even in beta, and vanishes at whole t for beta = fs = 1.
    for (double beta : {1.0, -1.0, 0.001, 123.4, 1e-200}) {
        EXPECT_EQ(generate([&](auto out) { sincBetaSig(beta, 1.0, out); })[0], 1.0) << beta;
    }
    const auto whole = generate([](auto out) { sincBetaSig(1.0, 1.0, out); });
    // The sine of a rounded multiple of pi is not quite 0, hence the tolerance.
    for (std::size_t n = 1; n < kN; ++n) ASSERT_NEAR(whole[n], 0.0, 1e-15) << n;
    EXPECT_EQ(generate([](auto out) { sincBetaSig(-2.7, 10.0, out); }),
              generate([](auto out) { sincBetaSig(2.7, 10.0, out); }));
    // The bounds are strict about rounding too: no sample may exceed 1 even in the last bit.
    for (double v : generate([](auto out) { sincSquaredBetaSig(0.3, 1.0, out); })) {
        ASSERT_GE(v, 0.0);
        ASSERT_LE(v, 1.0);
    }

    // Two equal sines multiplied: sin^2, never negative.
    const auto mixed = generate([](auto out) { mixerSig(1.0, 3.3, 1.0, 3.3, 100.0, out); });
    for (std::size_t n = 0; n < kN; ++n) {
        ASSERT_GE(mixed[n], 0.0) << n;
        ASSERT_NEAR(mixed[n], std::pow(std::sin(2 * kPi * 3.3 * instant(n, 100.0)), 2), 1e-12);
    }
}

TEST(SignalTimeDomain, CleanSignalPlusNoiseAndTheHighestFrequency) {
    // With sigma = 0 every sample is the clean signal plus exactly mu.
    struct Case {
        unsigned index;
        // The meaning of each slot depends on the function. Sigma and mu follow directly after the
        // signal's own parameters: slots 3 and 4 for a single tone, 4 and 5 for two tones or a
        // sum, 2 and 3 for the rectangle, 1 and 2 for the sincs. Unused slots are 0.
        double p[6];
        // A pair of tones reports the higher one and the mixer their sum, 3 + 7 = 10. A harmonic
        // sum reports M times the base frequency without rounding M down, so 3.9 * 2 = 7.8
        // although only three harmonics sound. The rectangle reports 1 / tau, here 1 / 0.5 = 2.
        double fMax;
        std::function<void(std::span<double>)> clean;
    };
    const double fs = 100.0, mu = 0.375;
    const Case cases[] = {
        {0, {1.0, 3.0, 0.5, 0.0, mu, 0}, 3.0, [&](auto o) { cosineSig(1.0, 3.0, 0.5, fs, o); }},
        {1,
         {1.0, 3.0, 2.0, 7.0, 0.0, mu},
         7.0,
         [&](auto o) { cosineTwoSig(1.0, 3.0, 2.0, 7.0, fs, o); }},
        {1,
         {1.0, 9.0, 2.0, 7.0, 0.0, mu},
         9.0,
         [&](auto o) { cosineTwoSig(1.0, 9.0, 2.0, 7.0, fs, o); }},
        {2,
         {1.0, 10.0, 0.2, 4.9, 0.0, mu},
         49.0,
         [&](auto o) { cosineSumSig(1.0, 10.0, 0.2, 4.9, fs, o); }},
        {3, {1.0, 3.0, 0.5, 0.0, mu, 0}, 3.0, [&](auto o) { sineSig(1.0, 3.0, 0.5, fs, o); }},
        {4,
         {0.0, 3.0, 1.0, 7.0, 0.0, mu},
         7.0,
         [&](auto o) { sineTwoSig(0.0, 3.0, 1.0, 7.0, fs, o); }},
        {5,
         {1.0, 2.0, 0.2, 3.9, 0.0, mu},
         7.8,
         [&](auto o) { sineSumSig(1.0, 2.0, 0.2, 3.9, fs, o); }},
        {7,
         {1.0, 3.0, 2.0, 7.0, 0.0, mu},
         10.0,
         [&](auto o) { mixerSig(1.0, 3.0, 2.0, 7.0, fs, o); }},
        {8, {2.0, 0.5, 0.0, mu, 0, 0}, 2.0, [&](auto o) { rectSig(2.0, 0.5, fs, o); }},
        {9, {0.5, 0.0, mu, 0, 0, 0}, 1.0, [&](auto o) { sincBetaSig(0.5, fs, o); }},
        {10, {0.5, 0.0, mu, 0, 0, 0}, 1.0, [&](auto o) { sincSquaredBetaSig(0.5, fs, o); }},
    };
    for (const Case& c : cases) {
        std::vector<double> samples(kN);
        // No case expects a negative frequency, so an fMax that is never written is caught.
        double fMax = -1.0;
        signalTimeDomain(c.index, fs, c.p[0], c.p[1], c.p[2], c.p[3], c.p[4], c.p[5], fMax,
                         samples);
        EXPECT_DOUBLE_EQ(fMax, c.fMax) << c.index;
        const std::vector<double> clean = generate(c.clean);
        for (std::size_t n = 0; n < kN; ++n) {
            // Exact equality holds only if the mean is added once to the same samples the
            // generator produces on its own.
            ASSERT_EQ(samples[n], clean[n] + mu) << "function " << c.index << ", sample " << n;
        }
    }
    // Noise alone, around its mean.
    std::vector<double> noise(kN);
    double fMax = 0.0;
    // For the noise function the first two slots are sigma = 0.1 and mu = 2.
    signalTimeDomain(6, fs, 0.1, 2.0, 0, 0, 0, 0, fMax, noise);
    EXPECT_EQ(fMax, 1.0);
    double sum = 0.0;
    for (double v : noise) sum += v;
    // The mean of 16384 samples scatters by about 0.1 / 128 = 0.0008, so 0.005 leaves over six
    // standard deviations and a chance failure is very unlikely.
    EXPECT_NEAR(sum / kN, 2.0, 0.005);
}

TEST(SignalTimeDomain, ExtremeButValidInputsStayFinite) {
    constexpr double kLargest = std::numeric_limits<double>::max();
    struct Case {
        unsigned index;
        double fs;
        double p[6];
    };
    // Plain formulas break down on these inputs. With fs = 1e-310, 1 / fs is infinite, and 0 times
    // infinity at the first sample is NaN. Amplitudes at the largest double overflow as soon as
    // two tones add or noise is scaled. The test asks only for finite results, not for particular
    // values.
    const Case cases[] = {
        {0, 1e-310, {1.0, 1e-311, 0.0, 0.0, 0.0, 0}},  // 1 / fs overflows
        {0, 1.0, {kLargest, 0.25, 1e300, kLargest, kLargest, 0}},
        {1, 1.0, {kLargest, 0.1, kLargest, 0.2, 1.0, kLargest}},  // the tones add past DBL_MAX
        {2, 1.0, {kLargest, 1e-300, 0.0, 4e299, 1.0, 0.0}},       // 4e299 harmonics
        {2, 1e-300, {1.0, 1e-310, 2.0, 4e9, 0.0, 0.0}},
        {5, 1e300, {1e10, 1e-10, 0.0, 1e300, 0.0, 0.0}},
        {7, 1.0, {kLargest, 0.1, kLargest, 0.2, 0.0, 0.0}},  // the product overflows
        {8, 1e-310, {1.0, 1e-320, 0.0, 0.0, 0, 0}},          // f_max = 1 / tau overflows
        {8, 1e308, {1.0, 1e-304, 0.0, 0.0, 0, 0}},
        {9, 1.0, {kLargest, 0.0, 0.0, 0, 0, 0}},  // beta pi t overflows
        {9, 1e-300, {1e10, 0.0, 0.0, 0, 0, 0}},
        {9, 1e300, {1e-320, 0.0, 0.0, 0, 0, 0}},
        {10, 1e-310, {-kLargest, 1.0, 0.0, 0, 0, 0}},
        {6, 1.0, {kLargest, kLargest, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<double> samples(kN);
        double fMax = 0.0;
        signalTimeDomain(c.index, c.fs, c.p[0], c.p[1], c.p[2], c.p[3], c.p[4], c.p[5], fMax,
                         samples);
        // The reported frequency can overflow separately from the samples, as 1 / tau does for tau
        // = 1e-320.
        EXPECT_TRUE(std::isfinite(fMax)) << c.index << " fs=" << c.fs;
        for (std::size_t n = 0; n < kN; ++n) {
            ASSERT_TRUE(std::isfinite(samples[n])) << c.index << " fs=" << c.fs << " n=" << n;
        }
    }
    // Where beta pi t overflows, the sinc keeps its limit 0; where it underflows, its limit 1.
    const auto wide = generate([&](auto out) { sincBetaSig(kLargest, 1.0, out); });
    EXPECT_EQ(wide[0], 1.0);
    // The sinc is at most 1 / (pi beta t), here about 1.8e-309 at t = 1, so the bound leaves ample
    // room while excluding NaN.
    for (std::size_t n = 1; n < kN; ++n) ASSERT_LE(std::fabs(wide[n]), 1e-300) << n;
    // Here the angle underflows to 0 for every sample, and a plain quotient would be 0 / 0
    // throughout the record.
    for (double v : generate([](auto out) { sincBetaSig(1e-320, 1e300, out); })) ASSERT_EQ(v, 1.0);
}
