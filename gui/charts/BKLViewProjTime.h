#pragma once

#include <QWidget>
#include <vector>

#include "gui/charts/BKLChartInteraction.h"
#include "gui/charts/BKLSignalArraySource.h"
#include "gui/charts/TimeChartInteractive.h"
#include "gui/plot/plot_array_half.h"

namespace tavrin {

// The project time chart: the system input or output of the last project run as a waveform,
// drawn by the signal time chart on the chosen half of the project time array.
class BKLViewProjTime : public QWidget {
    Q_OBJECT

public:
    // The halves of the project time array: 16 header entries, then input and output samples.
    static constexpr PlotArrayHalf kInputHalf{0, 16};
    static constexpr PlotArrayHalf kOutputHalf{8, 16 + kTimeRecordLength};

    explicit BKLViewProjTime(QWidget* parent = nullptr);

    // The window that owns the time array; none draws the empty frame.
    void setSignalArraySource(BKLSignalArraySource* source);
    // Asks for a redraw, which pulls a fresh copy of the array from the source.
    void newTimeDomainChart();
    // True shows the input, false the output; the zoom stays.
    void selectChartOne(bool one);
    // The magnification: the whole-number part of level (a fraction is cut off).
    void setZoomLevel(double level);
    // Names the output's values in the readout and the data file: "y[n]" by default, "y[k]"
    // where the output runs at another rate than the input.
    void setOutputName(const QString& name);

    PlotArrayHalf half() const { return half_; }
    float zoomFactor() const { return zoomFactor_; }
    // The copy of the time array taken at the last redraw.
    const std::vector<double>& timeArray() const { return timeArray_; }

    // Marks the chart out of date: the curve is muted under a note, until cleared; see
    // ChartInteractive.
    void setStale(bool stale) { interactive_.setStale(stale); }
    bool isStale() const { return interactive_.isStale(); }

    // The readout, zoom and context menu, and what they read of this chart.
    BKLChartInteraction& interaction() { return interaction_; }
    TimeChartInteractive& interactive() { return interactive_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<double> timeArray_;
    PlotArrayHalf half_ = kInputHalf;
    float zoomFactor_ = 16.0f;
    BKLSignalArraySource* winProject_ = nullptr;
    TimeChartInteractive interactive_{*this, timeArray_, half_, zoomFactor_, "x[n]", "y[n]"};
    BKLChartInteraction interaction_{this, interactive_, QStringLiteral("Project waveform")};
};

}  // namespace tavrin
