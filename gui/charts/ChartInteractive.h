#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gui/plot/chart_mapping.h"

class QPainter;

namespace tavrin {

// A view whose picture can be kept: it paints itself, without any pointer decoration, into any
// painter (an image, an SVG file) of the given size in logical pixels.
class ChartPaintable {
public:
    virtual ~ChartPaintable() = default;
    // pixelRatio is the device pixels per logical pixel of the painter's device.
    virtual void paintChartImage(QPainter& painter, double width, double height,
                                 double pixelRatio) const = 0;
};

// How one axis reads in the pointer readout and the data file.
struct ChartAxisText {
    std::string readoutName;  // before " = " in the readout; empty shows the value alone
    std::string columnName;   // the data file's column title, before the unit in parentheses
    std::string unit;
    int decimals = 2;  // decimals of the readout in the whole view; zooming in adds more
};

// A data chart: what the cursor readout, zoom, pan and data export need of its view.
class ChartInteractive : public ChartPaintable {
public:
    // The mapping of what the view shows now; none while it shows no data.
    virtual std::optional<ChartMapping> chartMapping() const = 0;
    // Shows the range (in the chart's units) labelled by the grid-step rule, or with none the
    // chart's own whole view, and repaints.
    void setVisibleRange(const std::optional<ChartRange>& range) {
        zoom_ = range;
        repaintChart();
    }
    // Whether a range set above is shown, rather than the chart's own view.
    bool isZoomed() const { return zoom_.has_value(); }
    // The range shown by a zoom; none in the whole view.
    const std::optional<ChartRange>& zoom() const { return zoom_; }
    // Back to the chart's own view without a repaint, for a view whose own view changes anyway.
    void forgetZoom() { zoom_.reset(); }
    // The curve in the chart's units, x ascending; empty while there is no data. Built once and
    // kept until forgetCurve, for the readout reads it at every pointer move.
    const std::vector<ChartSample>& curveSamples() const {
        if (!curve_) curve_ = buildCurveSamples();
        return *curve_;
    }
    // Drops the kept curve: called when the view pulls its data, and by a view whose curve changes
    // with a setting of its own.
    void forgetCurve() { curve_.reset(); }
    virtual ChartAxisText xAxisText() const = 0;
    virtual ChartAxisText yAxisText() const = 0;
    // Where several samples share a pixel column the readout shows the one the drawing reaches
    // farthest: by default the one farthest from zero (a waveform, a linear magnitude); a chart
    // in decibels answers true to show the highest one instead.
    virtual bool peaksAreHighest() const { return false; }

    // The units of both axes now. A view takes them before it replaces its data and hands them
    // to keepZoomIfUnitsStay afterwards: a zoom in the old units would show the new data wrongly.
    std::pair<std::string, std::string> axisUnits() const {
        return {xAxisText().unit, yAxisText().unit};
    }
    void keepZoomIfUnitsStay(const std::pair<std::string, std::string>& before) {
        if (axisUnits() != before) forgetZoom();
    }

    // Marks the chart as no longer matching its window's entries: its picture mutes the curve and
    // carries a note saying so, until the flag is cleared. Repaints only on a change.
    void setStale(bool stale) {
        if (stale == stale_) return;
        stale_ = stale;
        repaintChart();
    }
    bool isStale() const { return stale_; }

protected:
    // Schedules a repaint of the view that shows the chart.
    virtual void repaintChart() = 0;
    // The curve as the chart's data and settings give it now; see curveSamples.
    virtual std::vector<ChartSample> buildCurveSamples() const = 0;

private:
    std::optional<ChartRange> zoom_;
    mutable std::optional<std::vector<ChartSample>> curve_;
    bool stale_ = false;
};

}  // namespace tavrin
