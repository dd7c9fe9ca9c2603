// The grid-step rule every value chart uses, over its candidate tables.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <span>

#include "gui/plot/grid_step.h"

using namespace tavrin;

namespace {

// Runs tables of ranges through gridStep, divisionsToCover and zoomedTicks and compares the
// results with fixed expectations. A StepCase row pairs a signed range, a candidate table and a
// division limit with the expected step, where nullopt means that no candidate fits or that the
// range is not finite. One loop feeds these rows to gridStep, direct calls pin the rounding of the
// division count, and a second table checks the ticks of a zoomed axis.
struct StepCase {
    const char* what;
    float range;
    std::span<const float> table;
    int limit;
    std::optional<GridStep> expected;
};

// A candidate fits when |range| / step, rounded up, stays within the limit. For -250 and a limit
// of 10, step 10 needs 25 divisions and step 20 needs 13, while step 30 needs 9 and is taken.
TEST(GridStep, PicksTheFinestCandidateWithinTheLimit) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    const StepCase cases[] = {
        {"Norm axis: tenth line on the edge", 1.0f, kFilterStepTable, 10, GridStep{0.1f, 10}},
        {"KHz axis, fs 48", 24.0f, kFilterStepTable, 10, GridStep{5.0f, 5}},
        {"magnitude -87.3 dB", -87.3f, kDbStepList, 10, GridStep{10.0f, 9}},
        {"magnitude -250 dB skips 10 and 20", -250.0f, kDbStepList, 10, GridStep{30.0f, 9}},
        {"phase -37.7 rad skips 2", -37.7f, kPhaseStepTable, 10, GridStep{5.0f, 8}},
        {"zero range", 0.0f, kDbStepList, 10, GridStep{10.0f, 0}},
        {"zero range, chart table", 0.0f, kChartStepTable, 3, GridStep{0.01f, 0}},
        {"amplitude 0.7 V, limit 3", 0.7f, kChartStepTable, 3, GridStep{0.25f, 3}},
        {"time span 16384, limit 15", 16384.0f, kChartStepTable, 15, GridStep{2000.0f, 9}},
        {"last dB candidate exactly", -800.0f, kDbStepList, 10, GridStep{80.0f, 10}},
        {"beyond the dB list", -800.5f, kDbStepList, 10, std::nullopt},
        {"beyond the phase table", -5001.0f, kPhaseStepTable, 10, std::nullopt},
        {"last frequency candidate exactly", 200000.0f, kFilterStepTable, 10,
         GridStep{20000.0f, 10}},
        {"beyond the frequency table", 200001.0f, kFilterStepTable, 10, std::nullopt},
        {"beyond the spectrum limit", 6.0f * 20000.0f + 1.0f, kChartStepTable, 6, std::nullopt},
        {"not a number", nan, kDbStepList, 10, std::nullopt},
        {"infinite", -inf, kDbStepList, 10, std::nullopt},
        {"largest float", -std::numeric_limits<float>::max(), kDbStepList, 10, std::nullopt},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto got = gridStep(c.range, c.table, c.limit);
        // Both sides must agree on having a value first, because the comparisons below dereference
        // both optionals.
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (!got) continue;
        EXPECT_EQ(got->step, c.expected->step);
        EXPECT_EQ(got->divisions, c.expected->divisions);
    }
}

TEST(GridStep, DivisionCountIsCeilOfSinglePrecisionQuotient) {
    // 1.0f / 0.1f rounds to exactly 10 in single precision, not 10.0000001.
    EXPECT_EQ(divisionsToCover(1.0f, 0.1f, 10), 10);
    // A range shorter than one step still takes a whole division: 0.5 / 5 = 0.1 rounds up to 1.
    // The sign of the range plays no part.
    EXPECT_EQ(divisionsToCover(0.5f, 5.0f, 1'000'000), 1);
    EXPECT_EQ(divisionsToCover(-0.5f, 5.0f, 1'000'000), 1);
    // Counts beyond any int are refused rather than converted.
    EXPECT_EQ(divisionsToCover(3.0e38f, 2.0f, std::numeric_limits<int>::max()), std::nullopt);
}

}  // namespace

namespace tavrin {
namespace {

// The expected steps are 1, 2 or 5 times a power of ten. From -87.3 to -2 a step of 5 would need
// 18 divisions, so 10 is taken; its multiples inside the range run from -80 to -10, which makes 8
// ticks.
TEST(ZoomedTicks, FinestDecadeStepWithinTheLimitAndItsMultiplesInside) {
    const struct {
        double low, high;
        double step, first;
        int count, decimals;
    } cases[] = {
        {0.0, 1.0, 0.1, 0.0, 11, 1},  // ten divisions exactly
        {-0.0025, 0.0005, 0.0005, -0.0025, 7, 4},
        {0.31, 0.37, 0.01, 0.31, 7, 2},
        {-87.3, -2.0, 10.0, -80.0, 8, 0},
        {3.7, 3.9, 0.02, 3.7, 11, 2},
        {-1e-7, 1e-7, 2e-8, -1e-7, 11, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.low << " .. " << c.high);
        const auto ticks = zoomedTicks(c.low, c.high, 10);
        ASSERT_TRUE(ticks.has_value());
        EXPECT_DOUBLE_EQ(ticks->step, c.step);
        // The tolerance scales with the step, so a range only 2e-7 wide is checked as strictly as
        // one of 85.
        EXPECT_NEAR(ticks->first, c.first, c.step * 1e-6);
        EXPECT_EQ(ticks->count, c.count);
        EXPECT_EQ(ticks->decimals, c.decimals);
    }
    // Empty and reversed ranges yield no ticks, and neither does an infinite one.
    EXPECT_FALSE(zoomedTicks(1.0, 1.0, 10));
    EXPECT_FALSE(zoomedTicks(2.0, 1.0, 10));
    EXPECT_FALSE(zoomedTicks(0.0, 1e12, 10));
    EXPECT_FALSE(zoomedTicks(0.0, std::numeric_limits<double>::infinity(), 10));
}

}  // namespace
}  // namespace tavrin
