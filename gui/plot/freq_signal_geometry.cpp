/*
 * Lays out one spectrum from a plot array as a linear magnitude chart. freqSignalAxes checks the
 * array's length, reads the header and works out the scales and grids; the samples, the mapping
 * and the drawing all start from it, so they agree on where a bin lies. Without a zoom the chart
 * is drawn straight from the axes' pixel scales, while a zoomed one takes the bins in frequency
 * units and places them through a ChartMapping.
 */
#include "gui/plot/freq_signal_geometry.h"

#include <algorithm>
#include <cmath>

#include "gui/plot/chart_style.h"
#include "gui/plot/label_geometry.h"
#include "gui/plot/signal_chart_axes.h"
#include "gui/plot/zoomed_chart.h"

namespace tavrin {

namespace {

// Magnitude divisions above 0, and frequency divisions across the view.
constexpr int kMagnitudeLimit = 6;
constexpr int kFreqLimit = 15;
constexpr float kRecordLength = static_cast<float>(kSpectrumRecordLength);

}  // namespace

std::optional<FreqSignalAxes> freqSignalAxes(std::span<const double> plotArray, PlotArrayHalf half,
                                             double width, double height) {
    const std::size_t h = half.headerBase;
    // Both the six header numbers and the full record are checked before anything is read, so the
    // indexing here and in the callers needs no further test.
    if (!signal_chart::holds(plotArray.size(), h, 6) ||
        !signal_chart::holds(plotArray.size(), half.sampleBase, kSpectrumRecordLength)) {
        return std::nullopt;
    }
    const float fs = static_cast<float>(plotArray[h]);
    const float fMax = static_cast<float>(plotArray[h + 1]);
    const float range = signal_chart::amplitudeRange(static_cast<float>(plotArray[h + 4]),
                                                     static_cast<float>(plotArray[h + 5]));
    FreqSignalAxes axes;
    axes.voltUnit = signal_chart::unitTitle(plotArray[h + 2], kVoltUnitsTitle);
    axes.freqUnit = signal_chart::unitTitle(plotArray[h + 3], kSignalFreqUnitsTitle);
    const float fsHalf = 0.5f * fs;
    // With fs = 100 and a highest frequency of 5, D is 50 / 10 = 5 and the range 50 / 5 = 10. With
    // 40 the quotient is 0.625, raised to 1, and the range is the full 50.
    axes.divisor = fsHalf / (2.0f * fMax);
    // The negated comparison also turns the NaN of 0 / 0 into 1. An infinite divisor passes
    // through and makes the range 0.
    if (!(axes.divisor > 1.0f)) axes.divisor = 1.0f;
    axes.range = fsHalf / axes.divisor;
    axes.magnitudeGrid = gridStep(range, kChartStepTable, kMagnitudeLimit);
    axes.freqGrid = gridStep(axes.range, kChartStepTable, kFreqLimit);
    // With no range (f_max = 0) there is no curve, and no bin has a place.
    const double xSpacing = static_cast<double>(axes.divisor / kRecordLength) * width;
    // A spacing of 0 stands for no range; the samples and the mapping test for it before they use
    // the axes.
    axes.xSpacing = std::isfinite(xSpacing) ? xSpacing : 0.0;
    // The bottom and top tenths of the view stay free, so the values share the middle 0.8 of the
    // height.
    axes.yBase = 0.1 * height;
    axes.yScale = signal_chart::valueScale(
        axes.magnitudeGrid, std::max(std::fabs(plotArray[h + 4]), std::fabs(plotArray[h + 5])),
        0.9 * height - 0.1 * height);
    // The view is 8192 / D bins wide, so D = 5 passes 1637.4 on to be made into a count of joined
    // bins.
    axes.points =
        signal_chart::jointPoints(kRecordLength / axes.divisor - 1.0f, kSpectrumRecordLength);
    return axes;
}

std::vector<ChartSample> freqSignalSamples(std::span<const double> plotArray, PlotArrayHalf half) {
    // On a view one pixel wide, xSpacing is the share of the range one bin takes.
    const auto axes = freqSignalAxes(plotArray, half, 1.0, 1.0);
    if (!axes || !(axes->xSpacing > 0.0)) return {};
    // The divisor cancels out here: range times D / 8192 is fs / 2 / 8192. The samples therefore
    // run on towards fs / 2 even where the unzoomed view stops at twice the highest frequency.
    const double perBin = axes->range * axes->xSpacing;
    std::vector<ChartSample> samples(kSpectrumRecordLength);
    for (std::size_t k = 0; k < kSpectrumRecordLength; ++k)
        samples[k] = {static_cast<double>(k) * perBin, plotArray[half.sampleBase + k]};
    return samples;
}

std::optional<ChartMapping> freqSignalMapping(std::span<const double> plotArray,
                                              PlotArrayHalf half, double width, double height,
                                              const std::optional<ChartRange>& zoom) {
    const auto axes = freqSignalAxes(plotArray, half, width, height);
    if (!axes || !(axes->xSpacing > 0.0) || !(width > 0.0) || !(height > 0.0))
        return std::nullopt;
    // A zoom sets both scales by itself, but the axes must still exist, so an array without a
    // spectrum has no mapping either way.
    if (zoom) {
        if (!showableRange(*zoom)) return std::nullopt;
        return ChartMapping{axisOnto(zoom->xLow, zoom->xHigh, width),
                            axisOnto(zoom->yLow, zoom->yHigh, height)};
    }
    if (!(axes->range > 0.0f) || !std::isfinite(axes->range)) return std::nullopt;
    // A flat spectrum has no scale of its own: one volt unit per band keeps the mapping invertible.
    const double yScale = axes->yScale > 0.0 ? axes->yScale : 0.8 * height;
    // Matches the unzoomed drawing: frequency 0 falls on the left edge, `range` on the right edge,
    // and magnitude 0 on yBase.
    return ChartMapping{{0.0, width / axes->range}, {axes->yBase, yScale}};
}

ChartGeometry freqSignalGeometry(std::span<const double> plotArray, PlotArrayHalf half,
                                 double width, double height, double pixelRatio,
                                 const std::optional<ChartRange>& zoom) {
    ChartGeometry g;
    g.width = width;
    g.height = height;
    const auto axes = freqSignalAxes(plotArray, half, width, height);
    if (!axes) return g;
    g.curveColor = chart_style::curveGreen();
    if (zoom) {
        const auto mapping = freqSignalMapping(plotArray, half, width, height, zoom);
        if (!mapping) return g;
        // Every bin is passed, not just the first axes->points, because a zoom may look at
        // frequencies the unzoomed view leaves out.
        addZoomedChart(freqSignalSamples(plotArray, half), *mapping, *zoom,
                       {kFreqLimit, kMagnitudeLimit, "0 " + axes->voltUnit, axes->freqUnit},
                       pixelRatio, g);
        dropCrowdedLabels(g);
        return g;
    }
    // Only the bins that fit the unzoomed view are passed on, at the spacing worked out for this
    // width.
    g.curve =
        signal_chart::curvePoints(plotArray.subspan(half.sampleBase, axes->points), axes->xSpacing,
                                  axes->yScale, axes->yBase, height, pixelRatio);
    g.curveDrawing = signal_chart::curveDrawing(axes->points, width, pixelRatio);
    // The step is optional; without one the magnitude lines and their labels are left out and the
    // curve still stands.
    if (const auto& grid = axes->magnitudeGrid) {
        signal_chart::addHorizontalGrid(*grid, 0, grid->divisions, axes->yScale, axes->yBase,
                                        axes->voltUnit, g);
    }
    signal_chart::addVerticalGrid(axes->freqGrid, axes->range, g);
    g.labels.push_back({{chart_style::kLabelInset, chart_style::kLabelInset},
                        "0 " + axes->freqUnit,
                        LabelRank::Origin});
    dropCrowdedLabels(g);
    return g;
}

}  // namespace tavrin
