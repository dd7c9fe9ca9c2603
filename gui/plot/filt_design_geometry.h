#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gui/plot/ChartGeometry.h"
#include "gui/plot/chart_mapping.h"

namespace tavrin {

// Layout of the magnitude/phase plot array the filter chart draws.
inline constexpr std::size_t kMagPhasePoints = 2048;
inline constexpr std::size_t kMagPhaseArrayLength = 8 + 2 * kMagPhasePoints;
inline constexpr std::size_t kMagnitudeStart = 8;
inline constexpr std::size_t kPhaseStart = kMagnitudeStart + kMagPhasePoints;

// Filter response chart types.
inline constexpr int kMagnitudeChart = 0;
inline constexpr int kPhaseChart = 1;
// |H| on a linear scale, from the same response as the dB curve.
inline constexpr int kLinearMagnitudeChart = 2;
// h[n] as stems, n = 0 .. N - 1.
inline constexpr int kImpulseChart = 3;
// s[n] = sum of h[k] for k <= n, as a stair line.
inline constexpr int kStepChart = 4;
// The group delay in samples against frequency.
inline constexpr int kGroupDelayChart = 5;
// The zeros of the coefficients on the z-plane.
inline constexpr int kZerosChart = 6;
// How many chart types there are.
inline constexpr int kChartTypeCount = 7;

// One band of a tolerance scheme on the magnitude chart: frequencies in the plot array's unit
// (the x of filtDesignSamples: 0 to fs/2 = plotArray[3], so 0..1 in Norm, else KHz or MHz), levels
// in dB. A passband has both levels (-Ap..+Ap, say); a stopband only a ceiling (-As), its yLow
// -infinity; a level that is not finite sets no limit.
struct ToleranceBand {
    double xFrom = 0.0;  // xFrom <= xTo
    double xTo = 0.0;
    double yLow = 0.0;   // the curve must not fall below it in [xFrom, xTo]
    double yHigh = 0.0;  // the curve must not rise above it in [xFrom, xTo]
};

// What a design to requirements must stay inside: any number of bands (low, high, band pass).
struct ToleranceScheme {
    std::vector<ToleranceBand> bands;
};

// The lines that draw the scheme through mapping m on a chart width x height (chart
// coordinates), each clipped to it: a band with both levels is a box (its top and bottom across
// the band, its sides between the levels); a band with one level has that line across the band
// and, at each edge strictly inside (xMin, xMax) (the chart's whole frequency span), a vertical
// of a tenth of the height away from the band (up from a ceiling, down from a floor).
std::vector<ChartLine> toleranceSchemeLines(const ToleranceScheme& scheme, const ChartMapping& m,
                                            double xMin, double xMax, double width, double height);

// The parts of a curve (chart units, x ascending, joined by straight lines) that leave the
// scheme: above a band's yHigh or below its yLow within its [xFrom, xTo], each a maximal run
// that starts and ends where the curve crosses the limit or the band's edge (interpolated), in
// order of band then x. Samples that are not finite break the curve.
std::vector<std::vector<ChartSample>> toleranceViolations(std::span<const ChartSample> curve,
                                                          const ToleranceScheme& scheme);

// The filter response chart for a plot array (empty, or the 4104 numbers of a design; any
// shorter array draws as empty), chart type (kPhaseChart for the unwrapped phase in radians,
// anything else for the magnitude in dB), the frequency unit title of the origin label, and
// the view's width and height in logical pixels. pixelRatio (> 0, device pixels per logical
// pixel) sets the columns of the curve's envelope.
// With a zoom, the chart shows that range of frequency and value over the whole view instead,
// its grid from the grid-step rule on the zoomed spans, and only the curve inside it.
// Labels that would overprint one another or leave the view are dropped (dropCrowdedLabels).
// A tolerance scheme on the magnitude chart adds its lines (marks) and the curve's parts that
// violate it (highlights, through the same mapping, inside the view's frequencies); the phase
// chart, or no scheme, leaves the geometry as without one.
ChartGeometry filtDesignGeometry(std::span<const double> plotArray, int chartType,
                                 const std::string& freqUnits, double width, double height,
                                 double pixelRatio, const std::optional<ChartRange>& zoom = {},
                                 const std::optional<ToleranceScheme>& scheme = {});

// The value-to-pixel mapping of that chart (frequency in the array's unit, dB or radians); none
// for an array too short to draw or a range the grid cannot span.
std::optional<ChartMapping> filtDesignMapping(std::span<const double> plotArray, int chartType,
                                              double width, double height,
                                              const std::optional<ChartRange>& zoom = {});

// The curve of that chart in its own units: frequency of bin i = i / 2048 of fs/2, and the
// magnitude or phase of that bin (empty for an array too short to draw).
std::vector<ChartSample> filtDesignSamples(std::span<const double> plotArray, int chartType);

}  // namespace tavrin
