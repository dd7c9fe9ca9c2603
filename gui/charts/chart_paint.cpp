#include "gui/charts/chart_paint.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <algorithm>
#include <cmath>

#include "gui/plot/chart_style.h"
#include "gui/charts/curve_coverage.h"

namespace tavrin {

namespace {

QPointF toDevice(const ChartPoint& p, double height) {
    return {p.x, height - p.y};
}

// Half a device pixel: how far each curve segment reaches past its end points.
constexpr double kSegmentOverlap = 0.5;

// The device rows of one piece of a vertical line. A line yields at most three spans a row (a
// partly covered pixel either side of the covered ones), so a piece stays below the 96 spans the
// raster engine fills in a thread pool.
constexpr int kLinePieceRows = 24;

// How far the muted curves of a stale chart move towards white.
constexpr double kStaleLightening = 0.6;

const char* const kStaleNote = "Out of date: press Design to match the entries";

// One flat-capped stroke per segment, rasterised as one path (segments need no joins). Each
// segment reaches half a device pixel past both ends: the antialiased ends of segments shorter
// than a pixel would otherwise blend into a lighter seam instead of the curve's colour.
void paintCurve(QPainter& painter, const ChartGeometry& geometry) {
    if (geometry.curve.size() < 2) return;
    if (geometry.curveDrawing == ChartGeometry::CurveDrawing::Coverage) {
        paintCurveCoverage(painter, curveCoverage(geometry.curve, geometry.width,
                                                  geometry.height,
                                                  painter.device()->devicePixelRatioF(),
                                                  geometry.curveColor, chart_style::kLineWidth,
                                                  kSegmentOverlap));
        return;
    }
    const double reach = kSegmentOverlap / painter.device()->devicePixelRatio();
    QPainterPath path;
    path.reserve(2 * static_cast<int>(geometry.curve.size()));
    for (std::size_t i = 1; i < geometry.curve.size(); ++i) {
        const QPointF from = toDevice(geometry.curve[i - 1], geometry.height);
        const QPointF to = toDevice(geometry.curve[i], geometry.height);
        const QPointF d = to - from;
        const double length = std::hypot(d.x(), d.y());
        const QPointF extra = length > 0.0 ? d * (reach / length) : QPointF();
        path.moveTo(from - extra);
        path.lineTo(to + extra);
    }
    painter.strokePath(path, chart_style::solidPen(geometry.curveColor, chart_style::kLineWidth));
}

// The second curve, drawn as the first is, in its own colour.
void paintUnderCurve(QPainter& painter, const ChartGeometry& geometry) {
    if (geometry.underCurve.empty()) return;
    ChartGeometry under;
    under.width = geometry.width;
    under.height = geometry.height;
    under.curveColor = geometry.underCurveColor;
    under.curveDrawing = geometry.curveDrawing;
    under.curve = geometry.underCurve;
    paintCurve(painter, under);
}

// The stretches of the curve in the highlight colour, each drawn as the curve is.
void paintHighlights(QPainter& painter, const ChartGeometry& geometry) {
    ChartGeometry stretch;
    stretch.width = geometry.width;
    stretch.height = geometry.height;
    stretch.curveColor = geometry.highlightColor;
    stretch.curveDrawing = geometry.curveDrawing;
    for (const std::vector<ChartPoint>& points : geometry.highlights) {
        stretch.curve = points;
        paintCurve(painter, stretch);
    }
}

// The solid lines over the curve, inside the frame.
void paintMarks(QPainter& painter, const ChartGeometry& geometry) {
    if (geometry.marks.empty()) return;
    QPainterPath path;
    for (const ChartLine& line : geometry.marks) {
        path.moveTo(toDevice(line.from, geometry.height));
        path.lineTo(toDevice(line.to, geometry.height));
    }
    painter.save();
    painter.setClipRect(QRectF(0.0, 0.0, geometry.width, geometry.height));
    painter.strokePath(path,
                       chart_style::solidPen(geometry.markColor, chart_style::kToleranceLineWidth));
    painter.restore();
}

void paintGrid(QPainter& painter, const ChartGeometry& geometry) {
    if (geometry.grid.empty()) return;
    QPainterPath path;
    for (const ChartLine& line : geometry.grid) {
        path.moveTo(toDevice(line.from, geometry.height));
        path.lineTo(toDevice(line.to, geometry.height));
    }
    painter.strokePath(path, chart_style::gridPen(painter.device()->devicePixelRatio()));
}

}  // namespace

void paintFrame(QPainter& painter, double width, double height, double lineWidth) {
    const QRectF bounds(0.0, 0.0, width, height);
    painter.fillRect(bounds, chart_style::backgroundColor());
    painter.setPen(chart_style::solidPen(chart_style::outlineColor(), lineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(bounds);
}

void paintLabel(QPainter& painter, const ChartLabel& label, double height, const QColor& color) {
    const QFontMetricsF metrics(painter.font());
    const QPointF baseline(label.at.x, height - label.at.y - metrics.descent());
    painter.setPen(color);
    painter.drawText(baseline, QString::fromStdString(label.text));
}

void paintChart(QPainter& painter, const ChartGeometry& geometry) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    paintFrame(painter, geometry.width, geometry.height, chart_style::kLineWidth);
    paintUnderCurve(painter, geometry);
    paintCurve(painter, geometry);
    paintHighlights(painter, geometry);
    painter.setFont(chart_style::labelFont());
    for (const ChartLabel& label : geometry.labels) paintLabel(painter, label, geometry.height);
    paintGrid(painter, geometry);
    // A limit often falls on a grid line: the scheme stays unbroken over its dashes.
    paintMarks(painter, geometry);
}

void paintChart(QPainter& painter, ChartGeometry geometry, bool stale) {
    if (stale) muteStaleCurves(geometry);
    paintChart(painter, geometry);
    // A chart with no curve to draw (no design yet) has nothing to be out of date.
    if (stale && geometry.curve.size() >= 2) paintStaleNote(painter, geometry.width);
}

void muteStaleCurves(ChartGeometry& geometry) {
    geometry.curveColor = chart_style::lighter(geometry.curveColor, kStaleLightening);
    geometry.underCurveColor = chart_style::lighter(geometry.underCurveColor, kStaleLightening);
    geometry.highlightColor = chart_style::lighter(geometry.highlightColor, kStaleLightening);
    geometry.markColor = chart_style::lighter(geometry.markColor, kStaleLightening);
}

void drawVerticalLine(QPainter& painter, double x, double top, double bottom) {
    // The pieces meet on whole multiples of a piece, device row boundaries, where their coverage
    // adds up as the whole line's does.
    const double piece = kLinePieceRows / painter.device()->devicePixelRatioF();
    double from = top;
    for (double end = (std::floor(top / piece) + 1.0) * piece; from < bottom; end += piece) {
        const double to = std::min(end, bottom);
        painter.drawLine(QPointF(x, from), QPointF(x, to));
        from = to;
    }
}

void paintStaleNote(QPainter& painter, double width) {
    painter.setFont(chart_style::labelFont());
    const QString note = QString::fromUtf8(kStaleNote);
    const QFontMetricsF metrics(painter.font());
    const double inset = chart_style::kLabelInset;
    const QRectF box(width - 2 * inset - metrics.horizontalAdvance(note) - 2 * inset, inset,
                     metrics.horizontalAdvance(note) + 2 * inset, metrics.height() + inset);
    painter.fillRect(box, chart_style::backgroundColor());
    painter.setPen(chart_style::staleTextColor());
    painter.drawText(box, Qt::AlignCenter, note);
}

}  // namespace tavrin
