#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "gui/charts/BKLChartHandles.h"
#include "gui/charts/BKLChartInteraction.h"
#include "gui/charts/BKLSignalArraySource.h"
#include "gui/charts/FreqChartInteractive.h"

namespace tavrin {

// The signal spectrum chart: the linear magnitude spectrum of the last design from 0 Hz up, over
// half the sampling rate or, for a signal well below it, up to twice its highest frequency.
class BKLViewFreqSignalDesign : public QWidget {
    Q_OBJECT

public:
    explicit BKLViewFreqSignalDesign(QWidget* parent = nullptr);

    // The window that owns the spectrum plot array; none draws the empty frame.
    void setSignalArraySource(BKLSignalArraySource* source);
    // Asks for a redraw, which pulls a fresh copy of the array from the source.
    void newFreqDomainChart();

    // The copy of the plot array taken at the last redraw.
    const std::vector<double>& freqArray() const { return freqArray_; }

    // Marks the chart out of date: the curve is muted under a note, until cleared; see
    // ChartInteractive.
    void setStale(bool stale) { interactive_.setStale(stale); }
    bool isStale() const { return interactive_.isStale(); }

    // Holds the range shown while a handle is dragged, so that the chart does not rescale under
    // the pointer as the design's highest frequency moves; let go, the chart shows its own view
    // again. A zoom of the user's own is left as it is.
    void holdRange(bool held);

    // The readout, zoom and context menu, and what they read of this chart.
    BKLChartInteraction& interaction() { return interaction_; }
    FreqChartInteractive& interactive() { return interactive_; }
    // The tone frequencies that can be dragged on the spectrum.
    BKLChartHandles& handles() { return handles_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<double> freqArray_;
    BKLSignalArraySource* winSignalDesign_ = nullptr;
    FreqChartInteractive interactive_{*this, freqArray_, kSignalDesignHalf, "|X|", "|X|"};
    BKLChartInteraction interaction_{this, interactive_, QStringLiteral("Signal spectrum")};
    BKLChartHandles handles_{this, interactive_, interaction_};
    // The range holdRange set, while it holds.
    std::optional<ChartRange> heldRange_;
};

}  // namespace tavrin
