/*
 * Shows one of two spectra held in a single array, which is copied from a source window when the
 * chart is painted. Choosing a half drops what was kept for the other one and asks for a redraw.
 */
#include "gui/charts/BKLViewProjFreq.h"

#include <QPainter>

namespace tavrin {

BKLViewProjFreq::BKLViewProjFreq(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // Every picture fills the whole view, so the window's background need not be painted first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The lambda reads half_ when it is called, so the name follows the half chosen by then.
    interaction_.setExportChartName([this] {
        return half_.headerBase == kInputHalf.headerBase ? QStringLiteral("input-spectrum")
                                                         : QStringLiteral("output-spectrum");
    });
}

void BKLViewProjFreq::setSignalArraySource(BKLSignalArraySource* source) {
    winProject_ = source;
    update();
}

void BKLViewProjFreq::newFreqDomainChart() {
    update();
}

void BKLViewProjFreq::selectChartOne(bool one) {
    // The header bases, 0 and 8, tell the halves apart. This test must come before half_ is
    // assigned; choosing the half already shown keeps the zoom.
    if ((one ? kInputHalf : kOutputHalf).headerBase != half_.headerBase) interactive_.forgetZoom();
    half_ = one ? kInputHalf : kOutputHalf;
    // Otherwise curveSamples could go on returning the other half's curve.
    interactive_.forgetCurve();
    update();
}

void BKLViewProjFreq::paintEvent(QPaintEvent* event) {
    interaction_.paintView(*event, [this](QPainter& painter) {
        const auto units = interactive_.axisUnits();
        freqArray_ = winProject_ ? winProject_->theFreqArray() : std::vector<double>{};
        interactive_.keepZoomIfUnitsStay(units);
        interactive_.paintChartImage(painter, width(), height(), devicePixelRatioF());
    });
}

}  // namespace tavrin
