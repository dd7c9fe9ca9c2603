/*
 * Checks the filter library's window generator, winfun, and its Bessel series, besselTaylor,
 * against independently computed values. Each window test names a window by an index from 0 to 10
 * plus one parameter, which the reference here reads only for 9 and 10. The helper window() sizes
 * a vector and lets winfun fill it; the result then meets a table of rounded values, the reference
 * taps from referenceWindow, or a property such as symmetry. The tests share no state and can run
 * in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "filter/windows.h"

namespace tavrin {
namespace {

const double kPi = std::numbers::pi;

// The windows written as plainly as their formulas, for comparison with the library's.
double positionOf(std::size_t n, std::size_t count) {
    // Runs from 0 at the first tap to 1 at the last, so count must be at least 2. With 25 taps,
    // tap 6 gives 0.25 and tap 12 gives 0.5.
    return static_cast<double>(n) / static_cast<double>(count - 1);
}

// The coefficients carry their own signs. At x = 0.5 the cosines alternate between 1 and -1, so
// {0.42, -0.5, 0.08} adds up to 1 there, and to 0 at x = 0.
double cosineSum(const std::vector<double>& a, double x) {
    double w = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) w += a[i] * std::cos(2.0 * kPi * i * x);
    return w;
}

double factorial(int k) {
    return k <= 1 ? 1.0 : k * factorial(k - 1);
}

// Stopping at k = 10 is part of the expected result: at u = 10 this gives about 2813.92, where the
// full series gives about 2815.72. Adding terms would break the match with the library.
double besselSeries(double u) {
    double s = 0.0;
    for (int k = 0; k <= 10; ++k)
        s += std::pow((u / 2.0) * (u / 2.0), k) / std::pow(factorial(k), 2);
    return s;
}

// Its inverse transform is the direct cosine sum; the argument rounding of 2 pi j k / M leaves it
// within about 1e-13 of the library's.
std::vector<double> referenceChebyshev(double upsilon, std::size_t count) {
    const std::size_t m = count - 1;
    const double x0 = std::cosh(std::acosh(std::pow(10.0, upsilon)) / m);
    std::vector<double> p(m);
    for (std::size_t k = 0; k < m; ++k) {
        // Slightly above 1 for k = 0, where acos would return NaN; the cosh form takes over there
        // and yields 10^upsilon, so 1000 for upsilon = 3.
        double v = std::fabs(x0 * std::cos(kPi * k / m));
        double t = v <= 1.0 ? std::cos(m * std::acos(v)) : std::cosh(m * std::acosh(v));
        // The alternating sign moves the peak from tap 0 to the middle when count is odd. The
        // rounding to float must stay: it shifts values by up to about 6e-8 of their size, far
        // more than the 1e-12 allowed in the comparison.
        p[k] = static_cast<float>(std::pow(-1.0, k) * t);
    }
    std::vector<double> y(count);
    for (std::size_t j = 0; j < m; ++j) {
        for (std::size_t k = 0; k < m; ++k) y[j] += p[k] * std::cos(2.0 * kPi * j * k / m);
        y[j] /= m;
    }
    // The transform has period m, so taps 0 and m are the same sample; each end gets half of it.
    // This comes before the scaling by the peak.
    y[0] /= 2.0;
    y[m] = y[0];
    double peak = *std::max_element(y.begin(), y.end());
    for (double& v : y) v /= peak;
    return y;
}

std::vector<double> referenceWindow(int index, double parameter, std::size_t count) {
    if (index == 10) return referenceChebyshev(parameter, count);
    std::vector<double> w(count);
    for (std::size_t n = 0; n < count; ++n) {
        const double x = positionOf(n, count);
        switch (index) {
            case 0:
                w[n] = 1.0;
                break;
            case 1:
                w[n] = cosineSum({0.42, -0.5, 0.08}, x);
                break;
            case 2:
                w[n] = cosineSum({0.54, -0.46}, x);
                break;
            case 3:
                w[n] = cosineSum({0.5, -0.5}, x);
                break;
            case 4:
                w[n] = cosineSum({0.35875, -0.48829, 0.14128, -0.01168}, x);
                break;
            case 5:
                w[n] = std::cos(kPi * x - kPi / 2.0);
                break;
            case 6:
                w[n] = cosineSum({0.355768, -0.487396, 0.144232, -0.012604}, x);
                break;
            case 7:
                w[n] = cosineSum({0.3635819, -0.4891775, 0.1365995, -0.0106411}, x);
                break;
            case 8:
                w[n] = cosineSum({1.0, -1.93, 1.29, -0.388, 0.032}, x);
                break;
            case 9:
                w[n] = besselSeries(parameter * std::sqrt(1.0 - std::pow(2.0 * x - 1.0, 2))) /
                       besselSeries(parameter);
                break;
        }
    }
    // These coefficients add up to 4.64 at the centre instead of 1, hence the division. With 25
    // taps the end becomes 0.004 / 4.64 = 0.000862 and tap 6 becomes -0.258 / 4.64 = -0.0556.
    if (index == 8) {
        double peak = *std::max_element(w.begin(), w.end());
        for (double& v : w) v /= peak;
    }
    return w;
}

std::vector<double> window(int index, double parameter, std::size_t count) {
    std::vector<double> w(count);
    winfun(index, parameter, w);
    return w;
}

// Taps 0, 6 and 12 of 25 lie at x = 0, 0.25 and 0.5. The tolerance is half a unit of the last
// digit where the values are rounded, and applies to w0 and w6 only; the centre is held to 1e-15.
struct TableRow {
    int index;
    double parameter;
    double w0, w6, w12;
    double tolerance;
};

TEST(Windows, TableForTwentyFiveTaps) {
    const TableRow rows[] = {
        {0, 0, 1, 1, 1, 1e-15},
        {1, 0, 0, 0.34, 1, 1e-15},
        {2, 0, 0.08, 0.54, 1, 1e-15},
        {3, 0, 0, 0.5, 1, 1e-15},
        {4, 0, 0.00006, 0.21747, 1, 5e-6},
        {5, 0, 0, 0.707107, 1, 5e-7},
        {6, 0, 0, 0.211536, 1, 5e-7},
        {7, 0, 0.000363, 0.226982, 1, 5e-7},
        {8, 0, 0.000862, -0.055603, 1, 5e-7},
        {9, 5, 0.036711, 0.552852, 1, 5e-7},
        {10, 3, 0.019106, 0.456605, 1, 5e-7},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "window " << row.index);
        auto w = window(row.index, row.parameter, 25);
        EXPECT_NEAR(w[0], row.w0, row.tolerance);
        EXPECT_NEAR(w[6], row.w6, row.tolerance);
        EXPECT_NEAR(w[12], row.w12, 1e-15);
    }
}

TEST(Windows, EqualTheDirectFormulasAtEveryTap) {
    for (std::size_t count : {25u, 27u, 101u, 254u, 255u}) {
        for (int index = 0; index <= 10; ++index) {
            // Kaiser's beta and the Chebyshev exponent have different scales, so index 9 gets its
            // own value.
            const double parameter = index == 9 ? 7.5 : 2.5;
            auto w = window(index, parameter, count);
            auto ref = referenceWindow(index, parameter, count);
            for (std::size_t n = 0; n < count; ++n) {
                ASSERT_NEAR(w[n], ref[n], 1e-12)
                    << "window " << index << " N " << count << " tap " << n;
            }
        }
    }
}

// Only odd lengths have a tap exactly at the centre, index 12 for 25 taps.
TEST(Windows, SymmetricWithUnitCentreForEveryOddLength) {
    for (std::size_t count = 25; count <= 255; count += 2) {
        for (int index = 0; index <= 10; ++index) {
            auto w = window(index, index == 9 ? 8.0 : 3.0, count);
            const std::size_t m = (count - 1) / 2;
            ASSERT_NEAR(w[m], 1.0, 1e-12) << "window " << index << " N " << count;
            for (std::size_t n = 0; n < m; ++n) {
                ASSERT_TRUE(std::isfinite(w[n]));
                ASSERT_NEAR(w[n], w[count - 1 - n], 1e-12)
                    << "window " << index << " N " << count << " tap " << n;
            }
        }
    }
}

TEST(Windows, FlatTopGoesNegativeAwayFromTheCentre) {
    auto w = window(8, 0, 25);
    EXPECT_LT(*std::min_element(w.begin(), w.end()), -0.05);
}

TEST(Windows, KaiserWithSmallBetaApproachesTheRectangle) {
    // The end tap is 1 over the series at beta, about 1 - beta^2 / 4 = 1 - 2.5e-9, which fits
    // within 1e-8.
    auto w = window(9, 1e-4, 25);
    for (double v : w) EXPECT_NEAR(v, 1.0, 1e-8);
}

TEST(Windows, ChebyshevEndTapsAreHalfTheTransformAtZero) {
    auto w = window(10, 3, 25);
    // referenceChebyshev has already halved its tap 0, so both sides of the comparison include the
    // halving.
    auto unhalved = referenceChebyshev(3, 25);
    EXPECT_EQ(w[0], w[24]);
    EXPECT_NEAR(w[0], unhalved[0], 1e-15);
    EXPECT_GT(w[0], 0.0);
}

TEST(Windows, TruncatedBesselSeriesValues) {
    std::vector<double> u = {0.0, 5.0, 10.0};
    std::vector<double> y(3);
    besselTaylor(u, y);
    EXPECT_EQ(y[0], 1.0);
    EXPECT_NEAR(y[1], 27.2399, 5e-5);
    EXPECT_NEAR(y[2], 2813.92, 5e-3);
}

TEST(Windows, UnknownIndexLeavesTheOutputUntouched) {
    // The fill value shows any write: 11 and -1 lie just outside the known indices, and winfun
    // must return without touching the taps.
    std::vector<double> w(25, -7.0);
    winfun(11, 0.0, w);
    winfun(-1, 0.0, w);
    for (double v : w) EXPECT_EQ(v, -7.0);
}

}  // namespace
}  // namespace tavrin
