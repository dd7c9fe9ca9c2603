#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gui/charts/ChartGeometry.h"
#include "gui/charts/chart_mapping.h"

namespace tavrin {

// Layout of the magnitude/phase plot array the filter chart draws.
inline constexpr std::size_t kMagPhasePoints = 2048;
inline constexpr std::size_t kMagPhaseArrayLength = 8 + 2 * kMagPhasePoints;
inline constexpr std::size_t kMagnitudeStart = 8;
inline constexpr std::size_t kPhaseStart = kMagnitudeStart + kMagPhasePoints;

// Filter response chart types.
inline constexpr int kMagnitudeChart = 0;
inline constexpr int kPhaseChart = 1;

// The filter response chart for a plot array (empty, or the 4104 numbers of a design; any
// shorter array draws as empty), chart type (kPhaseChart for the unwrapped phase in radians,
// anything else for the magnitude in dB), the frequency unit title of the origin label, and
// the view's width and height in logical pixels. pixelRatio (> 0, device pixels per logical
// pixel) sets the columns of the curve's envelope.
// With a zoom, the chart shows that range of frequency and value over the whole view instead,
// its grid from the grid-step rule on the zoomed spans, and only the curve inside it.
// Labels that would overprint one another or leave the view are dropped (dropCrowdedLabels).
ChartGeometry filtDesignGeometry(std::span<const double> plotArray, int chartType,
                                 const std::string& freqUnits, double width, double height,
                                 double pixelRatio, const std::optional<ChartRange>& zoom = {});

// The value-to-pixel mapping of that chart (frequency in the array's unit, dB or radians); none
// for an array too short to draw or a range the grid cannot span.
std::optional<ChartMapping> filtDesignMapping(std::span<const double> plotArray, int chartType,
                                              double width, double height,
                                              const std::optional<ChartRange>& zoom = {});

// The curve of that chart in its own units: frequency of bin i = i / 2048 of fs/2, and the
// magnitude or phase of that bin (empty for an array too short to draw).
std::vector<ChartSample> filtDesignSamples(std::span<const double> plotArray, int chartType);

}  // namespace tavrin
