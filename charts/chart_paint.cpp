/*
 * Paints a finished chart geometry with a QPainter. Geometry has y growing upward from the bottom
 * edge while Qt's grows downward, so every point is flipped against the chart height on its way to
 * the painter. paintChart layers the parts: the frame's background first, as it would cover
 * anything beneath, then curve, labels and grid. The painter's pen, brush, font and hints stay
 * changed afterwards.
 */
#include "charts/chart_paint.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <vector>

#include "charts/chart_style.h"

namespace tavrin {

namespace {

QPointF toDevice(const ChartPoint& p, double height) {
    return {p.x, height - p.y};
}

void paintCurve(QPainter& painter, const ChartGeometry& geometry) {
    // One point makes no segment, and for an empty curve the unsigned size() - 1 below would wrap
    // to a huge reserve.
    if (geometry.curve.size() < 2) return;
    std::vector<QLineF> segments;
    segments.reserve(geometry.curve.size() - 1);
    for (std::size_t i = 1; i < geometry.curve.size(); ++i) {
        segments.emplace_back(toDevice(geometry.curve[i - 1], geometry.height),
                              toDevice(geometry.curve[i], geometry.height));
    }
    painter.setPen(chart_style::solidPen(geometry.curveColor, chart_style::kLineWidth));
    painter.drawLines(segments.data(), static_cast<int>(segments.size()));
}

void paintGrid(QPainter& painter, const ChartGeometry& geometry) {
    if (geometry.grid.empty()) return;
    QPainterPath path;
    for (const ChartLine& line : geometry.grid) {
        // Starting each line with moveTo keeps the grid lines unconnected although they share one
        // path and one stroke.
        path.moveTo(toDevice(line.from, geometry.height));
        path.lineTo(toDevice(line.to, geometry.height));
    }
    painter.strokePath(path, chart_style::gridPen());
}

}  // namespace

void paintFrame(QPainter& painter, double width, double height, double lineWidth) {
    const QRectF bounds(0.0, 0.0, width, height);
    painter.fillRect(bounds, chart_style::backgroundColor());
    painter.setPen(chart_style::solidPen(chart_style::outlineColor(), lineWidth));
    // Without this, drawRect would fill the background again with whatever brush the painter still
    // held.
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(bounds);
}

void paintLabel(QPainter& painter, const ChartLabel& label, double height) {
    const QFontMetricsF metrics(painter.font());
    // drawText places the baseline, so the descent is subtracted to put the text's bottom at
    // label.at.y: with height 100, y 20 and descent 3 the baseline is at 77.
    const QPointF baseline(label.at.x, height - label.at.y - metrics.descent());
    painter.setPen(Qt::black);
    painter.drawText(baseline, QString::fromStdString(label.text));
}

void paintChart(QPainter& painter, const ChartGeometry& geometry) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    paintFrame(painter, geometry.width, geometry.height, chart_style::kLineWidth);
    paintCurve(painter, geometry);
    // Must precede the labels, since paintLabel measures with the painter's current font.
    painter.setFont(chart_style::labelFont());
    for (const ChartLabel& label : geometry.labels) paintLabel(painter, label, geometry.height);
    paintGrid(painter, geometry);
}

}  // namespace tavrin
