#pragma once

#include <QWidget>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gui/charts/ChartInteractive.h"
#include "gui/plot/plot_array_half.h"

namespace tavrin {

// What the readout, zoom and exports read of a time chart (signal or project): it reads the
// view's plot array copy, half and stepper zoom where the view keeps them, and holds the mouse
// zoom, which the view forgets when its stepper or half changes.
class TimeChartInteractive : public ChartInteractive {
public:
    // inputName names the values of a half whose header starts the array, outputName the other.
    TimeChartInteractive(QWidget& view, const std::vector<double>& timeArray,
                         const PlotArrayHalf& half, const float& zoomFactor, std::string inputName,
                         std::string outputName);

    void paintChartImage(QPainter& painter, double width, double height,
                         double pixelRatio) const override;
    std::optional<ChartMapping> chartMapping() const override;
    ChartAxisText xAxisText() const override;
    ChartAxisText yAxisText() const override;

    // Renames the values of the output half ("y[n]", or "y[k]" after a change of rate).
    void setOutputName(std::string name) { outputName_ = std::move(name); }
    const std::string& outputName() const { return outputName_; }

protected:
    void repaintChart() override;
    std::vector<ChartSample> buildCurveSamples() const override;

private:
    QWidget& view_;
    const std::vector<double>& timeArray_;
    const PlotArrayHalf& half_;
    const float& zoomFactor_;
    std::string inputName_;
    std::string outputName_;
};

}  // namespace tavrin
