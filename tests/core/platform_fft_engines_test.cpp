// The plan-free engine (KissFFT) against direct sums, and the designs of both engines side by
// side: the one-shot command line computes on one, the application on the other.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <numeric>
#include <vector>

#include "filter/BKLFilterDesignerModel.h"
#include "filter/filter_keys.h"
#include "platform/Fft.h"
#include "platform/InverseRealFft.h"
#include "platform/PlanFreeFft.h"
#include "support/FilterWindowRecorder.h"
#include "support/ProjectModelFixture.h"

using namespace tavrin;

namespace {

using Complex = std::complex<long double>;

// X[k] = sum_j x[j] e^(sign 2 pi i k j / n), in long double.
std::vector<Complex> directSum(const std::vector<Complex>& x, int sign) {
    const std::size_t n = x.size();
    std::vector<Complex> X(n);
    for (std::size_t k = 0; k < n; ++k) {
        for (std::size_t j = 0; j < n; ++j) {
            const long double angle = sign * 2.0L * std::numbers::pi_v<long double> *
                                      static_cast<long double>(k * j % n) /
                                      static_cast<long double>(n);
            X[k] += x[j] * Complex(std::cos(angle), std::sin(angle));
        }
    }
    return X;
}

std::vector<double> samples(std::size_t n, double a) {
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i) x[i] = std::sin(a * double(i * i) + 0.3) + 0.25;
    return x;
}

// A transform's rounding stays within a few ulp of the sum of its inputs' magnitudes.
double bound(const std::vector<double>& x) {
    double sum = 0.0;
    for (double v : x) sum += std::fabs(v);
    return 64.0 * std::numeric_limits<double>::epsilon() * sum;
}

class PlanFreeFftSizes : public testing::TestWithParam<std::size_t> {};

TEST_P(PlanFreeFftSizes, ForwardTransformsMatchDirectSums) {
    const std::size_t n = GetParam();
    std::vector<double> re = samples(n, 0.37), im = samples(n, 0.11);
    std::vector<Complex> x(n);
    for (std::size_t i = 0; i < n; ++i) x[i] = {re[i], im[i]};
    const std::vector<Complex> X = directSum(x, -1);
    const double tolerance = bound(re) + bound(im);
    const std::vector<double> real = re;

    PlanFreeFft fft(n);
    fft.forward(re, im);
    for (std::size_t k = 0; k < n; ++k) {
        ASSERT_NEAR(re[k], double(X[k].real()), tolerance) << "n=" << n << " k=" << k;
        ASSERT_NEAR(im[k], double(X[k].imag()), tolerance) << "n=" << n << " k=" << k;
    }

    for (std::size_t i = 0; i < n; ++i) x[i] = {real[i], 0.0L};
    const std::vector<Complex> R = directSum(x, -1);
    std::vector<double> half(2 * (n / 2 + 1), std::nan(""));
    fft.forwardReal(real, half);
    for (std::size_t k = 0; k <= n / 2; ++k) {
        ASSERT_NEAR(half[2 * k], double(R[k].real()), bound(real)) << "n=" << n << " k=" << k;
        ASSERT_NEAR(half[2 * k + 1], double(R[k].imag()), bound(real)) << "n=" << n << " k=" << k;
    }
}

// Sizes of one point, odd ones with large prime factors, and powers of two.
INSTANTIATE_TEST_SUITE_P(Sizes, PlanFreeFftSizes,
                         testing::Values(1, 2, 3, 6, 17, 255, 256, 1000, 1024));

TEST(PlanFreeFft, InverseRealTransformMatchesDirectSum) {
    for (std::size_t n : {2u, 6u, 256u, 1000u, 1024u}) {
        // A real signal's half spectrum: bins 0 and n/2 real.
        std::vector<double> half = samples(2 * (n / 2 + 1), 0.23);
        half[1] = half[n + 1] = 0.0;
        std::vector<Complex> X(n);
        for (std::size_t k = 0; k <= n / 2; ++k) {
            X[k] = {half[2 * k], half[2 * k + 1]};
            if (k > 0 && k < n - k) X[n - k] = std::conj(X[k]);
        }
        const std::vector<Complex> x = directSum(X, +1);
        std::vector<double> out(n, std::nan(""));
        PlanFreeFft(n).inverseReal(half, out);
        for (std::size_t m = 0; m < n; ++m)
            ASSERT_NEAR(out[m], double(x[m].real()), 2.0 * bound(half)) << "n=" << n << " m=" << m;
    }
}

TEST(PlanFreeFft, TheInverseIsTheForwardTransformOfTheConjugatesConjugatedBitForBit) {
    // What the inverse real transform takes in place of a table of its own.
    using Kiss = kissfft<double>;
    for (std::size_t m : {3u, 500u, 512u, 8192u}) {
        const std::vector<double> parts = samples(2 * m, 0.37);
        std::vector<std::complex<double>> in(m), conjugates(m), inverse(m), forward(m);
        for (std::size_t k = 0; k < m; ++k) {
            in[k] = {parts[2 * k], parts[2 * k + 1]};
            conjugates[k] = std::conj(in[k]);
        }
        Kiss(m, true).transform(in.data(), inverse.data());
        Kiss(m, false).transform(conjugates.data(), forward.data());
        for (std::size_t k = 0; k < m; ++k)
            ASSERT_EQ(std::conj(forward[k]), inverse[k]) << "m=" << m << " k=" << k;
    }
}

// The engines chosen for the rest of one test, then planned again.
class FftEngines : public testing::Test {
protected:
    void TearDown() override { useFftEngine(FftEngine::planned); }
};

struct Design {
    std::vector<double> coefficients;
    std::vector<double> precision;
    std::vector<double> plot;
    Dictionary results;
};

Design designFilter(FftEngine engine, const Dictionary& request) {
    useFftEngine(engine);
    test::FilterWindowRecorder window;
    BKLFilterDesignerModel model(&window);
    model.designFilterWithParameters(request);
    EXPECT_TRUE(model.validResultsFlag());
    const auto& c = model.filterCoefficients();
    const auto& p = model.filterPrecisionCoefficients();
    const auto& plot = model.dBmagAndPhaseArray();
    return {{c.begin(), c.end()},
            {p.begin(), p.end()},
            {plot.begin(), plot.end()},
            model.filterResultsDictionary()};
}

Dictionary request(int type, int window, double taps, int width, double cutoff, double centre,
                   double parameter) {
    return {{keys::kFpUnits, Object::integer(kFilterUnitsNorm)},
            {keys::kFpFilterType, Object::integer(type)},
            {keys::kFpSamplingFreq, Object::real(0.0)},
            {keys::kFpCutoffFreq, Object::real(cutoff)},
            {keys::kFpCenterFreq, Object::real(centre)},
            {keys::kFpFilterLength, Object::real(taps)},
            {keys::kFpFilterWidth, Object::integer(width)},
            {keys::kFpWindowType, Object::integer(window)},
            {keys::kFpBetaUpsilon, Object::real(parameter)}};
}

// Coefficients within 1e-12, decibels and phases within 1e-9 except where the response is so
// deep that the transforms' own rounding (a few ulp of the sum of the taps' magnitudes) is a
// larger part of it: there any two transforms differ, FFTW's plans among themselves too.
TEST_F(FftEngines, FilterDesignsAgree) {
    const Dictionary requests[] = {
        request(kLowPass, kKaiserWindow, 255, widthIndexOfBits(16), 0.3, 0.0, 6.0),
        request(kBandPass, kChebyshevWindow, 101, kWidthDouble, 0.2, 0.5, 3.0),
        request(kHighPass, kHammingWindow, 25, widthIndexOfBits(12), 0.6, 0.0, 0.0),
        request(kLowPass, kRectangularWindow, 127, kWidthDouble, 0.1, 0.0, 0.0),
    };
    for (const Dictionary& r : requests) {
        const Design planned = designFilter(FftEngine::planned, r);
        const Design planFree = designFilter(FftEngine::planFree, r);
        const std::string context = "taps " + std::to_string(planned.coefficients.size());
        ASSERT_EQ(planned.coefficients.size(), planFree.coefficients.size()) << context;
        for (std::size_t i = 0; i < planned.coefficients.size(); ++i) {
            EXPECT_NEAR(planFree.coefficients[i], planned.coefficients[i], 1e-12) << context;
            EXPECT_NEAR(planFree.precision[i], planned.precision[i], 1e-12) << context;
        }
        ASSERT_EQ(planned.plot.size(), 8u + 2 * 2048) << context;
        ASSERT_EQ(planFree.plot.size(), planned.plot.size()) << context;
        const double floor = bound(planned.precision);
        for (std::size_t k = 0; k < 2048; ++k) {
            const double dB = planned.plot[8 + k];
            // The rounding's share of a bin of magnitude 10^(dB/20), in dB and in radians.
            const double share = floor / std::pow(10.0, dB / 20.0);
            const double dBTolerance = std::max(1e-9, 20.0 / std::numbers::ln10 * share);
            EXPECT_NEAR(planFree.plot[8 + k], dB, dBTolerance) << context << " bin " << k;
            // The phase is an arctangent of a quotient, defined modulo pi.
            const double turn = std::remainder(
                planFree.plot[8 + 2048 + k] - planned.plot[8 + 2048 + k], std::numbers::pi);
            EXPECT_NEAR(turn, 0.0, std::max(1e-9, share)) << context << " bin " << k;
        }
        for (const auto& [key, value] : planned.results) {
            if (!value.isNumber()) continue;
            EXPECT_NEAR(planFree.results.at(key).doubleValue(), value.doubleValue(), 1e-9)
                << context << " " << key;
        }
    }
}

std::pair<std::vector<double>, std::vector<double>> runProject(FftEngine engine,
                                                               DesignFolder folder,
                                                               const std::string& name) {
    useFftEngine(engine);
    test::ProjectLibrary lib;
    lib.library.seedFrom(std::filesystem::path(TAVRIN_SOURCE_ROOT) / "resources/samples");
    EXPECT_TRUE(lib.model.openProjectWithFilePath(lib.path(folder, name)));
    if (lib.window.restored.size() != 1) return {};
    lib.model.designProjectWithParameters(lib.window.restored[0]);
    EXPECT_TRUE(lib.model.validResultsFlag()) << lib.window.lastNote();
    return {lib.model.timeDomainArray(), lib.model.freqDomainArray()};
}

// The sample projects' overlap-save filtering and spectra, within 1e-12 of the largest value.
TEST_F(FftEngines, SampleProjectsAgree) {
    const std::pair<DesignFolder, const char*> samples[] = {
        {DesignFolder::ProjectOne, "Cos10M3andCos35"},
        {DesignFolder::ProjectTwo, "multirateUser300to450"}};
    for (const auto& [folder, name] : samples) {
        const auto planned = runProject(FftEngine::planned, folder, name);
        const auto planFree = runProject(FftEngine::planFree, folder, name);
        for (const auto& [a, b] : {std::pair{&planned.first, &planFree.first},
                                   std::pair{&planned.second, &planFree.second}}) {
            ASSERT_EQ(a->size(), b->size()) << name;
            ASSERT_FALSE(a->empty()) << name;
            double peak = 0.0;
            for (double v : *a) peak = std::max(peak, std::fabs(v));
            for (std::size_t i = 0; i < a->size(); ++i)
                ASSERT_NEAR((*b)[i], (*a)[i], 1e-12 * peak) << name << " at " << i;
        }
    }
}

}  // namespace
