#pragma once

#include "gui/plot/ChartGeometry.h"

class QPainter;

// Drawing of the shared chart elements. Geometry is in chart coordinates (origin bottom-left,
// y up, logical pixels); these routines map it onto the painter's top-left, y-down device.
namespace tavrin {

// Fills [0, width] x [0, height] white and strokes its bounds black at `lineWidth`.
void paintFrame(QPainter& painter, double width, double height, double lineWidth);
// Draws the label in the painter's current font, in `color` (black by default), with its lower-left
// corner (the bottom of the font's descent) at label.at; `height` is the view height.
void paintLabel(QPainter& painter, const ChartLabel& label, double height,
                const QColor& color = Qt::black);
// Draws a whole value chart: frame, the curve under the curve, the curve, its highlights, labels
// in the label font, the dashed grid, then the marks (clipped to the chart).
void paintChart(QPainter& painter, const ChartGeometry& geometry);
// Draws the chart as above; a stale one (no longer matching its window's entries) with its curves
// muted and, when it has a curve, the stale note over it.
void paintChart(QPainter& painter, ChartGeometry geometry, bool stale);

// Moves the colours of a stale chart's curves, highlights and marks towards white.
void muteStaleCurves(ChartGeometry& geometry);
// Strokes the vertical line at x from y `top` to `bottom` (device orientation) with the
// painter's pen, pixel for pixel as one drawLine would, in pieces a few dozen device rows long:
// the raster engine fills the spans of a longer one in a thread pool, whose wake-ups cost a line
// down a full-HD chart twenty times what drawing it does.
void drawVerticalLine(QPainter& painter, double x, double top, double bottom);
// The note of a stale chart in the top-right corner of a chart `width` logical pixels wide, on
// white so that the grid does not cross it.
void paintStaleNote(QPainter& painter, double width);

}  // namespace tavrin
