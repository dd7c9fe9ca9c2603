/*
 * Draws a block diagram whose geometry is computed afresh at each paint from the stored kind and
 * the given size. Widget painting goes through paintChartImage, which reads no other state than
 * that kind and the two fonts. The geometry has y pointing up, so blocks and wires are flipped
 * into Qt's y-down coordinates on their way to the painter.
 */
#include "gui/charts/BKLViewBlockDiagram.h"

#include <QPainter>
#include <QPainterPath>

#include "gui/plot/block_diagram_geometry.h"
#include "gui/charts/chart_paint.h"
#include "gui/plot/chart_style.h"

namespace tavrin {

namespace {

QPointF toDevice(const ChartPoint& p, double height) {
    return {p.x, height - p.y};
}

// The block's origin is its lower-left corner with y up. In a view 200 high, a block at y = 80 and
// 40 high gets its top at 200 - 80 - 40 = 80 and its bottom at 120.
QRectF blockRect(const DiagramBlock& block, double height) {
    return {block.origin.x, height - block.origin.y - block.height, block.width, block.height};
}

// The junction, every block outline and every wire as one path, stroked once.
QPainterPath wiring(const BlockDiagramGeometry& g) {
    QPainterPath path;
    const double r = g.junctionRadius;
    path.addEllipse(toDevice(g.junction, g.height), r, r);
    for (const DiagramBlock& block : g.blocks) path.addRect(blockRect(block, g.height));
    for (const auto& wire : g.wires) {
        // Every wire needs at least one point, since front() is read without a check.
        path.moveTo(toDevice(wire.front(), g.height));
        for (std::size_t i = 1; i < wire.size(); ++i) path.lineTo(toDevice(wire[i], g.height));
    }
    return path;
}

}  // namespace

BKLViewBlockDiagram::BKLViewBlockDiagram(QWidget* parent)
    : QWidget(parent),
      textFont_(chart_style::palatinoFont(kDiagramTextSize)),
      textFontLarge_(chart_style::palatinoFont(kDiagramTextSizeLarge)) {
    // It takes focus when clicked, but the keyboard starts at the first control it can change.
    setFocusPolicy(Qt::ClickFocus);
    interaction_.setExportChartName([] { return QStringLiteral("block-diagram"); });
}

void BKLViewBlockDiagram::newBlockDiagramWithIndex(int index) {
    blockDiagramIndex_ = index;
    update();
}

void BKLViewBlockDiagram::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintChartImage(painter, width(), height(), devicePixelRatioF());
}

void BKLViewBlockDiagram::paintChartImage(QPainter& painter, double width, double height,
                                          double) const {
    const BlockDiagramGeometry g = blockDiagramGeometry(blockDiagramIndex_, width, height);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const double lineWidth = chart_style::kBlockDiagramLineWidth;
    paintFrame(painter, g.width, g.height, lineWidth);
    const QPen pen = chart_style::solidPen(chart_style::outlineColor(), lineWidth);
    // The order matters: the fills hide any wire running inside a block, but also the inner half
    // of its outline, so each outline is drawn again.
    painter.strokePath(wiring(g), pen);
    for (const DiagramBlock& block : g.blocks) {
        const QRectF rect = blockRect(block, g.height);
        painter.fillRect(rect, block.fill);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect);
    }
    for (const DiagramLabel& label : g.labels) {
        painter.setFont(label.large ? textFontLarge_ : textFont_);
        paintLabel(painter, label.label, g.height);
    }
}

}  // namespace tavrin
