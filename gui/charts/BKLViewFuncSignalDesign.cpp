/*
 * Paints a framed formula as lines of text looked up by function index. The index is the only
 * state that changes, and the lines are built anew for each paint.
 */
#include "gui/charts/BKLViewFuncSignalDesign.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

#include "gui/charts/chart_paint.h"
#include "gui/plot/chart_style.h"
#include "gui/plot/func_signal_geometry.h"
#include "signal/signal_keys.h"

namespace tavrin {

namespace {
constexpr int kTextPixelSize = 20;
// The three lines stand at heights 5 to 55; the view is as tall as its top line needs.
constexpr int kViewHeight = 82;
}  // namespace

BKLViewFuncSignalDesign::BKLViewFuncSignalDesign(QWidget* parent)
    : QWidget(parent), textFont_(chart_style::palatinoFont(kTextPixelSize)) {
    setFocusPolicy(Qt::StrongFocus);
}

void BKLViewFuncSignalDesign::newFunctionWithIndex(int index) {
    // The index is stored unchecked and reaches funcSignalLines as it is.
    functionIndex_ = index;
    update();
}

std::vector<ChartLabel> BKLViewFuncSignalDesign::displayedLines() const {
    return funcSignalLines(functionIndex_);
}

QSize BKLViewFuncSignalDesign::sizeHint() const {
    // Wide enough for the longest formula of all functions.
    const QFontMetricsF metrics(textFont_);
    double widest = 0.0;
    // Measuring the lines of every function, not just the one shown, keeps the hint the same when
    // the index changes, so newFunctionWithIndex need not call updateGeometry.
    for (int i = 0; i < kFunctionCount; ++i) {
        for (const ChartLabel& line : funcSignalLines(i))
            widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(line.text)));
    }
    // The cast drops the fraction, which the 40 spare pixels more than cover: a widest line of
    // 300.7 gives a width of 340.
    return {static_cast<int>(widest) + 40, kViewHeight};
}

void BKLViewFuncSignalDesign::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    paintFrame(painter, width(), height(), chart_style::kLineWidth);
    painter.setFont(textFont_);
    for (const ChartLabel& line : displayedLines()) paintLabel(painter, line, height());
}

}  // namespace tavrin
