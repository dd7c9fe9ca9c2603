/*
 * Measures the box each chart label covers and thins out labels that would collide or leave the
 * view. dropCrowdedLabels measures every label through labelBox first, then admits labels rank by
 * rank against the boxes already admitted, and finally rebuilds the list in its old order.
 */
#include "gui/plot/label_geometry.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QString>
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "gui/plot/chart_style.h"

namespace tavrin {

namespace {

// The boxes must be too close on both axes to crowd. The comparisons are strict, so a gap of
// exactly kLabelGap is accepted.
bool crowds(const LabelBox& a, const LabelBox& b) {
    return a.left < b.right + kLabelGap && b.left < a.right + kLabelGap &&
           a.bottom < b.top + kLabelGap && b.bottom < a.top + kLabelGap;
}

bool inside(const LabelBox& box, double width, double height) {
    return box.left >= 0.0 && box.bottom >= 0.0 && box.right <= width && box.top <= height;
}

// Without a GUI application there is no font to measure: a generous estimate of the face.
LabelBox estimatedBox(const ChartLabel& label) {
    const QString text = QString::fromStdString(label.text);
    const double size = chart_style::kLabelPixelSize;
    return {label.at.x, label.at.y, label.at.x + 0.7 * size * static_cast<double>(text.size()),
            label.at.y + 1.25 * size};
}

}  // namespace

LabelBox labelBox(const ChartLabel& label) {
    // Qt's font metrics need a running QGuiApplication; with no instance, or only a core
    // application, the cast gives null and the estimate is used.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return estimatedBox(label);
    const QFontMetricsF metrics(chart_style::labelFont());
    const QString text = QString::fromStdString(label.text);
    // Up to the ink's top: the face's ascent leaves room for accents the labels never carry.
    const double baseline = label.at.y + metrics.descent();
    // The tight rectangle is relative to the baseline with y growing downwards, so ink above it
    // has a negative top and subtracting raises the box. The max keeps the top from falling below
    // the baseline.
    return {label.at.x, label.at.y, label.at.x + metrics.horizontalAdvance(text),
            std::max(baseline, baseline - metrics.tightBoundingRect(text).top())};
}

void dropCrowdedLabels(ChartGeometry& g) {
    std::vector<LabelBox> boxes;
    boxes.reserve(g.labels.size());
    for (const ChartLabel& label : g.labels) boxes.push_back(labelBox(label));
    std::vector<bool> keep(g.labels.size(), false);
    std::vector<LabelBox> kept;
    // The order of this list is the priority: a tick label can never displace an origin or unit
    // label, even one appended later. A rank absent from the list would never be kept.
    for (const LabelRank rank : std::array{LabelRank::Origin, LabelRank::Unit, LabelRank::Tick}) {
        for (std::size_t i = 0; i < g.labels.size(); ++i) {
            if (g.labels[i].rank != rank || !inside(boxes[i], g.width, g.height)) continue;
            bool free = true;
            for (const LabelBox& other : kept) free = free && !crowds(boxes[i], other);
            if (!free) continue;
            keep[i] = true;
            kept.push_back(boxes[i]);
        }
    }
    std::vector<ChartLabel> labels;
    // Texts are moved out only here, after all measuring and rank checks are finished.
    for (std::size_t i = 0; i < g.labels.size(); ++i)
        if (keep[i]) labels.push_back(std::move(g.labels[i]));
    g.labels = std::move(labels);
}

}  // namespace tavrin
