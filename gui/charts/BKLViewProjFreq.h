#pragma once

#include <QWidget>
#include <vector>

#include "gui/charts/BKLChartInteraction.h"
#include "gui/charts/BKLSignalArraySource.h"
#include "gui/charts/FreqChartInteractive.h"
#include "gui/plot/plot_array_half.h"

namespace tavrin {

// The project spectrum chart: the magnitude spectrum of the system input or output of the last
// project run, drawn by the signal spectrum chart on the chosen half of the project spectrum
// array.
class BKLViewProjFreq : public QWidget {
    Q_OBJECT

public:
    // The halves of the project spectrum array: 16 header entries, then input and output bins.
    static constexpr PlotArrayHalf kInputHalf{0, 16};
    static constexpr PlotArrayHalf kOutputHalf{8, 16 + kSpectrumRecordLength};

    explicit BKLViewProjFreq(QWidget* parent = nullptr);

    // The window that owns the spectrum array; none draws the empty frame.
    void setSignalArraySource(BKLSignalArraySource* source);
    // Asks for a redraw, which pulls a fresh copy of the array from the source.
    void newFreqDomainChart();
    // True shows the input, false the output.
    void selectChartOne(bool one);

    PlotArrayHalf half() const { return half_; }
    // The copy of the spectrum array taken at the last redraw.
    const std::vector<double>& freqArray() const { return freqArray_; }

    // Marks the chart out of date: the curve is muted under a note, until cleared; see
    // ChartInteractive.
    void setStale(bool stale) { interactive_.setStale(stale); }
    bool isStale() const { return interactive_.isStale(); }

    // The readout, zoom and context menu, and what they read of this chart.
    BKLChartInteraction& interaction() { return interaction_; }
    FreqChartInteractive& interactive() { return interactive_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<double> freqArray_;
    PlotArrayHalf half_ = kInputHalf;
    BKLSignalArraySource* winProject_ = nullptr;
    FreqChartInteractive interactive_{*this, freqArray_, half_, "|X|", "|Y|"};
    BKLChartInteraction interaction_{this, interactive_, QStringLiteral("Project spectrum")};
};

}  // namespace tavrin
