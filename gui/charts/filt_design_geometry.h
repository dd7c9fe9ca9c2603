#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "gui/charts/ChartGeometry.h"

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
ChartGeometry filtDesignGeometry(std::span<const double> plotArray, int chartType,
                                 const std::string& freqUnits, double width, double height,
                                 double pixelRatio);

}  // namespace tavrin
