#pragma once

#include <QWidget>
#include <vector>

#include "gui/charts/BKLChartInteraction.h"
#include "gui/charts/BKLSignalArraySource.h"
#include "gui/charts/TimeChartInteractive.h"

namespace tavrin {

// The signal time chart: the waveform of the last design, zero in the middle, showing the first
// 1 / zoom of the 16384-sample record.
class BKLViewTimeSignalDesign : public QWidget {
    Q_OBJECT

public:
    explicit BKLViewTimeSignalDesign(QWidget* parent = nullptr);

    // The window that owns the time plot array; none draws the empty frame.
    void setSignalArraySource(BKLSignalArraySource* source);
    // Asks for a redraw, which pulls a fresh copy of the array from the source.
    void newTimeDomainChart();
    // The horizontal magnification (1 .. 256 from the window's zoom stepper): a level below 1 or
    // not finite is taken as 1. Redraws.
    void setZoomLevel(double level);

    float zoomFactor() const { return zoomFactor_; }
    // The copy of the plot array taken at the last redraw.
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
    float zoomFactor_ = 16.0f;
    BKLSignalArraySource* winSignalDesign_ = nullptr;
    TimeChartInteractive interactive_{*this,       timeArray_, kSignalDesignHalf,
                                      zoomFactor_, "x[n]",     "x[n]"};
    BKLChartInteraction interaction_{this, interactive_, QStringLiteral("Signal waveform")};
};

}  // namespace tavrin
