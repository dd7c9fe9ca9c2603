/*
 * Shows a spectrum that is copied from a source window when the chart is painted. A new source or
 * new data therefore only asks for a redraw. The paint callback refreshes the copy, then draws the
 * chart and the drag handles over it.
 */
#include "gui/charts/BKLViewFreqSignalDesign.h"

#include <QPainter>

namespace tavrin {

BKLViewFreqSignalDesign::BKLViewFreqSignalDesign(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // Every picture fills the whole view, so the window's background need not be painted first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    interaction_.setExportChartName([] { return QStringLiteral("spectrum"); });
}

void BKLViewFreqSignalDesign::setSignalArraySource(BKLSignalArraySource* source) {
    winSignalDesign_ = source;
    update();
}

void BKLViewFreqSignalDesign::newFreqDomainChart() {
    update();
}

void BKLViewFreqSignalDesign::holdRange(bool held) {
    if (held) {
        const auto mapping = interactive_.chartMapping();
        // A zoom already shown, the user's or an earlier hold's, is not replaced, so a repeated
        // call keeps the first range.
        if (interactive_.isZoomed() || !mapping) return;
        heldRange_ = visibleRange(*mapping, width(), height());
        interactive_.setVisibleRange(heldRange_);
        return;
    }
    // A zoom changed or dropped during the hold no longer equals the held range and is left alone.
    if (heldRange_ && interactive_.zoom() == heldRange_) interactive_.setVisibleRange(std::nullopt);
    heldRange_.reset();
}

void BKLViewFreqSignalDesign::paintEvent(QPaintEvent* event) {
    interaction_.paintView(*event, [this](QPainter& painter) {
        const auto units = interactive_.axisUnits();
        freqArray_ = winSignalDesign_ ? winSignalDesign_->theFreqArray() : std::vector<double>{};
        interactive_.keepZoomIfUnitsStay(units);
        interactive_.paintChartImage(painter, width(), height(), devicePixelRatioF());
        handles_.paintOverlay(painter);
    });
}

}  // namespace tavrin
