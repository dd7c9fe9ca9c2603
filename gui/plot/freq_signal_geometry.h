#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gui/plot/ChartGeometry.h"
#include "gui/plot/chart_mapping.h"
#include "gui/plot/grid_step.h"
#include "gui/plot/plot_array_half.h"

namespace tavrin {

// The value-to-pixel mapping of one spectrum chart redraw, in chart coordinates: bin k of
// magnitude m lies at (k * xSpacing, m * yScale + yBase); a frequency f lies at
// x = width * f / range.
struct FreqSignalAxes {
    float divisor = 1.0f;  // display divisor D: the view spreads fs / (2 D) over its width
    float range = 0.0f;    // visible frequency range fs / (2 D), in freqUnit
    std::string freqUnit;  // "MHz", "KHz", or empty for an unknown unit index
    std::string voltUnit;  // "V", "mV", or empty
    std::optional<GridStep> magnitudeGrid;  // step and divisions above 0
    std::optional<GridStep> freqGrid;       // step and count of vertical lines
    double xSpacing = 0.0;                  // pixels per bin
    double yScale = 0.0;                    // pixels per volt unit
    double yBase = 0.0;                     // height of the zero line
    std::size_t points = 0;                 // bins joined by the curve, from bin 0
};

// The mapping for the half `half` of a spectrum plot array (empty, or at least
// half.sampleBase + 8192 numbers; any shorter array has no mapping) in a view of width and
// height logical pixels. D = fs / (4 f_max), at least 1, so that a signal whose highest frequency
// f_max lies well below fs / 2 is shown up to 2 f_max; f_max = 0 leaves no range, no curve and no
// frequency lines.
std::optional<FreqSignalAxes> freqSignalAxes(std::span<const double> plotArray, PlotArrayHalf half,
                                             double width, double height);

// The spectrum chart: linear magnitude from 0 Hz up, zero on the lowest grid line, the magnitude
// grid with the volt unit on the zero line, the frequency grid and the origin label with the
// frequency unit. pixelRatio (> 0, device pixels per logical pixel) sets the curve's envelope.
// With a zoom (frequency in the axes' unit, magnitude in the volt unit), that range over the
// whole view, labelled by the grid-step rule, the curve drawn across every bin.
// Labels that would overprint one another or leave the view are dropped (dropCrowdedLabels).
ChartGeometry freqSignalGeometry(std::span<const double> plotArray, PlotArrayHalf half,
                                 double width, double height, double pixelRatio,
                                 const std::optional<ChartRange>& zoom = {});

// The mapping of that chart in its units; none without axes or without a frequency range.
std::optional<ChartMapping> freqSignalMapping(std::span<const double> plotArray,
                                              PlotArrayHalf half, double width, double height,
                                              const std::optional<ChartRange>& zoom = {});

// Every bin in those units: bin k at its frequency, with its magnitude; empty without a range.
std::vector<ChartSample> freqSignalSamples(std::span<const double> plotArray, PlotArrayHalf half);

}  // namespace tavrin
