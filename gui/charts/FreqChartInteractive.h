#pragma once

#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "gui/charts/ChartInteractive.h"
#include "gui/plot/plot_array_half.h"

namespace tavrin {

// What the readout, zoom and exports read of a spectrum chart (signal or project): it reads the
// view's plot array copy and half where the view keeps them, and holds the mouse zoom, which the
// view forgets when its half changes.
class FreqChartInteractive : public ChartInteractive {
public:
    // inputName names the values of a half whose header starts the array, outputName the other.
    FreqChartInteractive(QWidget& view, const std::vector<double>& freqArray,
                         const PlotArrayHalf& half, std::string inputName, std::string outputName);

    void paintChartImage(QPainter& painter, double width, double height,
                         double pixelRatio) const override;
    std::optional<ChartMapping> chartMapping() const override;
    ChartAxisText xAxisText() const override;
    ChartAxisText yAxisText() const override;

protected:
    void repaintChart() override;
    std::vector<ChartSample> buildCurveSamples() const override;

private:
    QWidget& view_;
    const std::vector<double>& freqArray_;
    const PlotArrayHalf& half_;
    std::string inputName_;
    std::string outputName_;
};

}  // namespace tavrin
