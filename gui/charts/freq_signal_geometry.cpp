/*
 * Lays out the spectrum chart of one half of a signal plot array. freqSignalAxes reads the half's
 * header and derives units, grids, scales and the number of bins to draw; freqSignalGeometry turns
 * those axes into curve, grid and labels. The axes are a separate step, so other callers can place
 * values exactly where the chart draws them.
 */
#include "gui/charts/freq_signal_geometry.h"

#include <algorithm>
#include <cmath>

#include "gui/charts/chart_style.h"
#include "gui/charts/signal_chart_axes.h"

namespace tavrin {

namespace {

// Magnitude divisions above 0, and frequency divisions across the view.
constexpr int kMagnitudeLimit = 6;
constexpr int kFreqLimit = 15;
constexpr float kRecordLength = static_cast<float>(kSpectrumRecordLength);

}  // namespace

std::optional<FreqSignalAxes> freqSignalAxes(std::span<const double> plotArray,
                                             PlotArrayHalf half, double width, double height) {
    const std::size_t h = half.headerBase;
    // Both the six header numbers and the full record must be present before anything is read.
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
    // The view ends at twice f_max, but no further than fs/2. With fs = 48 and f_max = 3 the
    // divisor is 24 / 6 = 4 and the view ends at 6. The negated test also turns a NaN divisor into
    // 1.
    axes.divisor = fsHalf / (2.0f * fMax);
    if (!(axes.divisor > 1.0f)) axes.divisor = 1.0f;
    axes.range = fsHalf / axes.divisor;
    axes.magnitudeGrid = gridStep(range, kChartStepTable, kMagnitudeLimit);
    axes.freqGrid = gridStep(axes.range, kChartStepTable, kFreqLimit);
    // With no range (f_max = 0) there is no curve, and no bin has a place.
    const double xSpacing = static_cast<double>(axes.divisor / kRecordLength) * width;
    axes.xSpacing = std::isfinite(xSpacing) ? xSpacing : 0.0;
    axes.yBase = 0.1 * height;
    // Without a qualifying grid step, the larger absolute extreme is there to scale by; the values
    // get 0.8 of the height, starting at yBase.
    axes.yScale = signal_chart::valueScale(
        axes.magnitudeGrid,
        std::max(std::fabs(plotArray[h + 4]), std::fabs(plotArray[h + 5])),
        0.9 * height - 0.1 * height);
    // Passes the index of the last bin inside the view: a divisor of 4 leaves a quarter of the
    // record, stretched to the full width by xSpacing.
    axes.points = signal_chart::jointPoints(kRecordLength / axes.divisor - 1.0f,
                                            kSpectrumRecordLength);
    return axes;
}

ChartGeometry freqSignalGeometry(std::span<const double> plotArray, PlotArrayHalf half,
                                 double width, double height, double pixelRatio) {
    ChartGeometry g;
    g.width = width;
    g.height = height;
    const auto axes = freqSignalAxes(plotArray, half, width, height);
    if (!axes) return g;
    g.curveColor = chart_style::curveGreen();
    g.curve = signal_chart::curvePoints(plotArray.subspan(half.sampleBase, axes->points),
                                        axes->xSpacing, axes->yScale, axes->yBase, height,
                                        pixelRatio);
    if (const auto& grid = axes->magnitudeGrid) {
        signal_chart::addHorizontalGrid(*grid, 0, grid->divisions, axes->yScale, axes->yBase,
                                        axes->voltUnit, g);
    }
    signal_chart::addVerticalGrid(axes->freqGrid, axes->range, g);
    g.labels.push_back({{chart_style::kLabelInset, chart_style::kLabelInset},
                        "0 " + axes->freqUnit});
    return g;
}

}  // namespace tavrin
