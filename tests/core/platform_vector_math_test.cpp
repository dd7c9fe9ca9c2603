#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/vector_math.h"

using namespace tavrin;

// The cosines and sines of the wave tables against the scalar functions: fractions of a turn, and
// the same plus phases from tiny to the largest double (a phase is any finite number), in runs
// of every length around whole groups of four.
TEST(CosinesAndSines, MatchTheScalarFunctions) {
    const double phases[] = {0.0, 1e-300, -0.5, 3.0, 1e5, -7e15, 1e22, 1.7e308};
    for (std::size_t n = 0; n <= 9; ++n) {
        for (double phi : phases) {
            std::vector<double> angles(n), cosines(n), sines(n);
            for (std::size_t i = 0; i < n; ++i) {
                angles[i] = 2.0 * std::numbers::pi * (0.37 * static_cast<double>(i) - 1.3) + phi;
            }
            cosinesAndSines(angles, cosines, sines);
            for (std::size_t i = 0; i < n; ++i) {
                ASSERT_NEAR(cosines[i], std::cos(angles[i]), 1e-15) << angles[i];
                ASSERT_NEAR(sines[i], std::sin(angles[i]), 1e-15) << angles[i];
            }
        }
    }
}
