#pragma once

#include <QColor>
#include <QImage>
#include <span>

#include "gui/plot/ChartGeometry.h"

class QPainter;

namespace tavrin {

// Positions per device pixel at which the span of a dense curve is taken.
inline constexpr int kCoverageSamples = 4;

// The ink of a dense curve, computed instead of stroked segment by segment. Each segment is the
// rectangle penWidth logical pixels wide around it, reaching `reach` device pixels past both
// ends, as a flat-capped stroke; at kCoverageSamples positions per device pixel the curve covers
// the span from the lowest to the highest point of the rectangles crossing there (no vertical
// line passes through a gap of a curve denser than the pixels), and a pixel's ink is the share
// of it those spans cover, by the trapezoid rule across its width. Overlapping segments ink a
// pixel once, as their union. `points` are in chart coordinates (origin bottom-left, y up,
// ascending x) of a chart width x height logical pixels; pixelRatio (> 0) is device pixels per
// logical pixel.
struct CurveCoverage {
    // Premultiplied colour at pixelRatio, holding the rows the curve reaches; null when the
    // curve covers nothing.
    QImage image;
    // The logical height, from the top of the chart, of the image's first row.
    double top = 0.0;
};
CurveCoverage curveCoverage(std::span<const ChartPoint> points, double width, double height,
                            double pixelRatio, const QColor& color, double penWidth, double reach);

// Draws the coverage image at its place on the chart's painter.
void paintCurveCoverage(QPainter& painter, const CurveCoverage& coverage);

}  // namespace tavrin
