/*
 * Draws a spectrum chart and supplies its mapping, axis texts and curve samples, each worked out
 * on call from the array and half the view owns. Drawing and mapping take the same zoom(), so
 * positions read through the mapping match a chart painted at the view's size. The samples get
 * their x values recomputed in double precision after they are fetched.
 */
#include "gui/charts/FreqChartInteractive.h"

#include <QPainter>

#include "gui/charts/chart_paint.h"
#include "gui/plot/freq_signal_geometry.h"

namespace tavrin {

// Keeps references to the view, array and half, so all three must outlive this object; the names
// are its own.
FreqChartInteractive::FreqChartInteractive(QWidget& view, const std::vector<double>& freqArray,
                                           const PlotArrayHalf& half, std::string inputName,
                                           std::string outputName)
    : view_(view),
      freqArray_(freqArray),
      half_(half),
      inputName_(std::move(inputName)),
      outputName_(std::move(outputName)) {}

void FreqChartInteractive::paintChartImage(QPainter& painter, double width, double height,
                                           double pixelRatio) const {
    paintChart(painter, freqSignalGeometry(freqArray_, half_, width, height, pixelRatio, zoom()),
               isStale());
}

std::optional<ChartMapping> FreqChartInteractive::chartMapping() const {
    return freqSignalMapping(freqArray_, half_, view_.width(), view_.height(), zoom());
}

void FreqChartInteractive::repaintChart() {
    view_.update();
}

std::vector<ChartSample> FreqChartInteractive::buildCurveSamples() const {
    std::vector<ChartSample> samples = freqSignalSamples(freqArray_, half_);
    // Each bin at the double nearest k fs / 16384, rather than a product of single-precision
    // factors.
    const double fs = samples.empty() ? 0.0 : freqArray_[half_.headerBase];
    // Dividing by a power of two adds no rounding, so only the product can round: with fs = 48,
    // bin 4096 is at 196608 / 16384 = 12.
    for (std::size_t k = 0; k < samples.size(); ++k)
        samples[k].x = static_cast<double>(k) * fs / (2.0 * kSpectrumRecordLength);
    return samples;
}

ChartAxisText FreqChartInteractive::xAxisText() const {
    // Only the unit is read from the axes, so a 1 x 1 size will do; without axes the unit stays
    // empty.
    const auto axes = freqSignalAxes(freqArray_, half_, 1.0, 1.0);
    return {"f", "f", axes ? axes->freqUnit : std::string(), 2};
}

ChartAxisText FreqChartInteractive::yAxisText() const {
    const auto axes = freqSignalAxes(freqArray_, half_, 1.0, 1.0);
    const std::string& name = half_.headerBase == 0 ? inputName_ : outputName_;
    return {name, name, axes ? axes->voltUnit : std::string(), 3};
}

}  // namespace tavrin
