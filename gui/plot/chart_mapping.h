#pragma once

namespace tavrin {

// A rectangle of values in a chart's own units (x ascending left to right, y bottom to top).
struct ChartRange {
    double xLow = 0.0;
    double xHigh = 1.0;
    double yLow = 0.0;
    double yHigh = 1.0;
    friend bool operator==(const ChartRange&, const ChartRange&) = default;
};

// One point of a curve in the chart's own units (x ascending along a curve).
struct ChartSample {
    double x = 0.0;
    double y = 0.0;
};

// One axis of a chart: pixel = offset + value * scale, in chart coordinates (logical pixels,
// origin bottom-left, y up). scale is never 0 for a chart that shows data.
struct AxisMap {
    double offset = 0.0;
    double scale = 1.0;
    double toPixel(double value) const { return offset + value * scale; }
    double toValue(double pixel) const { return (pixel - offset) / scale; }
};

// The value-to-pixel mapping of what a chart shows now, both axes.
struct ChartMapping {
    AxisMap x;
    AxisMap y;
};

// The axis map that puts [low, high] onto [0, pixels] (high > low, pixels > 0).
inline AxisMap axisOnto(double low, double high, double pixels) {
    const double scale = pixels / (high - low);
    return {-low * scale, scale};
}

// The values a mapping shows over [0, width] x [0, height].
inline ChartRange visibleRange(const ChartMapping& m, double width, double height) {
    return {m.x.toValue(0.0), m.x.toValue(width), m.y.toValue(0.0), m.y.toValue(height)};
}

}  // namespace tavrin
