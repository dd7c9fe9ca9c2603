#pragma once

#include <QColor>
#include <complex>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gui/plot/ChartGeometry.h"
#include "gui/plot/chart_mapping.h"

// The filter response chart's views beyond magnitude (dB) and phase: linear magnitude, impulse and
// step responses, group delay and zeros. Their arrays are derived once per design
// (filtViewData); their geometry is then a pure function of those arrays and the view's size.
namespace tavrin {

// |H| = 10^(dB / 20) of each magnitude in dB; same length as magnitudeDb.
std::vector<double> linearMagnitudes(std::span<const double> magnitudeDb);

// The step response s[n] = h[0] + ... + h[n], n = 0 .. N - 1; same length as h.
std::vector<double> stepResponse(std::span<const double> h);

// Whether h[n] = h[N - 1 - n] exactly for every n (the linear-phase designs; quantising keeps it).
bool isSymmetric(std::span<const double> h);

// Below this fraction of the largest |H| the group delay's ratio is rounding, not delay.
inline constexpr double kGroupDelayFloor = 1e-6;

// The group delay in samples tau(w) = Re{ sum n h[n] e^-jwn / sum h[n] e^-jwn } at
// w = pi i / bins, i = 0 .. bins - 1 (bin i at i / bins of fs/2, as the plot array's bins).
// Where |H(w)| < kGroupDelayFloor * max |H| (a stopband null) the ratio is undefined or noise:
// a symmetric h takes (N - 1) / 2 there, its delay at every other frequency too, so the curve
// stays flat as the design is; any other h holds the last value computed (or (N - 1) / 2 before
// the first). Empty for an empty h or bins 0.
//   h: the coefficients h[0] .. h[N - 1], finite.
//   bins: frequencies to evaluate, >= 1 (2048 for the chart).
std::vector<double> groupDelay(std::span<const double> h, std::size_t bins);

// What the window hands over for the views: spans that may be empty when there is no design.
struct FiltViewInputs {
    std::span<const double> plotArray;           // the magnitude/phase plot array (4104 numbers)
    std::span<const double> doubleMagnitudes;    // 2048 dB before quantisation; empty: no overlay
    std::span<const double> coefficients;        // the precision coefficients shown (quantised)
    std::span<const double> doubleCoefficients;  // the double ones; empty: no overlay
};

// The data of one view in its own units, x ascending: frequency in the plot array's unit and
// |H| or delay in samples; n and h[n] or s[n]; Re and Im of each zero (by Re, then Im).
struct FiltViewData {
    int chartType = -1;
    std::vector<ChartSample> samples;  // what the readout and the CSV read; empty: nothing drawn
    std::vector<ChartSample> overlay;  // the same of the double-precision design; empty: none
    ChartRange home;                   // the whole view
    std::size_t offChart = 0;          // zeros outside the whole view (zeros view only)
    std::size_t taps = 0;              // N
};

// The widest z-plane the zeros view opens on, |Re| and |Im| up to this: a zero of a tiny
// quantised end tap lies far out and would shrink the unit circle to a dot.
inline constexpr double kZerosViewLimit = 4.0;

// The data of chart type kLinearMagnitudeChart .. kZerosChart from the inputs: each type reads
// what it needs (the plot array for the frequency axis and the dB magnitudes, the coefficients
// for the others) and holds no samples when that is missing or short. The zeros are those of
// coefficientZeros (filter/zeros.h). Any other chart type holds nothing.
FiltViewData filtViewData(int chartType, const FiltViewInputs& inputs);

// How a set of markers is drawn.
enum class MarkerShape { Dot, Ring, Cross };

// Points drawn as markers of one shape, with the stems that lead to them (drawn first).
struct ChartMarkers {
    QColor color;
    MarkerShape shape = MarkerShape::Dot;
    double size = 3.0;       // radius of a dot or ring, half the width of a cross, logical pixels
    double lineWidth = 1.5;  // of the stems, rings and crosses, logical pixels
    std::vector<ChartLine> stems;
    std::vector<ChartPoint> points;
};

// A view's drawing: the value chart (frame, grid, labels, a curve for the line views) and, over
// it in this order, the guides (solid thin polylines: the unit circle and the z-plane's axes) and
// the marker sets, all in chart coordinates.
struct FiltViewGeometry {
    ChartGeometry chart;
    QColor guideColor;
    std::vector<std::vector<ChartPoint>> guides;
    std::vector<ChartMarkers> markers;
};

// The value-to-pixel mapping of the view: the zoom (or the whole view) over width x height; the
// zeros view keeps one scale on both axes, widening the narrower span about its centre. None
// while the view holds no samples or for a range that cannot be shown.
std::optional<ChartMapping> filtViewMapping(const FiltViewData& data, double width, double height,
                                            const std::optional<ChartRange>& zoom = {});

// The geometry of the view at width x height logical pixels (pixelRatio device pixels each) with
// the grid-step rule over the shown spans (see addZoomedChart), freqUnits naming the frequency of
// the origin label: the linear magnitude and the delay as curves (the overlay as the curve
// under it), the step response as a stair line, the impulse response as stems with a dot on each
// (the overlay as lighter rings under them), the zeros as rings (the overlay's as crosses) with
// the unit circle and the axes, and a note counting the zeros outside the whole view. Without
// samples, the empty frame.
FiltViewGeometry filtViewGeometry(const FiltViewData& data, const std::string& freqUnits,
                                  double width, double height, double pixelRatio,
                                  const std::optional<ChartRange>& zoom = {});

}  // namespace tavrin
