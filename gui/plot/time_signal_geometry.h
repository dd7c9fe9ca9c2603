#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gui/plot/ChartGeometry.h"
#include "gui/plot/chart_mapping.h"
#include "gui/plot/grid_step.h"
#include "gui/plot/plot_array_half.h"

namespace tavrin {

// The value-to-pixel mapping of one time chart redraw, in chart coordinates: sample i of value v
// lies at (i * xSpacing, v * yScale + yMid); a time t in timeUnit lies at x = width * t / span.
struct TimeSignalAxes {
    float span = 0.0f;                      // visible time, in timeUnit
    std::string timeUnit;                   // "μS" or "mS"
    std::string voltUnit;                   // "V", "mV", or empty for an unknown unit index
    std::optional<GridStep> amplitudeGrid;  // step and divisions on each side of 0
    std::optional<GridStep> timeGrid;       // step and count of vertical lines
    double xSpacing = 0.0;                  // pixels per sample
    double yScale = 0.0;                    // pixels per volt unit
    double yMid = 0.0;                      // height of the zero line
    std::size_t points = 0;                 // samples joined by the curve, from sample 0
};

// The mapping for the half `half` of a time plot array (empty, or at least
// half.sampleBase + 16384 numbers; any shorter array has no mapping), a zoom factor (the first
// 1 / zoom of the record is shown; below 1 or not finite reads as 1), and the view's width and
// height in logical pixels.
std::optional<TimeSignalAxes> timeSignalAxes(std::span<const double> plotArray, PlotArrayHalf half,
                                             float zoomFactor, double width, double height);

// The time chart: amplitude against time, zero in the middle, the amplitude grid with the volt
// unit on the zero line, the time grid and the origin label with the time unit. pixelRatio
// (> 0, device pixels per logical pixel) sets the columns of the curve's envelope.
// With a zoom (time in the axes' unit, value in the volt unit), that range over the whole view,
// labelled by the grid-step rule, the curve drawn across the whole record.
// Labels that would overprint one another or leave the view are dropped (dropCrowdedLabels).
ChartGeometry timeSignalGeometry(std::span<const double> plotArray, PlotArrayHalf half,
                                 float zoomFactor, double width, double height, double pixelRatio,
                                 const std::optional<ChartRange>& zoom = {});

// The mapping of that chart in its units (time in the axes' unit, volts); none without axes.
std::optional<ChartMapping> timeSignalMapping(std::span<const double> plotArray,
                                              PlotArrayHalf half, float zoomFactor, double width,
                                              double height,
                                              const std::optional<ChartRange>& zoom = {});

// The whole record in those units: sample i at its time, with its value; empty without axes.
std::vector<ChartSample> timeSignalSamples(std::span<const double> plotArray, PlotArrayHalf half,
                                           float zoomFactor);

}  // namespace tavrin
