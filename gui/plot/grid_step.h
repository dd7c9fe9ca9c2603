#pragma once

#include <array>
#include <optional>
#include <span>

// The grid-step rule shared by every value chart, and its candidate tables.
namespace tavrin {

// Ascending single-precision step candidates of the signal and project charts, both axes.
inline constexpr std::array<float, 21> kChartStepTable = {
    0.01f, 0.05f, 0.1f,  0.2f,  0.25f, 0.5f,   1.0f,   2.0f,   5.0f,    10.0f,  20.0f,
    25.0f, 50.0f, 100.f, 200.f, 500.f, 1000.f, 2000.f, 5000.f, 10000.f, 20000.f};
// Frequency-axis candidates of the filter chart.
inline constexpr std::array<float, 19> kFilterStepTable = {
    0.1f,  0.2f,  0.25f, 0.5f,  1.0f,   2.0f,   5.0f,   10.0f,   20.0f,  25.0f,
    50.0f, 100.f, 200.f, 500.f, 1000.f, 2000.f, 5000.f, 10000.f, 20000.f};
// Phase-axis candidates of the filter chart, radians.
inline constexpr std::array<float, 12> kPhaseStepTable = {2.0f,  5.0f,  10.0f, 20.0f, 30.0f, 40.0f,
                                                          50.0f, 100.f, 200.f, 300.f, 400.f, 500.f};
// Magnitude-axis candidates of the filter chart, dB.
inline constexpr std::array<float, 8> kDbStepList = {10.f, 20.f, 30.f, 40.f,
                                                     50.f, 60.f, 70.f, 80.f};

// A grid step and the number of steps it takes to cover a range.
struct GridStep {
    float step = 0.0f;
    int divisions = 0;
};

// Steps of `step` needed to cover |range|: ceil(|range / step|) in single precision, or none when
// that is not finite or exceeds `limit` (limit >= 0).
std::optional<int> divisionsToCover(float range, float step, int limit);

// The finest candidate (candidates ascending, positive) that covers |range| in at most `limit`
// divisions, with its division count; range 0 gives the first candidate and 0 divisions. None when
// no candidate qualifies (the range is beyond limit times the largest candidate, or not finite).
std::optional<GridStep> gridStep(float range, std::span<const float> candidates, int limit);

}  // namespace tavrin

namespace tavrin {

// The grid of a zoomed axis: lines at first + k * step for k = 0 .. count - 1, every one inside
// the shown range, labelled with `decimals` decimals.
struct ZoomedTicks {
    double step = 0.0;
    double first = 0.0;
    int count = 0;
    int decimals = 0;
};

// The grid-step rule over the 1-2-5 steps from 1e-9 to 5e9 for the shown range [low, high]
// (low < high, both finite): the finest step that covers the span in at most `limit` divisions,
// its multiples inside the range, and the decimals that tell neighbouring lines apart. None when
// the span is beyond every step or not a positive finite number.
std::optional<ZoomedTicks> zoomedTicks(double low, double high, int limit);

}  // namespace tavrin
