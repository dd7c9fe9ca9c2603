/*
 * Draws a time chart and supplies its mapping, axis texts and curve samples from the array, half
 * and stepper zoom it refers to. Those are read afresh on each call, so a change the view makes to
 * them shows at the next one. Drawing and mapping combine the stepper zoom with the mouse zoom();
 * the samples and axis texts take the stepper zoom alone.
 */
#include "gui/charts/TimeChartInteractive.h"

#include <QPainter>
#include <utility>

#include "gui/charts/chart_paint.h"
#include "gui/plot/time_signal_geometry.h"
#include "signal/signal_keys.h"

namespace tavrin {

// The zoom factor is held by reference like the view, array and half, so it must be a variable
// that outlives this object, not a temporary.
TimeChartInteractive::TimeChartInteractive(QWidget& view, const std::vector<double>& timeArray,
                                           const PlotArrayHalf& half, const float& zoomFactor,
                                           std::string inputName, std::string outputName)
    : view_(view),
      timeArray_(timeArray),
      half_(half),
      zoomFactor_(zoomFactor),
      inputName_(std::move(inputName)),
      outputName_(std::move(outputName)) {}

void TimeChartInteractive::paintChartImage(QPainter& painter, double width, double height,
                                           double pixelRatio) const {
    // Built for the size passed in, which need not be the view's, and then moved, since paintChart
    // takes its own copy to mute when the chart is stale.
    ChartGeometry geometry =
        timeSignalGeometry(timeArray_, half_, zoomFactor_, width, height, pixelRatio, zoom());
    paintChart(painter, std::move(geometry), isStale());
}

std::optional<ChartMapping> TimeChartInteractive::chartMapping() const {
    return timeSignalMapping(timeArray_, half_, zoomFactor_, view_.width(), view_.height(), zoom());
}

void TimeChartInteractive::repaintChart() {
    view_.update();
}

std::vector<ChartSample> TimeChartInteractive::buildCurveSamples() const {
    std::vector<ChartSample> samples = timeSignalSamples(timeArray_, half_, zoomFactor_);
    if (samples.empty()) return samples;
    // Each time as the double nearest i / fs in the axis's unit (one rounding, so 0.01 stays
    // 0.01), rather than a sum of single-precision steps.
    const auto axes = timeSignalAxes(timeArray_, half_, zoomFactor_, 1.0, 1.0);
    const bool megahertz = static_cast<int>(timeArray_[half_.headerBase + 3]) == kSignalMHz;
    const bool micro = axes->timeUnit == kTimeUnitsTitle[0];
    // Ticks of the time unit per period of the fs unit, above or below 1.
    const double over = !megahertz && micro ? 1000.0 : 1.0;
    // At most one of the two factors is 1000. With fs = 8 not in MHz and the micro unit, sample 1
    // is at 1 * 1000 / 8 = 125; with fs = 2 in MHz and another unit, sample 4000 is at 4000 / (2 *
    // 1000) = 2.
    const double under = megahertz && !micro ? 1000.0 : 1.0;
    const double fs = timeArray_[half_.headerBase] * under;
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i].x = static_cast<double>(i) * over / fs;
    return samples;
}

ChartAxisText TimeChartInteractive::xAxisText() const {
    const auto axes = timeSignalAxes(timeArray_, half_, zoomFactor_, 1.0, 1.0);
    return {"t", "t", axes ? axes->timeUnit : std::string(), 2};
}

ChartAxisText TimeChartInteractive::yAxisText() const {
    const auto axes = timeSignalAxes(timeArray_, half_, zoomFactor_, 1.0, 1.0);
    const std::string& name = half_.headerBase == 0 ? inputName_ : outputName_;
    return {name, name, axes ? axes->voltUnit : std::string(), 3};
}

}  // namespace tavrin
